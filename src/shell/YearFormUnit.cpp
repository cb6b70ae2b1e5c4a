/*
 * Asks for a year in a small dialog and closes as accepted only when the text has four characters.
 * Keys typed in the edit pass through eventFilter to YearEditKeyDown, which takes Enter for moving
 * the focus and leaves the rest to the edit. After acceptance the caller reads Year, which
 * converts the text still held by the edit.
 */
#include "YearFormUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/ui/Guarded.h"

using namespace Qt::StringLiterals;

TYearForm::TYearForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(u"删除年份输入窗口"_s);
    setFixedSize(260, 100);
    YearEdit = new TZWEdit(this);
    YearEdit->setObjectName(u"YearEdit"_s);
    Button_ok = new QPushButton(u"确定"_s, this);
    Button_ok->setObjectName(u"Button_ok"_s);
    Button_Close = new QPushButton(u"关闭"_s, this);
    Button_Close->setObjectName(u"Button_Close"_s);
    // "确定" starts the purge of the year's lendings: Enter, which moves on from the year, presses
    // neither button.
    for (QPushButton* button : {Button_ok, Button_Close})
        button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(u"删除年份"_s, this);
    label->setBuddy(YearEdit);
    row->addWidget(label);
    row->addWidget(YearEdit);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TYearForm::Button_okClick);
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, &TYearForm::Button_CloseClick);
    // Comes last, since it works on YearEdit, which must exist by then.
    FormCreate();
}

void TYearForm::FormCreate()
{
    YearEdit->SetLookColors(EditColor, FocusColor);
    YearEdit->EditType = etInteger;
    YearEdit->setMaxLength(4);
    // Lets the dialog see each key press before the edit does.
    YearEdit->installEventFilter(this);
}

// The accepted flag carries the answer of YearEditKeyDown: set, the key is used up here and does
// not reach the edit; clear, it goes on.
bool TYearForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == YearEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        YearEditKeyDown(key);
        if (key->isAccepted())
            return true;
        // Left as it came, so that the edit's own handling (Tab) is not done again by its parent.
        key->accept();
    }
    return QDialog::eventFilter(watched, event);
}

void TYearForm::YearEditKeyDown(QKeyEvent* event)
{
    // A key event may arrive already accepted, so the flag is cleared first and set again for
    // Enter alone.
    event->ignore();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
    }
}

// The length is tested after trimming, so "99" or three digits with a blank are refused. A refusal
// leaves the dialog open with the focus back in the edit.
void TYearForm::Button_okClick()
{
    const QString year = YearEdit->text().trimmed();
    if (year.isEmpty())
        ShowWarningBox(u"必须输入删除数据的年份"_s);
    else if (year.size() != 4)
        ShowWarningBox(u"错误的年份,正确的年份如2000年是:\"2000\""_s);
    else {
        accept();
        return;
    }
    YearEdit->setFocus();
}

void TYearForm::Button_CloseClick() { reject(); }

// Text that is not a number gives 0.
int TYearForm::Year() const { return YearEdit->text().trimmed().toInt(); }
