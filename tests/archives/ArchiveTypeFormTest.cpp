// The archive-type tree editor: tree codes and sibling numbers of new types, the four-level
// limit, the sibling check, the delete guards, and the print list with its two reports.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ExportScratch.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/OwnPrintForm.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Fixture for the type tree. A type's code is its parent's code plus three digits, so 001002 lies
// under 001, and top-level types have G001 as their parent. Tests store types directly with type()
// or through the form with add(), and read them back with types().
class ArchiveTypeFormTest : public test::InstalledDatabaseTest {
protected:
    // The window's rights: add (and so edit and delete) and print for the user.
    void SetUp() override
    {
        CurrentUserId = "U01";
        database().exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                        "PRINT_RIGHT) VALUES ('U01', 2, 1, '是', '是', '是')");
    }
    // The user id is a global, so it is put back for the tests that follow.
    void TearDown() override { CurrentUserId = "G001"; }

    // Stores a type without the form's checks, so the caller must keep code, parent and order
    // consistent. A failed insert is reported but ends only this helper, not the calling test.
    void type(const QString& code, const QString& prior, int order, const QString& name, const QString& note = {})
    {
        ASSERT_TRUE(ExecSql(db::MainDatabaseName,
                            "INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, PRIOR_ID, ORDER_ID, ARCHIVE_TYPE_NAME, "
                            "NOTE) VALUES (:C, :P, :O, :N, :T)",
                            {{"C", code}, {"P", prior}, {"O", order}, {"N", name}, {"T", note}}));
    }
    QStringList types()
    {
        return test::rowTexts(database(), "SELECT ARCHIVE_TYPE_ID, PRIOR_ID, ORDER_ID, ARCHIVE_TYPE_NAME FROM "
                                          "ZW_ARCHIVE_TYPE_TABLE ORDER BY ARCHIVE_TYPE_ID");
    }
    // The tree is shown at once, so types that a test needs are stored before this is called.
    std::unique_ptr<TArchiveTypeForm> open()
    {
        auto form = std::make_unique<TArchiveTypeForm>();
        form->show();
        return form;
    }
    // Selects the node of the code, expanding its ancestors on the way.
    static QTreeWidgetItem* select(TArchiveTypeForm& form, const QString& code)
    {
        QTreeWidgetItem* node = form.ZWTreeView->topLevelItem(0);
        // Takes one level per turn by comparing three more digits: for 001002 it looks for 001 and
        // then for 001002. An empty code skips the loop and selects the root.
        for (int length = 3; length <= code.size(); length += 3) {
            node->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < node->childCount(); ++i)
                if (form.ZWTreeView->GetNodeID(node->child(i)) == code.left(length))
                    next = node->child(i);
            // An unknown code returns before the current node is changed, so callers that go on to
            // add below the node check the result.
            if (!next)
                return nullptr;
            node = next;
        }
        form.ZWTreeView->setCurrentItem(node);
        return node;
    }
    // Adds below the node selected at that moment. Without an order the number proposed by the
    // form is kept. After a refusal the entry is still open, and the caller has to cancel it
    // before going on.
    static void add(TArchiveTypeForm& form, const QString& name, const QString& order = {})
    {
        form.button_addClick();
        form.Query->FieldByName("ARCHIVE_TYPE_NAME")->SetAsString(name);
        if (!order.isEmpty())
            form.Query->FieldByName("ORDER_ID")->SetAsString(order);
        form.button_save->click(); // a refusal ends in a silent abort, as from the tool bar
    }
    ScriptedDialogs dialogs;
};

// Two types are added at the root and two below 001. Sibling numbers start at 1 again under each
// parent, and the codes grow in step: the second child of 001 becomes 001002 with number 2.
TEST_F(ArchiveTypeFormTest, NewTypesGetTreeCodesAndSiblingNumbers)
{
    auto form = open();
    EXPECT_EQ(form->CurrentCode, "G001");
    EXPECT_EQ(form->ZWTreeView->topLevelItem(0)->text(0), "档案类别");
    EXPECT_TRUE(form->button_add->isEnabled());
    EXPECT_TRUE(form->button_print->isEnabled());
    EXPECT_FALSE(form->button_find->isVisible());
    add(*form, "文书");
    // Added without selecting anything again: the second type becomes 002 beside the first and not
    // its child, so saving a new type must leave its parent as the place for the next one.
    add(*form, "科技");
    ASSERT_NE(select(*form, "001"), nullptr);
    EXPECT_EQ(form->ZWDBEdit_ARCHIVE_TYPE_NAME->text(), "文书");
    add(*form, "永久");
    add(*form, "长期");
    // Sorted by code as text, which places the children of 001 before 002 although 002 was stored
    // earlier.
    EXPECT_EQ(types(), (QStringList{"001|G001|1|文书", "001001|001|1|永久", "001002|001|2|长期", "002|G001|2|科技"}));
    EXPECT_EQ(test::rowTexts(database(), "SELECT CREATE_NAME FROM ZW_ARCHIVE_TYPE_TABLE WHERE ARCHIVE_TYPE_ID = '002'"),
              QStringList{CurrentUserName});
    EXPECT_EQ(form->ZWTreeView->FindNodeByID("001002")->text(0), "长期");
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(",").toStdString();

    // The tree is locked while a type is being edited; a renamed type renames its node.
    select(*form, "001002");
    form->button_editClick();
    // Moving to another node in the middle of an edit would change the record under the editors,
    // so the whole panel stays disabled until the save.
    EXPECT_FALSE(form->Panel_Tree->isEnabled());
    form->Query->FieldByName("ARCHIVE_TYPE_NAME")->SetAsString("短期");
    form->button_saveClick();
    EXPECT_TRUE(form->Panel_Tree->isEnabled());
    EXPECT_EQ(form->ZWTreeView->FindNodeByID("001002")->text(0), "短期");

    // Expanded types show the open folder, collapsed ones the closed folder again.
    QTreeWidgetItem* paper = form->ZWTreeView->FindNodeByID("001");
    // Each state is visited after its opposite, so the icon has to change on every expand and
    // collapse and not just on the first.
    paper->setExpanded(false);
    EXPECT_EQ(TZWTreeView::ImageIndex(paper), 0);
    paper->setExpanded(true);
    EXPECT_EQ(TZWTreeView::ImageIndex(paper), 1);
    paper->setExpanded(false);
    EXPECT_EQ(TZWTreeView::ImageIndex(paper), 0);
    paper->setExpanded(true);
    // The result of save() is checked, so the screenshot folder must exist for this test to pass.
    EXPECT_TRUE(form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/archive_type_form.png"));
}

// Four levels make a code of twelve digits, and adding below 001001001001 would need a fifth. The
// second half shows that an order number has to be unique among siblings only.
TEST_F(ArchiveTypeFormTest, FourLevelsAndSiblingNumbers)
{
    type("001", "G001", 1, "一");
    type("001001", "001", 1, "二");
    type("001001001", "001001", 1, "三");
    type("001001001001", "001001001", 1, "四");
    type("002", "G001", 2, "乙");
    auto form = open();
    ASSERT_NE(select(*form, "001001001001"), nullptr);
    form->button_addClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"挡案类别只能有四级"});
    // The refusal comes before a record is begun, so there is nothing to cancel here, unlike after
    // the refused saves below.
    EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
    // A level-4 type never shows an expand mark.
    EXPECT_EQ(form->ZWTreeView->FindNodeByID("001001001001")->childCount(), 0);

    dialogs.clear();
    form->ZWTreeView->setCurrentItem(form->ZWTreeView->topLevelItem(0));
    // Number 2 at the root already belongs to 002, so the save is refused and the entry stays open
    // until the cancel.
    add(*form, "丙", "2");
    EXPECT_EQ(dialogs.texts(), QStringList{"序号重复"});
    form->button_cancelClick();
    dialogs.clear();
    select(*form, "001");
    // Number 2 is free below 001 even though 002 uses it at the root. The next add asks for 1,
    // which 001001 has, and is refused.
    add(*form, "二乙", "2");
    add(*form, "二丙", "1");
    EXPECT_EQ(dialogs.texts(), QStringList{"序号重复"});
    form->button_cancelClick();
    // Of the two attempts below 001 only the accepted one has left a row.
    EXPECT_EQ(test::rowTexts(database(), "SELECT ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = '001' "
                                         "ORDER BY ARCHIVE_TYPE_ID"),
              (QStringList{"001001", "001002"}));
}

// Each guard has a node of its own: the root, 001 with a child, and 002 with an archive filed
// under it. 003 has neither child nor archive, so it is the one that can go.
TEST_F(ArchiveTypeFormTest, DeleteGuards)
{
    type("001", "G001", 1, "一");
    type("001001", "001", 1, "二");
    type("002", "G001", 2, "乙");
    type("003", "G001", 3, "丙");
    ASSERT_TRUE(ExecSql(db::MainDatabaseName,
                        "INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID) VALUES ('A1', '002')"));
    auto form = open();
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"", "根节点不能删除"},
        {"001", "请先删除该挡案类别的下级档案类别"},
        {"002", "档案数据库中有对该档案类别的档案记录，该档案类别不能删除"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        // An empty code stands for the root, which has no row in the table.
        if (*c.code)
            select(*form, c.code);
        else
            form->ZWTreeView->setCurrentItem(form->ZWTreeView->topLevelItem(0));
        form->button_deleteClick();
        // The guard's message is the only dialog, so a refused delete never gets as far as asking
        // for confirmation.
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.code;
    }
    dialogs.clear();
    select(*form, "003");
    // The answer is queued beforehand because the question comes up inside button_deleteClick,
    // which returns only after it has been answered.
    dialogs.answerYes();
    form->button_deleteClick();
    EXPECT_EQ(form->ZWTreeView->FindNodeByID("003"), nullptr);
    EXPECT_EQ(types(), (QStringList{"001|G001|1|一", "001001|001|1|二", "002|G001|2|乙"}));
}

// Names line up behind the widest sibling number. With 9 types nothing is padded, with 10 the
// first gets one space after its point, and with 100 it gets two, while 10 gets one and 100 none.
TEST_F(ArchiveTypeFormTest, PrintListOutlinesAndIndents)
{
    const struct {
        int children;
        QStringList firstLines; // lines 1, 9, 10 (when there), 100 (when there)
    } cases[] = {
        {9, {"1.类1", "9.类9"}},
        {10, {"1. 类1", "9. 类9", "10.类10"}},
        {100, {"1.  类1", "9.  类9", "10. 类10", "100.类100"}},
    };
    for (const auto& c : cases) {
        ExecSql(db::MainDatabaseName, "DELETE FROM ZW_ARCHIVE_TYPE_TABLE");
        // Up to a hundred inserts are gathered in one batch. It is committed before PrintLines
        // reads the table.
        db::BatchTransaction batch(database());
        for (int i = 1; i <= c.children; ++i) {
            type(PadLeftZeros(QString::number(i), 3), "G001", i, "类" + QString::number(i));
            batch.step();
        }
        batch.commit();
        const auto lines = TArchiveTypeForm::PrintLines({}, true, {}, {}, "G001");
        ASSERT_EQ(int(lines.size()), c.children);
        QStringList got;
        // Positions beyond the number of types are left out, so each case compares just the lines
        // it has.
        for (int index : {1, 9, 10, 100})
            if (index <= c.children)
                got << lines[size_t(index - 1)].NodeName;
        EXPECT_EQ(got, c.firstLines) << c.children;
    }
}

// Printing starts at the selected type, which heads the list without number or indent, and each
// level below adds two spaces. The numbers count positions and are not ORDER_ID: 乙 has order 2 but
// prints as 1, being the only child.
TEST_F(ArchiveTypeFormTest, PrintFromASecondLevelTypeAndTheTwoReports)
{
    type("001", "G001", 1, "文书");
    type("001001", "001", 1, "永久", "长存");
    type("001001001", "001001", 1, "一卷");
    type("001001001002", "001001001", 2, "乙");
    type("001001002", "001001", 2, "二卷");
    auto form = open();
    select(*form, "001001");
    QStringList lines;
    bool numbered = false;
    int pages = 0;
    // Replaces the preview window, so the print runs through without one and the report can be
    // measured and painted here. The captured variables are overwritten by each print.
    form->ShowPreview = [&](report::ListReport& report, bool withNumbers) {
        numbered = withNumbers;
        pages = report.pageCount();
        QImage page(QSize(595, 842), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        // Maps a page width of 210 units onto the image's 595 pixels, the proportions of an A4
        // sheet in millimetres.
        report.paintPage(painter, 0, 595 / 210.0);
        page.save(QString(ZW_SCREENSHOT_DIR) + (withNumbers ? "/archive_types_numbered.png" : "/archive_types.png"));
        lines.clear();
        // The lines have to be collected while the preview callback runs, because the table of
        // printed names is empty again once the print is over.
        for (form->QyPrint->First(); !form->QyPrint->Eof(); form->QyPrint->Next())
            lines << form->QyPrint->FieldByName("NODE_NAME")->AsString() + "|" +
                         form->QyPrint->FieldByName("NOTE")->AsString();
    };
    // Confirms the choice of report unchanged, which gives the one with numbers inside the names.
    // Registered first, since button_printClick waits for that window.
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) { window->Button_ok->click(); });
    form->button_printClick();
    EXPECT_FALSE(numbered);
    EXPECT_EQ(lines, (QStringList{"永久|长存", "  1.一卷|", "    1.乙|", "  2.二卷|"}));
    EXPECT_EQ(pages, 1);
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) {
        window->RadioGroup->SetItemIndex(1);
        window->Button_ok->click();
    });
    form->button_printClick();
    EXPECT_TRUE(numbered);
    // In the second report the names keep their indent but lose their numbers, and the callback is
    // told so by withNumbers being true.
    EXPECT_EQ(lines, (QStringList{"永久|长存", "  一卷|", "    乙|", "  二卷|"}));
    EXPECT_EQ(test::rowTexts(database(), "SELECT COUNT(*) FROM ZW_ARCHIVE_NODE_NAME_TABLE"), QStringList{"0"});

    // Thirty-five lines fill one page; the next starts a second.
    db::BatchTransaction batch(database());
    // Adds 33 types to the four lines already printed, which makes 37: 35 on the first page and
    // two on the second.
    for (int i = 3; i <= 35; ++i) {
        type("001001" + PadLeftZeros(QString::number(i), 3), "001001", i, "卷" + QString::number(i));
        batch.step();
    }
    batch.commit();
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) { window->Button_ok->click(); });
    form->button_printClick();
    EXPECT_EQ(lines.size(), 37);
    EXPECT_EQ(pages, 2);
}

TEST_F(ArchiveTypeFormTest, PreviewOffersTheExcelExport)
{
    type("001", "G001", 1, "文书", "公文");
    auto form = open();
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) {
        window->RadioGroup->SetItemIndex(1);
        window->Button_ok->click();
    });
    // Looks again on every turn of the event loop until the preview is up.
    bool seen = false;
    // The print call blocks while the preview is open, so the checks have to run from the event
    // loop. The function queues itself again by reference and therefore has to live until
    // button_printClick has returned.
    std::function<void()> closePreview = [&] {
        TPrevForm* preview = test::shownWindow<TPrevForm>();
        if (!preview) {
            QTimer::singleShot(0, closePreview);
            return;
        }
        seen = true;
        EXPECT_TRUE(preview->Button_Excel->isVisible());
        EXPECT_TRUE(preview->ExcelNumbered);
        EXPECT_EQ(preview->ZWExcel->ReportName, "档案类别列表");
        // Closing the preview is what lets button_printClick return.
        preview->CloseSBClick();
    };
    QTimer::singleShot(0, closePreview);
    form->button_printClick();
    // Guards against a print that ends without a preview, in which case none of the checks above
    // would have run.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialogs.calls().empty());
}

// With no program for the workbook, the question and the save dialog belong to the preview
// (modal and on top, it would hide them otherwise); the dialog offers the report's title and the
// saved workbook is an ordinary file of the user's, made as the umask says.
TEST_F(ArchiveTypeFormTest, TheWorkbookIsSavedFromThePreviewUnderTheReportsTitle)
{
    type("001", "G001", 1, "文书", "公文");
    auto form = open();
    ExportScratch scratch;
    // Makes the export find no program to open the workbook with, which leads to the question and
    // then to the save dialog.
    scratch.opens = false;
    const QString target = QDir(scratch.folder()).filePath("saved.xlsx");
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) {
        window->RadioGroup->SetItemIndex(1);
        window->Button_ok->click();
    });
    // A QPointer becomes null when the preview is destroyed, so a late dialog is never compared
    // with a dangling address.
    QPointer<TPrevForm> preview;
    std::vector<bool> ownedByPreview;
    QString offered;
    dialogs.onCall = [&](const ScriptedDialogs::Call& call) {
        // The owner is tested for null first: before the preview is up both sides are null, and a
        // dialog without an owner would otherwise pass as the preview's.
        ownedByPreview.push_back(call.owner && call.owner == preview.data());
        if (call.kind == ScriptedDialogs::Kind::SaveFile)
            offered = call.text;
    };
    // A new file asks for 0666, and a mask of 027 takes away group write and everything for
    // others, leaving 0640. The old mask is kept because it applies to the whole process and has
    // to be put back.
    const mode_t umask = ::umask(027);
    std::function<void()> exportFromPreview = [&] {
        preview = test::shownWindow<TPrevForm>();
        if (!preview) {
            QTimer::singleShot(0, exportFromPreview);
            return;
        }
        // Both answers are queued before the click, in the order they are used: yes to the
        // question, then the path for the save dialog.
        dialogs.answerYes();
        dialogs.answerPath(target);
        QTest::mouseClick(preview->Button_Excel, Qt::LeftButton);
        preview->CloseSBClick();
    };
    QTimer::singleShot(0, exportFromPreview);
    form->button_printClick();
    ::umask(umask);

    EXPECT_EQ(dialogs.texts().value(0), "没有可以打开Excel文件的程序,是否将导出的数据保存到文件中 ?");
    // Exactly two dialogs came up, the question and the save dialog, and both had the preview as
    // their owner.
    EXPECT_EQ(ownedByPreview, (std::vector<bool>{true, true}));
    EXPECT_EQ(QFileInfo(offered).fileName(), "档案类别列表.xlsx");
    struct stat saved {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &saved), 0);
    // Only the permission bits are compared. A workbook moved over from a private temporary file
    // would show 0600 here.
    EXPECT_EQ(saved.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(scratch.folder()).entryList(QDir::Files), QStringList{"saved.xlsx"}) << "the temporary workbook goes";
}

// With only the root in the tree the report choice still appears, and the message comes after it
// in place of a preview.
TEST_F(ArchiveTypeFormTest, EmptyTreePrintsNothing)
{
    auto form = open();
    // The callback fails the test if it is called at all, so an empty report cannot slip through
    // unnoticed.
    form->ShowPreview = [](report::ListReport&, bool) { ADD_FAILURE() << "previewed an empty list"; };
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) { window->Button_ok->click(); });
    form->button_printClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"没有数据"});
}

} // namespace
