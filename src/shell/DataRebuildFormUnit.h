// TDataRebuildForm, the window "数据修复管理窗口": copies the whole data folder away, then
// verifies and rebuilds every table of the main database from its own definition, keeping its
// readable rows, and lists the tables that could not be repaired.
#pragma once

#include <QDateTime>
#include <QStringList>
#include <functional>

#include "platform/ui/SetUpDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TDataRebuildForm : public ui::SetUpDialog {
public:
    explicit TDataRebuildForm(QWidget* owner = nullptr);

    QLabel* Label_Warning;
    QLabel* Label_Red;
    QLabel* Label_Progress;
    QProgressBar* ProgressBar1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // Shows the tables whose repair failed (the error-log window), given its lines.
    std::function<void(const QStringList& lines)> ShowErrorLog;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void FormShow() override;
    void Button_okClick();
    void Button_CloseClick();
    // True when the copy of the data folder was made.
    bool BackupBeforeRepair();
    // Verifies and rebuilds every table; an engine error that stops the check itself goes on
    // to the caller, after the window has been put back.
    void RebuildTables();

    // The log line pair of a table: name + text, then the separator line.
    static QStringList LogLines(const QString& table, const QString& text);
    static inline const QString RepairFailedText = QStringLiteral(" 数据文件修复失败！");
    static inline const QString StructureText = QStringLiteral(" 数据文件数据结构错误，不能修复！");

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowRunning(bool running);
};
