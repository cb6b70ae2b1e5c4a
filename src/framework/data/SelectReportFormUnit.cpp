// The option window of two or three choices.
#include "SelectReportFormUnit.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"

namespace {

// Builds a small fixed-size dialog of radio buttons and accepts it once one of them is checked.
// The choice stays in the buttons' checked state, since accept() carries no option number. Both
// the confirm button and reject() end in Button_okClick, so Esc confirms the checked option
// instead of cancelling.
QRadioButton* option(QWidget* parent, const char* name, int top)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(17, top, 320, 17);
    return button;
}

} // namespace

TSelectReportForm::TSelectReportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectReportForm"));
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(371, 154);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(12, 8, 347, 76);
    RadioButton1 = option(Panel1, "RadioButton1", 15);
    RadioButton2 = option(Panel1, "RadioButton2", 41);
    // With height 17 and top 21 it overlaps the first button, which covers 15 to 32, so the layout
    // has to change before it is shown.
    RadioButton3 = option(Panel1, "RadioButton3", 21);
    RadioButton3->setVisible(false);
    RadioButton1->setChecked(true);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(148, 113, 75, 25);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSelectReportForm::Button_okClick);
}

void TSelectReportForm::Button_okClick()
{
    if (!RadioButton1->isChecked() && !RadioButton2->isChecked() && !RadioButton3->isChecked()) {
        ShowWarningBox(QStringLiteral("必须选择一个选项"));
        return;
    }
    accept();
}
