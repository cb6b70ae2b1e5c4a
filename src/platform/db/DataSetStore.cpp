// The result store: appending rows and texts, storing and comparing cells, reading a
// statement's columns and rows.
#include "DataSetStore.h"

#include <numeric>
#include <sqlite3.h>

#include "platform/db/Statement.h"
#include "platform/db/Utf8Text.h"

namespace db::detail {

quint64 ResultStore::addBytes(const char* data, qsizetype size)
{
    if (quint64(size) >= LongText) {
        chunks.push_back(arena.allocate(size_t(size), false));
        std::memcpy(chunks.back(), data, size_t(size));
        chunkSizes.push_back(quint32(size));
        return (quint64(chunks.size() - 1) << 40) | LongText;
    }
    if (currentChunk < 0 || chunkUsed + quint64(size) > ChunkBytes) {
        chunks.push_back(arena.allocate(ChunkBytes, false));
        chunkSizes.push_back(ChunkBytes);
        currentChunk = qsizetype(chunks.size() - 1);
        chunkUsed = 0;
    }
    std::memcpy(chunks[size_t(currentChunk)] + chunkUsed, data, size_t(size));
    const quint64 handle = (quint64(currentChunk) << 40) | (quint64(chunkUsed) << 20) | quint64(size);
    chunkUsed += quint32(size);
    return handle;
}

// Stores a value in the engine's storage form (see Field::storageValue).
void ResultStore::set(quint32 row, int column, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        kind(row, column) = NullCell;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        value(row, column) = std::bit_cast<quint64>(qint64(v.toLongLong()));
        kind(row, column) = IntCell;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        value(row, column) = std::bit_cast<quint64>(v.toDouble());
        kind(row, column) = RealCell;
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        setText(row, column, BlobCell, b.constData(), b.size());
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        setText(row, column, TextCell, t.constData(), t.size());
    }
    }
}

// Stores a cell of the engine's storage form (of this store or another).
void ResultStore::setCell(quint32 row, int column, const RawValue& cell)
{
    switch (cell.kind) {
    case IntCell:
        value(row, column) = std::bit_cast<quint64>(cell.integer);
        break;
    case RealCell:
        value(row, column) = std::bit_cast<quint64>(cell.real);
        break;
    case TextCell:
    case BlobCell:
        setText(row, column, cell.kind, cell.data, cell.size);
        return;
    default:
        break;
    }
    kind(row, column) = cell.kind;
}

// A cell as a value to bind.
QVariant ResultStore::variant(quint32 row, int column) const
{
    const RawValue r = raw(row, column);
    switch (r.kind) {
    case IntCell:
        return qlonglong(r.integer);
    case RealCell:
        return r.real;
    case TextCell:
        return utf8::toString(r.data, r.size);
    case BlobCell:
        return QByteArray(r.data, r.size);
    default:
        return {};
    }
}

bool ResultStore::sameRow(quint32 a, quint32 b) const
{
    for (int c = 0; c < width; ++c)
        if (c != hidden && !sameCell(a, b, c))
            return false;
    return true;
}

void ResultStore::copyRow(quint32 from, quint32 to)
{
    for (int c = 0; c < width; ++c) {
        value(to, c) = value(from, c);
        kind(to, c) = kind(from, c);
    }
}

void ResultStore::addPending(quint32 row)
{
    if (pending.empty())
        snapshot = order;
    if (!meta[row].pending) {
        meta[row].pending = true;
        pending.push_back(row);
    }
}

void ResultStore::dropPending(quint32 row)
{
    meta[row].pending = false;
    pending.erase(std::remove(pending.begin(), pending.end(), row), pending.end());
}

int ResultStore::positionOf(quint32 row) const
{
    const auto it = std::find(order.begin(), order.end(), row);
    return it == order.end() ? -1 : int(it - order.begin());
}

void ResultStore::readColumns(const Statement& statement)
{
    for (const ColumnInfo& info : statement.columns()) {
        Column column;
        column.name = info.name;
        column.type = fieldTypeOfDeclared(info.declType, &column.size);
        column.table = info.table;
        column.origin = info.origin;
        columns.push_back(column);
    }
    width = int(columns.size());
}

// An expression without a declared type takes its type from its values.
void ResultStore::typeUntypedColumns()
{
    for (Column& c : columns) {
        if (c.type != FieldType::Unknown)
            continue;
        c.type = (c.seen & (1 << TextCell))   ? FieldType::String
                 : (c.seen & (1 << BlobCell)) ? FieldType::Blob
                 : (c.seen & (1 << RealCell)) ? FieldType::Float
                 : (c.seen & (1 << IntCell))  ? FieldType::Integer
                                                      : FieldType::String;
    }
}

// The table of a live result: the one table every column with an origin comes from.
void ResultStore::findLiveTable()
{
    liveTable = columns[size_t(hidden)].table;
    for (const Column& c : columns)
        if (!c.table.isEmpty() && !sameName(c.table, liveTable))
            liveTable.clear();
}

namespace {
// Stores a statement's value in a cell of the store.
void storeCell(ResultStore& store, quint64& value, quint8& kind, sqlite3_value* cell)
{
    const int type = sqlite3_value_type(cell);
    switch (type) {
    case SQLITE_INTEGER:
        value = std::bit_cast<quint64>(qint64(sqlite3_value_int64(cell)));
        kind = IntCell;
        break;
    case SQLITE_FLOAT:
        value = std::bit_cast<quint64>(sqlite3_value_double(cell));
        kind = RealCell;
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The engine has no empty texts: an empty one reads as NULL.
        const bool text = type == SQLITE_TEXT;
        const auto* data = text ? reinterpret_cast<const char*>(sqlite3_value_text(cell))
                                : static_cast<const char*>(sqlite3_value_blob(cell));
        const int size = sqlite3_value_bytes(cell);
        kind = size ? (text ? TextCell : BlobCell) : NullCell;
        if (size)
            value = store.addBytes(data, size);
        break;
    }
    default:
        kind = NullCell;
        break;
    }
}
} // namespace

void ResultStore::readCell(quint32 row, int column, sqlite3_stmt* handle, int index)
{
    // One call for the cell: every sqlite3_column_* call takes the connection's mutex.
    storeCell(*this, value(row, column), kind(row, column), sqlite3_column_value(handle, index));
}

namespace {
// Holds the connection's (recursive) mutex over a whole fetch: every step and column call
// takes it again, which then costs no atomic operation. A connection without a mutex has none.
class ConnectionLock {
public:
    explicit ConnectionLock(sqlite3_stmt* handle) : mutex_(sqlite3_db_mutex(sqlite3_db_handle(handle))) { sqlite3_mutex_enter(mutex_); }
    ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* mutex_;
};
} // namespace

void ResultStore::fetchRows(Statement& statement)
{
    sqlite3_stmt* handle = statement.handle();
    const ConnectionLock lock(handle);
    std::vector<quint8> seen(size_t(width), 0);
    while (statement.step()) {
        const quint32 row = appendRow();
        quint64* rowValues = &value(row, 0);
        quint8* rowKinds = &kind(row, 0);
        for (int c = 0; c < width; ++c) {
            storeCell(*this, rowValues[c], rowKinds[c], sqlite3_column_value(handle, c));
            seen[size_t(c)] |= quint8(1 << rowKinds[c]);
        }
    }
    for (int c = 0; c < width; ++c)
        columns[size_t(c)].seen |= seen[size_t(c)];
    order.resize(rows);
    std::iota(order.begin(), order.end(), 0u);
}

} // namespace db::detail
