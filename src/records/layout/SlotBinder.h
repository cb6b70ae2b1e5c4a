// Applies a slot plan to a window's widgets, found by their object names under the panel:
// each control's place, width, binding and tab stop, each slot label's caption, visibility
// and Top, the panel's height; then one tab chain over every control the plans ordered.
// Whatever the plan leaves unset keeps what the form gave it.
#pragma once

#include <QString>

#include "records/layout/SlotPlan.h"

class QWidget;

namespace db {
class DataSource;
}

namespace records {

class SlotBinder {
public:
    // The label of slot n is labelPrefix + n; bound controls take source as their data source.
    SlotBinder(QWidget* panel, QString labelPrefix, db::DataSource* source = nullptr);

    void Apply(const SlotPlan& plan) const;

    QWidget* Control(const QString& name) const;
    QWidget* Label(int slot) const;

    // The tab order a plan gave the control, -1 when none did.
    static int TabOrder(const QWidget* control);

private:
    void applyControl(const PlannedControl& planned) const;
    void applyLabel(int slot, const PlannedLabel& planned) const;
    void raise(const SlotPlan& plan) const;
    void chainTabOrder() const;

    QWidget* panel_;
    QString labelPrefix_;
    db::DataSource* source_;
};

} // namespace records
