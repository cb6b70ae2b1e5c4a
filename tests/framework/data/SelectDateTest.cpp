// The date picker window and the two routines that show it.
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

#include "framework/data/SelectDateUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Locale.h"

namespace {

// Checks the date picker first as a form that is never shown, then through PickDate and
// PickMonthDayCondition, which show it modally. Those routines return only after the picker
// closes, so an action is queued with whenShown before the call. It runs inside the routine's
// event loop, works the picker by key or click and must leave it closed. What the action sees is
// stored in locals of the test and compared once the routine has returned.
TEST(DateFormTest, WindowAndControlsAreAsDesigned)
{
    TDateForm form;
    EXPECT_EQ(form.windowTitle(), "日期选择窗口");
    EXPECT_EQ(form.size(), QSize(315, 197));
    for (const char* name : {"TitleLabel", "SpeedButton1", "SpeedButton2", "PrevMonthBtn", "NextMonthBtn", "Calendar",
                             "button_ok", "button_close"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(form.Calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(form.button_ok->text(), "确定[F3]");
    EXPECT_EQ(form.button_close->text(), "关闭[F4]");
    EXPECT_TRUE(form.button_ok->isDefault());
}

TEST(DateFormTest, TitleFollowsTheCalendarThroughTheStepButtons)
{
    TDateForm form;
    form.SetDate(QDate(2024, 2, 29));
    EXPECT_EQ(form.TitleLabel->text(), "2024-02-29");
    struct Step {
        // Names the button by member, so that the table needs no particular form.
        QToolButton* TDateForm::*button;
        const char* expected;
    };
    // Each step starts from the date the one before left. A year after 2024-02-29 is cut to
    // 2025-02-28, and the way back gives 2024-02-28, because the lost 29th is not remembered.
    const Step steps[] = {
        {&TDateForm::SpeedButton2, "2025-02-28"},
        {&TDateForm::SpeedButton1, "2024-02-28"},
        {&TDateForm::NextMonthBtn, "2024-03-28"},
        {&TDateForm::PrevMonthBtn, "2024-02-28"},
        {&TDateForm::PrevMonthBtn, "2024-01-28"},
    };
    for (const Step& step : steps) {
        (form.*step.button)->click();
        EXPECT_EQ(form.TitleLabel->text(), step.expected);
        EXPECT_EQ(ui::dateText(form.Date()), step.expected);
    }
    // A day chosen in the calendar itself must reach the title too, without any step button.
    form.Calendar->setSelectedDate(QDate(2023, 12, 31));
    EXPECT_EQ(form.TitleLabel->text(), "2023-12-31");
}

// Acts on the picker once it is shown modally; a picker that cannot be found is closed so
// that the test fails instead of hanging.
void whenShown(std::function<void(TDateForm*)> act)
{
    // A zero timer fires only when an event loop runs, which here is the loop inside the modal
    // call made next. The action itself is copied, but whatever it captures by reference must live
    // until then.
    QTimer::singleShot(0, [act] {
        TDateForm* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TDateForm*>(widget); form && form->isVisible())
                shown = form;
        ASSERT_NE(shown, nullptr);
        act(shown);
        // A failed ASSERT inside the action leaves only the action, so the picker may still be
        // open here. Without the reject the modal call would not return.
        if (shown->isVisible()) {
            ADD_FAILURE() << "the picker stayed open";
            shown->reject();
        }
    });
}

// The key goes to the calendar and not to the form, so the shortcut has to work from the control
// inside.
void pressF3(TDateForm* form) { QTest::keyClick(form->Calendar, Qt::Key_F3); }
void pressF4(TDateForm* form) { QTest::keyClick(form->Calendar, Qt::Key_F4); }
void clickOk(TDateForm* form) { QTest::mouseClick(form->button_ok, Qt::LeftButton); }

// Double-clicks a day of the shown month; days 15 to 22 appear only once on a page.
void doubleClickDay(TDateForm* form, int day)
{
    auto* view = form->Calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    // Row 0 of Qt's calendar model holds the weekday names, so the days start in row 1.
    for (int row = 1; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toInt() == day) {
                // A real double click begins with a click, which selects the day.
                const QPoint at = view->visualRect(index).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        }
    ADD_FAILURE() << "day " << day << " not found";
}

// A month that needs six rows shows its last week whole, above the buttons, and a double
// click there chooses that day.
TEST(DateFormTest, TheSixthWeekOfAMonthIsShownAndCanBeChosen)
{
    // The faces the program substitutes for the windows' own, with their taller lines.
    ui::Application::substituteFonts();
    bool whole = false;
    whenShown([&](TDateForm* form) {
        auto* view = form->Calendar->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        // The month's 31st, in the last row (the first row holds July's).
        const QAbstractItemModel* model = view->model();
        QModelIndex last;
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->data(model->index(model->rowCount() - 1, column)).toInt() == 31)
                last = model->index(model->rowCount() - 1, column);
        ASSERT_TRUE(last.isValid());
        const QRect cell = view->visualRect(last);
        // The cell is measured in the view's coordinates and the button in the form's, so the cell
        // is mapped before the two are compared.
        const QRect onForm(view->viewport()->mapTo(form, cell.topLeft()), cell.size());
        // Measured before the clicks below, since the double click closes the picker. The cell
        // must lie inside the view, be at least one text line high and end above the OK button.
        whole = view->viewport()->rect().contains(cell) && cell.height() >= view->fontMetrics().height()
                && onForm.bottom() < form->button_ok->y();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    });
    // August 2026 begins on a Saturday and weeks start on Sunday, so the 1st stands alone at the
    // end of the first week and the 30th and 31st fall into a sixth.
    EXPECT_EQ(PickDate("2026-08-03", ""), "2026-08-31");
    EXPECT_TRUE(whole);
}

TEST(DateFormTest, PickDateStartsOnTheGivenDateAndAnswersTheChosenOne)
{
    const QString today = ui::dateText(QDate::currentDate());
    struct Case {
        const char* name;
        const char* dateText;
        const char* defaultText;
        std::function<void(TDateForm*)> act;
        // The title before the action, which tells where the picker started apart from what was
        // chosen.
        QString shownFirst;
        QString expected;
    };
    // Only an empty text takes the default: "abc" opens on today although a default is given. A
    // cancelled pick answers an empty text, not the date it started with.
    const Case cases[] = {
        {"time part is cut", "2024-05-06 12:30", "", pressF3, "2024-05-06", "2024-05-06"},
        {"short hour", "2024-05-06 2:30", "", pressF3, "2024-05-06", "2024-05-06"},
        {"empty text takes the default", "", "2023-01-02", clickOk, "2023-01-02", "2023-01-02"},
        {"not a date stays on today", "abc", "2023-01-02", clickOk, today, today},
        {"F4 cancels", "2024-05-06", "", pressF4, "2024-05-06", ""},
        {"escape cancels", "2024-05-06", "", [](TDateForm* f) { QTest::keyClick(f->Calendar, Qt::Key_Escape); },
         "2024-05-06", ""},
        {"a double click confirms", "2024-05-06", "", [](TDateForm* f) { doubleClickDay(f, 15); }, "2024-05-06",
         "2024-05-15"},
        {"chosen month", "2024-05-06", "",
         [](TDateForm* f) {
             // Moves 6 May to 6 June; F3 must then answer the moved date without a click on a day.
             f->NextMonthBtn->click();
             pressF3(f);
         },
         "2024-05-06", "2024-06-06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shownFirst;
        whenShown([&](TDateForm* form) {
            shownFirst = form->TitleLabel->text();
            c.act(form);
        });
        // The queued action runs during this call and fills shownFirst, so that can be compared
        // only afterwards.
        EXPECT_EQ(PickDate(c.dateText, c.defaultText), c.expected);
        EXPECT_EQ(shownFirst, c.shownFirst);
    }
}

TEST(DateFormTest, PickDateWithoutADateAndAnInvalidDefaultRaises)
{
    // No action is queued, because the error must come before a picker is shown. 30 February is no
    // date, and the empty text leaves nothing else to start from.
    EXPECT_THROW(PickDate("", "2024-02-30"), ui::ConvertError);
}

TEST(DateFormTest, MonthDayConditionPerDialectAndCancelLeavesBoth)
{
    struct Case {
        const char* name;
        TSqlType dialect;
        bool confirm;
        QString condition;
        QString date;
    };
    // Month and day keep two digits, so 6 May gives 05 and 06. Access still confirms and returns
    // the date, but the condition stays as it came.
    const Case cases[] = {
        {"standard", urStandard, true,
         " (EXTRACT(MONTH FROM EMPLOYEE_BIRTHDAY) =05 AND EXTRACT(DAY FROM EMPLOYEE_BIRTHDAY) = 06) ", "2024-05-06"},
        {"SQL Server", urSql_Server, true, " (DATEPART(MM, EMPLOYEE_BIRTHDAY) =05 AND DATEPART(DD, EMPLOYEE_BIRTHDAY) = 06) ",
         "2024-05-06"},
        {"Access builds none", urAccess, true, "kept", "2024-05-06"},
        {"cancel", urStandard, false, "kept", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marker texts: a value left alone can be told from one that was emptied.
        QString date = "old";
        QString condition = "kept";
        whenShown([&](TDateForm* form) {
            // "old" is no date to start from, so the action sets a known one before it confirms or
            // cancels.
            form->SetDate(QDate(2024, 5, 6));
            c.confirm ? pressF3(form) : pressF4(form);
        });
        EXPECT_EQ(PickMonthDayCondition(date, condition, "EMPLOYEE_BIRTHDAY", c.dialect), c.confirm);
        EXPECT_EQ(condition, c.condition);
        EXPECT_EQ(date, c.date);
    }
}

} // namespace
