// The single-condition find window.
#include "ZWFindSimpleFormUnit.h"

#include <QComboBox>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"

// AllDataButton is connected here, while no connection for the other two buttons is made in this
// constructor; the tab order follows the list of inputs.
TZWFindSimpleForm::TZWFindSimpleForm() : ZWFindInputs({427, 137}, true)
{
    SureButton->setGeometry(176, 96, 78, 25);
    AllDataButton->setGeometry(260, 96, 78, 25);
    CloseButton->setGeometry(344, 96, 78, 25);
    ui::connectGuarded(AllDataButton, &QPushButton::clicked, this, &TZWFindSimpleForm::AllDataButtonClick);
    const std::vector<QWidget*> inputs = {ComboBox1, ComboBox2, YearEdit, MonthEdit, ComboBox3, TextEdit};
    setFocusChain(inputs, inputs);
}

void TZWFindSimpleForm::SureButtonClick()
{
    // Cleared first, so that an earlier press of the all-data button does not linger when one of
    // the returns below ends this OK.
    AllData = false;
    const std::optional<TFindCondition> condition = TakeCondition();
    if (!condition)
        return;
    // A kind this window builds nothing for must not pass as "every row".
    if (condition->Sql.trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("没有查找表达式"));
        ComboBox1->setFocus();
        return;
    }
    WhereText = condition->Sql;
    accept();
}

void TZWFindSimpleForm::AllDataButtonClick()
{
    // WhereText keeps the text of the last OK, so AllData has to be looked at before it.
    AllData = true;
    accept();
}
