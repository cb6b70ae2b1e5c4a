// The date picker window.
#include "SelectDateUnit.h"

#include <QCalendarWidget>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include "platform/ui/Locale.h"
#include "platform/ui/Placed.h"

namespace {

// Runs a date picker whose state is the calendar's selected date: Date reads it, SetDate and the
// step buttons write it, and the title is drawn from it. The calendar's own navigation bar is
// hidden, and four buttons made here take its place. An event filter on the window and its
// controls turns F3 and F4 into button clicks wherever the focus is. A caller sets the date before
// showing the window and reads it back once the dialog is accepted.
QToolButton* stepButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* button = ui::placed<QToolButton>(parent, name, geometry);
    button->setText(text);
    button->setAutoRaise(true);
    // A click on a step button leaves the focus in the calendar, so the arrow keys go on moving
    // the day.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TDateForm::TDateForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("DateForm"));
    setWindowTitle(QStringLiteral("日期选择窗口"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(315, 197);

    SpeedButton1 = stepButton(this, "SpeedButton1", QStringLiteral("<<"), {4, 4, 26, 22});
    SpeedButton2 = stepButton(this, "SpeedButton2", QStringLiteral(">>"), {32, 4, 26, 22});
    PrevMonthBtn = stepButton(this, "PrevMonthBtn", QStringLiteral("<"), {257, 4, 26, 22});
    NextMonthBtn = stepButton(this, "NextMonthBtn", QStringLiteral(">"), {285, 4, 26, 22});
    TitleLabel = ui::placed<QLabel>(this, "TitleLabel", {62, 4, 191, 22});
    TitleLabel->setAlignment(Qt::AlignCenter);

    Calendar = ui::placed<QCalendarWidget>(this, "Calendar", {4, 30, 307, 132});
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setSelectedDate(QDate::currentDate());
    // Seven rows (the day names and six weeks) share the calendar's height: a row may be lower
    // than the header's default minimum, or a month's sixth week falls out of sight.
    if (auto* days = Calendar->findChild<QTableView*>())
        days->verticalHeader()->setMinimumSectionSize(1);

    button_ok = ui::placed<QPushButton>(this, "button_ok", {70, 167, 80, 25});
    button_ok->setText(QStringLiteral("确定[F3]"));
    button_ok->setDefault(true);
    button_close = ui::placed<QPushButton>(this, "button_close", {165, 167, 80, 25});
    button_close->setText(QStringLiteral("关闭[F4]"));

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { MoveMonths(-12); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { MoveMonths(12); });
    connect(PrevMonthBtn, &QToolButton::clicked, this, [this] { MoveMonths(-1); });
    connect(NextMonthBtn, &QToolButton::clicked, this, [this] { MoveMonths(1); });
    // Catches days chosen inside the calendar by mouse or arrow keys, which do not pass through
    // SetDate.
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::RefreshTitle);
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);

    installEventFilter(this);
    // Must follow the creation of the controls, as a widget added later would not be filtered. The
    // search is recursive and so reaches the calendar's inner table, which receives the keys.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    Calendar->setFocus();
    RefreshTitle();
}

QDate TDateForm::Date() const { return Calendar->selectedDate(); }

void TDateForm::SetDate(const QDate& date)
{
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    // The calendar raises no selectionChanged when the date is the one already selected, so the
    // title is refreshed here as well.
    RefreshTitle();
}

bool TDateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            (key == Qt::Key_F3 ? button_ok : button_close)->click();
            // The key ends here, so neither the focused control nor the dialog handles it a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDateForm::FormShow()
{
    // Centres the window in the part of the screen that task bars leave free.
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    RefreshTitle();
}

void TDateForm::RefreshTitle() { TitleLabel->setText(ui::dateText(Calendar->selectedDate())); }

// addMonths keeps the day where it can and otherwise takes the month's last: January 31 goes to
// February 28 or 29. A step back then gives January 28 or 29, not 31.
void TDateForm::MoveMonths(int months) { SetDate(Calendar->selectedDate().addMonths(months)); }
