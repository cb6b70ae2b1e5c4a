// The detail query window: opened from the main window's menu under the detail title with the
// find at once, the seeded layout and the joined list with its footers, the tree narrowing
// the list without querying again for the node it shows, a find asking the order again, the
// buttons of the current detail, and printing through the shipped template.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveWindowsUnit.h"
#include "archives/QueryArchiveDetailFormUnit.h"
#include "archives/ShowArchivesFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Field.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "shell/MainFormUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

using records::FindChoice;

// The answer of a find that lists everything, with no conditions and no caption. A default
// FindChoice{} is its opposite here: the form takes it as a cancelled find.
const FindChoice AllData{FindChoice::AllData, {}, {}};

// Adds to the archive fixture a user with rights on the detail query and five named details. The
// form's find and sort dialogs are replaced by callbacks that count how often they are asked, so a
// test can tell a new question from a mere requery.
class QueryArchiveDetailFormTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the UPDATE below names DT1 to DT3, which are not inserted here and
        // must already exist.
        test::ArchiveListFixture::SetUp();
        CurrentUserId = u"U01"_s;
        ArchiveDetailTitle = u"档案明细资料"_s;
        ArchiveDetailQueryTitle = u"档案明细资料查询"_s;
        // The row is for U01, the user set above. Tests take a right away by updating the whole
        // table to '否', so they must do it before the window that should feel it opens.
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT, PRINT_RIGHT, CURRENCY_RIGHT) "
             "VALUES ('U01', 2, 4, '是', '是', '是')"_s);
        // These give R3 and R4 a detail each. R3 is of type 001002001, so DT4 shows that a node
        // such as 001002 also lists the types below it.
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID) VALUES "
             "('R3','DT4'), ('R4','DT5')"_s);
        // Two names contain 表, DT2's and DT3's, but DT2 lies outside node 001002. A find for 表
        // under that node therefore has to give DT3 alone, which proves that condition and node
        // work together.
        const char* const details[][3] = {{"DT1", "D-001", "学生名册"}, {"DT2", "D-002", "课表"},
                                          {"DT3", "D-003", "成绩表"},   {"DT4", "D-004", "座位图"},
                                          {"DT5", "D-005", "目录"}};
        for (const auto& [id, number, name] : details)
            exec(u"UPDATE ZW_ARCHIVE_DETAIL_TABLE SET DETAIL_ARCHIVE_ID = '%1', DETAIL_ARCHIVE_NAME = '%2', "
                 "DETAIL_NUMBER_FIELD1 = 2 WHERE DETAIL_RECORD_ID = '%3'"_s.arg(QString::fromUtf8(number),
                                                                               QString::fromUtf8(name),
                                                                               QString::fromUtf8(id)));
    }
    // Both are globals that outlive the test. The opener set in the buttons test captures that
    // test's locals by reference, so it must not stay behind for a later one.
    void TearDown() override
    {
        CurrentUserId = u"G001"_s;
        QueryDetailAttachmentsOpener() = nullptr;
    }

    // Builds and shows the window with its answers already in place. The callbacks are set before
    // show() because the first show asks the find at once; set later, the real dialog would come
    // up. The answers are captured by value since they are used again after this method returns,
    // while the counters belong to the fixture, which must outlive the form.
    std::unique_ptr<TQueryArchiveDetailForm> open(FindChoice find, const QString& sort = {})
    {
        auto form = std::make_unique<TQueryArchiveDetailForm>();
        form->List().AskFind = [this, find] {
            ++findsAsked;
            return find;
        };
        // Returns the column to order by, empty for none. The captions offered are kept so that a
        // test can check which columns could be chosen.
        form->List().AskSort = [this, sort](const QStringList& captions, const QStringList&) {
            sortCaptions = captions;
            ++sortsAsked;
            return sort;
        };
        form->show();
        return form;
    }
    // Reads the layout as it stands in the database, the expected side when the print test checks
    // the fields handed over.
    std::vector<records::FieldDefinition> definitionRows()
    {
        return records::FieldDefinitions(database(), records::ArchiveDetailCatalogue()).Read();
    }
    static QStringList listed(TQueryArchiveDetailForm& form) { return test::ColumnValues(*form.Query, u"DETAIL_RECORD_ID"_s); }
    static QTreeWidgetItem* select(TQueryArchiveDetailForm& form, const QString& code)
    {
        return test::SelectTypeNode(*form.ZWTreeView, code);
    }

    ScriptedDialogs dialogs;
    int findsAsked = 0;
    int sortsAsked = 0;
    QStringList sortCaptions;
};

TEST_F(QueryArchiveDetailFormTest, TheMenuOpensTheWindowUnderTheTitleWithTheFindAndItsRight)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // The menu action finds its window through these makers, so they are registered before it is
    // triggered.
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;
    // Without the right of the program under its title the window stays shut.
    exec(u"UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '否'"_s);
    main.Action(u"N33"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"您没有在程序\"档案明细资料查询\"中的权限"_s});
    EXPECT_FALSE(test::shownWindow<TQueryArchiveDetailForm>());
    // Drops the refusal just checked, so that the last line of the test sees just the boxes that
    // came after it.
    dialogs.clear();
    exec(u"UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '是'"_s);
    // The client size is global and decides the window's size below. It is put back before the
    // first ASSERT that follows, which could leave the test early.
    const int keptWidth = MainClientWidth, keptHeight = MainClientHeight;
    MainClientWidth = 1024;
    MainClientHeight = 700;
    QString findCaption;
    // Registered before the trigger, because the find comes up while the window is opening.
    // Rejecting it is a cancelled first find, hence the empty list and the caption below.
    test::whenShown<TZWFindForm>([&](TZWFindForm* find) {
        findCaption = find->windowTitle();
        find->reject();
    });
    main.Action(u"N33"_s)->trigger();
    MainClientWidth = keptWidth;
    MainClientHeight = keptHeight;
    auto* form = test::shownWindow<TQueryArchiveDetailForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"档案明细资料查询窗口"_s);
    EXPECT_EQ(findCaption, u"档案明细资料查找窗口"_s);
    // The window takes the client area less 10 in width and 35 in height: 1024 - 10 = 1014 and 700
    // - 35 = 665.
    EXPECT_EQ(form->size(), QSize(1014, 665));
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    EXPECT_TRUE(listed(*form).isEmpty());
    for (QToolButton* button : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                                form->button_cancel, form->Button_Other})
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
    form->List().AskFind = [] { return AllData; };
    form->button_find->click();
    EXPECT_EQ(listed(*form).size(), 5);
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/query_archive_detail_form.png");
    form->close();
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
}

TEST_F(QueryArchiveDetailFormTest, TheFirstShowSeedsTheLayoutAndListsEveryDetailWithItsArchivesType)
{
    // With no definitions left, the first show has to seed the default layout itself.
    exec(u"DELETE FROM SYS_ARCHIVE_DETAIL_FIELD_TABLE"_s);
    auto form = open(AllData);
    EXPECT_EQ(rows(u"SELECT FIELD_NAME || '|' || FIELD_DISPLAY_NAME || '|' || FIELD_ORDER FROM "
                   "SYS_ARCHIVE_DETAIL_FIELD_TABLE ORDER BY FIELD_ORDER"_s),
              (QStringList{u"DETAIL_ARCHIVE_ID|资料编号|1"_s, u"DETAIL_ARCHIVE_NAME|资料名称|2"_s,
                           u"DETAIL_TEXT_NOTE|备注|21"_s}));
    EXPECT_EQ(sortsAsked, 0) << "no sortable column: the detail number orders";
    EXPECT_EQ(listed(*form), (QStringList{u"DT1"_s, u"DT2"_s, u"DT3"_s, u"DT4"_s, u"DT5"_s}));
    ASSERT_TRUE(form->Query->Locate(u"DETAIL_RECORD_ID"_s, u"DT4"_s));
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->AsString(), u"001002001"_s);
    EXPECT_EQ(form->Query->FieldByName(u"DETAIL_ARCHIVE_ID"_s)->Index(), 0);
    EXPECT_EQ(form->Query->FieldByName(u"DETAIL_ARCHIVE_NAME"_s)->Index(), 1);
    EXPECT_FALSE(form->Query->FieldByName(u"DETAIL_RECORD_ID"_s)->Visible());
    // CREATE_NAME and EDIT_DATE have no row in the seeded layout and are shown all the same,
    // unlike the record id, which is read but hidden.
    for (const QString& shown : {u"DETAIL_TEXT_NOTE"_s, u"CREATE_NAME"_s, u"EDIT_DATE"_s})
        EXPECT_TRUE(form->Query->FieldByName(shown)->Visible()) << shown.toStdString();
    // The order number ranks the columns and is not their position: 21 comes third after 1 and 2,
    // so its index is 2.
    EXPECT_EQ(form->Query->FieldByName(u"DETAIL_TEXT_NOTE"_s)->Index(), 2);
    // The first column's footer carries the label for the total, the second the number of rows,
    // here 5.
    EXPECT_EQ(GetGridFooterValue(*form->DBGrid1, u"DETAIL_ARCHIVE_ID"_s), u"合计"_s);
    EXPECT_EQ(GetGridFooterValue(*form->DBGrid1, u"DETAIL_ARCHIVE_NAME"_s), u"5"_s);
    EXPECT_EQ(ArchiveDetailFieldCaptions.value(u"DETAIL_ARCHIVE_NAME"_s), u"资料名称"_s);
    // The find names the detail's columns, the stamps too, which the archive also has.
    for (const TFieldsData& entry : form->List().lists().Fields)
        if (!entry.FindKind.isEmpty()) {
            // A is the detail table's alias in the joined statement, the same one the find
            // condition in the next test uses.
            EXPECT_EQ(entry.TableAlias, u"A"_s) << entry.FieldName.toStdString();
        }
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
}

// The node shown is not queried again; a new find always is, and asks the order again.
TEST_F(QueryArchiveDetailFormTest, TheTreeNarrowsTheListAndAFindQueriesAgainAskingTheOrder)
{
    records::FieldDefinitions(database(), records::ArchiveDetailCatalogue()).SeedDefault();
    // Marks the first two columns as sortable, which needs the rows seeded above. Unlike in the
    // test before, the window now has columns to offer and asks the order once.
    exec(u"UPDATE SYS_ARCHIVE_DETAIL_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_ORDER IN (1, 2)"_s);
    auto form = open(AllData, u"DETAIL_ARCHIVE_NAME"_s);
    EXPECT_EQ(sortsAsked, 1);
    EXPECT_EQ(sortCaptions, (QStringList{u"资料编号"_s, u"资料名称"_s}));
    ASSERT_TRUE(select(*form, u"001002"_s));
    EXPECT_EQ(form->SelectedTypeCode, u"001002"_s);
    EXPECT_EQ(form->SelectedTypeName, u"教学"_s);
    EXPECT_EQ(listed(*form), (QStringList{u"DT3"_s, u"DT4"_s}));

    // Added behind the window's back to R2, an archive of type 001002, so it appears in the list
    // only if the window really queries again.
    exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, DETAIL_ARCHIVE_ID) "
         "VALUES ('R2','DT6','D-006')"_s);
    // Going to the parent and back makes 001002 a newly chosen node, so it is queried: DT3, DT4
    // and the new DT6 make 3.
    form->ZWTreeView->setCurrentItem(form->ZWTreeView->currentItem()->parent());
    ASSERT_TRUE(select(*form, u"001002"_s));
    EXPECT_EQ(listed(*form).size(), 3) << "another node queries";
    exec(u"DELETE FROM ZW_ARCHIVE_DETAIL_TABLE WHERE DETAIL_RECORD_ID = 'DT6'"_s);
    // Calls the handler for the node already shown. DT6 is gone from the table, so a query would
    // give 2; the 3 rows still listed prove that none ran.
    form->ZWTreeViewChange(form->ZWTreeView->currentItem());
    EXPECT_EQ(listed(*form).size(), 3) << "the node shown is not queried again";

    form->List().AskFind = [] {
        return FindChoice{FindChoice::Conditions, {u"A.DETAIL_ARCHIVE_NAME Like '%表%'"_s}, u"资料名称 包含 表"_s};
    };
    form->button_find->click();
    EXPECT_EQ(sortsAsked, 2);
    EXPECT_EQ(listed(*form), QStringList{u"DT3"_s});
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：资料名称 包含 表"_s);
    // An empty choice is a cancel: the order is not asked, and the earlier find for 表 stays in
    // force.
    form->List().AskFind = [] { return FindChoice{}; };
    form->button_find->click();
    EXPECT_EQ(sortsAsked, 2) << "a cancelled find changes nothing";
    EXPECT_EQ(listed(*form), QStringList{u"DT3"_s});

    // Without a current node nothing is listed, and the selected code falls back to G001 instead
    // of keeping 001002.
    form->ZWTreeView->setCurrentItem(nullptr);
    EXPECT_TRUE(listed(*form).isEmpty());
    EXPECT_EQ(form->SelectedTypeCode, u"G001"_s);
}

TEST_F(QueryArchiveDetailFormTest, TheButtonsShowTheDetailsArchiveAndItsAttachmentsReadOnly)
{
    // A cancelled first find leaves the list empty, so each button must answer with its own
    // refusal instead of opening something.
    auto empty = open(FindChoice{});
    const std::pair<QPushButton*, QString> refusals[] = {
        {empty->SpeedButton1, u"没有档案明细资料,不能显示档案资料"_s},
        {empty->SpeedButton2, u"没有档案明细资料,不能有档案明细资料电子文档"_s},
        {empty->SpeedButton3, u"没有档案明细资料,不能有档案明细资料图片资料"_s},
    };
    for (const auto& [button, message] : refusals) {
        button->click();
        EXPECT_EQ(dialogs.last().text, message);
    }

    auto form = open(AllData);
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
    ASSERT_TRUE(form->Query->Locate(u"DETAIL_RECORD_ID"_s, u"DT3"_s));
    QString shown;
    // The card's values are noted inside the callback, which closes the card. The attachments
    // right is passed on to it from this window, but the right to add is not.
    test::whenShown<TShowArchivesForm>([&](TShowArchivesForm* card) {
        shown = card->ArchiveRecordId + u"|"_s + card->ArchiveTypeId;
        EXPECT_TRUE(card->Rights.CurrencyRight);
        EXPECT_FALSE(card->Rights.AddRight);
        card->close();
    });
    form->SpeedButton1->click();
    // DT3 belongs to R2, so the button passes the archive's record id and type, not the detail's.
    EXPECT_EQ(shown, u"R2|001002"_s);

    QStringList opened;
    // Stands in for the attachments window; the flag tells pictures from documents. The button
    // pressed must be off while the opener runs, and the check after the clicks shows the
    // documents button on again.
    QueryDetailAttachmentsOpener() = [&](TQueryArchiveDetailForm& window, bool pictures) {
        EXPECT_FALSE((pictures ? window.SpeedButton3 : window.SpeedButton2)->isEnabled());
        opened << window.Query->FieldByName(u"DETAIL_RECORD_ID"_s)->AsString() + (pictures ? u" pictures"_s : u""_s);
    };
    form->SpeedButton2->click();
    form->SpeedButton3->click();
    EXPECT_EQ(opened, (QStringList{u"DT3"_s, u"DT3 pictures"_s}));
    EXPECT_TRUE(form->SpeedButton2->isEnabled());

    // Without the attachments right the document and picture buttons stay off.
    exec(u"UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '否'"_s);
    // A new window is opened because the right was changed after the earlier one was shown. The
    // archive button does not depend on it and stays on.
    auto withoutRight = open(AllData);
    EXPECT_FALSE(withoutRight->SpeedButton2->isEnabled());
    EXPECT_FALSE(withoutRight->SpeedButton3->isEnabled());
    EXPECT_TRUE(withoutRight->SpeedButton1->isEnabled());
}

TEST_F(QueryArchiveDetailFormTest, PrintingUsesTheShippedTemplateAndKeepsTheCurrentDetail)
{
    QTemporaryDir output;
    // Replaces the printer's page size with none and sends the output to a PDF in a temporary
    // folder. These settings and DataDir are global, so they are put back right after the print,
    // before the checks on the result.
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    printing::setPdfOutputFileName(output.filePath(u"report.pdf"_s));
    const QString keptDataDir = DataDir;
    DataDir = installed.dataFolder();
    // Registers the report under the index that the window passes as PrintIndex.
    exec(u"INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('QueryArchiveDetail', '200800000008', 'M', '档案明细资料查询报表')"_s);
    auto form = open(AllData);
    ASSERT_TRUE(form->Query->Locate(u"DETAIL_RECORD_ID"_s, u"DT3"_s));
    test::whenShown<TSelectPrintTableForm>([&](TSelectPrintTableForm* window) {
        EXPECT_EQ(window->PrintIndex, u"QueryArchiveDetail"_s);
        EXPECT_EQ(window->TemplateKind, 1);
        EXPECT_EQ(window->SingleTableCaption, u"设置档案明细资料查询报表(单表报表模版)"_s);
        // The list has 48 places whatever the layout holds. Definitions fill it from the front and
        // the rest stay without a name: three definitions would take places 0 to 2 and leave 3 to
        // 47 empty.
        EXPECT_EQ(window->MasterFields.size(), 48u);
        // One entry per definition, of the detail data set, usable in the detail only.
        const std::vector<records::FieldDefinition> layout = definitionRows();
        ASSERT_FALSE(layout.empty());
        for (size_t i = 0; i < window->MasterFields.size(); ++i) {
            const TPrintFields& field = window->MasterFields[i];
            SCOPED_TRACE(i);
            if (i >= layout.size()) {
                EXPECT_TRUE(field.FieldName.isEmpty());
                continue;
            }
            EXPECT_EQ(field.FieldName, layout[i].FieldName);
            EXPECT_EQ(field.Caption, layout[i].DisplayName);
            EXPECT_EQ(field.DataSetName, u"D"_s);
            EXPECT_FALSE(field.MasterField);
            EXPECT_TRUE(field.DetailField);
        }
        EXPECT_EQ(window->BookmarkDataSet, form->Query);
        EXPECT_TRUE(window->MasterDataSet.isEmpty());
        EXPECT_EQ(window->ZWExcel->ReportName, u"档案明细资料查询"_s);
        // Prints from inside the callback, then closes the window so that the click on the print
        // button can return.
        window->Button_PrintClick();
        window->reject();
    });
    form->button_print->click();
    DataDir = keptDataDir;
    printing::setPdfOutputFileName({});
    TReportControl::setPrinterPageSource(nullptr);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u"|"_s).toStdString();
    // The report runs through the whole list, yet DT3, located before the print, must still be the
    // current row afterwards.
    EXPECT_EQ(form->Query->FieldByName(u"DETAIL_RECORD_ID"_s)->AsString(), u"DT3"_s);
    QProcess text;
    // Needs the pdftotext program on the machine; if it cannot be started, the wait fails and so
    // does the test. The "-" sends the text to standard output.
    text.start(u"pdftotext"_s, {u"-layout"_s, output.filePath(u"report.pdf"_s), u"-"_s});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // D-001 and D-005 are the first and last details, so finding both shows that the report covers
    // the list and not just the current DT3.
    for (const char* expected : {"档案明细资料查询报表", "资料编号", "D-001", "学生名册", "D-005", "目录"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
}

} // namespace
