// TDateForm: the modal date picker, a month calendar with year and month buttons above it
// and the chosen date shown as "YYYY-MM-DD". F3 confirms, F4 closes, a double click on a
// day confirms.
#pragma once

#include <QDate>

#include "platform/ui/SetUpDialog.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

class TDateForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TDateForm(QWidget* parent = nullptr);

    QDate Date() const;
    void SetDate(const QDate& date);

    QLabel* TitleLabel;
    QToolButton* SpeedButton1; // previous year
    QToolButton* SpeedButton2; // next year
    QToolButton* PrevMonthBtn;
    QToolButton* NextMonthBtn;
    QCalendarWidget* Calendar;
    QPushButton* button_ok;
    QPushButton* button_close;

protected:
    // The window sees the keys before its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow() override;

private:
    void RefreshTitle();
    void MoveMonths(int months);
};
