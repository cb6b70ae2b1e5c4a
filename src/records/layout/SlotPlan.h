// What a layout does to a window, computed without widgets: per control its binding, slot,
// place, width and tab order; per slot label its caption and visibility; the note line, the
// panel height and the overlay. A binder applies it to the widgets named here.
#pragma once

#include <QString>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "records/layout/SlotKinds.h"

namespace records {

struct PlannedControl {
    QString Name;           // the control's object name
    QString Column;         // the column it is bound to; empty when the plan binds it to none
    bool TabStop = false;
    int TabOrder = -1;      // -1 keeps the form's
    int Slot = 0;           // the slot it stands on; 0 when it stays where the form put it
    std::optional<int> Left; // unset: keeps the form's
    std::optional<int> Top;
    int Width = 0;          // 0 keeps the form's
    bool Raised = false;    // brought to the front
    int RaiseOrder = 0;     // controls come to the front in this order, the last placed in front

    bool bound() const { return !Column.isEmpty(); }
};

struct PlannedLabel {
    QString Caption = UndefinedCaption;
    bool Visible = true;
    std::optional<int> Top; // unset: keeps its design place
};

struct SlotPlan {
    explicit SlotPlan(const SlotGeometry& geometry);

    SlotGeometry Geometry;
    std::deque<PlannedControl> Controls;    // in the order the layout first touched them (references stay valid)
    std::vector<PlannedLabel> Labels;       // Labels[n − 1] is the label (or button) of slot n
    std::map<int, QString> SlotControls;    // slot → recorded text control
    std::map<int, QString> LastPlaced;      // slot → the control placed on it last
    std::optional<int> PanelHeight;
    QString OverlayControl;                 // laid over OverlayUnder, bound like it, in front
    QString OverlayUnder;

    int LastRaise = 0;

    // The control's entry, added when the plan has none yet.
    PlannedControl& control(const QString& name);
    // Brings the control in front of every control raised before it.
    void raise(PlannedControl& control);
    const PlannedControl* find(const QString& name) const;
    // The control last put on the slot, or nullptr.
    const PlannedControl* onSlot(int slot) const;
    PlannedLabel& label(int slot) { return Labels[size_t(slot - 1)]; }
    const PlannedLabel& label(int slot) const { return Labels[size_t(slot - 1)]; }
    bool defined(int slot) const { return label(slot).Caption != UndefinedCaption; }
    // A row is empty when none of its four slots is defined.
    bool rowEmpty(int row) const;
    // The note label's Top now: moved, or its design place.
    int noteLabelTop() const;
};

} // namespace records
