// The archive list's hand-off to the print selection window.
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSet.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/FieldLists.h"
#include "records/lists/PrintRequest.h"
#include "support/InstalledDatabase.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// The default layout is written to the database, read back into field lists and handed to a real
// print window, whose public members are then compared one by one.
class PrintRequestTest : public test::InstalledDatabaseTest {};

TEST_F(PrintRequestTest, TheWindowGetsTheKeyBindingFieldsExcelColumnsAndTheList)
{
    const FieldDefinitions definitions(database(), ArchiveCatalogue());
    // The defaults must be stored before Read below, or the lists would have no layout to build
    // from.
    definitions.SeedDefault();
    const FieldLists lists = BuildFieldLists(ArchiveList(), definitions.Read());
    // DataDir is global and has to be set before the hand-over; the window's template folder is
    // expected to equal it.
    DataDir = installed.dataFolder();
    db::DataSet list;
    TProgramRights rights;
    rights.AddRight = true;

    TSelectPrintTableForm window;
    // Disabled beforehand, so that finding it enabled at the end shows the hand-over did it.
    window.Button_Excel->setEnabled(false);
    ASSERT_EQ(ArchiveList().Print, &ArchivePrintRequest());
    HandTo(window, *ArchiveList().Print, lists, &list, rights);

    EXPECT_EQ(window.PrintIndex, u"ArchiveForm"_s);
    EXPECT_EQ(window.SingleTableCaption, u"设置档案资料报表(单表报表模版)"_s);
    EXPECT_EQ(window.TemplateKind, 1);
    EXPECT_EQ(window.MasterDataSet, u"M,ArchiveForm.Query"_s);
    EXPECT_EQ(window.TemplateFolder, installed.dataFolder());
    EXPECT_TRUE(window.TemplateTable.isEmpty());
    // The size is an ASSERT because fixed positions are indexed next.
    ASSERT_EQ(window.MasterFields.size(), 48u);
    EXPECT_EQ(window.MasterFields[1].FieldName, u"ARCHIVE_ID"_s);
    // Unused entries keep their place, so a position stays meaningful: entry 2 is the archive name
    // while entry 47 is empty.
    ASSERT_EQ(window.ExcelFields.size(), 48u) << "empty entries included";
    EXPECT_EQ(window.ExcelFields[2].FieldName, u"ARCHIVE_NAME"_s);
    EXPECT_EQ(window.ExcelFields[2].Caption, u"档案名称"_s);
    EXPECT_TRUE(window.ExcelFields[47].FieldName.isEmpty());
    EXPECT_TRUE(window.ExcelID);
    ASSERT_EQ(window.ExcelFooterLines.size(), 2u);
    EXPECT_TRUE(window.ExcelFooterLines[0].FieldName.isEmpty());
    EXPECT_EQ(window.ExcelFooterLines[1].FieldName, u"2000"_s);
    EXPECT_EQ(window.ExcelFooterLines[1].Caption, u"合计"_s);
    // The window must hold the very data set passed in, so addresses are compared, not contents.
    EXPECT_EQ(window.ZWExcel->DataSet.data(), &list);
    EXPECT_EQ(window.ZWExcel->ReportName, u"档案资料"_s);
    EXPECT_EQ(window.BookmarkDataSet.data(), &list);
    EXPECT_TRUE(window.Rights.AddRight);
    EXPECT_TRUE(window.Button_Excel->isEnabled());
}

} // namespace
