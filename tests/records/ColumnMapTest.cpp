// Stored column maps: read in the dialog's order, replaced whole in one transaction, kept
// apart per school year, never stored with a title cut short.
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ImportKind.h"
#include "records/imports/ImportKinds.h"
#include "records/layout/FieldCatalogue.h"
#include "support/InstalledDatabase.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Writes column maps with ColumnMap::Replace and reads them back with ColumnMap::Read to show that
// a save replaces the whole map or changes nothing. Failures are forced in two ways: by a trigger
// during the inserts and by a title wider than its column, and after both the old map must still
// be readable. Further tests cover maps per school year, pairs whose definition is gone, and the
// import descriptors against the installed tables.
class ColumnMapTest : public test::InstalledDatabaseTest {};

const std::vector<MapPair> Old = {{u"DETAIL_ARCHIVE_ID"_s, u"编号"_s}, {u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s}};
// New differs from Old in order, titles and length, so a save that merged the two maps instead of
// replacing one would show.
const std::vector<MapPair> New = {{u"DETAIL_TEXT_NOTE"_s, u"备注"_s}, {u"DETAIL_ARCHIVE_ID"_s, u"序号"_s},
                                  {u"DETAIL_ARCHIVE_NAME"_s, u"题名"_s}};

TEST_F(ColumnMapTest, AReplacedMapIsReadBackInItsOrder)
{
    ColumnMap(Old).Replace(database(), ArchiveDetailImport());
    ColumnMap(New).Replace(database(), ArchiveDetailImport());
    EXPECT_EQ(ColumnMap::Read(database(), ArchiveDetailImport()).Pairs(), New);
    // Positions count from 0 without gaps. They read back as "0.0", not "0", because the column
    // stores them as real numbers.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT FIELD_ORDER FROM ZW_INTO_ARCHIVE_DETAIL_FIELD_TABLE ORDER BY FIELD_ORDER"_s),
              (QStringList{u"0.0"_s, u"1.0"_s, u"2.0"_s}));
}

TEST_F(ColumnMapTest, AFailureWhileWritingLeavesTheOldMapWhole)
{
    ColumnMap(Old).Replace(database(), ArchiveDetailImport());
    // 题名 is the title of New's last pair, so the refusal comes when the rest of the map has been
    // dealt with, which only a rollback can undo.
    database().exec(u"CREATE TRIGGER REFUSE_TITLE BEFORE INSERT ON ZW_INTO_ARCHIVE_DETAIL_FIELD_TABLE "
                    u"WHEN NEW.EXCEL_FIELD_NAME = '题名' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_THROW(ColumnMap(New).Replace(database(), ArchiveDetailImport()), db::Error);
    EXPECT_EQ(ColumnMap::Read(database(), ArchiveDetailImport()).Pairs(), Old);
}

TEST_F(ColumnMapTest, ATitleLongerThanTheMapHoldsIsRefusedBeforeAnythingIsWritten)
{
    ColumnMap(Old).Replace(database(), ArchiveDetailImport());
    EXPECT_EQ(ColumnMap::TitleWidth(database(), ArchiveDetailImport()), 30);
    // The limit counts bytes, not characters: 16 characters of 2 bytes make 32, over the 30
    // allowed, while 15 make exactly 30 and pass at the end of this test.
    const QString title = QString(16, u'长'); // 32 GBK bytes
    const ColumnMap tooLong({{u"DETAIL_ARCHIVE_ID"_s, u"编号"_s}, {u"DETAIL_ARCHIVE_NAME"_s, title}});
    // LongTitle returns the offending title itself, and an empty string when every title fits.
    EXPECT_EQ(tooLong.LongTitle(30), title);
    try {
        tooLong.Replace(database(), ArchiveDetailImport());
        FAIL() << "a title that would be stored cut must be refused";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.message(), ColumnMap::LongTitleText(title, 30));
        EXPECT_TRUE(error.message().contains(title));
    }
    EXPECT_EQ(ColumnMap::Read(database(), ArchiveDetailImport()).Pairs(), Old);
    EXPECT_TRUE(ColumnMap({{u"DETAIL_ARCHIVE_NAME"_s, QString(15, u'长')}}).LongTitle(30).isEmpty()) << "30 bytes fit";
}

TEST_F(ColumnMapTest, SchoolYearsKeepTheirOwnMaps)
{
    const std::vector<MapPair> first = {{u"STUDENTS_NAME"_s, u"姓名"_s}};
    const std::vector<MapPair> second = {{u"STUDENTS_ID"_s, u"学号"_s}, {u"STUDENTS_NAME"_s, u"名字"_s}};
    ColumnMap(first).Replace(database(), StudentImport(), u"G01"_s);
    ColumnMap(second).Replace(database(), StudentImport(), u"G02"_s);
    // Saving the same map again must not double its pairs, nor touch the map of G01.
    ColumnMap(second).Replace(database(), StudentImport(), u"G02"_s);
    EXPECT_EQ(ColumnMap::Read(database(), StudentImport(), u"G01"_s).Pairs(), first);
    EXPECT_EQ(ColumnMap::Read(database(), StudentImport(), u"G02"_s).Pairs(), second);
    EXPECT_TRUE(ColumnMap::Read(database(), StudentImport(), u"G03"_s).IsEmpty());
}

TEST_F(ColumnMapTest, APairOfADefinitionRemovedSinceIsDroppedAndGoneAfterTheNextSave)
{
    ColumnMap(New).Replace(database(), ArchiveDetailImport());
    // Defined works on the map in memory: DETAIL_TEXT_NOTE, New[0], is not in the list and drops
    // out, and the other two keep their order. The stored row goes only with the Replace below.
    const ColumnMap defined = ColumnMap::Read(database(), ArchiveDetailImport())
                                  .Defined({u"DETAIL_ARCHIVE_ID"_s, u"DETAIL_ARCHIVE_NAME"_s});
    EXPECT_EQ(defined.Pairs(), (std::vector<MapPair>{New[1], New[2]}));
    defined.Replace(database(), ArchiveDetailImport());
    EXPECT_EQ(ColumnMap::Read(database(), ArchiveDetailImport()).Pairs(), defined.Pairs());
}

TEST_F(ColumnMapTest, EveryImportKindNamesAnInstalledMapTableAndColumnsOfItsRecords)
{
    for (const ImportKind* kind : AllImportKinds()) {
        SCOPED_TRACE(kind->Name.toStdString());
        // A width of 30 also shows that the kind's map table exists and has its title column.
        EXPECT_EQ(ColumnMap::TitleWidth(database(), *kind), 30);
        EXPECT_TRUE(ColumnMap::Read(database(), *kind, u"G01"_s).IsEmpty());
        ASSERT_NE(kind->Catalogue, nullptr);
        // The import and its catalogue each carry this flag; if they differed, maps and field
        // definitions would be split by year differently.
        EXPECT_EQ(kind->PerSchoolYear, kind->Catalogue->PerSchoolYear);
        const QStringList columns = test::rowTexts(
            database(), u"SELECT name FROM pragma_table_info('"_s + kind->Catalogue->RecordTable + u"')"_s);
        EXPECT_TRUE(columns.contains(kind->NumberColumn) || kind->Catalogue->find(kind->NumberColumn));
        EXPECT_NE(kind->Catalogue->find(kind->NumberColumn), nullptr) << "the number is a column the map can fill";
    }
}

} // namespace
