// The controls the paper and margin dialogs share.
#include "MarginParts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Placed.h"
#include "printing/TemplateStream.h"

using ui::placed;

namespace printing {

// Creates the margin boxes and buttons for the dialogs and moves four margins between the boxes
// and a QRect. The returned struct holds plain pointers; the widgets belong to their Qt parents,
// and each dialog connects the buttons itself. The boxes accept any int, so a caller runs
// withinLimits before it takes the values from margins.
void MarginControls::show(const QRect& margins)
{
    LeftMargin->setValue(margins.left());
    TopMargin->setValue(margins.top());
    RightMargin->setValue(margins.right());
    BottomMargin->setValue(margins.bottom());
}

QRect MarginControls::margins() const
{
    // The two-point constructor keeps right and bottom as given; the four-number one would take
    // them as width and height. Left 20 and right 15 come back as 20 and 15, though width() is
    // then -4, so the rectangle must not be normalised or measured.
    return QRect(QPoint(LeftMargin->value(), TopMargin->value()), QPoint(RightMargin->value(), BottomMargin->value()));
}

QString outOfPageLimits(const QString& what)
{
    // The limit comes from the same constant withinLimits tests, so message and check agree.
    return QStringLiteral("%1必须在0到%2毫米之间").arg(what).arg(MaxPageMm);
}

bool MarginControls::withinLimits(QWidget* owner) const
{
    // Listed in the order the boxes stand on the dialog, so the topmost bad one is reported.
    const std::pair<QSpinBox*, QString> boxes[] = {{TopMargin, QStringLiteral("上边距")},
                                                   {BottomMargin, QStringLiteral("下边距")},
                                                   {LeftMargin, QStringLiteral("左边距")},
                                                   {RightMargin, QStringLiteral("右边距")}};
    // Both ends are allowed: 0 and MaxPageMm pass, -1 does not. The loop stops at the first bad
    // box, so the user gets one message at a time.
    for (const auto& [box, caption] : boxes)
        if (box->value() < 0 || box->value() > MaxPageMm) {
            ui::Dialogs::warning(owner, QStringLiteral("提示信息"), outOfPageLimits(caption));
            box->setFocus();
            return false;
        }
    return true;
}

MarginControls placeMarginControls(QDialog* dialog, QWidget* group)
{
    // Positions below count from this widget, except for OK and Cancel, which sit on the dialog
    // itself even when there is a group.
    QWidget* parent = group ? group : dialog;
    dialog->setWindowTitle(QStringLiteral("报表属性设置"));
    dialog->setFixedSize(300, 230);
    MarginControls c{};
    // Any whole number can be typed; OK refuses what a template cannot hold, with a message.
    const auto spin = [&](const char* name, const QString& caption, int top) {
        // Three pixels lower than its box, to line up the text: a box at 24 has its label at 27.
        placed<QLabel>(parent, "", {20, top + 3, 60, 20})->setText(caption);
        auto* box = placed<QSpinBox>(parent, name, {90, top, 80, 24});
        // A QSpinBox starts with the range 0 to 99 and clamps setValue to it, so without this a
        // margin of 120 would be shown as 99 and written back changed.
        box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return box;
    };
    c.TopMargin = spin("TopMargin", QStringLiteral("上边距:"), 24);
    c.BottomMargin = spin("BottomMargin", QStringLiteral("下边距:"), 54);
    c.LeftMargin = spin("LeftMargin", QStringLiteral("左边距:"), 84);
    c.RightMargin = spin("RightMargin", QStringLiteral("右边距:"), 114);
    placed<QLabel>(parent, "", {180, 27, 80, 20})->setText(QStringLiteral("单位:毫米"));
    placed<QLabel>(parent, "", {20, 147, 60, 20})->setText(QStringLiteral("打印纸:"));
    c.SpeedButton2 = placed<QPushButton>(parent, "SpeedButton2", {90, 144, 80, 25});
    c.SpeedButton2->setText(QStringLiteral("Setup"));
    // Otherwise Enter would press this button instead of OK while it has the focus.
    c.SpeedButton2->setAutoDefault(false);
    c.BitBtn1 = placed<QPushButton>(dialog, "BitBtn1", {60, 190, 80, 28});
    c.BitBtn1->setText(QStringLiteral("确定"));
    // A dialog that does not want Enter to confirm has to undo this after the call.
    c.BitBtn1->setDefault(true);
    c.BitBtn2 = placed<QPushButton>(dialog, "BitBtn2", {160, 190, 80, 28});
    c.BitBtn2->setText(QStringLiteral("取消"));
    c.BitBtn2->setAutoDefault(false);
    QWidget::setTabOrder(c.TopMargin, c.BottomMargin);
    QWidget::setTabOrder(c.BottomMargin, c.LeftMargin);
    QWidget::setTabOrder(c.LeftMargin, c.RightMargin);
    return c;
}

} // namespace printing
