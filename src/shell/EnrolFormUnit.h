// TEnrolForm, "注册窗口": the first-run set-up. It records the school's name, creates the first
// administrator with full rights, asks for the school kind, runs the numbering settings, seeds
// the missing rows of the report catalogue and logs the administrator on.
#pragma once

#include <QStringList>
#include <functional>

#include "platform/ui/SetUpDialog.h"

class QLabel;
class QPushButton;
class TZWComboBox;
class TZWEdit;

// One row of the report catalogue the set-up makes sure of.
struct TCatalogueRow {
    const char16_t* printId;
    const char16_t* printIndex;
    const char16_t* printName;
    const char16_t* printType;
};
extern const TCatalogueRow DefaultReports[15];

class TEnrolForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget* owner = nullptr);

    TZWEdit* ZWEdit1;  // 单位名称
    TZWEdit* ZWEdit4;  // 用户编号
    TZWEdit* ZWEdit5;  // 用户姓名
    TZWEdit* ZWEdit2;  // 口令
    TZWEdit* ZWEdit3;  // 口令确认
    TZWComboBox* ZWComboBox1;  // 输入法, out of sight
    QLabel* HintLabel;
    QPushButton* Button_Ok;
    QPushButton* Button_Close;
    // Runs the numbering settings (a test may put its own step here).
    std::function<void()> RunNumberingSettings;

    void FormCreate();
    void FormShow() override;
    void Button_OkClick();
    void Button_CloseClick();

    // The set-up's writes, each false after showing its message.
    bool SaveCompany(const QString& name);
    bool SaveUser(const QString& id, const QString& name, const QString& password);
    void GrantAllRights(const QString& id);
    void SeedReportCatalogue();

    // The pairs of (group, program) the first administrator gets every right on.
    static const int RightPairs[15][2];

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The first failing check shows its message, focuses its control and answers false.
    bool CheckInput();
};
