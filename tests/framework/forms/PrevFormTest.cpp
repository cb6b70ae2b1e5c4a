// The list-report preview window: page buttons and status line, zoom, keys, printing to
// PDF, the Excel button, closing, and the latest preview as the one repainted.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinterInfo>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ExportScratch.h"
#include "PdfText.h"
#include "SampleReport.h"
#include "framework/forms/OwnPrintForm.h"
#include "platform/db/Aliases.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/report/Preview.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// Windows freed with deleteLater are gone once the posted deletions ran.
void processDeletions()
{
    // A null receiver means the pending deletions of every object. They are delivered explicitly
    // because processEvents does not run deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Keeps one preview window open per test and reads its state back through the page number, the
// zoom and the status line. The window can free itself when closed, so it is held through a
// QPointer, and PrevForm names it as the latest preview.
class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrevForm = form = new TPrevForm;
        form->show();
    }
    void TearDown() override
    {
        // A test may already have closed the window; the QPointer is then null and the delete does
        // nothing.
        delete form.data();
        processDeletions();
    }
    // Passes a plain pointer; the report object in the test keeps ownership of its list.
    void open(sample::Report& report) { form->OwnQRPre->setReport(report.list.get()); }
    QString status() const { return form->sbarPrint->currentMessage(); }

    QPointer<TPrevForm> form;
    ScriptedDialogs dialogs;
};

TEST_F(PreviewWindowTest, PageButtonsMoveWithinTheReportAndTellWhereTheyAre)
{
    sample::Report report(100);
    open(report);
    // On opening, the text has no space after the comma, while after a button click it has one.
    // Both forms are compared exactly.
    EXPECT_EQ(status(), "总共3页,第1页");
    // Each step starts where the previous one ended: 1 to 2 to 3, a further next stays on 3, back
    // to 2, first gives 1, a further previous stays on 1, and end gives 3.
    const struct { QToolButton* button; int page; } clicks[] = {
        {form->sbtnNext, 2}, {form->sbtnNext, 3}, {form->sbtnNext, 3}, {form->sbtnPre, 2},
        {form->sbtnFirst, 1}, {form->sbtnPre, 1}, {form->sbtnEnd, 3},
    };
    for (const auto& click : clicks) {
        click.button->click();
        EXPECT_EQ(form->OwnQRPre->pageNumber(), click.page) << click.button->text().toStdString();
        EXPECT_EQ(status(), QStringLiteral("总共3页, 第%1页").arg(click.page));
    }
}

TEST_F(PreviewWindowTest, OnePageReportStaysOnItsPage)
{
    sample::Report report(3);
    open(report);
    // With a single page each button stays on page 1, yet the status line still changes to the
    // form used after a click.
    for (QToolButton* button : {form->sbtnPre, form->sbtnNext, form->sbtnEnd}) {
        button->click();
        EXPECT_EQ(form->OwnQRPre->pageNumber(), 1);
        EXPECT_EQ(status(), "总共1页, 第1页");
    }
}

TEST_F(PreviewWindowTest, ZoomButtonsAndMenuItems)
{
    sample::Report report(3);
    open(report);
    form->sbtnAll->click();
    // The fitted zoom depends on the window's size, so it is taken as the base for the steps below
    // instead of a fixed number.
    const int fit = form->OwnQRPre->zoom();
    EXPECT_LE(form->OwnQRPre->widget()->height(), form->OwnQRPre->viewport()->height());
    QTest::keyClick(form, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(form->OwnQRPre->zoom(), fit + 1);
    // These keys go to the preview and the earlier one to the window, so the shortcut is tried
    // from both. Two steps down from fit + 1 give fit - 1.
    QTest::keyClick(form->OwnQRPre, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(form->OwnQRPre, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(form->OwnQRPre->zoom(), fit - 1);
    form->sbtn100->click();
    EXPECT_EQ(form->OwnQRPre->zoom(), 100);
}

TEST_F(PreviewWindowTest, F11PrintsTheReportAndNothingWhilePrintingIsDisabled)
{
    QTemporaryDir dir;
    sample::Report report(80);
    // With a file set on the report, printing goes straight there and no dialog is expected.
    report.list->setPdfFile(dir.filePath("printed.pdf"));
    open(report);

    // The disabled case comes first, while a missing file can still prove that nothing was
    // printed.
    form->PrintSB->setEnabled(false);
    QTest::keyClick(form->OwnQRPre, Qt::Key_F11);
    EXPECT_FALSE(QFile::exists(dir.filePath("printed.pdf")));

    form->PrintSB->setEnabled(true);
    QTest::keyClick(form->OwnQRPre, Qt::Key_F11);
    // Eighty rows take three pages, so the last page must hold both row 80 and the final page
    // count.
    const QStringList pages = pdf::pageTexts(dir.filePath("printed.pdf"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("用户列表"));
    EXPECT_TRUE(pages[2].contains("张三80"));
    EXPECT_TRUE(pages[2].contains("共:3页第:3页"));
    EXPECT_TRUE(dialogs.calls().empty());
}

// Without a printer F11 asks for the PDF file, proposed under the report's title in the
// Documents folder or, when there is none, in the home folder; never a file unasked.
TEST_F(PreviewWindowTest, WithoutAPrinterF11AsksForThePdfFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    // The temporary home has no Documents folder, so the proposed path falls back to the home
    // folder itself.
    qputenv("HOME", QFile::encodeName(home.path()));
    sample::Report report(10);
    open(report);

    // An empty path stands for a cancelled dialog. The answer is queued before the key press
    // because the dialog runs inside it.
    dialogs.answerPath({});
    QTest::keyClick(form->OwnQRPre, Qt::Key_F11);
    ASSERT_EQ(dialogs.calls().size(), 1u) << "a cancelled choice says nothing more";
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.last().text, QDir(home.path()).filePath("用户列表.pdf"));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());

    const QString chosen = QDir(home.path()).filePath("名单.pdf");
    // Drops the first dialog from the record, so the count below covers the second key press
    // alone.
    dialogs.clear();
    dialogs.answerPath(chosen);
    QTest::keyClick(form->OwnQRPre, Qt::Key_F11);
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(pdf::pageTexts(chosen).size(), 1);
    // The chosen name is the sole file, so nothing was also written under the proposed name.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"名单.pdf"});
    qputenv("HOME", previousHome);
}

TEST_F(PreviewWindowTest, F4ClosesWhenItsButtonIsEnabledEscAlways)
{
    form->CloseSB->setEnabled(false);
    QTest::keyClick(form, Qt::Key_F4);
    // Pending deletions are run before the check; otherwise a window already posted for deletion
    // would still look alive.
    processDeletions();
    ASSERT_TRUE(form);
    QTest::keyClick(form->OwnQRPre, Qt::Key_Escape);
    processDeletions();
    EXPECT_FALSE(form);
    // PrevForm must become null along with the window, since other previews go through it to
    // repaint.
    EXPECT_FALSE(PrevForm);

    // A second window tries F4 with the close button enabled, and from a child button instead of
    // the window itself.
    PrevForm = form = new TPrevForm;
    form->show();
    QTest::keyClick(form->sbtnNext, Qt::Key_F4);
    processDeletions();
    EXPECT_FALSE(form);
}

TEST_F(PreviewWindowTest, ActivationMovesTheWindowToTheTopLeftCorner)
{
    // A normal window state is set first so that the move takes effect and the jump to the corner
    // can be seen.
    form->setWindowState(Qt::WindowNoState);
    form->move(120, 80);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form, &activate);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint event and 0 otherwise. Returning false passes the
        // event on, so the widget still paints.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(PreviewWindowTest, PrinterSetupRepaintsTheLatestPreviewOnly)
{
    QPointer<TPrevForm> later = new TPrevForm;
    later->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(later));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Lets the paints caused by showing both windows finish before the counters are attached.
    QCoreApplication::processEvents();
    PrevForm = later;
    PaintCounter earlierPaints, laterPaints;
    form->installEventFilter(&earlierPaints);
    later->installEventFilter(&laterPaints);

    // The key is pressed in the earlier window, but the repaint goes to the window PrevForm names.
    QTest::keyClick(form->OwnQRPre, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(laterPaints.count, 1);
    EXPECT_EQ(earlierPaints.count, 0);
    EXPECT_TRUE(dialogs.calls().empty());

    // Closing the later window clears PrevForm, so the earlier window's menu item must cope with a
    // null pointer.
    later->CloseSB->click();
    processDeletions();
    form->PrinterSetupItem->trigger(); // the latest preview is gone: nothing to repaint
    EXPECT_FALSE(PrevForm);
}

// Adds a database with two list rows, one with a NULL note, to the open preview window, so that
// the Excel button has data to export.
class PreviewWindowExportTest : public PreviewWindowTest {
protected:
    void SetUp() override
    {
        PreviewWindowTest::SetUp();
        installed.database().exec("CREATE TABLE LIST_T (NODE_NAME VARCHAR(20), NOTE VARCHAR(20));"
                                  "INSERT INTO LIST_T VALUES ('文书档案', '长期');"
                                  "INSERT INTO LIST_T VALUES ('会计档案', NULL);");
        query.SetDatabaseName(db::MainDatabaseName);
        query.SQL() << "SELECT * FROM LIST_T ORDER BY NODE_NAME";
        query.Open();
    }
    // Declared before query, so the query is destroyed while its database still exists.
    test::InstalledDatabase installed;
    db::DataSet query;
    ExportScratch scratch;
};

TEST_F(PreviewWindowExportTest, ExcelButtonExportsTheListWithTheNumberingFlag)
{
    // isVisibleTo tells whether the button itself is hidden, whatever the state of the window. It
    // starts hidden and has to be shown by whoever offers the export.
    EXPECT_FALSE(form->Button_Excel->isVisibleTo(form));
    form->Button_Excel->setVisible(true);
    form->ZWExcel->DataSet = &query;
    form->ZWExcel->ReportName = "档案类别列表";
    form->ExcelFields = {{"NODE_NAME", "", "档案类别"}, {"NOTE", "", "备注"}};
    // Numbering puts a column of its own in front, so two fields give three titles.
    form->ExcelNumbered = true;
    form->Button_Excel->click();

    ASSERT_EQ(scratch.opened.size(), 1u);
    const excel::Sheet sheet = excel::readFirstSheet(scratch.opened[0]);
    EXPECT_EQ(sheet.titles(), (QStringList{"序号", "档案类别", "备注"}));
    // The rows come in the query's order by name, not in insertion order, and the numbers follow
    // that order. The NULL note becomes an empty cell.
    EXPECT_EQ(sheet.row(0), (QStringList{"1", "会计档案", ""}));
    EXPECT_EQ(sheet.row(1), (QStringList{"2", "文书档案", "长期"}));
    EXPECT_TRUE(form->ZWExcel->ID);

    QPointer<TZWExcel> exporter = form->ZWExcel;
    form->CloseSB->click();
    processDeletions();
    EXPECT_FALSE(exporter); // closing frees the window with its exporter
}

} // namespace
