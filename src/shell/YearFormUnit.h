// TYearForm, "删除年份输入窗口": asks for the four-digit year whose finished lendings are purged.
#pragma once

#include <QDialog>

class QKeyEvent;
class QPushButton;
class TZWEdit;

class TYearForm : public QDialog {
    Q_OBJECT
public:
    explicit TYearForm(QWidget* owner = nullptr);

    TZWEdit* YearEdit;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormCreate();
    void Button_okClick();
    void Button_CloseClick();
    void YearEditKeyDown(QKeyEvent* event);
    // The confirmed year.
    int Year() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
