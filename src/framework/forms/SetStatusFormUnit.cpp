// The record-status chooser.
#include "SetStatusFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/forms/FindStatusFormUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

// Asks for a record's new status, opening on a state other than the present one. Shared helpers
// build the controls and confirm the choice; the states and CurrentStatus must be set before
// FormShow picks the opening entry.
TSetStatusForm::TSetStatusForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("SetStatusForm"));
    BuildStatusChooser(this, Label1, ZWComboBox1, Button_ok, Button_Close);
    CheckBox1 = ui::placed<QCheckBox>(this, "CheckBox1", {64, 46, 150, 17});
    CheckBox1->setText(QStringLiteral("全部审核"));
    CheckBox1->setVisible(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSetStatusForm::Button_okClick);
}

void TSetStatusForm::Button_okClick() { ConfirmStatusChoice(this, ZWComboBox1); }

void TSetStatusForm::FormShow()
{
    // Without a known present state the choice starts blank.
    const int current = CurrentStatus.isEmpty() ? -1 : ZWComboBox1->findText(CurrentStatus);
    // With two states, present entry 0 opens on 1 and present entry 1 opens on 0. An unknown
    // state, or a present state that is the only entry, leaves the choice blank.
    if (current == 0 && ZWComboBox1->count() > 1)
        ZWComboBox1->setCurrentIndex(1);
    else if (current > 0)
        ZWComboBox1->setCurrentIndex(0);
    else
        ZWComboBox1->setCurrentIndex(-1);
    ZWComboBox1->setFocus();
}
