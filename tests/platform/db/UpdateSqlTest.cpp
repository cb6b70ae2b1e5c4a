// The update statements generated from a table, its columns and its key: the texts the
// cached updates run, with ":NAME" for new values and the key's ":OLD_NAME" in the WHERE.
#include <gtest/gtest.h>

#include "platform/db/UpdateSql.h"

namespace {

// Checks the INSERT, UPDATE and DELETE texts generated from a table name, its columns and its key.
// Each case holds those inputs with the expected lines of the three statements, and the
// parameterized test compares them line by line. It then reads the generated texts back through
// the sqltext functions, so that generator and parser must agree on the table, the WHERE clause
// and the parameter names.
struct GenerateCase {
    const char* name;
    const char* table;
    QStringList columns;
    QStringList key;
    db::KeyColumn keyColumn;
    QStringList insert, modify, remove;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const GenerateCase& c, std::ostream* os) { *os << c.name; }

// Kept leaves the key columns out of SET, while INSERT still lists them. The position of the key
// matters for the commas: with columns A, K and key K kept, "A = :A" becomes the last assignment
// and must carry no comma. A second key column goes on a line of its own that starts with AND.
const GenerateCase GenerateCases[] = {
    {"key written, first of the columns",
     "ZW_ARCHIVE_TYPE_TABLE",
     {"ARCHIVE_TYPE_ID", "ORDER_ID", "NOTE"},
     {"ARCHIVE_TYPE_ID"},
     db::KeyColumn::Written,
     {"INSERT INTO ZW_ARCHIVE_TYPE_TABLE", "  (ARCHIVE_TYPE_ID, ORDER_ID, NOTE)", "VALUES",
      "  (:ARCHIVE_TYPE_ID, :ORDER_ID, :NOTE)"},
     {"UPDATE ZW_ARCHIVE_TYPE_TABLE", "SET", "  ARCHIVE_TYPE_ID = :ARCHIVE_TYPE_ID,", "  ORDER_ID = :ORDER_ID,",
      "  NOTE = :NOTE", "WHERE", "  ARCHIVE_TYPE_ID = :OLD_ARCHIVE_TYPE_ID"},
     {"DELETE FROM ZW_ARCHIVE_TYPE_TABLE", "WHERE", "  ARCHIVE_TYPE_ID = :OLD_ARCHIVE_TYPE_ID"}},
    {"key kept, not first",
     "SYS_USER_TABLE",
     {"USE_NAME", "USE_ID", "NOTE"},
     {"USE_ID"},
     db::KeyColumn::Kept,
     {"INSERT INTO SYS_USER_TABLE", "  (USE_NAME, USE_ID, NOTE)", "VALUES", "  (:USE_NAME, :USE_ID, :NOTE)"},
     {"UPDATE SYS_USER_TABLE", "SET", "  USE_NAME = :USE_NAME,", "  NOTE = :NOTE", "WHERE", "  USE_ID = :OLD_USE_ID"},
     {"DELETE FROM SYS_USER_TABLE", "WHERE", "  USE_ID = :OLD_USE_ID"}},
    {"key kept, last column",
     "T",
     {"A", "K"},
     {"K"},
     db::KeyColumn::Kept,
     {"INSERT INTO T", "  (A, K)", "VALUES", "  (:A, :K)"},
     {"UPDATE T", "SET", "  A = :A", "WHERE", "  K = :OLD_K"},
     {"DELETE FROM T", "WHERE", "  K = :OLD_K"}},
    {"the key alone",
     "ZW_VALUE_TABLE",
     {"VALUE_NAME"},
     {"VALUE_NAME"},
     db::KeyColumn::Written,
     {"INSERT INTO ZW_VALUE_TABLE", "  (VALUE_NAME)", "VALUES", "  (:VALUE_NAME)"},
     {"UPDATE ZW_VALUE_TABLE", "SET", "  VALUE_NAME = :VALUE_NAME", "WHERE", "  VALUE_NAME = :OLD_VALUE_NAME"},
     {"DELETE FROM ZW_VALUE_TABLE", "WHERE", "  VALUE_NAME = :OLD_VALUE_NAME"}},
    {"two key columns, kept",
     "SYS_PRINT_NAME_TABLE",
     {"PRINT_INDEX", "PRINT_NAME", "PRINT_ID"},
     {"PRINT_INDEX", "PRINT_ID"},
     db::KeyColumn::Kept,
     {"INSERT INTO SYS_PRINT_NAME_TABLE", "  (PRINT_INDEX, PRINT_NAME, PRINT_ID)", "VALUES",
      "  (:PRINT_INDEX, :PRINT_NAME, :PRINT_ID)"},
     {"UPDATE SYS_PRINT_NAME_TABLE", "SET", "  PRINT_NAME = :PRINT_NAME", "WHERE", "  PRINT_INDEX = :OLD_PRINT_INDEX",
      "  AND PRINT_ID = :OLD_PRINT_ID"},
     {"DELETE FROM SYS_PRINT_NAME_TABLE", "WHERE", "  PRINT_INDEX = :OLD_PRINT_INDEX", "  AND PRINT_ID = :OLD_PRINT_ID"}},
};

class UpdateSqlGenerateTest : public ::testing::TestWithParam<GenerateCase> {};

TEST_P(UpdateSqlGenerateTest, TextsWriteEveryColumnAndFindTheRowByTheOldKey)
{
    const GenerateCase& c = GetParam();
    db::UpdateSql update;
    // Text from an earlier use must be replaced, not appended to.
    update.DeleteSQL = {"left over"};
    update.Generate(c.table, c.columns, c.key, c.keyColumn);
    EXPECT_EQ(update.InsertSQL, c.insert);
    EXPECT_EQ(update.ModifySQL, c.modify);
    EXPECT_EQ(update.DeleteSQL, c.remove);
    // The texts name the table and the parameters the data sets bind.
    const QString modify = update.ModifySQL.join('\n');
    EXPECT_EQ(db::sqltext::statementTable(modify), c.table);
    // Builds what the parser should find: for the key PRINT_INDEX, PRINT_ID the names are
    // OLD_PRINT_INDEX and OLD_PRINT_ID, without the colon and in key order.
    QStringList oldKey, where;
    for (const QString& column : c.key) {
        oldKey << "OLD_" + column;
        where << column + " = :OLD_" + column;
    }
    // simplified() folds the line breaks and the indentation into single spaces, so the clause
    // compares with the one-line form joined by AND.
    EXPECT_EQ(db::sqltext::whereClause(modify).simplified(), where.join(" AND "));
    EXPECT_EQ(db::sqltext::parameterNames(update.DeleteSQL.join('\n')), oldKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateSqlGenerateTest, ::testing::ValuesIn(GenerateCases));

} // namespace
