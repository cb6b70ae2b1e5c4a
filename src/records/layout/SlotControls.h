// The controls a slot layout moves, created from the kind's descriptor with the object names
// the windows and their tests look for. Each starts parked and out of the tab chain; the
// binder puts it on its slot. A name whose control class is unknown gets a placeholder that
// shows its name wherever the plan puts it, so a misspelt descriptor is seen, not skipped.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "records/layout/SlotKinds.h"

class QWidget;

namespace records {

// Every control the kind's layout may bind or move, each once, in descriptor order.
QStringList ControlNames(const CardKind& kind);
QStringList ControlNames(const DesignerKind& kind);
// The column a control of the card binds, empty for a name the kind does not bind.
QString ColumnOfControl(const CardKind& kind, const QString& name);

class SlotControls {
public:
    // Creates the named controls under parent at the geometry's first Left, parked, one slot
    // wide; a name the parent already holds is left as it is.
    SlotControls(QWidget* parent, const QStringList& names, const SlotGeometry& geometry);
    // The card's controls, each edit taking what its catalogue column holds: a number edit
    // the number keys up to its length, a date edit the date keys, a text edit any key (its
    // width in GBK bytes comes from the bound field).
    SlotControls(QWidget* parent, const CardKind& kind);

    const std::vector<QWidget*>& Controls() const { return controls_; }
    QWidget* Find(const QString& name) const;
    // The names that got a placeholder in place of a control.
    const QStringList& Placeholders() const { return placeholders_; }

private:
    QWidget* create(QWidget* parent, const QString& name);

    std::vector<QWidget*> controls_;
    QStringList placeholders_;
};

} // namespace records
