// records::CardPanel: the slot panel of a record card, wherever it stands (a card's own window,
// or above a list's grid): its slot labels and the kind's controls bound to the window's data
// source, the layout planned from the definitions and applied, the date picker and the value
// lists on their edits' buttons and on Enter while the row is added or edited.
#pragma once

#include <QString>
#include <functional>

#include "records/layout/SlotBinder.h"
#include "records/layout/SlotKinds.h"
#include "records/layout/SlotPlan.h"

class QLabel;
class QWidget;
class TZWDBComboEdit;
class TZWDataSource;
class TZWQuery;

namespace db {
class DataSet;
}

namespace records {

class CardPanel {
public:
    // dataSet gives the row the pickers write into (the card's data set may be set later).
    CardPanel(QWidget* panel, const CardKind& kind, TZWDataSource* source, std::function<TZWQuery*()> dataSet);

    // Plans the layout from the open definitions (none: the kind's fallback), applies it and
    // hooks the pickers. Controls placed before and not planned now stay where they were.
    void Lay(db::DataSet* definitions);
    // Parks every control unbound at its slot width and makes every label undefined again.
    void Reset();

    QWidget* PlacedControl(const QString& column) const;
    QWidget* Control(const QString& name) const { return binder_.Control(name); }
    QLabel* SlotLabel(int slot) const;
    const SlotPlan& Plan() const { return plan_; }
    // The caption of the slot the column stands on, else the column's own name in the catalogue.
    QString CaptionOf(const QString& column) const;
    // The caption a value list of the column is titled with: the kind's program-wide caption
    // of the column at this moment, else the slot's.
    QString ListCaptionOf(const QString& column) const;

    bool Editing() const;
    void WriteField(const QString& column, const QString& text) const;
    // The picker of a date or value-list edit; true when it was cancelled or its value refused
    // as too long for the column (the focus stays). A refusal names the column by its slot.
    bool PickDateInto(TZWDBComboEdit* edit, const QString& column) const;
    bool PickValueInto(const QString& column, const QString& caption, const QString& table) const;

private:
    void makeLabels();
    void makeControls(TZWDataSource* source);
    void hookPickers();
    void hookPicker(TZWDBComboEdit* edit, const QString& column);
    void labelFields() const;

    QWidget* panel_;
    const CardKind& kind_;
    std::function<TZWQuery*()> dataSet_;
    SlotPlan plan_;
    SlotBinder binder_;
};

} // namespace records
