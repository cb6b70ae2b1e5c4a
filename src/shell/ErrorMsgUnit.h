// TErrorMsgForm, "信息显示窗口": shows the problem list of a long run and saves it as a text file.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class TErrorMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TErrorMsgForm(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* Button_Save;
    QPushButton* Button_Close;
    // The save dialog's starting name (nobody sets it).
    QString FileName;

    void AddLines(const QStringList& lines);
    // Saves the lines under the chosen name; raises std::runtime_error when the file cannot be written.
    void Button_SaveClick();
    void Button_CloseClick();
};

// Shows the lines in the window, modally.
void ShowErrorLog(const QStringList& lines, QWidget* owner = nullptr);
