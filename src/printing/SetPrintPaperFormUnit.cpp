// The custom paper size dialog.
#include "SetPrintPaperFormUnit.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "printing/MarginParts.h"
#include "printing/TemplateStream.h"

using ui::placed;

TSetPrintPaperForm::TSetPrintPaperForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    setFixedSize(280, 140);
    const auto edit = [this](const char* name, const QString& caption, int top) {
        placed<QLabel>(this, "", {24, top + 3, 70, 20})->setText(caption);
        auto* e = placed<QLineEdit>(this, name, {100, top, 120, 24});
        e->setMaxLength(7);
        // Without a range the validator only keeps out text that is not a whole number. The limits
        // of a page are checked in Button_okClick, because an unfinished entry such as a lone
        // minus sign can still stand in the edit.
        e->setValidator(new QIntValidator(e));
        // Lets eventFilter see the key presses before the edit handles them.
        e->installEventFilter(this);
        placed<QLabel>(this, "", {226, top + 3, 40, 20})->setText(QStringLiteral("毫米"));
        return e;
    };
    ZWEdit1 = edit("ZWEdit1", QStringLiteral("纸张宽度"), 20);
    ZWEdit2 = edit("ZWEdit2", QStringLiteral("纸张高度"), 54);
    Button_ok = placed<QPushButton>(this, "Button_ok", {50, 96, 80, 28});
    Button_ok->setText(QStringLiteral("确定"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter elsewhere in the
    // dialog could press one.
    Button_ok->setAutoDefault(false);
    Button_Close = placed<QPushButton>(this, "Button_Close", {150, 96, 80, 28});
    Button_Close->setText(QStringLiteral("关闭"));
    Button_Close->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSetPrintPaperForm::Button_okClick);
    // Esc closes without a size, as "关闭" does (QDialog's own Esc is reject).
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetPrintPaperForm::FormShow()
{
    ZWEdit1->setFocus();
}

void TSetPrintPaperForm::Button_okClick()
{
    // Shows the warning first and then puts the focus back on the edit at fault. It returns
    // nothing, so "return refuse(...)" leaves the handler before accept() and the dialog stays
    // open.
    const auto refuse = [this](QLineEdit* edit, const QString& text) {
        ui::Dialogs::warning(this, QStringLiteral("提示信息"), text);
        edit->setFocus();
    };
    if (ZWEdit1->text().trimmed().isEmpty())
        return refuse(ZWEdit1, QStringLiteral("必须输入纸张宽度"));
    if (ZWEdit2->text().trimmed().isEmpty())
        return refuse(ZWEdit2, QStringLiteral("必须输入纸张高度"));
    // A text that is no number counts as 0, as the paper dialog reads it.
    const std::pair<QLineEdit*, QString> sides[] = {{ZWEdit1, QStringLiteral("纸张宽度")},
                                                    {ZWEdit2, QStringLiteral("纸张高度")}};
    // Width is checked before height, and the first bad side ends the check. Zero and MaxPageMm
    // themselves pass, while -5 is refused.
    for (const auto& [edit, caption] : sides)
        if (const int mm = edit->text().trimmed().toInt(); mm < 0 || mm > printing::MaxPageMm)
            return refuse(edit, printing::outOfPageLimits(caption));
    accept();
}

// Enter in either edit moves on to the next control.
bool TSetPrintPaperForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so Enter does not travel on to the dialog after the focus
    // has moved. Other keys and events take the normal path.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
