// Printing to PDF, the preview window and the paper and margin dialogs.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "WindowPicture.h"

#include "RunTimeFixture.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "printing/Margin.h"
#include "printing/Preview.h"
#include "printing/PrinterDevMode.h"
#include "printing/REPMESS.h"
#include "printing/SetPrintPaperFormUnit.h"
#include "printing/margink.h"
#include "support/WhenShown.h"

namespace {

// Acts on a modal window once it is up, waiting for it while an earlier window closes.
template <typename Window>
void whenOpen(std::function<void(Window*)> act)
{
    // Must be called before the click or call that opens the window, because a modal window blocks
    // its caller; the timer then fires inside that window's event loop. It has no parent and
    // deletes itself.
    auto* timer = new QTimer;
    // Shared, so that the count lives as long as the connected function. 400 tries at 5 ms give up
    // after about two seconds, with a failure.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        Window* window = test::shownWindow<Window>();
        if (!window && ++*tries < 400)
            return;
        // Stopped before act runs: act may open another modal window, whose event loop would fire
        // this timer again and act twice.
        timer->stop();
        timer->deleteLater();
        if (!window) {
            ADD_FAILURE() << "the window was not shown";
            return;
        }
        act(window);
    });
    timer->start(5);
}

// Sends the pages to a PDF in a temporary folder of the test's own, and reads them back with the
// command line tools pdftoppm and pdfinfo, which must be on the path.
class PrintTest : public RunTimeTest {
protected:
    void SetUp() override
    {
        RunTimeTest::SetUp();
        printing::setPdfOutputFileName(folder.filePath("report.pdf"));
        // The paper settings and the PDF name are shared by the whole process. They are reset
        // before and after each test, or the paper of one test would shape the pages of the next.
        printing::LockPrinterDevMode() = {};
    }
    void TearDown() override
    {
        printing::setPdfOutputFileName({});
        printing::LockPrinterDevMode() = {};
        RunTimeTest::TearDown();
    }

    // The PDF's pages as images at 30 dpi.
    std::vector<QImage> renderedPages()
    {
        QProcess pdftoppm;
        pdftoppm.start("pdftoppm", {"-r", "30", "-png", folder.filePath("report.pdf"), folder.filePath("page")});
        EXPECT_TRUE(pdftoppm.waitForFinished(60000));
        std::vector<QImage> pages;
        // Sorting by name gives page order. The images stay in the folder, so a second call in the
        // same test would also count pages left from the first.
        for (const QString& name : QDir(folder.path()).entryList({"page*.png"}, QDir::Files, QDir::Name))
            pages.emplace_back(folder.filePath(name));
        return pages;
    }
    QString pdfPageSize()
    {
        QProcess info;
        info.start("pdfinfo", {folder.filePath("report.pdf")});
        info.waitForFinished(60000);
        // The ten characters of "Page size:" are cut off, which leaves the size in points, as "595
        // x 420 pts". The answer is empty when the tool printed no such line.
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
            if (line.startsWith("Page size:"))
                return line.mid(10).simplified();
        return {};
    }
    // Dark pixels of the image inside a rectangle given in page pixels of a 758 x 375 page.
    static int ink(const QImage& image, const QRect& pageArea)
    {
        // The two directions are scaled separately, so the image may have any resolution. A pixel
        // is dark when its grey value is below 128, which leaves out the pale edges of smoothed
        // text.
        const double sx = image.width() / 758.0, sy = image.height() / 375.0;
        int dark = 0;
        for (int y = int(pageArea.top() * sy); y < int(pageArea.bottom() * sy); ++y)
            for (int x = int(pageArea.left() * sx); x < int(pageArea.right() * sx); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    }

    // Three records and the list template, loaded from the file t.ept; answers its bytes.
    QByteArray loadListTemplateFile()
    {
        addRecords(3);
        const QByteArray bytes = makeTemplate(listTemplate());
        QFile out(folder.filePath("t.ept"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before the run time gets the name, so that all bytes are on disk when it reads
        // the file. The returned bytes let a test tell later whether the file was rewritten.
        out.close();
        runTime->SetReportFile(out.fileName());
        runTime->DefaultDataSet = items.get();
        return bytes;
    }

    QTemporaryDir folder;
};

TEST_F(PrintTest, AThreePageReportPrintsToPdfWithInkWhereTheCellsAre)
{
    addRecords(25);
    load(makeTemplate(listTemplate()));
    ASSERT_TRUE(runTime->Print(true));
    const std::vector<QImage> pages = renderedPages();
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const int lines = i < 2 ? 12 : 8;
        EXPECT_GT(ink(pages[i], QRect(77, 77, 643, lines * 20)), 200) << i;
        // Starts 3 pixels below the last line, so that its bottom border, rounded to the coarse
        // image, is not taken for stray ink.
        EXPECT_EQ(ink(pages[i], QRect(77, 80 + lines * 20, 643, 370 - 80 - lines * 20)), 0) << i;
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(PrintTest, PreviewPagesZoomsAndPrintsAChoiceOfPages)
{
    addRecords(25);
    load(makeTemplate(listTemplate()));
    // Registered first, because Preview returns only after its window is closed; everything in
    // this function runs while Preview is still waiting.
    test::whenShown<TPreviewForm>([this](TPreviewForm* preview) {
        EXPECT_EQ(preview->windowTitle(), "打印预览");
        EXPECT_EQ(preview->StatusPanel->text(), "第1／3页");
        EXPECT_FALSE(preview->PrevPageBtn->isEnabled());
        EXPECT_FALSE(preview->But1->isEnabled());
        EXPECT_TRUE(preview->NextPageBtn->isEnabled());
        EXPECT_TRUE(preview->But2->isEnabled());
        EXPECT_FALSE(preview->SpeedButton2->isEnabled());
        EXPECT_FALSE(preview->EditEptk->isVisible());
        preview->NextPageBtn->click();
        EXPECT_EQ(preview->StatusPanel->text(), "第2／3页");
        EXPECT_TRUE(preview->PrevPageBtn->isEnabled() && preview->NextPageBtn->isEnabled());
        {
            const printing::QtTextMeasurer qt; // the page as the user sees it, with Qt's text
            // Qt's measurer is in place just for the pictures. The fixed one must come back before
            // the printing further down, and before the local object that is installed here goes
            // out of scope.
            const printing::TextMeasurer* fixed = printing::TextMeasurer::install(&qt);
            // The page shows ink where its lines are, white below them.
            const QImage picture = windowPicture(preview, "preview");
            const QRect page(preview->ReportControl1->mapTo(preview, QPoint(0, 0)), preview->ReportControl1->size());
            EXPECT_GT(darkShare(picture, page.adjusted(0, 0, 0, -page.height() / 2)), 0.002);
            expectWholeCaptions(preview);
            windowPicture(runTime->ProcessingNotice(), "notice");
            expectWholeCaptions(runTime->ProcessingNotice());
            printing::TextMeasurer::install(fixed);
        }
        // The fitted zoom depends on the size of the window, so the steps of 10 are checked
        // relative to it: one up, then two down, ends 10 below.
        const int fitted = preview->Zoom;
        preview->SpeedButton4->click();
        EXPECT_EQ(preview->Zoom, fitted + 10);
        preview->SpeedButton5->click();
        preview->SpeedButton5->click();
        EXPECT_EQ(preview->Zoom, fitted - 10);
        // More steps than needed to reach the lower limit; the zoom has to stop at 10 instead of
        // going to 0 or below.
        for (int i = 0; i < 20; ++i)
            preview->SpeedButton5->click();
        EXPECT_EQ(preview->Zoom, 10);
        EXPECT_EQ(preview->ReportControl1->Scale, 10);
        // Plays the user in the printer dialog, who picks pages 2 to 3 before confirming. The hook
        // is removed once the printing is done.
        dialogs.onCall = [](const ScriptedDialogs::Call&) {
            printing::currentPrinter().setPrintRange(QPrinter::PageRange);
            printing::currentPrinter().setFromTo(2, 3);
        };
        dialogs.answerPrinter(true);
        preview->PrintBtn->click();
        dialogs.onCall = nullptr;
        // Printing a choice of pages leaves the preview whole: it still has 3 pages and can go to
        // the last, while the PDF checked after closing holds 2.
        EXPECT_EQ(preview->PageCount, 3);
        preview->But2->click();
        EXPECT_EQ(preview->StatusPanel->text(), "第3／3页");
        EXPECT_FALSE(preview->SpeedButton2->isEnabled());
        preview->CloseBtn->click();
    });
    runTime->Preview(true);
    EXPECT_EQ(runTime->PreviewForm(), nullptr);
    EXPECT_EQ(renderedPages().size(), 2u);
    // The data sets bound for the report are released when the preview ends.
    EXPECT_TRUE(runTime->DataSets().empty());
}

TEST_F(PrintTest, PreviewFitsThePageIntoTheWindowAndShowsNothingWithoutPages)
{
    addRecords(3);
    load(makeTemplate(listTemplate(), 1037));
    test::whenShown<TPreviewForm>([](TPreviewForm* preview) {
        EXPECT_FALSE(preview->NextPageBtn->isEnabled() || preview->But2->isEnabled());
        // Leaves the maximized state, in which the new size would not take effect.
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(1400, 1000);
        preview->SpeedButton3->click();
        // A page 1037 high takes about 881 pixels at 85 percent, which fits the window of 1000
        // together with its bars.
        EXPECT_EQ(preview->Zoom, 85);
        preview->close();
    });
    runTime->Preview(true);
    // A query without records gives a report without pages, which is answered by a message.
    items->SQL().clear();
    items->SQL() << "SELECT * FROM ITEM WHERE QTY > 100";
    items->Close();
    items->Open();
    runTime->Preview(true); // no page: no window (a shown one would hang the test)
    EXPECT_EQ(dialogs.texts(), QStringList({"没有数据记录"}));
}

// Text layout that fails, to stand for any error while the pages are built.
class FailingMeasurer : public FixedMeasurer {
public:
    int textHeight(const QString&, const printing::LogFont&, int) const override
    {
        throw std::runtime_error("measuring failed");
    }
};

TEST_F(PrintTest, AnErrorWhileBuildingIsReportedAndUnbinds)
{
    addRecords(3);
    load(makeTemplate(listTemplate()));
    // Created after the template is made and loaded, so those steps still measure normally and the
    // error falls into the building of pages.
    FailingMeasurer failing;
    runTime->Preview(true);
    EXPECT_FALSE(runTime->Print(true));
    // One message for Preview and one for Print: the error is caught in both and does not reach
    // the caller.
    EXPECT_EQ(dialogs.texts(), QStringList({"形成报表时发生错误，请检查各项参数与模板设置等是否正确",
                                            "形成报表时发生错误，请检查各项参数与模板设置等是否正确"}));
    EXPECT_EQ(dialogs.calls()[0].caption, "提示信息");
    // The clean-up has to happen on the error path too: data sets unbound, and the notice shown
    // during the work hidden again.
    EXPECT_TRUE(runTime->DataSets().empty());
    EXPECT_FALSE(runTime->ProcessingNotice()->isVisible());
}

TEST_F(PrintTest, PaperCodesMapThroughQtPageSizesAndReachThePrinter)
{
    const struct {
        printing::DevMode mode;
        QPageSize::PageSizeId id;
        QSizeF mm;
    } cases[] = {
        {{9, 1, 0, 0}, QPageSize::A4, {210, 297}},
        {{11, 2, 0, 0}, QPageSize::A5, {148, 210}},
        {{8, 0, 0, 0}, QPageSize::A3, {297, 420}},
        {{256, 1, 1500, 1000}, QPageSize::Custom, {100, 150}},
    };
    for (const auto& c : cases) {
        const QPageSize size = printing::pageSizeOf(c.mode);
        EXPECT_EQ(size.id(), c.id) << c.mode.PaperSize;
        // Compared in whole millimetres, since converting between units leaves small fractions.
        EXPECT_EQ(size.size(QPageSize::Millimeter).toSize(), c.mm.toSize()) << c.mode.PaperSize;
    }
    EXPECT_FALSE(printing::pageSizeOf({0, 0, 0, 0}).isValid()); // the printer's own paper
    // Code 256 takes its size from the two lengths, so without them there is no paper to name.
    EXPECT_FALSE(printing::pageSizeOf({256, 1, 0, 0}).isValid());

    // A template on A5 landscape prints on A5 landscape, and the printer keeps that paper.
    addRecords(2);
    // The bytes returned are not used: the call fills the grid, whose paper is then changed and
    // saved by the line that loads it.
    makeTemplate(listTemplate());
    grid->PaperSize = 11;
    grid->Orientation = 2;
    load(save());
    ASSERT_TRUE(runTime->Print(true));
    // 210 mm are 595 points and 148 mm are 420, so the long side lies across.
    EXPECT_TRUE(pdfPageSize().startsWith("595 x 420")) << pdfPageSize().toStdString();
    const printing::DevMode kept = printing::devModeOf(printing::currentPrinter());
    EXPECT_EQ(kept.PaperSize, 11);
    EXPECT_EQ(kept.Orientation, 2);
    // Length and width describe the upright sheet even when it is printed landscape: 2100 stays
    // the length, and the orientation alone carries the turn.
    EXPECT_EQ(kept.PaperLength, 2100);
    EXPECT_EQ(kept.PaperWidth, 1480);
}

TEST_F(PrintTest, MarginDialogShowsTheTemplateMarginsAndCustomPaperReachesThePrinter)
{
    grid->SetMargin(20, 20, 10, 15);
    test::whenShown<TMarginkForm>([](TMarginkForm* form) {
        EXPECT_EQ(form->windowTitle(), "报表属性设置");
        EXPECT_EQ(form->Controls.LeftMargin->value(), 20);
        EXPECT_EQ(form->Controls.TopMargin->value(), 20);
        EXPECT_EQ(form->Controls.RightMargin->value(), 10);
        EXPECT_EQ(form->Controls.BottomMargin->value(), 15);
        form->Controls.BitBtn1->click();
    });
    EXPECT_EQ(TMarginkForm::Execute(grid.get(), nullptr), 1);
    // The rectangle is just a carrier for four margins: its first corner holds left and top, its
    // second right and bottom. Its width and height mean nothing.
    EXPECT_EQ(grid->GetMargin(), QRect(QPoint(20, 20), QPoint(10, 15)));

    // A custom size, 210 x 297, then reopened.
    const auto customSize = [](const QString& width, const QString& height, bool escape) {
        // Each handler is registered before the click that opens its window: the margin dialog
        // opens the choice of paper, whose first entry opens the custom size. The inner handler
        // waits until the window before it has made way.
        whenOpen<TSelectItemQueryForm>([=](TSelectItemQueryForm* choice) {
            choice->RadioGroup->SetItemIndex(0);
            whenOpen<TSetPrintPaperForm>([=](TSetPrintPaperForm* paper) {
                EXPECT_EQ(paper->windowTitle(), "自定义纸张大小设置窗口");
                if (escape) {
                    // On reopening, the fields must show the size accepted before, in millimetres.
                    EXPECT_EQ(paper->ZWEdit1->text(), "210");
                    EXPECT_EQ(paper->ZWEdit2->text(), "297");
                    QTest::keyClick(paper, Qt::Key_Escape);
                    return;
                }
                paper->ZWEdit1->setText(width);
                paper->ZWEdit2->setText(height);
                paper->Button_ok->click();
            });
            choice->Button_ok->click();
        });
    };
    int fits = 0;
    test::whenShown<TMarginkForm>([&](TMarginkForm* form) {
        customSize("210", "297", false);
        form->Controls.SpeedButton2->click();
        // The page is resized as soon as the paper is accepted, while the margin dialog is still
        // open.
        EXPECT_EQ(grid->PageWidth, 758);
        EXPECT_EQ(grid->PageHeight, 1037);
        customSize({}, {}, true); // reopened at 210 / 297; Esc changes nothing
        form->Controls.SpeedButton2->click();
        form->Controls.BitBtn1->click();
    });
    EXPECT_EQ(TMarginkForm::Execute(grid.get(), nullptr, [&] { ++fits; }), 1);
    // The callback ran once although the paper window was opened twice; leaving it with Esc does
    // not count as a new fit.
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(grid->PaperSize, 256);
    EXPECT_EQ(grid->Orientation, 1);
    // Typed in millimetres, stored in tenths: 297 becomes 2970.
    EXPECT_EQ(grid->PaperLength, 2970);
    EXPECT_EQ(grid->PaperWidth, 2100);
    EXPECT_EQ(grid->PageWidth, 758);

    // 100 x 150 mm: the printer gets that size.
    test::whenShown<TMarginkForm>([&](TMarginkForm* form) {
        customSize("100", "150", false);
        form->Controls.SpeedButton2->click();
        form->Controls.BitBtn1->click();
    });
    TMarginkForm::Execute(grid.get(), nullptr);
    EXPECT_EQ(grid->PaperLength, 1500);
    grid->NewTable(2, 2);
    grid->line(0)->cell(0)->SetCellText("页");
    load(save());
    ASSERT_TRUE(runTime->Print(true));
    EXPECT_TRUE(pdfPageSize().startsWith("283 x 425")) << pdfPageSize().toStdString(); // 100 x 150 mm
    EXPECT_TRUE(dialogs.calls().empty());
}

// What a template cannot hold is refused at the dialogs, with a message, and never reaches
// the grid; the largest values they let through are saved and read back.
TEST_F(PrintTest, MarginAndPaperDialogsRefuseWhatATemplateCannotHold)
{
    const int most = printing::MaxPageMm;
    grid->SetMargin(20, 20, 10, 15);
    test::whenShown<TMarginkForm>([&](TMarginkForm* form) {
        // The spin box accepts a value outside the range, so the refusal comes from the confirming
        // button, which has to keep the dialog open.
        form->Controls.TopMargin->setValue(-1);
        form->Controls.BitBtn1->click();
        EXPECT_TRUE(form->isVisible());
        // 0 is the lowest margin allowed. Putting it right lets the next confirmation fail on the
        // right margin alone, so each refusal yields one message.
        form->Controls.TopMargin->setValue(0);
        form->Controls.RightMargin->setValue(most + 1);
        form->Controls.BitBtn1->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(grid->GetMargin(), QRect(QPoint(20, 20), QPoint(10, 15)));
        whenOpen<TSelectItemQueryForm>([&](TSelectItemQueryForm* choice) {
            choice->RadioGroup->SetItemIndex(0);
            whenOpen<TSetPrintPaperForm>([&](TSetPrintPaperForm* paper) {
                // The first pair fails on its width; the second has a width that passes, so the
                // message has to be about the height.
                for (const auto& [width, height] : {std::pair{"30000", "100"}, {"100", "-3"}}) {
                    paper->ZWEdit1->setText(width);
                    paper->ZWEdit2->setText(height);
                    paper->Button_ok->click();
                    EXPECT_TRUE(paper->isVisible()) << width << height;
                }
                paper->ZWEdit1->setText(QString::number(most));
                paper->ZWEdit2->setText("150");
                paper->Button_ok->click();
            });
            choice->Button_ok->click();
        });
        form->Controls.SpeedButton2->click();
        // The upper limit itself is accepted, as the margin here and as the paper width above.
        form->Controls.RightMargin->setValue(most);
        form->Controls.BitBtn1->click();
    });
    EXPECT_EQ(TMarginkForm::Execute(grid.get(), nullptr), 1);
    const QString range = QStringLiteral("必须在0到%1毫米之间").arg(most);
    // Four refusals, four messages, in the order they were provoked; the accepted values added
    // none.
    EXPECT_EQ(dialogs.texts(), QStringList({"上边距" + range, "右边距" + range, "纸张宽度" + range, "纸张高度" + range}));
    // Saving and reading back shows that the largest values fit the template's fields. The
    // qualified call picks the load of the base fixture, whose outcome is read from the grid.
    ASSERT_TRUE(PrintingTest::load(save()));
    EXPECT_EQ(grid->GetMargin(), QRect(QPoint(20, 0), QPoint(most, 15)));
    // The width typed in millimetres is held in tenths.
    EXPECT_EQ(grid->PaperWidth, most * 10);
}

TEST_F(PrintTest, CancellingTheMarginDialogPutsThePaperBackWhenTheTemplateHadOne)
{
    const auto customThenEscape = [](bool refuseFirst) {
        test::whenShown<TMarginkForm>([refuseFirst](TMarginkForm* form) {
            // Both inner handlers are in place before the paper button is clicked, since that
            // click does not return until the paper windows are closed.
            whenOpen<TSelectItemQueryForm>([refuseFirst](TSelectItemQueryForm* choice) {
                choice->RadioGroup->SetItemIndex(0);
                whenOpen<TSetPrintPaperForm>([refuseFirst](TSetPrintPaperForm* paper) {
                    paper->ZWEdit1->setText("100");
                    paper->ZWEdit2->clear();
                    if (refuseFirst)
                        paper->Button_ok->click(); // refused: no height
                    paper->ZWEdit2->setText("100");
                    paper->Button_ok->click();
                });
                choice->Button_ok->click();
            });
            form->Controls.SpeedButton2->click();
            // Left through Esc, so the impossible margin is neither checked nor taken over: no
            // message comes and the grid keeps 20.
            form->Controls.LeftMargin->setValue(-5);
            QTest::keyClick(form, Qt::Key_Escape);
        });
    };
    // Deliberately not the pixel size that belongs to 210 x 297 mm, which is 758 x 1037. Getting
    // 700 x 900 back shows that the old page size was restored, not worked out again from the
    // paper.
    grid->SetPageSize(700, 900);
    grid->PaperSize = 9;
    grid->PaperLength = 2970;
    grid->PaperWidth = 2100;
    customThenEscape(true);
    // 2 is the answer for a cancelled dialog, 1 for a confirmed one.
    EXPECT_EQ(TMarginkForm::Execute(grid.get(), nullptr), 2);
    EXPECT_EQ(grid->PageWidth, 700);
    EXPECT_EQ(grid->PageHeight, 900);
    EXPECT_EQ(grid->PaperSize, 9);
    EXPECT_EQ(grid->LeftMarginMm, 20);
    EXPECT_EQ(dialogs.texts(), QStringList({"必须输入纸张高度"}));
    // Without paper settings there is nothing to go back to: the custom size stays.
    grid->PaperSize = grid->PaperLength = grid->PaperWidth = 0;
    customThenEscape(false);
    EXPECT_EQ(TMarginkForm::Execute(grid.get(), nullptr), 2);
    // 100 mm are 361 pixels: the custom page is still in the grid after cancelling.
    EXPECT_EQ(grid->PageWidth, 361);
    EXPECT_EQ(grid->PaperSize, 256);
}

TEST_F(PrintTest, PageSetupOfThePreviewRewritesTheTemplateOnlyWhenChanged)
{
    const QByteArray bytes = loadListTemplateFile();
    const QString file = folder.filePath("t.ept");
    runTime->SaveTemplateChanges = true;
    // paper: 0 not asked for, 1 the printer set-up cancelled, 2 confirmed.
    const auto setUp = [this](int leftMargin, int paper) {
        test::whenShown<TPreviewForm>([=, this](TPreviewForm* preview) {
            whenOpen<TMarginForm>([=, this](TMarginForm* form) {
                // The dialog has to open with the margin in force, including one set by an earlier
                // round of this function.
                EXPECT_EQ(form->Controls.LeftMargin->value(), runTime->Header.leftMm);
                if (paper) {
                    // The answer is queued before the click, because the printer dialog is asked
                    // for during it.
                    dialogs.answerPrinter(paper == 2);
                    form->Controls.SpeedButton2->click();
                }
                form->Controls.LeftMargin->setValue(leftMargin);
                form->Controls.BitBtn1->click();
            });
            preview->SpeedButton1->click();
            // The pages are built again after the set-up, and the status has to show them.
            EXPECT_EQ(preview->StatusPanel->text(), "第1／1页");
            preview->close();
        });
        runTime->Preview(true);
    };
    // 20 is the margin the template already has, so confirming it changes nothing.
    setUp(20, 1); // nothing changed (the paper dialog cancelled): the file stays
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), bytes);
    in.close();
    setUp(25, 0);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_NE(in.readAll(), bytes);
    in.close();
    EXPECT_EQ(runTime->Header.leftMm, 25);
    EXPECT_EQ(runTime->Header.pageHeight, 375); // the template's own page size stays
    // Stands for what the user picks in the printer dialog: when it is confirmed, the template
    // takes the paper the printer has at that moment.
    printing::currentPrinter().setPageSize(QPageSize(QPageSize::A5));
    printing::currentPrinter().setPageOrientation(QPageLayout::Portrait);
    setUp(25, 2); // a paper chosen: its code in the trailer, its page size
    // Portrait A5 comes back as code 11, a length of 2100 tenths of a millimetre, and a page of
    // 534 x 733 pixels in place of the 375 high one.
    EXPECT_EQ(runTime->Trailer.paperSize, 11);
    EXPECT_EQ(runTime->Trailer.paperLength, 2100);
    EXPECT_EQ(runTime->Header.pageWidth, 534);
    EXPECT_EQ(runTime->Header.pageHeight, 733);

    // A template from a stream has its page set up in memory.
    runTime->SetReportFile({});
    // The buffer works on this array without owning it, so the array is declared first and
    // outlives it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(runTime->LoadFromStream(buffer, 0));
    test::whenShown<TPreviewForm>([](TPreviewForm* preview) {
        whenOpen<TMarginForm>([](TMarginForm* form) {
            form->Controls.TopMargin->setValue(30);
            form->Controls.BitBtn1->click();
        });
        preview->SpeedButton1->click();
        preview->close();
    });
    runTime->Preview(true);
    EXPECT_EQ(runTime->Header.topMm, 30);
}

// A user without the right to change templates sets the page up for this print only; what the
// template cannot hold is refused here too.
TEST_F(PrintTest, WithoutTheRightThePreviewsPageSetUpLeavesTheSharedTemplateAlone)
{
    // SaveTemplateChanges is not set here, unlike in the test before; that is the difference under
    // test.
    const QByteArray bytes = loadListTemplateFile();
    const QString file = folder.filePath("t.ept");
    test::whenShown<TPreviewForm>([](TPreviewForm* preview) {
        whenOpen<TMarginForm>([](TMarginForm* form) {
            form->Controls.LeftMargin->setValue(-1);
            form->Controls.BitBtn1->click();
            // A refused margin leaves the dialog open, so the same window can be corrected and
            // confirmed.
            EXPECT_TRUE(form->isVisible());
            form->Controls.LeftMargin->setValue(25);
            form->Controls.BitBtn1->click();
        });
        preview->SpeedButton1->click();
        preview->close();
    });
    runTime->Preview(true);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("左边距必须在0到%1毫米之间").arg(printing::MaxPageMm)});
    // The new margin is in force for the loaded template, while the bytes on disk stay the same.
    EXPECT_EQ(runTime->Header.leftMm, 25);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), bytes);
}

// Without a printer the pages go to a PDF file the user names: the save dialog proposes the
// report's title in a folder that exists, never the name of a file that is there already.
TEST_F(PrintTest, WithoutAPrinterThePdfFileIsAskedForUnderTheReportsTitle)
{
    if (printing::SystemPrinterInstalled())
        GTEST_SKIP() << "the pages would go to the system's printer";
    // Takes back the name given in SetUp, which would answer the question before it is asked.
    printing::setPdfOutputFileName({});
    QTemporaryDir home;
    // Remembers a variable on creation and puts it back at the end of the scope, also when an
    // ASSERT leaves the test early. name has to stay the first member, since kept is read through
    // it. A variable that was not set is unset again.
    struct Environment {
        const char* name;
        QByteArray kept = qgetenv(name);
        ~Environment()
        {
            if (kept.isNull())
                qunsetenv(name);
            else
                qputenv(name, kept);
        }
    } homeVariable{"HOME"}, configVariable{"XDG_CONFIG_HOME"};
    // Both are redirected because the documents folder is looked up through them; otherwise the
    // user's real folders would decide the proposal. The old values were read when the two objects
    // were created.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    addRecords(3);
    load(makeTemplate(listTemplate()));
    runTime->ReportTitle = "学生名单";

    dialogs.answerPath({}); // no Documents folder: the home folder; cancelled
    EXPECT_FALSE(runTime->Print(true));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.last().caption, "打印到PDF文件");
    // The title becomes the file name, with the ending added.
    EXPECT_EQ(dialogs.last().text, home.filePath("学生名单.pdf"));
    // A cancelled dialog leaves no file behind, not even an empty one.
    EXPECT_TRUE(QDir(home.path()).entryList({"*.pdf"}).isEmpty());

    // From here on the documents folder exists and is preferred to the home folder.
    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    QFile earlier(home.filePath("Documents/学生名单.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // The plain name is taken by the file just written, so the proposal gets a number before its
    // ending.
    const QString proposed = home.filePath("Documents/学生名单(2).pdf");
    dialogs.answerPath(proposed);
    EXPECT_TRUE(runTime->Print(true));
    EXPECT_EQ(dialogs.last().text, proposed);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The content, not just the presence, shows that the earlier file was left alone.
    EXPECT_EQ(earlier.readAll(), "earlier");
    QFile written(proposed);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    // One question for each of the two prints.
    EXPECT_EQ(dialogs.calls().size(), 2u);
}

// The print dialog of the preview names the PDF file: it proposes the report's title, and the
// name left there is the one written, with no second file dialog.
TEST_F(PrintTest, ThePrintDialogsPdfFileIsTheOneWrittenAndNamedAfterTheReport)
{
    if (printing::SystemPrinterInstalled())
        GTEST_SKIP() << "the pages would go to the system's printer";
    printing::setPdfOutputFileName({});
    QTemporaryDir home;
    // Read before it is replaced, so that it can be put back once the printing is over.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    addRecords(3);
    load(makeTemplate(listTemplate()));
    runTime->ReportTitle = "学生名单";
    QString proposed;
    const QString typed = home.filePath("另存.pdf");
    // Runs while the dialog is open: it first notes the name the program put there, then
    // overwrites it as a user typing another would.
    dialogs.onCall = [&](const ScriptedDialogs::Call&) {
        proposed = printing::currentPrinter().outputFileName();
        printing::currentPrinter().setOutputFileName(typed);
    };
    dialogs.answerPrinter(true);
    // With false the printer dialog is shown first; with true, as in the test before, printing
    // starts without it.
    EXPECT_TRUE(runTime->Print(false));
    // The hook refers to local variables and the dialogs belong to the fixture, which outlives
    // them, so it is removed here.
    dialogs.onCall = nullptr;
    qputenv("HOME", previousHome);
    ASSERT_EQ(dialogs.calls().size(), 1u) << "asked once";
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Printer);
    EXPECT_EQ(proposed, home.filePath("学生名单.pdf"));
    QFile written(typed);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    // The proposed name is a suggestion and no file may be made under it once another was chosen.
    EXPECT_FALSE(QFile::exists(proposed));
}

} // namespace
