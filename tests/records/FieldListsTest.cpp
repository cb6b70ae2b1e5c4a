// The archive list's field lists from its definition rows: the default layout plus a number
// column that is not sortable.
#include <gtest/gtest.h>

#include "framework/data/ZWStateUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/FieldLists.h"
#include "support/InstalledDatabase.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

class FieldListsTest : public test::InstalledDatabaseTest {
protected:
    // Seeds first, because Seed leaves a layout that already has rows alone; writing the number
    // column before it would keep the default layout out.
    std::vector<FieldDefinition> archiveRows()
    {
        const FieldDefinitions definitions(database(), ArchiveCatalogue());
        definitions.SeedDefault();
        // Slot 8 puts the column between TEXT_FIELD2 and TEXT_NOTE. The width "12.6" is a text
        // with a fraction and comes out as 13 in the field list.
        definitions.Write({u"NUMBER_FIELD1"_s, u"页数"_s, u"Float"_s, u"0"_s, u"12.6"_s, u"T"_s, u"否"_s, u"8"_s, {}});
        return definitions.Read();
    }
};

TEST_F(FieldListsTest, FieldListHasTheTypeNameTheDefinitionsAndTheAuditAndKeyColumns)
{
    const FieldLists lists = BuildFieldLists(ArchiveList(), archiveRows());
    // The list has a fixed length of 48 with the named entries packed at the front; the rest are
    // empty, and the loop below skips them.
    ASSERT_EQ(lists.Fields.size(), 48u);
    QStringList entries;
    for (const TFieldsData& f : lists.Fields)
        if (!f.FieldName.isEmpty())
            entries << u"%1|%2|%3|%4|%5|%6|%7%8"_s.arg(f.FieldName, f.Caption, f.DataType, QString::number(f.DisplayWidth),
                                                       f.FindKind, f.FooterKind, f.Visible ? u"shown"_s : u"hidden"_s,
                                                       f.Required ? u" required"_s : QString());
    // The type name comes first and carries the footer's label, the number column sums, and the
    // record count stands under ARCHIVE_ID. The two ids at the end are hidden but required.
    EXPECT_EQ(entries, (QStringList{
                           u"ARCHIVE_TYPE_NAME|档案类别|C|20||合计|shown"_s,
                           u"ARCHIVE_ID|档案编号|C|20|T|@Count|shown"_s,
                           u"ARCHIVE_NAME|档案名称|C|60|T||shown"_s,
                           u"DATE_FIELD1|档案日期|D|10|D||shown"_s,
                           u"TEXT_FIELD1|保密等级|C|20|DT||shown"_s,
                           u"TEXT_FIELD2|存放位置|C|20|DT||shown"_s,
                           u"NUMBER_FIELD1|页数|N|13|T|@Sum|shown"_s,
                           u"TEXT_NOTE|档案备注|C|120|T||shown"_s,
                           u"CREATE_NAME|建档人员|C|0|T||shown"_s,
                           u"CREATE_DATE|建档日期|D|0|D||shown"_s,
                           u"EDIT_NAME|修改人员|C|0|T||shown"_s,
                           u"EDIT_DATE|修改日期|D|0|D||shown"_s,
                           u"ARCHIVE_RECORD_ID|纪录编号|C|0|||hidden required"_s,
                           u"ARCHIVE_TYPE_ID|ARCHIVE_TYPE_ID|C|0|||hidden required"_s,
                       }));
    EXPECT_EQ(lists.Fields[4].FindCaption, u"保密等级"_s) << "the find dialog offers it by its caption";
}

TEST_F(FieldListsTest, PrintListsSortChoicesAndCaptions)
{
    const std::vector<FieldDefinition> rows = archiveRows();
    const FieldLists lists = BuildFieldLists(ArchiveList(), rows);
    ASSERT_EQ(lists.PrintFields.size(), 48u);
    ASSERT_EQ(lists.MasterDetailPrintFields.size(), 110u);
    QStringList printed;
    for (const TPrintFields& p : lists.PrintFields)
        if (!p.FieldName.isEmpty())
            printed << p.FieldName;
    // The hidden ids aren't printed, which leaves 12 of the 14 named fields.
    EXPECT_EQ(printed, (QStringList{u"ARCHIVE_TYPE_NAME"_s, u"ARCHIVE_ID"_s, u"ARCHIVE_NAME"_s, u"DATE_FIELD1"_s,
                                    u"TEXT_FIELD1"_s, u"TEXT_FIELD2"_s, u"NUMBER_FIELD1"_s, u"TEXT_NOTE"_s,
                                    u"CREATE_NAME"_s, u"CREATE_DATE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s}));
    // Index 11 is the last of the twelve, EDIT_DATE. In the plain list an entry counts as master
    // and detail at once; in the master-detail list below it is master only.
    const TPrintFields& single = lists.PrintFields[11];
    EXPECT_EQ(single.Caption, u"修改日期"_s);
    EXPECT_EQ(single.DataSetName, u"M"_s);
    EXPECT_TRUE(single.MasterField && single.DetailField);
    const TPrintFields& master = lists.MasterDetailPrintFields[1];
    EXPECT_EQ(master.FieldName, u"ARCHIVE_ID"_s);
    EXPECT_TRUE(master.MasterField && !master.DetailField);
    // The master entries fill 0 to 11, so the next place is empty.
    EXPECT_TRUE(lists.MasterDetailPrintFields[12].FieldName.isEmpty());

    // Only columns from the definition rows can be sorted by: the type name and the audit columns
    // are shown in the grid but aren't offered here.
    EXPECT_EQ(lists.SortFields, (QStringList{u"ARCHIVE_ID"_s, u"ARCHIVE_NAME"_s, u"DATE_FIELD1"_s, u"TEXT_FIELD1"_s,
                                             u"TEXT_FIELD2"_s, u"TEXT_NOTE"_s}))
        << "the number column is not sortable";
    EXPECT_EQ(lists.SortCaptions.first(), u"档案编号"_s);

    // The captions go to program-wide variables, not into the lists, and the number column is
    // among them although it can't be sorted by.
    StoreCaptions(ArchiveList(), rows);
    EXPECT_EQ(ArchiveIdCaption, u"档案编号"_s);
    EXPECT_EQ(ArchiveNameCaption, u"档案名称"_s);
    EXPECT_EQ(ArchiveFieldCaptions.value(u"TEXT_FIELD2"_s), u"存放位置"_s);
    EXPECT_EQ(ArchiveFieldCaptions.value(u"NUMBER_FIELD1"_s), u"页数"_s);
}

TEST_F(FieldListsTest, TheSharedMasterDetailListKeepsTheDetailEntries)
{
    const FieldLists lists = BuildFieldLists(ArchiveList(), archiveRows());
    TPrintFieldsArray shared(110);
    // Index 20 lies past the twelve entries of the present layout. Copying just those twelve would
    // leave it standing, so the rest of the master's part has to be cleared as well.
    shared[20] = {u"STALE"_s, u"旧"_s, u"M"_s, true, false};
    // The first entry after the master's 48 places; clearing must stop short of it.
    shared[48] = {u"DETAIL_ARCHIVE_ID"_s, u"明细编号"_s, u"D"_s, false, true};
    PutMasterEntries(ArchiveList(), lists, shared);
    EXPECT_EQ(shared[0].FieldName, u"ARCHIVE_TYPE_NAME"_s);
    EXPECT_TRUE(shared[20].FieldName.isEmpty()) << "a master entry of an earlier layout is gone";
    EXPECT_EQ(shared[48].FieldName, u"DETAIL_ARCHIVE_ID"_s);
}

} // namespace

namespace {

// The detail list's: the number's footer says "合计", the name's counts, numbers sum; the
// captions of detail columns reach the program's detail captions, no other.
TEST_F(FieldListsTest, TheDetailListTotalsUnderTheNumberCountsUnderTheNameAndKeepsDetailCaptions)
{
    // No type name column leads this list, so the footer's label falls to the first defined column
    // and the count moves on to the name.
    const FieldDefinitions definitions(database(), ArchiveDetailCatalogue());
    definitions.SeedDefault();
    // Slots 5 and 6 place the number and the date between the name and the note, although they are
    // written after the seeding.
    definitions.Write({u"DETAIL_NUMBER_FIELD2"_s, u"页数"_s, u"Float"_s, u"0"_s, u"8"_s, u"T"_s, u"否"_s, u"5"_s, {}});
    definitions.Write({u"DETAIL_DATE_FIELD1"_s, u"日期"_s, u"Date"_s, u"0"_s, u"10"_s, u"D"_s, u"否"_s, u"6"_s, {}});
    const std::vector<FieldDefinition> rows = definitions.Read();
    const FieldLists lists = BuildFieldLists(ArchiveDetailList(), rows);
    ASSERT_EQ(lists.Fields.size(), 58u);
    QStringList entries;
    for (const TFieldsData& f : lists.Fields)
        if (!f.FieldName.isEmpty())
            entries << u"%1|%2|%3|%4"_s.arg(f.FieldName, f.DataType, f.FooterKind, f.Visible ? u"shown"_s : u"hidden"_s);
    EXPECT_EQ(entries, (QStringList{u"DETAIL_ARCHIVE_ID|C|合计|shown"_s, u"DETAIL_ARCHIVE_NAME|C|@Count|shown"_s,
                                    u"DETAIL_NUMBER_FIELD2|N|@Sum|shown"_s, u"DETAIL_DATE_FIELD1|D||shown"_s,
                                    u"DETAIL_TEXT_NOTE|C||shown"_s, u"CREATE_NAME|C||shown"_s, u"CREATE_DATE|D||shown"_s,
                                    u"EDIT_NAME|C||shown"_s, u"EDIT_DATE|D||shown"_s,
                                    u"ARCHIVE_RECORD_ID|C||hidden"_s, u"DETAIL_RECORD_ID|C||hidden"_s}));
    // StoreCaptions changes captions that the whole program shares, so a copy is kept and put back
    // at the end. The checks between are EXPECTs, which carry on after a failure, so the last line
    // is still reached.
    const TFieldCaptions kept = ArchiveDetailFieldCaptions;
    StoreCaptions(ArchiveDetailList(), rows);
    EXPECT_EQ(ArchiveDetailFieldCaptions.value(u"DETAIL_NUMBER_FIELD2"_s), u"页数"_s);
    EXPECT_EQ(ArchiveDetailFieldCaptions.value(u"DETAIL_ARCHIVE_ID"_s), u"资料编号"_s);
    // TEXT_FIELD1 is a column of the archive's own table, so the detail list must drop it even
    // when a definition row offers it.
    StoreCaptions(ArchiveDetailList(), {FieldDefinition{u"TEXT_FIELD1"_s, u"外来"_s}});
    EXPECT_FALSE(ArchiveDetailFieldCaptions.contains(u"TEXT_FIELD1"_s)) << "only detail columns";
    ArchiveDetailFieldCaptions = kept;
}

} // namespace
