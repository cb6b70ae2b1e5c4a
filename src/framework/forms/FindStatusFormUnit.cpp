// The lending-status chooser.
#include "FindStatusFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

// Builds and runs a small dialog in which one status must be picked from a list.
// BuildStatusChooser creates the widgets and wires the close button, while the OK button is wired
// by the window itself and ends in ConfirmStatusChoice. Callers read the choice from the combo box
// after the dialog was accepted.
void BuildStatusChooser(QDialog* window, QLabel*& label, TZWComboBox*& comboBox, QPushButton*& ok, QPushButton*& close)
{
    window->setWindowTitle(QStringLiteral("状态选择窗口"));
    window->setFixedSize(300, 110);
    label = ui::placed<QLabel>(window, "Label1", {20, 22, 40, 17});
    label->setText(QStringLiteral("状态"));
    comboBox = ui::placed<TZWComboBox>(window, "ZWComboBox1", {64, 20, 210, 21});
    comboBox->setEditable(false);
    comboBox->ColorOnFocus = FocusColor;
    ok = ui::placed<QPushButton>(window, "Button_ok", {64, 70, 75, 25});
    ok->setText(QStringLiteral("确定"));
    // The choice may start a verification: Enter does not make it.
    ok->setAutoDefault(false);
    close = ui::placed<QPushButton>(window, "Button_Close", {160, 70, 75, 25});
    close->setText(QStringLiteral("关闭"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could close the
    // window.
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::reject);
}

// On a blank choice the dialog stays open with the focus back on the list.
void ConfirmStatusChoice(QDialog* window, TZWComboBox* comboBox)
{
    if (comboBox->currentText().trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("必须选择状态"));
        comboBox->setFocus();
        return;
    }
    window->accept();
}

TFindStatusForm::TFindStatusForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("FindStatusForm"));
    BuildStatusChooser(this, Label1, ZWComboBox1, Button_ok, Button_Close);
    ZWComboBox1->addItems({QStringLiteral("已归还"), QStringLiteral("未归还")});
    // Filling an empty combo box selects its first entry; -1 clears that, so the user must choose
    // before OK is accepted.
    ZWComboBox1->setCurrentIndex(-1);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TFindStatusForm::Button_okClick);
}

void TFindStatusForm::Button_okClick() { ConfirmStatusChoice(this, ZWComboBox1); }

void TFindStatusForm::FormShow()
{
    ForceForegroundFocus(this);
    ZWComboBox1->setFocus();
}
