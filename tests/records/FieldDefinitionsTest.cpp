// Definition rows on an installed database: read in slot order, seeded once, written one slot
// at a time in one transaction, and kept apart per school year.
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "support/InstalledDatabase.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

class FieldDefinitionsTest : public test::InstalledDatabaseTest {
protected:
    // Gives each row as "column@slot" in the order Read returns it, so one comparison checks which
    // columns are there, where they stand and that no extra row is left.
    QStringList names(const FieldDefinitions& definitions)
    {
        QStringList result;
        for (const FieldDefinition& row : definitions.Read())
            result << row.FieldName + u"@"_s + row.Order;
        return result;
    }

    // Only the column, the caption and the slot vary. The fields are filled by position, so their
    // order must match the struct's; the last one, "0", is the Iteration checked further down.
    FieldDefinition text(const QString& column, int slot, const QString& caption)
    {
        return {column, caption, u"String"_s, u"50"_s, u"20"_s, u"T"_s, u"否"_s, QString::number(slot), u"0"_s};
    }
};

TEST_F(FieldDefinitionsTest, EverySixCatalogueSeedsItsDefaultLayoutOnceAndReadsItInSlotOrder)
{
    for (const FieldCatalogue* catalogue : AllCatalogues()) {
        SCOPED_TRACE(catalogue->Name.toStdString());
        const FieldDefinitions definitions(database(), *catalogue, u"G01"_s);
        // A catalogue with an empty seed has no fixed layout of its own; its rows come from
        // ScoreSeed instead, so that the loop has something to compare for it too.
        const std::vector<SeedRow> seed = catalogue->Seed.empty() ? ScoreSeed(true) : catalogue->Seed;
        EXPECT_TRUE(definitions.IsEmpty());
        EXPECT_TRUE(definitions.Seed(seed));
        EXPECT_FALSE(definitions.Seed(seed)) << "a layout with rows is left alone";
        const std::vector<FieldDefinition> rows = definitions.Read();
        ASSERT_EQ(rows.size(), seed.size());
        // Rows and seed are compared index by index, which works because the seed lists are
        // themselves in slot order.
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].FieldName, seed[i].FieldName);
            EXPECT_EQ(rows[i].slot(), seed[i].Slot);
            EXPECT_EQ(rows[i].DisplayName, seed[i].DisplayName);
            EXPECT_EQ(rows[i].FindType, seed[i].Kind);
            EXPECT_EQ(rows[i].OrderType, seed[i].OrderType);
        }
    }
}

TEST_F(FieldDefinitionsTest, SchoolYearsKeepTheirOwnLayouts)
{
    const FieldDefinitions first(database(), StudentCatalogue(), u"G01"_s);
    const FieldDefinitions second(database(), StudentCatalogue(), u"G02"_s);
    first.SeedDefault();
    EXPECT_TRUE(second.IsEmpty());
    second.Write(text(u"STUDENTS_TEXT_FIELD1"_s, 5, u"学号"_s));
    EXPECT_EQ(names(second), QStringList{u"STUDENTS_TEXT_FIELD1@5"_s});
    EXPECT_EQ(first.Read().size(), 9u);
    // Both years now have this column, so removing it from the first shows that the removal is
    // limited to its own year.
    first.Remove(u"STUDENTS_TEXT_FIELD1"_s);
    EXPECT_EQ(second.Read().size(), 1u);
}

TEST_F(FieldDefinitionsTest, WritingASlotReplacesItsOldColumnAndTheColumnsOwnRow)
{
    const FieldDefinitions definitions(database(), ArchiveCatalogue());
    definitions.Write(text(u"TEXT_FIELD3"_s, 9, u"三"_s));
    // The last argument names the column that gives up the slot; its row must go, or slot 9 would
    // hold two columns.
    definitions.Write(text(u"TEXT_FIELD4"_s, 9, u"三"_s), u"TEXT_FIELD3"_s);
    EXPECT_EQ(names(definitions), QStringList{u"TEXT_FIELD4@9"_s});
    // Here the column moves from slot 9 to 10 and names itself as the old one, so its row is
    // replaced and not doubled.
    definitions.Write(text(u"TEXT_FIELD4"_s, 10, u"四"_s), u"TEXT_FIELD4"_s);
    EXPECT_EQ(names(definitions), QStringList{u"TEXT_FIELD4@10"_s});
    EXPECT_EQ(definitions.Row(u"TEXT_FIELD4"_s)->DisplayName, u"四"_s);
    EXPECT_EQ(definitions.Row(u"TEXT_FIELD4"_s)->Iteration, u"0"_s);
    EXPECT_FALSE(definitions.Row(u"TEXT_FIELD3"_s).has_value());
}

TEST_F(FieldDefinitionsTest, AFailedWriteLeavesTheSlotsOldRow)
{
    const FieldDefinitions definitions(database(), ArchiveCatalogue());
    definitions.Write(text(u"TEXT_FIELD3"_s, 9, u"三"_s));
    // Set up after the first write, the trigger refuses only TEXT_FIELD9. ABORT undoes just the
    // failing INSERT, so TEXT_FIELD3's row survives only if the write rolls back whatever it did
    // to that row before.
    database().exec(u"CREATE TRIGGER refuse BEFORE INSERT ON SYS_ARCHIVE_FIELD_TABLE "
                    "WHEN NEW.FIELD_NAME = 'TEXT_FIELD9' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_THROW(definitions.Write(text(u"TEXT_FIELD9"_s, 9, u"九"_s), u"TEXT_FIELD3"_s), db::Error);
    EXPECT_EQ(names(definitions), QStringList{u"TEXT_FIELD3@9"_s});
}

TEST_F(FieldDefinitionsTest, SlotsReadAsAmountsSoFractionsAndTextsPlaceNowhere)
{
    const FieldDefinitions definitions(database(), EmployeeCatalogue());
    definitions.Write(text(u"EMPLOYEE_TEXT_FIELD1"_s, 0, u"甲"_s));
    // The slot is set by SQL because text() takes whole numbers only. No WHERE is needed: the
    // table holds the single row written above, which is also the one front() returns.
    database().exec(u"UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER = 2.5"_s);
    EXPECT_EQ(definitions.Read().front().slot(), 2.5);
    database().exec(u"UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER = 'x'"_s);
    // A text or NULL slot doesn't make the read fail: the row still comes back, with 0 as its
    // slot.
    EXPECT_EQ(definitions.Read().front().slot(), 0.0);
    database().exec(u"UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER = NULL"_s);
    EXPECT_EQ(definitions.Read().front().slot(), 0.0);
}

} // namespace
