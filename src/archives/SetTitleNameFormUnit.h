// TSetTitleNameForm, "标题编辑修改窗口": renames the title of the archive detail windows. The
// title is kept as the name of the detail query program (the title followed by "查询"), whose
// rights the main window checks and from which it reads the title at start.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"

class QPushButton;
class TZWEdit;

// Why the title cannot be stored, empty when it can: it is blank, or the program name it makes
// is another program's of the same group (whose rights would then be read for both).
QString DetailTitleRefusal(const QString& title);
// Renames the detail query program to the title followed by "查询", then the program's titles
// and the main window's menu item, tool button and start-page label. False, with nothing
// changed, when the program row could not be renamed.
bool RenameArchiveDetailTitle(const QString& title);

class TSetTitleNameForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget* owner = nullptr);

    TZWEdit* ZWEdit1; // at most 18 GBK bytes
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    // Stores the title and closes; a refusal or a failed rename is shown and the dialog stays.
    void Button_okClick();
    void Button_CloseClick() { reject(); }
};
