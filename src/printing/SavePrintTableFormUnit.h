// TSavePrintTableForm: asks for the title of a template about to be stored in the template
// catalogue. Esc closes it as Cancel: it never stores anything by itself.
#pragma once

#include "platform/ui/SetUpDialog.h"

class QPushButton;
class TZWEdit;

class TSavePrintTableForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget* owner = nullptr);

    // At most this many GBK bytes of title.
    static constexpr int MaxTitleBytes = 50;

    TZWEdit* ZWEdit1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // The title as typed, untrimmed.
    QString Title() const;

    void Button_okClick();

protected:
    void FormShow() override;
};
