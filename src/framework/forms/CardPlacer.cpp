// The slot placer of the cards and designers.
#include "CardPlacer.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Moves the controls of a record card onto a numbered slot grid and keeps the captions and the
// focus chain in step. PlaceField is the main path: it picks the placer for a layout row, finds
// the control by name, parks its twin, then moves the control and sets the slot's caption.
// Coordinates come from the SlotGeometry in layout_, so the code holds no positions of its own.
// Tab positions are stored as a dynamic property on the controls themselves, and the chain is
// rebuilt from those properties at every change.
const char* const TabOrderProperty = "TabOrder";

} // namespace

CardPlacer::CardPlacer(QWidget* form, const CardLayout& layout) : form_(form), layout_(layout) {}

// Slot 3.0 in the range 1 to 20 gives 3, while 2.5 or 21.0 gives 0. PlaceField reads 0 as "do not
// move", so slot 0 never places a control, even in a range that starts at 0.
int CardPlacer::exactSlot(double slot, int first, int last)
{
    for (int n = first; n <= last; ++n)
        if (slot == double(n))
            return n;
    return 0;
}

QWidget* CardPlacer::control(const QString& name) const
{
    // findChild matches a widget of any name when the name is null, so an empty name must stop
    // here.
    return name.isEmpty() ? nullptr : form_->findChild<QWidget*>(name);
}

QWidget* CardPlacer::PlaceField(const QString& column, const QString& kind, double slot, const QString& caption) const
{
    for (const SlotPlacer& placer : layout_.Placers) {
        if (placer.Kind != kind || !placer.Columns.contains(column))
            continue;
        QWidget* placed = control(placer.ControlPrefix + column);
        // The first fitting placer decides alone: if its control is missing, later placers are not
        // tried.
        if (!placed)
            return nullptr;
        // The twin is parked even when the slot turns out not to be one of the placer's.
        if (!placer.TwinPrefix.isEmpty())
            if (QWidget* twin = control(placer.TwinPrefix + column))
                Park(twin);
        if (column == layout_.NoteColumn) {
            PlaceOnNoteLine(placed);
            SetCaption(layout_.Geometry.SlotCount, caption);
        } else if (const int n = exactSlot(slot, placer.FirstSlot, placer.LastSlot)) {
            PlaceOnSlot(placed, n);
            SetCaption(n, caption);
        }
        return placed;
    }
    return nullptr;
}

// With the default pitch, slot 6 lies in column (6 - 1) % 4 = 1 and row (6 - 1) / 4 = 1, so its
// top is 10 + 20 * 1 = 30. Slots count from 1; a smaller number has no valid column.
QPoint CardPlacer::ControlPosition(int slot) const
{
    const SlotGeometry& g = layout_.Geometry;
    if (slot == g.SlotCount)
        return {g.NoteLeft, g.NoteTop};
    return {g.ControlLefts[size_t(GridColumn(slot))], g.FirstTop + g.RowPitch * GridRow(slot)};
}

QRect CardPlacer::CaptionRect(int slot) const
{
    const SlotGeometry& g = layout_.Geometry;
    if (slot == g.SlotCount)
        return g.NoteCaption;
    const auto column = size_t(GridColumn(slot));
    return {g.CaptionLefts[column], ControlPosition(slot).y() + g.CaptionTopOffset, g.CaptionWidths[column],
            g.CaptionHeight};
}

void CardPlacer::PlaceOnSlot(QWidget* control, int slot) const
{
    const SlotGeometry& g = layout_.Geometry;
    // The slot number doubles as the tab position, so focus runs through the grid row by row.
    SetTabOrder(control, slot);
    const QPoint at = ControlPosition(slot);
    control->move(at);
    if (g.ControlWidth > 0)
        control->resize(g.ControlWidth, control->height());
    if (g.RaisePlaced)
        control->raise();
}

void CardPlacer::PlaceOnNoteLine(QWidget* control) const
{
    const SlotGeometry& g = layout_.Geometry;
    SetTabOrder(control, g.NoteTabOrder);
    control->move(g.NoteLeft, g.NoteTop);
    if (g.RaisePlaced)
        control->raise();
}

// Only the top changes; the control keeps its left edge, its visibility and its tab position.
void CardPlacer::Park(QWidget* control) const { control->move(control->x(), layout_.Geometry.ParkedTop); }

QWidget* CardPlacer::Caption(int slot) const
{
    return control(layout_.Geometry.CaptionPrefix + QString::number(slot));
}

void CardPlacer::SetCaption(int slot, const QString& caption) const
{
    // Buttons and labels share no text setter in a common base class, so the text goes in through
    // the Qt property both have.
    if (QWidget* widget = Caption(slot))
        widget->setProperty("text", caption);
}

void CardPlacer::ResetCaptions() const
{
    for (int slot = 1; slot <= layout_.Geometry.SlotCount; ++slot)
        if (QWidget* widget = Caption(slot)) {
            widget->setGeometry(CaptionRect(slot));
            widget->setProperty("text", UndefinedCaption);
        }
}

// -1 marks a control that was never given a position; chainTabOrder leaves such controls out.
int CardPlacer::TabOrder(const QWidget* control)
{
    const QVariant order = control->property(TabOrderProperty);
    return order.isValid() ? order.toInt() : -1;
}

void CardPlacer::SetTabOrder(QWidget* control, int order) const
{
    control->setProperty(TabOrderProperty, order);
    chainTabOrder();
}

void CardPlacer::chainTabOrder() const
{
    QList<QWidget*> ordered;
    for (QWidget* widget : form_->findChildren<QWidget*>())
        if (TabOrder(widget) >= 0)
            ordered << widget;
    // The stable sort keeps controls with equal numbers in the order findChildren returned them.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](QWidget* a, QWidget* b) { return TabOrder(a) < TabOrder(b); });
    // Qt links focus in pairs, so each control is tied to the one before it; with fewer than two
    // controls nothing happens.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}
