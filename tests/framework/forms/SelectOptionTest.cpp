// The option windows through the option routines.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Drives the modal option windows from inside. A test first registers what to do when the window
// appears, then calls an option routine, which blocks until that action closes the window. The
// fields keep what the window looked like on opening, and the routine's result is compared with
// the choice made.
class SelectOptionTest : public ::testing::Test {
protected:
    // Notes the window's state when shown, then presses the key or clicks OK (key 0).
    template <typename Window>
    void whenWindow(int key, int choose = -1)
    {
        // The key and the choice are captured by value because the callback runs later, inside the
        // routine's modal loop.
        test::whenShown<Window>([this, key, choose](Window* window) {
            title = window->windowTitle();
            count = window->RadioGroup->Count();
            // Read before a choice is made, so it is the preselection of the routine and not that
            // of the test.
            opened = window->RadioGroup->ItemIndex();
            height = window->RadioGroup->height();
            if (choose >= 0)
                window->RadioGroup->SetItemIndex(choose);
            if (key)
                QTest::keyClick(window, Qt::Key(key));
            else
                QTest::mouseClick(window->Button_ok, Qt::LeftButton);
        });
    }

    ScriptedDialogs dialogs;
    QString title;
    // opened starts at -2 because -1 already means that no item is selected.
    int count = 0, opened = -2, height = 0;
};

TEST_F(SelectOptionTest, PreselectionClampsAndTheResultIsOneBased)
{
    const struct {
        int index;
        int opened;
    } indexCases[] = {{0, 0}, {1, 1}, {5, 1}, {-2, 0}};
    // The index counts from 0 and the result from 1: index 1 opens item 1 and returns 2, 5 is held
    // to the last item, and -2 to the first.
    for (const auto& c : indexCases) {
        whenWindow<TSelectItemQueryForm>(0);
        EXPECT_EQ(SelectOption2Index(c.index, "升序", "降序", "排序选择"), c.opened + 1) << c.index;
        EXPECT_EQ(opened, c.opened) << c.index;
        EXPECT_EQ(title, "排序选择");
        EXPECT_EQ(height, 89);
    }
    const struct {
        int number;
        int opened;
    } numberCases[] = {{1, 0}, {2, 1}, {9, 1}, {0, 0}};
    // The number counts from 1 like the result: 2 opens item 1 and returns 2, 9 is held to the
    // last item, and 0 to the first.
    for (const auto& c : numberCases) {
        whenWindow<TSelectItemForm>(0);
        EXPECT_EQ(SelectOption2Default(c.number, "小学", "中学", "学校类型"), c.opened + 1) << c.number;
        EXPECT_EQ(opened, c.opened) << c.number;
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(SelectOptionTest, CountsHeightsAndClosing)
{
    // Item 2 counted from zero is the third option, so the routine returns 3.
    whenWindow<TSelectItemQueryForm>(0, 2);
    EXPECT_EQ(SelectOption3("一", "二", "三", "选"), 3);
    EXPECT_EQ(height, 113);
    whenWindow<TSelectItemQueryForm>(0, 4);
    EXPECT_EQ(SelectOption5("一", "二", "三", "四", "五", "选"), 5);
    EXPECT_EQ(count, 5);
    EXPECT_GE(height, 129) << "five rows get at least the height of four, more when their text needs it";
    whenWindow<TSelectItemQueryForm>(Qt::Key_Escape);
    // Zero means cancelled; it cannot be mistaken for a choice because those start at 1.
    EXPECT_EQ(SelectOption2("打印", "预览", "打印选择"), 0);
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) { window->Button_Close->click(); });
    EXPECT_EQ(SelectOption2("打印", "预览", "打印选择"), 0);
}

TEST_F(SelectOptionTest, FourOptionsCannotBeCancelled)
{
    // Escape here accepts the current choice instead of cancelling: item 3 is selected first, so
    // the result is 4.
    whenWindow<TSelectItemForm>(Qt::Key_Escape, 3);
    EXPECT_EQ(SelectOption4("一", "二", "三", "四", "选"), 4);
    EXPECT_EQ(height, 129);
    EXPECT_EQ(opened, 0);
}

TEST_F(SelectOptionTest, NoChoiceIsRefused)
{
    TSelectItemForm window;
    window.RadioGroup->AddItem("一");
    window.RadioGroup->AddItem("二");
    test::whenShown<TSelectItemForm>([this](TSelectItemForm* shown) {
        shown->RadioGroup->SetItemIndex(-1);
        QTest::mouseClick(shown->Button_ok, Qt::LeftButton);
        // OK without a selection shows the message and keeps the window open, so the same window
        // can go on to a valid choice.
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个选项"});
        shown->RadioGroup->SetItemIndex(1);
        // With item 1 selected, Escape acts like OK: exec() reports Accepted and ChosenItem is 2,
        // counted from 1.
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(window.ChosenItem, 2);
}

} // namespace
