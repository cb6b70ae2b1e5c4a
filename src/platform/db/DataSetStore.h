// The store of a data set's result: rows of 8-byte cells with a kind byte each, texts and
// bytes in chunks, the rows' update status and order, and the caches of lookups and
// calculated fields. The data set, its live writes and its cached updates share it.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/db/Arena.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"

struct sqlite3_stmt;

namespace db {

class Statement;

namespace detail {

constexpr quint32 NoRow = ~0u;

enum class RowStatus : quint8 { Unmodified, Modified, Inserted, Deleted, Discarded };

struct RowMeta {
    quint32 original = NoRow; // copy of a modified row as last read or applied
    RowStatus status = RowStatus::Unmodified;
    bool pending = false;
    bool applying = false; // written inside a transaction that has not ended yet
    quint32 change = 0;    // counts the row's changes, so that a late commit knows which it wrote
};

struct Column {
    QString name, table, origin;
    FieldType type = FieldType::Unknown;
    int size = 0;
    quint8 seen = 0; // kinds of cell met while fetching (bit per kind), for untyped expressions
};

// Names compared without case; plain ASCII, as names mostly are, without Unicode folding.
inline bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    // Mostly the very text, or one written alike.
    if (x == y || std::memcmp(x, y, size_t(a.size()) * sizeof(char16_t)) == 0)
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t c = x[i], d = y[i];
        if (c == d)
            continue;
        if (c >= 0x80 || d >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if ((c | 0x20) != (d | 0x20) || char16_t((c | 0x20) - u'a') >= 26)
            return false;
    }
    return true;
}

inline QString quotedName(QString name) { return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"'; }

inline UpdateKind kindOf(RowStatus status)
{
    return status == RowStatus::Inserted ? UpdateKind::Insert : status == RowStatus::Deleted ? UpdateKind::Delete : UpdateKind::Modify;
}

// Rows of a result: 8-byte cells with a kind byte each, in blocks of rows; texts and bytes in
// chunks of a mebibyte, addressed by a 64-bit handle (chunk, offset, length) and never moved.
// Edits write new texts into the chunks; nothing is freed before the store (its arena) is.
struct ResultStore {
    static constexpr quint32 BlockRows = 1024;
    static constexpr quint32 ChunkBytes = 1u << 20;
    static constexpr quint64 LongText = 0xFFFFF; // length mark of a text in a chunk of its own

    std::vector<Column> columns;
    int width = 0;
    int hidden = -1;   // column of the row id of a live result
    QString liveTable; // the table a live result writes; empty when it cannot

    Arena arena; // holds the blocks of cells and the chunks of texts
    std::vector<quint64*> values;
    std::vector<quint8*> kinds;
    quint32 rows = 0;
    std::vector<char*> chunks;
    std::vector<quint32> chunkSizes;
    qsizetype currentChunk = -1;
    quint32 chunkUsed = 0;

    std::vector<RowMeta> meta;
    std::vector<quint32> order;    // rows in data set order
    std::vector<quint32> pending;  // changed rows not yet applied, in order of first change
    std::vector<quint32> snapshot; // order when the first pending change was made
    quint32 backup = NoRow;        // the edited row as it was before the edit
    quint32 returnRow = NoRow;     // the row that was current before an insert

    mutable qint64 readRow = -1; // row of a RowContext: -1 none, -2 no row
    mutable quint32 calcRow = NoRow;
    mutable quint64 calcVersion = 0;
    mutable QHash<const Field*, QVariant> calcValues;
    struct LookupIndex {
        quint64 version = 0;
        QHash<QString, quint32> rows;
    };
    mutable QHash<QString, LookupIndex> lookupIndexes; // by key field names
    QHash<QPair<quint32, const Field*>, QVariant> lookupOverrides;

    size_t slot(quint32 row, int column) const { return size_t(row % BlockRows) * size_t(width) + size_t(column); }
    quint64& value(quint32 row, int column) { return values[row / BlockRows][slot(row, column)]; }
    quint8& kind(quint32 row, int column) { return kinds[row / BlockRows][slot(row, column)]; }
    quint64 value(quint32 row, int column) const { return values[row / BlockRows][slot(row, column)]; }
    quint8 kind(quint32 row, int column) const { return kinds[row / BlockRows][slot(row, column)]; }

    quint32 appendRow()
    {
        if (rows % BlockRows == 0) {
            const size_t cells = size_t(BlockRows) * size_t(width);
            values.push_back(reinterpret_cast<quint64*>(arena.allocate(cells * sizeof(quint64), false)));
            kinds.push_back(reinterpret_cast<quint8*>(arena.allocate(cells, true))); // all NULL
        }
        meta.emplace_back();
        return rows++;
    }

    std::pair<const char*, qsizetype> bytes(quint64 handle) const
    {
        const size_t chunk = size_t(handle >> 40);
        quint64 length = handle & LongText;
        quint64 offset = (handle >> 20) & LongText;
        if (length == LongText) {
            length = chunkSizes[chunk];
            offset = 0;
        }
        return {chunks[chunk] + offset, qsizetype(length)};
    }

    RawValue raw(quint32 row, int column) const
    {
        RawValue r;
        r.kind = CellKind(kind(row, column));
        const quint64 v = value(row, column);
        switch (r.kind) {
        case IntCell:
            r.integer = std::bit_cast<qint64>(v);
            break;
        case RealCell:
            r.real = std::bit_cast<double>(v);
            break;
        case TextCell:
        case BlobCell:
            std::tie(r.data, r.size) = bytes(v);
            break;
        default:
            break;
        }
        return r;
    }

    void setText(quint32 row, int column, CellKind cellKind, const char* data, qsizetype size)
    {
        if (size == 0) {
            kind(row, column) = NullCell;
            return;
        }
        value(row, column) = addBytes(data, size);
        kind(row, column) = cellKind;
    }

    bool sameCell(quint32 a, quint32 b, int column) const
    {
        if (kind(a, column) != kind(b, column))
            return false;
        if (kind(a, column) == NullCell)
            return true;
        if (kind(a, column) == IntCell || kind(a, column) == RealCell)
            return value(a, column) == value(b, column);
        const auto x = bytes(value(a, column)), y = bytes(value(b, column));
        return x.second == y.second && std::memcmp(x.first, y.first, size_t(x.second)) == 0;
    }

    quint64 addBytes(const char* data, qsizetype size);
    // Stores a value in the engine's storage form (see Field::storageValue).
    void set(quint32 row, int column, const QVariant& v);
    void setCell(quint32 row, int column, const RawValue& cell);
    // A cell as a value to bind.
    QVariant variant(quint32 row, int column) const;
    bool sameRow(quint32 a, quint32 b) const;
    void copyRow(quint32 from, quint32 to);
    void addPending(quint32 row);
    void dropPending(quint32 row);
    int positionOf(quint32 row) const;
    void readColumns(const Statement& statement);
    // An expression without a declared type takes its type from its values.
    void typeUntypedColumns();
    // The table of a live result: the one table every column with an origin comes from.
    void findLiveTable();
    void fetchRows(Statement& statement);
    // Stores column index of the statement's current row as the row's column.
    void readCell(quint32 row, int column, sqlite3_stmt* handle, int index);
};

} // namespace detail

// Defined here, where the store is known, so that a field's read of its cell inlines them.
inline qint64 DataSet::currentRow() const
{
    if (!store_)
        return -1;
    if (store_->readRow != -1)
        return store_->readRow < 0 ? -1 : store_->readRow;
    return cursor_ >= 0 ? qint64(store_->order[size_t(cursor_)]) : -1;
}

inline detail::RawValue DataSet::rawValue(int column) const
{
    const qint64 row = currentRow();
    return row < 0 ? detail::RawValue{} : store_->raw(quint32(row), column);
}

} // namespace db
