/*
 * Accepts the dialog only when the title holds something besides blanks; the caller then reads it
 * through Title. F3 and F12 are tied to the two buttons.
 */
#include "SavePrintTableFormUnit.h"

#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"
#include "printing/FunctionKeys.h"

TSavePrintTableForm::TSavePrintTableForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    setFixedSize(360, 104);
    ZWEdit1 = new TZWEdit(this);
    ZWEdit1->setGeometry(16, 20, 328, 24);
    // The limit counts GBK bytes: 25 Chinese characters at two bytes each, or 50 ASCII letters.
    ZWEdit1->SetMaxLength(MaxTitleBytes);
    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setGeometry(96, 64, 80, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Close->setGeometry(188, 64, 80, 25);
    // "确定[F3]" saves the template into the catalogue: F3 presses it, Enter presses no button.
    for (QPushButton* button : {Button_ok, Button_Close})
        button->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    new printing::FunctionKeys(this, {{Qt::Key_F3, Button_ok}, {Qt::Key_F12, Button_Close}});
}

QString TSavePrintTableForm::Title() const
{
    return ZWEdit1->text();
}

void TSavePrintTableForm::Button_okClick()
{
    // Only the test is trimmed; Title still returns the spaces. On a refusal the dialog stays open
    // with the text as it was.
    if (ZWEdit1->text().trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("必须输入报表模板标题"));
        ZWEdit1->setFocus();
        return;
    }
    accept();
}

void TSavePrintTableForm::FormShow()
{
    ZWEdit1->setFocus();
}
