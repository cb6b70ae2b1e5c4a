// The option window without a way out but OK, and what both option windows share.
#include "SelectItemFormUnit.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

RadioGroupBox::RadioGroupBox(QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(12, 6, 12, 6);
}

void RadioGroupBox::AddItem(const QString& caption)
{
    auto* button = new QRadioButton(caption, this);
    button->setObjectName(QStringLiteral("RadioItem%1").arg(Count() + 1));
    buttons_->addButton(button, Count());
    layout_->addWidget(button);
}

int RadioGroupBox::Count() const { return int(buttons_->buttons().size()); }

int RadioGroupBox::ItemIndex() const { return buttons_->checkedId(); }

void RadioGroupBox::SetItemIndex(int index)
{
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

SelectItemWindow::SelectItemWindow(QWidget* parent, const QSize& client, int groupHeight) : ui::SetUpDialog(parent)
{
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setFixedSize(client);
    RadioGroup = ui::placed<RadioGroupBox>(this, "RadioGroup", {12, 8, 372, groupHeight});
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {0, 0, 75, 25});
    Button_ok->setText(QStringLiteral("确定"));
    // No default button: what a choice starts is chosen by "确定" (or Esc where it is the
    // cancel button), never by Enter.
    Button_ok->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &SelectItemWindow::Button_okClick);
}

void SelectItemWindow::Button_okClick()
{
    if (RadioGroup->ItemIndex() < 0) {
        ShowWarningBox(QStringLiteral("必须选择一个选项"));
        return;
    }
    ChosenItem = RadioGroup->ItemIndex() + 1;
    accept();
}

void SelectItemWindow::FormShow()
{
    static const int heights[] = {89, 113, 129}; // for 2, 3 and 4 options
    const int count = RadioGroup->Count();
    if (count >= 2 && count <= 4)
        RadioGroup->resize(RadioGroup->width(), heights[count - 2]);
    fitOptions();
    if (RadioGroup->ItemIndex() < 0 && count > 0)
        RadioGroup->SetItemIndex(0);
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    RadioGroup->setFocus();
}

// Many options in the given height would squeeze their rows below the text: the group, and
// the window with the buttons under it, grow to the rows' own height.
void SelectItemWindow::fitOptions()
{
    const int grow = RadioGroup->sizeHint().height() - RadioGroup->height();
    if (grow <= 0)
        return;
    const int groupBottom = RadioGroup->geometry().bottom();
    RadioGroup->resize(RadioGroup->width(), RadioGroup->height() + grow);
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button->y() > groupBottom)
            button->move(button->x(), button->y() + grow);
    setFixedHeight(height() + grow);
}

void TSelectItemForm::reject()
{
    if (CancelAllowed)
        QDialog::reject();
    else
        Button_okClick();
}

void TSelectItemForm::AllowCancel()
{
    CancelAllowed = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

TSelectItemForm::TSelectItemForm(QWidget* parent) : SelectItemWindow(parent, {396, 188}, 128)
{
    setObjectName(QStringLiteral("SelectItemForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Button_ok->move(160, 150);
}
