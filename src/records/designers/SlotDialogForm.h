// The slot dialog of a layout designer: the definition of one slot of a catalogue's layout.
// The designer presets it from the slot's row; OK checks the layout rules, all before anything
// is deleted, then writes the row (or empties the slot) in one transaction before the dialog
// closes, so the designer reads back what was saved.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotKinds.h"

class QCheckBox;
class QPushButton;
class TZWComboBox;
class TZWEdit;

namespace records {

class SlotDialogForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    // The dialog of the designer's kind: its catalogue's columns in the frame the kind gives.
    SlotDialogForm(const DesignerKind& kind, QWidget* owner = nullptr);

    TZWEdit* ZWEdit1;          // caption, at most 12 GBK bytes
    TZWComboBox* ZWComboBox1;  // column choice, typing allowed
    TZWComboBox* ZWComboBox2;  // "直接输入" / "选择输入"
    QCheckBox* CheckBox1;      // "是排序字段"
    QCheckBox* CheckBox2;      // "是否重复提示"
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // Preset by the designer; after a save, what was saved.
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
    QString SlotNo;
    int Iteration = 0;
    QString SchoolYear; // the layout of a per-year catalogue

    void Preset(const FieldDefinition& row);
    // The built-in definition of a fixed slot whose row is missing.
    void Preset(const SlotPreset& preset);

    void FormShow() override;
    void ZWComboBox1Change();
    void Button_okClick();
    void Button_CloseClick() { reject(); }

    static inline const QString TypedMode = QStringLiteral("直接输入");
    static inline const QString PickedMode = QStringLiteral("选择输入");

protected:

    const FieldCatalogue& catalogue() const { return catalogue_; }

private:
    // The frame of the dialogs that set caption, choice and mode side by side in one row.
    void placeInOneRow();
    void dropDownWhileTyping();
    FieldDefinitions definitions() const;
    // True when the slot was emptied and the dialog may close.
    bool emptySlot();
    bool saveDefinition(const QString& caption);
    // The first refusal of the checks, with its focus; empty when the definition may be written.
    QString refusal(const QString& caption, const CatalogueColumn* column, QWidget*& focus);
    QString slotRefusal(const CatalogueColumn& column, const QString& choice) const;
    bool captionTaken(const QString& caption, const QString& column) const;
    void writeDefinition(const CatalogueColumn& column, const QString& caption);
    void warn(const QString& text, QWidget* focus);
    void setInputMode(const QString& mode, bool enabled);
    void lockInputMode(InputMode mode);

    const FieldCatalogue& catalogue_;
};

} // namespace records
