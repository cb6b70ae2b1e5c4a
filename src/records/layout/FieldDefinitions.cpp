// Reading and writing the definition rows of a layout.
#include "FieldDefinitions.h"

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// The columns every definitions table has, in the order FieldDefinition holds them.
const QStringList CommonColumns = {u"FIELD_NAME"_s,         u"FIELD_DISPLAY_NAME"_s, u"FIELD_TYPE"_s,
                                   u"FIELD_WIDTH"_s,        u"FIELD_DISPLAY_WIDTH"_s, u"FIELD_FIND_TYPE"_s,
                                   u"FIELD_ORDER_TYPE"_s,   u"FIELD_ORDER"_s};
const QString IterationColumn = u"FIELD_ITERATION"_s;

} // namespace

double FieldDefinition::slot() const { return MoneyTextToFloat(Order); }

// Runs the dataset from its first row to the end and leaves it there; the rows keep the dataset's
// order, whatever that is.
std::vector<FieldDefinition> DefinitionRows(db::DataSet& query, const FieldCatalogue& catalogue)
{
    std::vector<FieldDefinition> rows;
    const auto text = [&query](const QString& field) { return query.FieldByName(field)->AsString(); };
    for (query.First(); !query.Eof(); query.Next()) {
        FieldDefinition row;
        // Paired with CommonColumns by index, so a column added or moved there must change here
        // too, as well as in the lists of select() and insert().
        QString* values[] = {&row.FieldName, &row.DisplayName, &row.FieldType, &row.FieldWidth,
                             &row.DisplayWidth, &row.FindType, &row.OrderType, &row.Order};
        for (qsizetype i = 0; i < CommonColumns.size(); ++i)
            *values[i] = text(CommonColumns[i]);
        if (catalogue.HasIteration)
            row.Iteration = text(IterationColumn);
        rows.push_back(row);
    }
    return rows;
}

FieldDefinitions::FieldDefinitions(db::Database& database, const FieldCatalogue& catalogue, const QString& schoolYear)
    : database_(database), catalogue_(catalogue), schoolYear_(schoolYear)
{
}

// Builds the text to append straight after the table name, hence the leading space. For a per-year
// catalogue, Row() gets " WHERE YEAR_CLASS_ID = :YEAR AND FIELD_NAME = :NAME"; with no terms the
// result is empty. Whoever uses it must bind :YEAR under the same PerSchoolYear test.
QString FieldDefinitions::where(const QString& condition) const
{
    QStringList terms;
    if (catalogue_.PerSchoolYear)
        terms << u"YEAR_CLASS_ID = :YEAR"_s;
    if (!condition.isEmpty())
        terms << condition;
    return terms.isEmpty() ? QString() : u" WHERE "_s + terms.join(u" AND "_s);
}

// A non-empty fieldName is bound to :NAME, so the condition passed with it must contain that
// parameter.
std::vector<FieldDefinition> FieldDefinitions::select(const QString& condition, const QString& fieldName) const
{
    QStringList columns = CommonColumns;
    if (catalogue_.HasIteration)
        columns << IterationColumn;
    // The rowid breaks ties between rows sharing a FIELD_ORDER, which decides the row OnSlot()
    // returns when a slot is held twice.
    db::Statement statement(database_, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s +
                                           catalogue_.DefinitionsTable + where(condition) +
                                           u" ORDER BY FIELD_ORDER, rowid"_s);
    if (catalogue_.PerSchoolYear)
        statement.bind(u"YEAR"_s, schoolYear_);
    if (!fieldName.isEmpty())
        statement.bind(u"NAME"_s, fieldName);
    std::vector<FieldDefinition> rows;
    // Positions 0 to 7 follow CommonColumns; the iteration was appended last and so is read at 8.
    while (statement.step())
        rows.push_back({statement.text(0), statement.text(1), statement.text(2), statement.text(3), statement.text(4),
                        statement.text(5), statement.text(6), statement.text(7),
                        catalogue_.HasIteration ? statement.text(8) : QString()});
    return rows;
}

std::vector<FieldDefinition> FieldDefinitions::Read() const { return select({}, {}); }

namespace {

std::optional<FieldDefinition> first(std::vector<FieldDefinition> rows)
{
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

} // namespace

std::optional<FieldDefinition> FieldDefinitions::Row(const QString& fieldName) const
{
    return first(select(u"FIELD_NAME = :NAME"_s, fieldName));
}

std::optional<FieldDefinition> FieldDefinitions::OnSlot(int slot) const
{
    // The slot is an int, so it can go into the SQL as plain digits and needs no parameter.
    return first(select(u"FIELD_ORDER = "_s + QString::number(slot), {}));
}

bool FieldDefinitions::IsEmpty() const { return Read().empty(); }

// Fills a layout only when it has no rows; for a per-year catalogue that means none for this
// school year, whatever other years hold. Returns false when it wrote nothing.
bool FieldDefinitions::Seed(const std::vector<SeedRow>& rows) const
{
    if (!IsEmpty())
        return false;
    // The commit comes after the last insert because a partly seeded layout would no longer count
    // as empty, and a later call would refuse to complete it.
    db::Transaction transaction(database_);
    // The seed's Kind is stored as the find type and its Slot as the order text, so slot 21
    // becomes "21"; the iteration starts empty.
    for (const SeedRow& seed : rows)
        insert({seed.FieldName, seed.DisplayName, seed.FieldType, QString::number(seed.FieldWidth),
                QString::number(seed.DisplayWidth), seed.Kind, seed.OrderType, QString::number(seed.Slot), {}});
    transaction.commit();
    return true;
}

// Stores a row by deleting and inserting, so it serves new and existing columns alike. It does not
// clear the slot itself: another column's row with the same Order stays unless it is named as
// replacedColumn.
void FieldDefinitions::Write(const FieldDefinition& row, const QString& replacedColumn) const
{
    db::Transaction transaction(database_);
    // When a slot changes from TEXT_FIELD1 to TEXT_FIELD2, the first one's row goes here and any
    // earlier row of the second goes below, leaving one row for the pair.
    if (!replacedColumn.isEmpty() && replacedColumn != row.FieldName)
        remove(replacedColumn);
    remove(row.FieldName);
    insert(row);
    transaction.commit();
}

void FieldDefinitions::Remove(const QString& fieldName) const { remove(fieldName); }

// Opens no transaction of its own, since Write() calls it inside one.
void FieldDefinitions::remove(const QString& fieldName) const
{
    db::Statement statement(database_, u"DELETE FROM "_s + catalogue_.DefinitionsTable +
                                           where(u"FIELD_NAME = :NAME"_s));
    if (catalogue_.PerSchoolYear)
        statement.bind(u"YEAR"_s, schoolYear_);
    statement.bind(u"NAME"_s, fieldName);
    statement.execute();
}

// Names and values grow in step, one pair for each optional column, because the placeholders are
// matched purely by position.
void FieldDefinitions::insert(const FieldDefinition& row) const
{
    QStringList columns = CommonColumns;
    QStringList values = {row.FieldName, row.DisplayName, row.FieldType, row.FieldWidth,
                          row.DisplayWidth, row.FindType, row.OrderType, row.Order};
    if (catalogue_.HasIteration) {
        columns << IterationColumn;
        values << row.Iteration;
    }
    if (catalogue_.PerSchoolYear) {
        columns << u"YEAR_CLASS_ID"_s;
        values << schoolYear_;
    }
    QStringList parameters;
    for (int i = 0; i < columns.size(); ++i)
        parameters << u"?"_s;
    db::Statement statement(database_, u"INSERT INTO "_s + catalogue_.DefinitionsTable + u" ("_s +
                                           columns.join(u", "_s) + u") VALUES ("_s + parameters.join(u", "_s) +
                                           u")"_s);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values[i]);
    statement.execute();
}

} // namespace records
