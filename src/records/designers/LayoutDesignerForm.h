// A layout designer: one button per slot of a card, captioned with the field its definition
// puts there, and beside each a read-only preview of the control the card will show there. A
// slot button opens the slot dialog, which writes the definition itself; the designer then
// places the preview as the card would.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/ui/SetUpDialog.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotBinder.h"
#include "records/layout/SlotKinds.h"
#include "records/layout/SlotPlan.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace db {
class DataSet;
}

namespace records {

class SlotDialogForm;

class LayoutDesignerForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    LayoutDesignerForm(const DesignerKind& kind, QWidget* owner = nullptr);
    ~LayoutDesignerForm() override;

    QWidget* Panel_Slots;
    QWidget* Panel_Bottom;
    QLabel* Label_Capacity;
    QPushButton* Button_Close;
    std::vector<QToolButton*> SpeedButtons; // SpeedButtons[n − 1] is SpeedButton<n>

    db::DataSet* FieldQuery = nullptr; // the caller's open layout query, ordered by FIELD_ORDER
    bool HasLayout = false;
    // On once a slot dialog saved: the caller rebuilds what it built from the definitions.
    bool DefinitionsChanged = false;
    QString SchoolYear; // the layout of a per-year catalogue

    void FormShow() override;
    void LoadFieldLayout();
    // The slot handler of SpeedButton<slot>.
    void SpeedButtonClick(int slot);
    void Button_CloseClick() { reject(); }
    // The preview the row places, moved as the card would move its control; nullptr when no
    // placer takes the kind and the column.
    QWidget* PlaceField(const QString& fieldName, const QString& kind, double slot, const QString& caption);
    void SetCaption(int slot, const QString& caption);

    // The preview control of that name ("ZWDBEdit_TEXT_FIELD3"), or nullptr.
    QWidget* Preview(const QString& name) const;

    const DesignerKind& Kind() const { return kind_; }

    // Shows the designer modally over its layout; true only when the layout's rows differ from
    // those it started with, so a caller rebuilds (and resets its users' grids) after a real change.
    bool RunModal();

protected:
    // Previews a form sets at a design place of its own, beside those its placers move.
    void addPreviews(const QStringList& names);
    virtual std::unique_ptr<SlotDialogForm> createSlotDialog() = 0;
    // The hint line on the slot panel at that place, for forms that show it among the slots.
    void placeHint(const QPoint& at);

private:
    FieldDefinitions definitions() const;
    void makeSlotButtons();
    const SlotPreset* presetOf(int slot) const;
    void presetDialog(SlotDialogForm& dialog, int slot) const;

    const DesignerKind& kind_;
    SlotPlan plan_;
    SlotBinder binder_;
};

// True for an administrator; anyone else is told that only an administrator may set layouts.
bool MaySetLayouts();
// Shows the designer modally on the caller's open layout query; true when a slot's definition
// was saved, so the caller rebuilds what it built from the definitions.
bool ShowLayoutDesigner(LayoutDesignerForm& designer, db::DataSet* fieldQuery);

// Runs a per-year designer modally over the school year's rows of its catalogue, read afresh;
// true when its definitions really changed.
bool RunYearDesigner(LayoutDesignerForm& designer, const QString& schoolYear);

} // namespace records
