// The installer: the installed tables, their keys, types and indexes, the installed rows,
// the folders and the alias, and its refusal to touch an existing database.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"

namespace {

// A folder's listing comes in name order.
QStringList sortedNames(QStringList names)
{
    // The list arrives by value, so the sort works on a private copy and the caller's list keeps
    // its order. The comparison is case-sensitive.
    names.sort();
    return names;
}


// Every table a fresh database holds, in name order.
const QStringList InstalledTables = {
    "SYS_ARCHIVE_DBGRID_TABLE", "SYS_ARCHIVE_DETAIL_FIELD_TABLE", "SYS_ARCHIVE_DETAIL_TABLE",
    "SYS_ARCHIVE_FIELD_TABLE", "SYS_ARCHIVE_LEND_TABLE", "SYS_COMPANY_TABLE", "SYS_COMPOSE_TABLE",
    "SYS_EMPLOYEE_DBGRID_TABLE", "SYS_EMPLOYEE_FIELD_TABLE", "SYS_ID_TABLE", "SYS_PRINT_ARCHIVE_MASTER_TABLE",
    "SYS_PRINT_DATA_TABLE", "SYS_PRINT_NAME_TABLE", "SYS_PROGRAM_TABLE", "SYS_QUERY_ARCHIVE_DETAIL_TABLE",
    "SYS_QUERY_ARCHIVE_LEND_TABLE", "SYS_RIGHT_TABLE", "SYS_SELECT_ARCHIVE_DETAIL_FILE_TABLE",
    "SYS_SELECT_ARCHIVE_FILE_TABLE", "SYS_SELECT_ARCHIVE_MASTER_FILE_TABLE", "SYS_SELECT_ARCHIVE_PICTURE_TABLE",
    "SYS_SELECT_EMPLOYEE_FILE_TABLE", "SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "SYS_SELECT_STUDENTS_FILE_TABLE",
    "SYS_SELECT_STUDENTS_PICTURE_TABLE", "SYS_SELECT_STUDENTS_SUBJECT_TABLE", "SYS_SELECT_STUDENTS_TABLE",
    "SYS_STUDENTS_DBGRID_TABLE", "SYS_STUDENTS_EMPLOYEE_FIELD_TABLE", "SYS_STUDENTS_EMPLOYEE_TABLE",
    "SYS_STUDENTS_FIELD_TABLE", "SYS_STUDENTS_SUBJECT_FIELD_TABLE", "SYS_STUDENTS_SUBJECT_SUM_TABLE",
    "SYS_USER_TABLE", "ZW_ARCHIVE_DETAIL_TABLE", "ZW_ARCHIVE_LEND_TABLE", "ZW_ARCHIVE_MASTER_TABLE",
    "ZW_ARCHIVE_NAME_TABLE", "ZW_ARCHIVE_NODE_NAME_TABLE", "ZW_ARCHIVE_TYPE_TABLE", "ZW_CLASS_MASTER_FILE_TABLE",
    "ZW_CLASS_MASTER_PICTURE_TABLE", "ZW_CLASS_NOTE_TABLE", "ZW_DARCHIVE_MASTER_FILE_TABLE",
    "ZW_DARCHIVE_MASTER_PICTURE_TABLE", "ZW_DETAIL_ARCHIVE_NAME_TABLE", "ZW_DETAIL_TEXT_FIELD10_TABLE",
    "ZW_DETAIL_TEXT_FIELD11_TABLE", "ZW_DETAIL_TEXT_FIELD12_TABLE", "ZW_DETAIL_TEXT_FIELD1_TABLE",
    "ZW_DETAIL_TEXT_FIELD2_TABLE", "ZW_DETAIL_TEXT_FIELD3_TABLE", "ZW_DETAIL_TEXT_FIELD4_TABLE",
    "ZW_DETAIL_TEXT_FIELD5_TABLE", "ZW_DETAIL_TEXT_FIELD6_TABLE", "ZW_DETAIL_TEXT_FIELD7_TABLE",
    "ZW_DETAIL_TEXT_FIELD8_TABLE", "ZW_DETAIL_TEXT_FIELD9_TABLE", "ZW_EMPLOYEE_MASTER_FILE_TABLE",
    "ZW_EMPLOYEE_MASTER_PICTURE_TABLE", "ZW_EMPLOYEE_NOTE_TABLE", "ZW_EMPLOYEE_PRINT_TABLE", "ZW_EMPLOYEE_TABLE",
    "ZW_EMPLOYEE_TEXT_FIELD10_TABLE", "ZW_EMPLOYEE_TEXT_FIELD11_TABLE", "ZW_EMPLOYEE_TEXT_FIELD12_TABLE",
    "ZW_EMPLOYEE_TEXT_FIELD13_TABLE", "ZW_EMPLOYEE_TEXT_FIELD14_TABLE", "ZW_EMPLOYEE_TEXT_FIELD15_TABLE",
    "ZW_EMPLOYEE_TEXT_FIELD16_TABLE", "ZW_EMPLOYEE_TEXT_FIELD1_TABLE", "ZW_EMPLOYEE_TEXT_FIELD2_TABLE",
    "ZW_EMPLOYEE_TEXT_FIELD3_TABLE", "ZW_EMPLOYEE_TEXT_FIELD4_TABLE", "ZW_EMPLOYEE_TEXT_FIELD5_TABLE",
    "ZW_EMPLOYEE_TEXT_FIELD6_TABLE", "ZW_EMPLOYEE_TEXT_FIELD7_TABLE", "ZW_EMPLOYEE_TEXT_FIELD8_TABLE",
    "ZW_EMPLOYEE_TEXT_FIELD9_TABLE", "ZW_INTO_ARCHIVE_DETAIL_FIELD_TABLE", "ZW_INTO_ARCHIVE_FIELD_TABLE",
    "ZW_INTO_ARCHIVE_SHOW_TABLE", "ZW_INTO_STUDENTS_FIELD_TABLE", "ZW_LEND_NAME_TABLE",
    "ZW_MARCHIVE_MASTER_FILE_TABLE", "ZW_MARCHIVE_MASTER_PICTURE_TABLE", "ZW_SHOW_STUDENTS_SUBJECT_TABLE",
    "ZW_SHOW_STUDENTS_TABLE", "ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE",
    "ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE", "ZW_STUDENTS_EMPLOYEE_TABLE", "ZW_STUDENTS_E_TEXT_FIELD1_TABLE",
    "ZW_STUDENTS_E_TEXT_FIELD2_TABLE", "ZW_STUDENTS_E_TEXT_FIELD3_TABLE", "ZW_STUDENTS_E_TEXT_FIELD4_TABLE",
    "ZW_STUDENTS_E_TEXT_FIELD5_TABLE", "ZW_STUDENTS_E_TEXT_FIELD6_TABLE", "ZW_STUDENTS_E_TEXT_FIELD7_TABLE",
    "ZW_STUDENTS_E_TEXT_FIELD8_TABLE", "ZW_STUDENTS_MASTER_FILE_TABLE", "ZW_STUDENTS_MASTER_PICTURE_TABLE",
    "ZW_STUDENTS_NOTE_TABLE", "ZW_STUDENTS_PRINT_TABLE", "ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE",
    "ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE", "ZW_STUDENTS_SUBJECT_NOTE_TABLE",
    "ZW_STUDENTS_SUBJECT_PRINT_TABLE", "ZW_STUDENTS_SUBJECT_TABLE", "ZW_STUDENTS_TABLE",
    "ZW_STUDENTS_TEXT_FIELD10_TABLE", "ZW_STUDENTS_TEXT_FIELD11_TABLE", "ZW_STUDENTS_TEXT_FIELD12_TABLE",
    "ZW_STUDENTS_TEXT_FIELD13_TABLE", "ZW_STUDENTS_TEXT_FIELD14_TABLE", "ZW_STUDENTS_TEXT_FIELD15_TABLE",
    "ZW_STUDENTS_TEXT_FIELD16_TABLE", "ZW_STUDENTS_TEXT_FIELD1_TABLE", "ZW_STUDENTS_TEXT_FIELD2_TABLE",
    "ZW_STUDENTS_TEXT_FIELD3_TABLE", "ZW_STUDENTS_TEXT_FIELD4_TABLE", "ZW_STUDENTS_TEXT_FIELD5_TABLE",
    "ZW_STUDENTS_TEXT_FIELD6_TABLE", "ZW_STUDENTS_TEXT_FIELD7_TABLE", "ZW_STUDENTS_TEXT_FIELD8_TABLE",
    "ZW_STUDENTS_TEXT_FIELD9_TABLE", "ZW_SUBJECT_TEXT_FIELD1_TABLE", "ZW_SUBJECT_TEXT_FIELD2_TABLE",
    "ZW_SUBJECT_TEXT_FIELD3_TABLE", "ZW_SUBJECT_TEXT_FIELD4_TABLE", "ZW_SUBJECT_YEAR_FIELD_TABLE",
    "ZW_TARCHIVE_MASTER_TABLE", "ZW_TEXT_FIELD10_TABLE", "ZW_TEXT_FIELD11_TABLE", "ZW_TEXT_FIELD12_TABLE",
    "ZW_TEXT_FIELD1_TABLE", "ZW_TEXT_FIELD2_TABLE", "ZW_TEXT_FIELD3_TABLE", "ZW_TEXT_FIELD4_TABLE",
    "ZW_TEXT_FIELD5_TABLE", "ZW_TEXT_FIELD6_TABLE", "ZW_TEXT_FIELD7_TABLE", "ZW_TEXT_FIELD8_TABLE",
    "ZW_TEXT_FIELD9_TABLE", "ZW_YEAR_CLASS_TABLE"
};

// Runs a statement to its end and returns every row as text, whatever the column types are. Tests
// can then compare whole results with literal lists. A statement that gives no rows returns an
// empty list, so a caller that takes first() or last() must be sure of at least one row.
QList<QStringList> rows(db::Database& database, const QString& sql)
{
    db::Statement statement(database, sql);
    QList<QStringList> result;
    while (statement.step()) {
        QStringList row;
        // NULL gets its own marker so that it cannot be mistaken for an empty string. The root
        // company row, for example, is expected as "G001", "G002", "<null>", "<null>".
        for (int c = 0; c < statement.columnCount(); ++c)
            row << (statement.isNull(c) ? QStringLiteral("<null>") : statement.text(c));
        result << row;
    }
    return result;
}

// One column as the database itself describes it, put together by columns() from two sources. The
// type is the declared text, such as "VARCHAR(20)", with its width still in it.
struct Column {
    QString name;
    QString type;
    int keyPosition;   // 1-based position in the primary key, 0 when not part of it
    QString collation;
};

QList<Column> columns(db::Database& database, const QString& table)
{
    QList<Column> result;
    for (const QStringList& row : rows(database, QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        const char* collation = nullptr;
        sqlite3_table_column_metadata(database.handle(), "main", table.toUtf8().constData(), row[1].toUtf8().constData(),
                                      nullptr, &collation, nullptr, nullptr, nullptr);
        result << Column{row[1], row[2], row[5].toInt(), QString::fromUtf8(collation)};
    }
    return result;
}

// Names the key columns in key order. An empty list means that the table has no primary key, or
// that there is no such table.
QStringList primaryKey(db::Database& database, const QString& table)
{
    QList<Column> key;
    for (const Column& column : columns(database, table))
        if (column.keyPosition > 0)
            key << column;
    std::sort(key.begin(), key.end(), [](const Column& a, const Column& b) { return a.keyPosition < b.keyPosition; });
    QStringList names;
    for (const Column& column : key)
        names << column.name;
    return names;
}

// An empty result means that the table has no such column. The value list test relies on this to
// go on to the next record table. Names are compared with case, so the caller must spell them as
// the table does, "DElETE_RIGHT" included.
QString columnType(db::Database& database, const QString& table, const QString& name)
{
    for (const Column& column : columns(database, table))
        if (column.name == name)
            return column.type;
    return {};
}

// Turns a table into lines such as "STUDENTS_NOTE TEXT", in table order. Comparing two shapes
// therefore checks names, types and order together, but not keys or collations: a table without a
// key can have the shape of one that has a key.
QStringList shape(db::Database& database, const QString& table)
{
    QStringList result;
    for (const Column& column : columns(database, table))
        result << column.name + QLatin1Char(' ') + column.type;
    return result;
}

// The tests below write to the database, and some of them expect tables that others fill to be
// empty, ZW_LEND_NAME_TABLE for one. They count on each test starting from a newly installed
// database.
class InstallerTest : public test::InstalledDatabaseTest {};

// Both differences are taken so that a failure names the missing and the unexpected tables instead
// of only reporting that two long lists differ.
TEST_F(InstallerTest, InstallsExactlyTheProgramsTables)
{
    const QStringList actual = database().tableNames();
    const QSet<QString> expected(InstalledTables.begin(), InstalledTables.end());
    const QSet<QString> present(actual.begin(), actual.end());
    EXPECT_TRUE((expected - present).isEmpty()) << "missing: " << QStringList((expected - present).values()).join(' ').toStdString();
    EXPECT_TRUE((present - expected).isEmpty()) << "unexpected: " << QStringList((present - expected).values()).join(' ').toStdString();
    // The sets above drop duplicates, so a name listed twice would pass them. Comparing the sizes
    // of the original lists catches that.
    EXPECT_EQ(actual.size(), InstalledTables.size());
}

// The engine learns field types and widths from the declared types, and sorting from the collation.
TEST_F(InstallerTest, EveryColumnHasAKnownTypeAndTextColumnsCollateGbk)
{
    // The pattern is anchored at both ends and case-sensitive: "VARCHAR(20)" matches, but
    // "VARCHAR", "varchar(20)" and "VARCHAR(20) X" do not. VARCHAR is the only type that carries a
    // width.
    static const QRegularExpression known(QStringLiteral(R"(^(VARCHAR\(\d+\)|DATE|REAL|INTEGER|TEXT|BLOB)$)"));
    for (const QString& table : InstalledTables) {
        for (const Column& column : columns(database(), table)) {
            const QString where = table + QLatin1Char('.') + column.name;
            EXPECT_TRUE(known.match(column.type).hasMatch()) << where.toStdString() << " " << column.type.toStdString();
            // VARCHAR and TEXT columns must name the GBK collation in the schema. The remaining
            // types must keep SQLite's default, so a GBK clause on a DATE column fails as well.
            const bool text = column.type.startsWith(QLatin1String("VARCHAR")) || column.type == QLatin1String("TEXT");
            EXPECT_EQ(column.collation, text ? QStringLiteral("GBK") : QStringLiteral("BINARY")) << where.toStdString();
            // A user name must never be cut in an audit stamp.
            if (column.name == QLatin1String("EDIT_NAME") || column.name == QLatin1String("CREATE_NAME")) {
                EXPECT_EQ(column.type, QStringLiteral("VARCHAR(20)")) << where.toStdString();
            }
        }
    }
}

// Samples of each kind of type. The name does not settle the type: VERIFY_DATE is VARCHAR(20)
// while DATE_FIELD4 is DATE, and FIELD_ORDER is REAL while ORDER_ID is INTEGER.
TEST_F(InstallerTest, DeclaredTypesCarryTheWidths)
{
    const struct {
        const char* table;
        const char* column;
        const char* type;
    } cases[] = {
        {"ZW_ARCHIVE_MASTER_TABLE", "ARCHIVE_NAME", "VARCHAR(180)"},
        {"ZW_ARCHIVE_MASTER_TABLE", "TEXT_NOTE", "VARCHAR(255)"},
        {"ZW_ARCHIVE_MASTER_TABLE", "TEXT_FIELD11", "VARCHAR(160)"},
        {"ZW_ARCHIVE_MASTER_TABLE", "DATE_FIELD4", "DATE"},
        {"ZW_ARCHIVE_MASTER_TABLE", "NUMBER_FIELD6", "REAL"},
        {"ZW_ARCHIVE_TYPE_TABLE", "ORDER_ID", "INTEGER"},
        {"ZW_STUDENTS_TABLE", "STUDENTS_SEX", "VARCHAR(2)"},
        {"ZW_STUDENTS_TABLE", "STUDENTS_TEXT_FIELD14", "VARCHAR(160)"},
        {"ZW_STUDENTS_TABLE", "VERIFY_DATE", "VARCHAR(20)"},
        {"ZW_STUDENTS_NOTE_TABLE", "STUDENTS_NOTE", "TEXT"},
        {"ZW_STUDENTS_PRINT_TABLE", "STUDENTS_PHOTO", "BLOB"},
        {"ZW_STUDENTS_EMPLOYEE_TABLE", "STUDENTS_E_TEXT_FIELD6", "VARCHAR(160)"},
        {"ZW_EMPLOYEE_TABLE", "EMPLOYEE_ID", "VARCHAR(13)"},
        {"SYS_COMPANY_TABLE", "COMPANY_NAME", "VARCHAR(40)"},
        {"SYS_PRINT_NAME_TABLE", "PRINT_ID", "VARCHAR(26)"},
        {"SYS_PRINT_NAME_TABLE", "PRINT_NAME", "VARCHAR(180)"},
        {"SYS_RIGHT_TABLE", "DElETE_RIGHT", "VARCHAR(2)"},
        {"SYS_ARCHIVE_FIELD_TABLE", "FIELD_ITERATION", "INTEGER"},
        {"ZW_INTO_ARCHIVE_FIELD_TABLE", "FIELD_ORDER", "REAL"},
        {"ZW_MARCHIVE_MASTER_FILE_TABLE", "FILE_TITLE_NAME", "VARCHAR(255)"},
    };
    // A misspelt or missing column gives an empty type, which equals none of the expected ones, so
    // it fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(columnType(database(), c.table, c.column), QString(c.type)) << c.table << "." << c.column;
}

TEST_F(InstallerTest, TwinTablesHaveTheShapeOfTheirOriginals)
{
    const QStringList students = shape(database(), "ZW_STUDENTS_TABLE");
    const QStringList scores = shape(database(), "ZW_STUDENTS_SUBJECT_TABLE");
    const QStringList employees = shape(database(), "ZW_EMPLOYEE_TABLE");
    // The fixed sizes keep the comparisons below meaningful. Without them two missing tables would
    // both have an empty shape and count as equal. Adding a column to one of these tables means
    // changing the number here and the twin table in the schema.
    EXPECT_EQ(students.size(), 54);
    EXPECT_EQ(scores.size(), 54);
    EXPECT_EQ(employees.size(), 42);
    EXPECT_EQ(shape(database(), "ZW_SHOW_STUDENTS_TABLE"), students);
    EXPECT_EQ(shape(database(), "ZW_SHOW_STUDENTS_SUBJECT_TABLE"), scores);
    // The print table repeats the student columns and then adds its own two at the end, 54 + 2 =
    // 56 in all. The employee one below works the same way with 42 + 3 = 45. The order of the
    // added columns is checked as well.
    EXPECT_EQ(shape(database(), "ZW_STUDENTS_PRINT_TABLE"), students + QStringList({"STUDENTS_NOTE TEXT", "STUDENTS_PHOTO BLOB"}));
    EXPECT_EQ(shape(database(), "ZW_EMPLOYEE_PRINT_TABLE"),
              employees + QStringList({"EMPLOYEE_PHOTO BLOB", "EMPLOYEE_RESUME TEXT", "EMPLOYEE_NOTE TEXT"}));
    // The staging store orders its columns differently; verification copies them by name.
    QStringList archive = shape(database(), "ZW_ARCHIVE_MASTER_TABLE");
    QStringList staging = shape(database(), "ZW_TARCHIVE_MASTER_TABLE");
    // Sorting both shapes removes only the order from the comparison. A column that is missing,
    // extra or of another type still makes the lists differ.
    archive.sort();
    staging.sort();
    EXPECT_EQ(staging, archive);
}

// A value list must hold every value of the record column it feeds.
TEST_F(InstallerTest, ValueListsAreAsWideAsTheirRecordColumns)
{
    // Record tables that may hold the column a value list feeds. Their order matters when a name
    // occurs in more than one, because the first match supplies the type to compare with.
    const QStringList records = {"ZW_ARCHIVE_MASTER_TABLE", "ZW_ARCHIVE_DETAIL_TABLE", "ZW_ARCHIVE_LEND_TABLE", "ZW_STUDENTS_TABLE",
                                 "ZW_STUDENTS_EMPLOYEE_TABLE", "ZW_EMPLOYEE_TABLE", "ZW_STUDENTS_SUBJECT_TABLE"};
    const QStringList audit = {"CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};
    int lists = 0;
    for (const QString& table : InstalledTables) {
        const QList<Column> cols = columns(database(), table);
        QStringList names;
        for (const Column& column : cols)
            names << column.name;
        // A value list is recognised by its form: one value column, the four audit columns in this
        // order, and a table named after the value column, as TEXT_FIELD11 gives
        // ZW_TEXT_FIELD11_TABLE. The size is tested first, so names[0] is not read from an empty
        // list when a table is absent.
        if (names.size() != 5 || names.mid(1) != audit || table != QStringLiteral("ZW_%1_TABLE").arg(names[0]))
            continue;
        ++lists;
        EXPECT_EQ(primaryKey(database(), table), QStringList{names[0]}) << table.toStdString();
        QString recordType;
        // Once a type is found the remaining tables are passed over. For TEXT_FIELD11 the first
        // table already answers VARCHAR(160), so the list must be VARCHAR(160) too. If no record
        // table has the column, the type stays empty and the comparison below fails.
        for (const QString& record : records)
            if (recordType.isEmpty())
                recordType = columnType(database(), record, names[0]);
        EXPECT_EQ(cols[0].type, recordType) << table.toStdString();
    }
    // A list whose columns or name changed would be skipped by the filter instead of failing, and
    // only this count would show it. The installed names include 68 numbered text field tables, 12
    // + 12 + 16 + 16 + 8 + 4, which leaves four others. Adding or removing a value list means
    // changing the number.
    EXPECT_EQ(lists, 72);
}

// Composite keys are compared in key order, not just as sets of columns. The order has a practical
// effect, since the index behind a key can serve searches on its leading columns. An empty list
// states that the table must have no primary key.
TEST_F(InstallerTest, PrimaryKeysAsTheWritesAddressRows)
{
    const struct {
        const char* table;
        QStringList key;
    } cases[] = {
        {"SYS_ID_TABLE", {"NAME_ID"}},
        {"SYS_USER_TABLE", {"USE_ID"}},
        {"SYS_COMPOSE_TABLE", {"COMPOSE_ID"}},
        {"SYS_PROGRAM_TABLE", {"COMPOSE_ID", "PROGRAM_ID"}},
        {"SYS_RIGHT_TABLE", {"USE_ID", "COMPOSE_ID", "PROGRAM_ID"}},
        {"SYS_COMPANY_TABLE", {"COMPANY_ID"}},
        {"SYS_PRINT_NAME_TABLE", {"PRINT_ID"}},
        {"SYS_PRINT_DATA_TABLE", {"PRINT_ID"}},
        {"SYS_STUDENTS_DBGRID_TABLE", {"USE_ID", "FORM_NAME", "DBGRID_NAME", "FIELD_NAME"}},
        {"SYS_SELECT_ARCHIVE_FILE_TABLE", {"USE_ID", "FORM_NAME", "DBGRID_NAME", "FIELD_NAME"}},
        {"SYS_ARCHIVE_FIELD_TABLE", {"FIELD_NAME"}},
        {"SYS_STUDENTS_FIELD_TABLE", {"YEAR_CLASS_ID", "FIELD_NAME"}},
        {"SYS_STUDENTS_SUBJECT_FIELD_TABLE", {"YEAR_CLASS_ID", "FIELD_NAME"}},
        {"SYS_EMPLOYEE_FIELD_TABLE", {"FIELD_NAME"}},
        {"ZW_ARCHIVE_TYPE_TABLE", {"ARCHIVE_TYPE_ID"}},
        {"ZW_ARCHIVE_MASTER_TABLE", {"ARCHIVE_RECORD_ID"}},
        {"ZW_ARCHIVE_DETAIL_TABLE", {"DETAIL_RECORD_ID"}},
        {"ZW_ARCHIVE_LEND_TABLE", {"LEND_ID"}},
        {"ZW_YEAR_CLASS_TABLE", {"YEAR_CLASS_ID"}},
        {"ZW_STUDENTS_TABLE", {"STUDENTS_RECORD_ID"}},
        {"ZW_STUDENTS_EMPLOYEE_TABLE", {"STUDENTS_EMPLOYEE_ID"}},
        {"ZW_STUDENTS_SUBJECT_TABLE", {"SUBJECT_RECORD_ID"}},
        {"ZW_EMPLOYEE_TABLE", {"EMPLOYEE_RECORD_ID"}},
        {"ZW_EMPLOYEE_NOTE_TABLE", {"EMPLOYEE_RECORD_ID"}},
        {"ZW_MARCHIVE_MASTER_PICTURE_TABLE", {"PICTURE_RECORD_ID"}},
        {"ZW_EMPLOYEE_MASTER_FILE_TABLE", {"FILE_RECORD_ID"}},
        {"ZW_TARCHIVE_MASTER_TABLE", {"ARCHIVE_RECORD_ID"}},
        {"ZW_INTO_ARCHIVE_FIELD_TABLE", {"TABLE_FIELD_NAME"}},
        {"ZW_INTO_STUDENTS_FIELD_TABLE", {"YEAR_CLASS_ID", "TABLE_FIELD_NAME", "EXCEL_FIELD_NAME"}},
        {"ZW_INTO_ARCHIVE_SHOW_TABLE", {}},
        {"ZW_STUDENTS_PRINT_TABLE", {}},
        {"ZW_SHOW_STUDENTS_TABLE", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(primaryKey(database(), c.table), c.key) << c.table;
    // Numbers that are unique only by the program's rules carry no constraint.
    database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_ID) VALUES ('A1', '2024000001'), ('A2', '2024000001')");
    // The insert above must succeed although both records share one ARCHIVE_ID, since an error
    // there would end the test. Here a second 'A1' breaks the primary key and must be refused.
    EXPECT_THROW(database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID) VALUES ('A1')"), db::Error);
}

// The searches by tree code, owner and counter find their rows through an index.
TEST_F(InstallerTest, SearchesByCodeOwnerAndNumberUseAnIndex)
{
    // The values need not exist, because the statements are only planned and never run. The MAX
    // searches are here because an index lets SQLite read the highest number from its end instead
    // of visiting every row. The date limits are ISO text, which for four-digit years sorts in
    // date order.
    const char* searches[] = {
        "SELECT * FROM ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = 'G001'",
        "SELECT * FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = 'G001'",
        "SELECT * FROM ZW_YEAR_CLASS_TABLE WHERE PRIOR_ID = 'G001'",
        "SELECT * FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = '001'",
        "SELECT MAX(ARCHIVE_ID) FROM ZW_ARCHIVE_MASTER_TABLE",
        "SELECT MAX(ARCHIVE_ID) FROM ZW_TARCHIVE_MASTER_TABLE",
        "SELECT * FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'A1'",
        "SELECT MAX(DETAIL_ARCHIVE_ID) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'A1'",
        "SELECT * FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID = 'A1'",
        "SELECT MAX(LEND_ID) FROM ZW_ARCHIVE_LEND_TABLE",
        "SELECT * FROM ZW_ARCHIVE_LEND_TABLE WHERE RETURN_DATE IS NULL AND RETURN_LIMIT_DATE < '2024-01-01'",
        "SELECT * FROM ZW_ARCHIVE_LEND_TABLE WHERE LEND_DATE >= '2024-01-01'",
        "SELECT * FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001'",
        "SELECT MAX(STUDENTS_ID) FROM ZW_STUDENTS_TABLE",
        "SELECT MAX(STUDENTS_ORDER_ID) FROM ZW_STUDENTS_TABLE",
        "SELECT * FROM ZW_STUDENTS_EMPLOYEE_TABLE WHERE YEAR_CLASS_ID = '001001001'",
        "SELECT * FROM ZW_STUDENTS_SUBJECT_TABLE WHERE STUDENTS_RECORD_ID = 'E1'",
        "SELECT * FROM ZW_EMPLOYEE_TABLE WHERE COMPANY_ID = 'G001'",
        "SELECT MAX(EMPLOYEE_ID) FROM ZW_EMPLOYEE_TABLE",
        "SELECT MAX(EMPLOYEE_ORDER_ID) FROM ZW_EMPLOYEE_TABLE",
        "SELECT * FROM ZW_MARCHIVE_MASTER_FILE_TABLE WHERE ARCHIVE_RECORD_ID = 'A1'",
        "SELECT * FROM ZW_MARCHIVE_MASTER_PICTURE_TABLE WHERE ARCHIVE_RECORD_ID = 'A1'",
        "SELECT * FROM ZW_DARCHIVE_MASTER_FILE_TABLE WHERE DETAIL_RECORD_ID = 'C1'",
        "SELECT * FROM ZW_DARCHIVE_MASTER_PICTURE_TABLE WHERE DETAIL_RECORD_ID = 'C1'",
        "SELECT * FROM ZW_STUDENTS_MASTER_FILE_TABLE WHERE STUDENTS_RECORD_ID = 'E1'",
        "SELECT * FROM ZW_STUDENTS_MASTER_PICTURE_TABLE WHERE STUDENTS_RECORD_ID = 'E1'",
        "SELECT * FROM ZW_CLASS_MASTER_FILE_TABLE WHERE YEAR_CLASS_ID = '001'",
        "SELECT * FROM ZW_CLASS_MASTER_PICTURE_TABLE WHERE YEAR_CLASS_ID = '001'",
        "SELECT * FROM ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE WHERE STUDENTS_EMPLOYEE_ID = 'SE1'",
        "SELECT * FROM ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE WHERE STUDENTS_EMPLOYEE_ID = 'SE1'",
        "SELECT * FROM ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE WHERE SUBJECT_RECORD_ID = 'S1'",
        "SELECT * FROM ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE WHERE SUBJECT_RECORD_ID = 'S1'",
        "SELECT * FROM ZW_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'",
        "SELECT * FROM ZW_EMPLOYEE_MASTER_PICTURE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'",
    };
    for (const char* search : searches) {
        // The last column of a plan row is its description, and each of these searches reads one
        // table. An indexed search reads like "SEARCH ... USING INDEX ..." or "USING COVERING
        // INDEX", while a plain scan of the table does not mention an index.
        const QString plan = rows(database(), QStringLiteral("EXPLAIN QUERY PLAN ") + search).last().last();
        EXPECT_TRUE(plan.contains(QLatin1String("INDEX"))) << search << " -> " << plan.toStdString();
    }
}

TEST_F(InstallerTest, InstallsTheRightsCatalogueWithEveryRightGrantable)
{
    // The query has no filter, so an additional module fails the test just as a missing or renamed
    // one does.
    EXPECT_EQ(rows(database(), "SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"),
              (QList<QStringList>{{"1", "学生资料管理"}, {"2", "学校档案管理"}, {"3", "基本资料录入编辑"}, {"4", "系统管理"}}));
    // Each row is module, program, name. The list must stay sorted by the first two, as the query
    // below returns it, and every module number must be one from the catalogue above.
    const QList<QStringList> programs = {
        {"1", "1", "学生资料录入编辑"}, {"1", "2", "学生成绩统计查询"}, {"1", "3", "学年班级录入编辑"},
        {"1", "4", "学生成绩录入编辑"}, {"2", "1", "档案类别录入编辑"}, {"2", "2", "学校档案录入编辑"},
        {"2", "3", "学校档案借阅管理"}, {"2", "4", "档案明细资料查询"}, {"2", "5", "学校档案借阅查询"},
        {"2", "6", "Excel资料导入管理"}, {"3", "1", "学校部门录入编辑"}, {"3", "2", "教师资料录入编辑"},
        {"4", "1", "数据备份管理"},      {"4", "2", "过时数据删除"},
    };
    EXPECT_EQ(rows(database(), "SELECT COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME FROM SYS_PROGRAM_TABLE ORDER BY COMPOSE_ID, PROGRAM_ID"),
              programs);
    // One count covers all five rights of every program. A right that is NULL or holds anything
    // but '是' drops its row from the count, which then falls below the 14 programs listed.
    EXPECT_EQ(rows(database(), "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE ADD_RIGHT = '是' AND EDIT_RIGHT = '是' AND "
                               "BROWSE_RIGHT = '是' AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是'"),
              (QList<QStringList>{{QString::number(programs.size())}}));
}

TEST_F(InstallerTest, InstallsOnlyTheRootNodeAndTheSampleSheetBesideTheCatalogue)
{
    // With neither filter nor sort, the query proves that the root is the only company row. Its
    // PRIOR_ID, G002, therefore names no row in the table, and its name and order number start as
    // NULL.
    EXPECT_EQ(rows(database(), "SELECT COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID FROM SYS_COMPANY_TABLE"),
              (QList<QStringList>{{"G001", "G002", "<null>", "<null>"}}));
    // The import dialogs read their sample rows with exactly this statement.
    const QList<QStringList> sample = rows(database(), "SELECT  *  FROM  ZW_INTO_ARCHIVE_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'");
    // This has to stop the test when there are no rows, because the size comparison below would
    // accept zero against zero.
    ASSERT_FALSE(sample.isEmpty());
    // The filter must match every row of the sheet. A sample row with another value in TEXT_FIELD1
    // would be installed but not found by the dialogs' statement.
    EXPECT_EQ(sample.size(), rows(database(), "SELECT * FROM ZW_INTO_ARCHIVE_SHOW_TABLE").size());
    // Users, rights, settings and the report catalogue are the first-run set-up's to write.
    const QSet<QString> filled = {"SYS_COMPOSE_TABLE", "SYS_PROGRAM_TABLE", "SYS_COMPANY_TABLE", "ZW_INTO_ARCHIVE_SHOW_TABLE"};
    for (const QString& table : InstalledTables) {
        // COUNT(*) returns one row even for an empty table, so there is always a first row to
        // read.
        const bool empty = rows(database(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).first().first() == "0";
        // The check works both ways: a table outside the set must be empty, and one in the set
        // must hold something. New installed rows in another table need its name added to the set.
        EXPECT_EQ(empty, !filled.contains(table)) << table.toStdString();
    }
}

TEST_F(InstallerTest, CreatesTheFoldersAndDatabaseAndRegistersTheAlias)
{
    // Aliases are kept in a file, so the test switches to a new one in the scratch folder before
    // it installs. The alias read back further down can then only come from this installation.
    db::Aliases::setFile(installed.scratchPath("fresh.ini"));
    const QString program = installed.scratchPath("school/prog");
    // The trailing slash is deliberate: the result and the alias must both come back without it.
    // The folder for data files is made beside the data folder, not inside it, so
    // "school/prog/data/" leads to "school/prog/DataFile".
    const db::Installer::Result result = db::Installer::install(program + "/data/");
    EXPECT_EQ(result.dataFolder, program + "/data");
    EXPECT_EQ(result.databaseFile, program + "/data/zwschool.db");
    EXPECT_EQ(result.dataFileFolder, program + "/DataFile");
    EXPECT_EQ(result.templatesCopied, db::Installer::templateIds());
    EXPECT_EQ(db::Aliases::path(db::MainAlias), program + "/data");
    EXPECT_TRUE(QFileInfo(program + "/DataFile").isDir());
    // The exact listing also shows that the installer leaves no temporary or journal file beside
    // the database and the templates.
    EXPECT_EQ(QDir(program + "/data").entryList(QDir::Files), sortedNames(QStringList{"zwschool.db"} + db::Installer::templateIds()));
    // The new database is opened through the alias rather than by its path, which proves that the
    // registered alias really leads to the file.
    db::Database fresh("FreshBase", db::MainAlias);
    fresh.open();
    // Compared as lists, so the order counts too. Names sort by character code: "FIELD10_TABLE"
    // comes before "FIELD1_TABLE" because '0' sorts before '_'. A new table must be entered at its
    // sorted place in the list.
    EXPECT_EQ(fresh.tableNames(), InstalledTables);
}

TEST_F(InstallerTest, TextColumnsSortChineseByGbk)
{
    db::Statement insert(database(), "INSERT INTO ZW_LEND_NAME_TABLE (LEND_NAME) VALUES (:LEND_NAME)");
    // The names go in by Unicode code point: 张 U+5F20, 李 U+674E, 王 U+738B. A binary collation
    // would hand them back in this same order, whereas GBK puts 李 C0EE first, then 王 CDF5 and 张
    // D5C5, so the result shows which one was used.
    for (const char* name : {"张", "李", "王"}) {
        // SQLite refuses new values for a statement that has been stepped until it is reset. On
        // the first pass there is nothing to reset yet.
        insert.reset();
        insert.bind("LEND_NAME", QString::fromUtf8(name));
        insert.execute();
    }
    EXPECT_EQ(rows(database(), "SELECT LEND_NAME FROM ZW_LEND_NAME_TABLE ORDER BY LEND_NAME"),
              (QList<QStringList>{{"李"}, {"王"}, {"张"}}));
}

TEST_F(InstallerTest, RefusesAnExistingDatabaseAndChangesNothing)
{
    // This row is the witness that the stored data survives the refused installation.
    database().exec("INSERT INTO ZW_LEND_NAME_TABLE (LEND_NAME) VALUES ('张')");
    const QString elsewhere = installed.scratchPath("elsewhere");
    // The alias is pointed at another folder first. If it still referred to the installed one, a
    // refused installation that registered it again would go unnoticed.
    db::Aliases::add(db::MainAlias, elsewhere);
    // The exception is caught by hand because its code and its message are both checked. FAIL()
    // reports the case where nothing was thrown.
    try {
        db::Installer::install(installed.dataFolder() + "/");
        FAIL() << "installed over an existing database";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::OpenFailed);
        EXPECT_TRUE(e.message().startsWith("A database already exists")) << e.message().toStdString();
        // The message must show the full path in the platform's own form, with backslashes on
        // Windows, so the expected path is converted before the search.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(installed.dataFolder() + "/zwschool.db"))) << e.message().toStdString();
    }
    // The folder must hold exactly the files of the first installation, with nothing added or
    // removed by the refused attempt.
    EXPECT_EQ(QDir(installed.dataFolder()).entryList(QDir::Files), sortedNames(QStringList{"zwschool.db"} + db::Installer::templateIds()));
    EXPECT_EQ(db::Aliases::path(db::MainAlias), elsewhere);
    EXPECT_EQ(rows(database(), "SELECT LEND_NAME FROM ZW_LEND_NAME_TABLE"), (QList<QStringList>{{"张"}}));
    EXPECT_EQ(database().tableNames(), InstalledTables);
}

// A folder that cannot be made (here a file stands in the way) fails clearly and registers
// no alias; a failure after the data folder exists leaves no database in it.
TEST_F(InstallerTest, UncreatableFolderGivesAClearErrorAndNoAlias)
{
    db::Aliases::setFile(installed.scratchPath("fresh.ini"));
    // The two cases fail at different steps. In the first a file named "blocked" stands where the
    // parent of the data folder must go. In the second the data folder can be made, but a file
    // occupies the place of the DataFile folder beside it.
    const struct {
        const char* blocker;   // a file put where a folder must go
        const char* dataFolder;
    } cases[] = {
        {"blocked", "blocked/data"},
        {"noattach/DataFile", "noattach/data"},
    };
    for (const auto& c : cases) {
        QFile blocker(installed.scratchPath(c.blocker));
        // The blocker's own parent must exist before the file can be created. In the second case
        // this makes "noattach", in the first the scratch folder itself.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
        // Opening for writing creates the file, and an empty one is enough to block a folder of
        // that name.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = installed.scratchPath(c.dataFolder);
        try {
            db::Installer::install(folder);
            FAIL() << c.dataFolder << " was installed";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), db::OpenFailed);
            EXPECT_TRUE(e.message().startsWith("Cannot create the")) << e.message().toStdString();
        }
        // Both cases share one alias file, so an alias wrongly registered by the first would also
        // be seen in the second.
        EXPECT_FALSE(db::Aliases::exists(db::MainAlias)) << c.dataFolder;
        // A folder that does not exist lists no files, so this holds at once in the first case.
        // The second case is the one that shows that no database or template was left behind.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << c.dataFolder;
    }
}

// A lost table is rebuilt from the schema with its columns, key and indexes.
TEST_F(InstallerTest, TableSqlRecreatesOneTable)
{
    const QString table = "ZW_ARCHIVE_LEND_TABLE";
    // Filtering on tbl_name takes in the table's own row and those of its indexes. An index that
    // SQLite makes for a key has no SQL text and appears as "<null>". Sorting by name makes the
    // order of creation irrelevant.
    const QString indexes = QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name = '%1' ORDER BY name").arg(table);
    const QList<QStringList> before = rows(database(), indexes);
    const QStringList columnsBefore = shape(database(), table);
    // Dropping a table also drops its indexes, so everything in the earlier listing has to come
    // from the SQL run next.
    database().exec("DROP TABLE " + table);
    // The name is passed in lower case to check that the lookup ignores case. The text must carry
    // the index definitions as well as the table, and exec() must run all of it.
    database().exec(db::Installer::tableSql(table.toLower()));
    // The stored SQL is compared word for word, so the rebuilt table and indexes must come from
    // the same text as the installed ones.
    EXPECT_EQ(rows(database(), indexes), before);
    EXPECT_EQ(shape(database(), table), columnsBefore);
    EXPECT_EQ(primaryKey(database(), table), QStringList{"LEND_ID"});
    // A name that is not in the schema gives empty text instead of an error, so a caller has to
    // test for that before running it.
    EXPECT_TRUE(db::Installer::tableSql("SYS_BACK_TABLE").isEmpty());
}

} // namespace
