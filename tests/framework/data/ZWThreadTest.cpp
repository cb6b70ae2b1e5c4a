// The progress component and its window.
#include <QApplication>
#include <QMessageBox>
#include <QWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "support/WhenShown.h"

namespace {

// Drives the progress component through its cycle: settings, Start, position updates and polls by
// the work, then Stop. Start creates the window that Form returns, and after Stop that pointer is
// null, so a form kept from before must not be used. Bar and maximum settings made earlier are
// applied when the window appears, whereas a position is not kept. One progress window can be up
// at a time, whichever object asked for it, so each test ends with Stop to leave the next one free
// to start.
TEST(ZWThreadTest, MaximumBeforeAndAfterStart)
{
    TZWThread progress;
    progress.SetProgressBar1(true);
    progress.SetMax(40);
    progress.SetPosition(7); // no window yet: ignored
    ASSERT_TRUE(progress.Start());
    TThreadForm* form = progress.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ProgressBar1->maximum(), 40);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    progress.SetPosition(12);
    EXPECT_EQ(form->ProgressBar1->value(), 12);
    // A new maximum on a visible bar also puts it back to zero: the 12 set above is gone. Work
    // with several phases must set the maximum before the first position of a phase.
    progress.SetMax(90);
    EXPECT_EQ(form->ProgressBar1->maximum(), 90);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    progress.Stop();
    // The repeated Stop finds no window and must do no harm.
    progress.Stop();
    EXPECT_FALSE(progress.Active());
    EXPECT_EQ(progress.Form(), nullptr);
}

TEST(ZWThreadTest, TheWorkSeesTheStopFlagAndANewStartClearsIt)
{
    TZWThread progress;
    progress.CanStop = true;
    progress.Caption = "正在统计......";
    ASSERT_TRUE(progress.Start());
    EXPECT_EQ(progress.Form()->windowTitle(), "正在统计......");
    EXPECT_TRUE(progress.Form()->isModal());
    int steps = 0;
    for (; steps < 100; ++steps) {
        // The click lands before the poll of the same pass, so the loop breaks with steps still at
        // 3. The limit of 100 only ends the loop if the flag is never seen.
        if (steps == 3)
            QTest::mouseClick(progress.Form()->button_close, Qt::LeftButton);
        if (progress.StopRequested())
            break;
    }
    EXPECT_EQ(steps, 3);
    progress.Stop();
    // Stop already clears the request, so work that wants to know whether it was cancelled must
    // ask before calling Stop.
    EXPECT_FALSE(progress.StopRequested());
    ASSERT_TRUE(progress.Start());
    EXPECT_FALSE(progress.StopRequested());
    progress.Stop();
}

TEST(ZWThreadTest, HeightShowsOrHidesTheStopButton)
{
    // CanStop is set before Start, so each pass uses a new component. Without the stop button the
    // window is 36 pixels lower, 158 instead of 194.
    for (const bool canStop : {true, false}) {
        TZWThread progress;
        progress.CanStop = canStop;
        ASSERT_TRUE(progress.Start());
        EXPECT_EQ(progress.Form()->height(), canStop ? 194 : 158);
        EXPECT_EQ(progress.Form()->button_close->isVisible(), canStop);
        progress.Stop();
    }
}

TEST(ZWThreadTest, BarPropertiesReadTheWindow)
{
    TZWThread progress;
    progress.SetProgressBar2(true);
    // The getter reports what the window shows, not what was asked for: the setting is remembered
    // but reads false until Start.
    EXPECT_FALSE(progress.ProgressBar2()); // no window
    ASSERT_TRUE(progress.Start());
    EXPECT_FALSE(progress.ProgressBar1());
    EXPECT_TRUE(progress.ProgressBar2());
    EXPECT_FALSE(progress.ProgressBar3());
    progress.SetProgressBar3(true);
    EXPECT_TRUE(progress.ProgressBar3());
    EXPECT_TRUE(progress.Form()->ProgressBar3->isVisible());
    progress.Stop();
    EXPECT_FALSE(progress.ProgressBar3());
    ASSERT_TRUE(progress.Start());
    EXPECT_TRUE(progress.ProgressBar3()); // remembered for the next start
    progress.Stop();
}

TEST(ZWThreadTest, OtherWindowsTakeNoInputWhileShown)
{
    QWidget window;
    auto* start = new QPushButton("统计", &window);
    start->resize(80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int starts = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    TZWThread progress;
    progress.CanStop = true;
    ASSERT_TRUE(progress.Start());
    // A click as the window system delivers it, which the modal window blocks.
    const auto clickStart = [&] {
        // The button is a direct child of the window, so its geometry is already in the window
        // coordinates that a click on the window handle needs.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        QApplication::processEvents();
    };
    clickStart();
    // The result is dropped; a poll by the work must not let the blocked click through afterwards.
    progress.StopRequested();
    EXPECT_EQ(starts, 0);
    QTest::mouseClick(progress.Form()->button_close, Qt::LeftButton);
    EXPECT_TRUE(progress.StopRequested());
    progress.Stop();
    // The same click now counts, which shows that the modal window had held it back and not a
    // wrong position.
    clickStart();
    EXPECT_EQ(starts, 1);
}

// A message of the work stands in front of its progress window, owned by it, whatever window
// asked for it, and goes on its first press as the window system delivers it; the progress
// window stays beneath.
TEST(ZWThreadTest, AMessageDuringTheWorkStandsInFrontOfTheProgressWindow)
{
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TZWThread progress;
    progress.Caption = "正在恢复数据.....";
    ASSERT_TRUE(progress.Start());
    TThreadForm* form = progress.Form();
    QStringList shown;
    // The checks run while a box is open, and the click on OK at the end lets the call that opened
    // it return. They would be skipped silently if no box appeared, so the texts gathered in shown
    // are compared afterwards.
    test::EveryShown<QMessageBox> boxes([&](QMessageBox* box) {
        shown << box->text();
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        EXPECT_EQ(box->parentWidget(), form);
        EXPECT_EQ(box->windowHandle()->transientParent(), form->windowHandle());
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(form->isVisible());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
    });
    // As a window manager that leaves the focus where it was does.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    ShowErrorBox("不能读备份的文件");
    ShowWarningBoxFor(&window, "数据备份失败");
    EXPECT_EQ(shown, QStringList({"不能读备份的文件", "数据备份失败"}));
    EXPECT_TRUE(form->isVisible());
    progress.Stop();
}

TEST(ZWThreadTest, NestedStartIsRefused)
{
    TZWThread outer, inner;
    ASSERT_TRUE(outer.Start());
    TThreadForm* first = outer.Form();
    // A second Start on the running object is refused too and must keep the existing window.
    EXPECT_FALSE(outer.Start());
    EXPECT_EQ(outer.Form(), first);
    EXPECT_FALSE(inner.Start());
    EXPECT_FALSE(inner.Active());
    EXPECT_EQ(inner.Form(), nullptr);
    EXPECT_FALSE(inner.StopRequested());
    outer.Stop();
    // Qt keeps override cursors on a stack. One pushed by a refused Start would remain after the
    // single Stop, so the stack must be empty here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(inner.Start());
    inner.Stop();
}

} // namespace
