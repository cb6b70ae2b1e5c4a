// The find window with its list of conditions.
#include "ZWFindFormUnit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

// Collects conditions from the input row, one press of DownButton at a time, and keeps each as a
// SQL fragment in WhereList and a readable line in ListBox1. Row n of one belongs to row n of the
// other, so both are added to, removed from and cleared together. SureButton stays disabled while
// the list is empty. OK leaves the fragments in WhereList, while the all-data button empties them
// and sets AllData, so after an accepted run AllData tells the two results apart.
TZWFindForm::TZWFindForm() : ZWFindInputs({427, 273}, false)
{
    GroupBox1 = ui::placed<QGroupBox>(this, "GroupBox1", {8, 54, 150, 44});
    GroupBox1->setTitle(QStringLiteral("查找逻辑"));
    AndButton = ui::placed<QRadioButton>(GroupBox1, "AndButton", {10, 18, 60, 20});
    AndButton->setText(QStringLiteral("并且"));
    OrButton = ui::placed<QRadioButton>(GroupBox1, "OrButton", {80, 18, 60, 20});
    OrButton->setText(QStringLiteral("或者"));
    DownButton = ui::placed<QPushButton>(this, "DownButton", {164, 64, 60, 25});
    DownButton->setText(QStringLiteral("增加"));
    ClearButton = ui::placed<QPushButton>(this, "ClearButton", {228, 64, 60, 25});
    ClearButton->setText(QStringLiteral("清除"));
    ClearButton->setEnabled(false);
    SureButton->setGeometry(292, 64, 62, 25);
    SureButton->setEnabled(false);
    AllDataButton->setGeometry(358, 64, 62, 25);
    CloseButton->setGeometry(358, 238, 62, 25);
    ListBox1 = ui::placed<QListWidget>(this, "ListBox1", {8, 104, 344, 161});
    for (QPushButton* button : {DownButton, ClearButton})
        button->setAutoDefault(false);
    ui::connectGuarded(DownButton, &QPushButton::clicked, this, &TZWFindForm::DownButtonClick);
    ui::connectGuarded(ClearButton, &QPushButton::clicked, this, &TZWFindForm::ClearButtonClick);
    ui::connectGuarded(AllDataButton, &QPushButton::clicked, this, &TZWFindForm::AllDataButtonClick);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TZWFindForm::updateClearButton);
    connect(ListBox1, &QListWidget::itemClicked, this, &TZWFindForm::updateClearButton);
    setFocusChain({ComboBox1, ComboBox2, TextEdit, YearEdit, MonthEdit, ComboBox3}, {ComboBox3});
}

void TZWFindForm::updateClearButton() { ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty()); }

// The input row is checked first, then the connector, and nothing is stored until both have
// passed, so a refusal leaves the list as it was.
void TZWFindForm::DownButtonClick()
{
    const std::optional<TFindCondition> condition = TakeCondition();
    if (!condition)
        return;
    TFindConnector connector = TFindConnector::First;
    if (!WhereList.isEmpty()) {
        if (!AndButton->isChecked() && !OrButton->isChecked()) {
            ShowWarningBox(QStringLiteral("必须有一个查找逻辑"));
            AndButton->setFocus();
            return;
        }
        connector = AndButton->isChecked() ? TFindConnector::And : TFindConnector::Or;
    }
    // The connector is part of the stored fragment: a first condition a = 1 is kept bare, and a
    // second b = 2 added with AndButton becomes " and b = 2", so the fragments can be put together
    // in list order without separators.
    const QString joint = connector == TFindConnector::First ? QString()
                          : connector == TFindConnector::And ? QStringLiteral(" and ")
                                                             : QStringLiteral(" or ");
    WhereList << joint + condition->Sql;
    ListBox1->addItem(FindConditionLine(connector, ComboBox1->currentText(), ComboBox2->currentText(),
                                        ComboBox2->isEnabled(), condition->DisplayValue));
    SureButton->setEnabled(ListBox1->count() > 0);
}

void TZWFindForm::ClearButtonClick()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    // The row is read before the item is deleted, since the same number then finds the fragment in
    // WhereList.
    const int row = ListBox1->row(selected.first());
    delete ListBox1->takeItem(row);
    WhereList.removeAt(row);
    ListBox1->clearSelection();
    ClearButton->setEnabled(false);
    SureButton->setEnabled(ListBox1->count() > 0);
}

void TZWFindForm::SureButtonClick()
{
    AllData = false;
    if (WhereList.isEmpty()) {
        ShowWarningBox(QStringLiteral("没有查找表达式"));
        ComboBox1->setFocus();
        return;
    }
    // Once the first line has been removed, the next fragment leads with its connector: " or b =
    // 2" loses its first four characters here and becomes "b = 2".
    for (const QString& joint : {QStringLiteral(" or "), QStringLiteral(" and ")})
        if (WhereList.first().startsWith(joint))
            WhereList.first().remove(0, joint.size());
    accept();
}

void TZWFindForm::AllDataButtonClick()
{
    WhereList.clear();
    ListBox1->clear();
    SureButton->setEnabled(false);
    AllData = true;
    accept();
}

void TZWFindForm::ClearAll()
{
    ClearInputs();
    ListBox1->clear();
    WhereList.clear();
    SureButton->setEnabled(false);
    ClearButton->setEnabled(false);
}
