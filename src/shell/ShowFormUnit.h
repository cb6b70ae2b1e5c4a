// TShowForm: the splash window shown while the program comes up. Its timer fires once,
// Interval milliseconds after the window was shown; start-up waits for it.
#pragma once

#include <QWidget>

class QTimer;

class TShowForm : public QWidget {
    Q_OBJECT
public:
    explicit TShowForm(int interval = 3000);

    QTimer* tmMainTimer;

    void FormCreate();
    void FormShow();
    void tmMainTimerTimer();
    // Pumps the event queue until the timer has fired.
    void WaitForTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool fired_ = false;
};
