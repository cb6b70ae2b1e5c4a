// Applying a slot plan.
#include "SlotBinder.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "framework/controls/ZWEditUnit.h"

namespace records {

namespace {

const char* const TabOrderProperty = "TabOrder";

void setTabStop(QWidget* control, bool tabStop)
{
    if (tabStop)
        control->setFocusPolicy(Qt::StrongFocus);
    else if (control->focusPolicy() & Qt::TabFocus)
        control->setFocusPolicy(Qt::ClickFocus);
}

// Binds only when the column changes, so a designer's unbound previews never touch a binding.
void bindTo(QWidget* control, const QString& column, db::DataSource* source)
{
    auto* bound = dynamic_cast<ZWBoundProperties*>(control);
    if (!bound || bound->DataField() == column)
        return;
    if (source && bound->DataSource() != source)
        bound->SetDataSource(source);
    bound->SetDataField(column);
}

} // namespace

SlotBinder::SlotBinder(QWidget* panel, QString labelPrefix, db::DataSource* source)
    : panel_(panel), labelPrefix_(std::move(labelPrefix)), source_(source)
{
}

QWidget* SlotBinder::Control(const QString& name) const
{
    return name.isEmpty() ? nullptr : panel_->findChild<QWidget*>(name);
}

QWidget* SlotBinder::Label(int slot) const { return Control(labelPrefix_ + QString::number(slot)); }

void SlotBinder::Apply(const SlotPlan& plan) const
{
    for (const PlannedControl& planned : plan.Controls)
        applyControl(planned);
    for (int slot = 1; slot <= plan.Geometry.SlotCount; ++slot)
        applyLabel(slot, plan.label(slot));
    if (plan.PanelHeight)
        panel_->resize(panel_->width(), *plan.PanelHeight);
    raise(plan);
    chainTabOrder();
}

void SlotBinder::applyControl(const PlannedControl& planned) const
{
    QWidget* control = Control(planned.Name);
    if (!control)
        return;
    control->move(planned.Left.value_or(control->x()), planned.Top.value_or(control->y()));
    if (planned.Width > 0)
        control->resize(planned.Width, control->height());
    bindTo(control, planned.Column, source_);
    setTabStop(control, planned.TabStop);
    if (planned.TabOrder >= 0)
        control->setProperty(TabOrderProperty, planned.TabOrder);
}

namespace {

// The longest caption the slot dialogs take, six wide characters, needs more than the label's
// width in the card's font: such a caption is set smaller until it fits, never cut.
void fitCaption(QLabel& label)
{
    constexpr int SmallestPixels = 9;
    label.setFont(QFont()); // the card's font, inherited
    const int room = label.contentsRect().width();
    for (int pixels = QFontInfo(label.font()).pixelSize();
         label.fontMetrics().horizontalAdvance(label.text()) > room && pixels > SmallestPixels;) {
        QFont smaller;
        smaller.setPixelSize(--pixels); // only the size is the label's own
        label.setFont(smaller);
    }
}

} // namespace

void SlotBinder::applyLabel(int slot, const PlannedLabel& planned) const
{
    QWidget* label = Label(slot);
    if (!label)
        return;
    label->setProperty("text", planned.Caption);
    if (auto* text = qobject_cast<QLabel*>(label))
        fitCaption(*text);
    if (planned.Top)
        label->move(label->x(), *planned.Top);
    if (label->isVisibleTo(panel_) != planned.Visible)
        label->setVisible(planned.Visible);
}

// The raised controls come to the front in the order the plan raised them, so that the one
// placed last on a slot stands in front of any other still there.
void SlotBinder::raise(const SlotPlan& plan) const
{
    std::vector<const PlannedControl*> raised;
    for (const PlannedControl& planned : plan.Controls)
        if (planned.Raised)
            raised.push_back(&planned);
    std::stable_sort(raised.begin(), raised.end(),
                     [](const PlannedControl* a, const PlannedControl* b) { return a->RaiseOrder < b->RaiseOrder; });
    for (const PlannedControl* planned : raised)
        if (QWidget* control = Control(planned->Name))
            control->raise();
}

int SlotBinder::TabOrder(const QWidget* control)
{
    const QVariant order = control->property(TabOrderProperty);
    return order.isValid() ? order.toInt() : -1;
}

void SlotBinder::chainTabOrder() const
{
    QList<QWidget*> ordered;
    for (QWidget* widget : panel_->findChildren<QWidget*>())
        if (TabOrder(widget) >= 0)
            ordered << widget;
    std::stable_sort(ordered.begin(), ordered.end(), [](QWidget* a, QWidget* b) { return TabOrder(a) < TabOrder(b); });
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

} // namespace records
