// Reading and replacing a stored column map.
#include "ColumnMap.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "platform/db/Statement.h"
#include "records/imports/ImportKind.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Loads an import's column map from the kind's table, filters it, checks its titles against the
// column width and stores it anew. yearCondition and bindYear test the same flag, so the :YEAR
// parameter is bound exactly when the SQL contains it. Replace measures the titles first, then
// deletes and inserts inside one transaction.
QString yearCondition(const ImportKind& kind)
{
    return kind.PerSchoolYear ? u" WHERE YEAR_CLASS_ID = :YEAR"_s : QString();
}

void bindYear(db::Statement& statement, const ImportKind& kind, const QString& schoolYear)
{
    if (kind.PerSchoolYear)
        statement.bind(u"YEAR"_s, schoolYear);
}

} // namespace

ColumnMap ColumnMap::Read(db::Database& database, const ImportKind& kind, const QString& schoolYear)
{
    // rowid settles ties between rows with equal FIELD_ORDER.
    db::Statement statement(database, u"SELECT TABLE_FIELD_NAME, EXCEL_FIELD_NAME FROM "_s + kind.MapTable +
                                          yearCondition(kind) + u" ORDER BY FIELD_ORDER, rowid"_s);
    bindYear(statement, kind, schoolYear);
    std::vector<MapPair> pairs;
    while (statement.step())
        pairs.push_back({statement.text(0), statement.text(1)});
    return ColumnMap(std::move(pairs));
}

int ColumnMap::TitleWidth(db::Database& database, const ImportKind& kind)
{
    // WHERE 0 matches no row; the statement is prepared just for the declared type of its column.
    // If that yields no width, 0 remains and LongTitle checks nothing.
    db::Statement statement(database, u"SELECT EXCEL_FIELD_NAME FROM "_s + kind.MapTable + u" WHERE 0"_s);
    int width = 0;
    db::fieldTypeOfDeclared(statement.columnDeclType(0), &width);
    return width;
}

QString ColumnMap::LongTitleText(const QString& title, int width)
{
    return u"EXCEL字段\u201c"_s + title + u"\u201d超过"_s + QString::number(width) + u"个字节,不能保存"_s;
}

void ColumnMap::Replace(db::Database& database, const ImportKind& kind, const QString& schoolYear) const
{
    const int width = TitleWidth(database, kind);
    if (const QString title = LongTitle(width); !title.isEmpty())
        throw db::Error(db::InvalidValue, LongTitleText(title, width));
    // Opened after the length check, so an overlong title throws before the old map is touched.
    db::Transaction transaction(database);
    db::Statement remove(database, u"DELETE FROM "_s + kind.MapTable + yearCondition(kind));
    bindYear(remove, kind, schoolYear);
    remove.execute();
    db::Statement insert(database, u"INSERT INTO "_s + kind.MapTable +
                                       (kind.PerSchoolYear ? u" (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER, "
                                                             u"YEAR_CLASS_ID) VALUES (?, ?, ?, ?)"_s
                                                           : u" (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) "
                                                             u"VALUES (?, ?, ?)"_s));
    for (size_t i = 0; i < pairs_.size(); ++i) {
        // SQLite takes new bindings on a statement that has run only after a reset.
        insert.reset();
        insert.bind(0, pairs_[i].TableColumn);
        insert.bind(1, pairs_[i].SheetTitle);
        // The position in the list becomes FIELD_ORDER, by which Read sorts: three pairs get 0, 1
        // and 2.
        insert.bind(2, double(i));
        if (kind.PerSchoolYear)
            insert.bind(3, schoolYear);
        insert.execute();
    }
    transaction.commit();
}

// Returns a filtered copy in the same order and leaves this map unchanged.
ColumnMap ColumnMap::Defined(const QStringList& columns) const
{
    std::vector<MapPair> kept;
    for (const MapPair& pair : pairs_)
        if (columns.contains(pair.TableColumn))
            kept.push_back(pair);
    return ColumnMap(std::move(kept));
}

// Counts GBK bytes, not characters. A Chinese character takes two, so with width 10 a title of
// five fits, while one of six needs 12 and is returned.
QString ColumnMap::LongTitle(int width) const
{
    for (const MapPair& pair : pairs_)
        if (width > 0 && db::gbk::byteLength(pair.SheetTitle) > width)
            return pair.SheetTitle;
    return {};
}

} // namespace records
