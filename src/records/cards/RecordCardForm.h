// A record card: the pop-up on which one record of its opener's data set is added, edited or
// viewed, laid out from the opener's definitions each time it is shown. It binds every slot
// control to its data source, offers the date picker and the value lists on their edits'
// buttons and on Enter, requires its kind's columns on save (focusing the control placed for
// the column), copies a record without its excluded columns, and withdraws the focus targets
// it wrote into its opener's check rules when it closes.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "records/cards/CardPanel.h"
#include "records/layout/SlotKinds.h"
#include "records/layout/SlotPlan.h"

class QLabel;
class TZWDBComboEdit;

namespace db {
class DataSet;
}

namespace records {

class RecordCardForm : public TZWBasePopEditShowForm {
    Q_OBJECT
public:
    RecordCardForm(const CardKind& kind, QWidget* owner = nullptr);
    ~RecordCardForm() override;

    db::DataSet* FieldDefinitions = nullptr; // the opener's open definitions, ordered by FIELD_ORDER
    TCheckDataArray CheckRules;              // the opener's check rules, shared, not a copy
    bool AddOnShow = false;
    bool EditOnShow = false;

    // Base show, the card's Top, the layout, then add or edit when the opener asked for it.
    void FormShow() override;
    void FormClose() override;
    void LoadFieldLayout();
    void button_saveClick() override;

    // The control the layout placed for the column (on its slot, or bound where it stands), or
    // nullptr when the layout shows the column nowhere.
    QWidget* PlacedControl(const QString& column) const;
    QLabel* SlotLabel(int slot) const;
    const SlotPlan& Plan() const;
    const CardKind& Kind() const { return kind_; }
    // Sizes the card to its kind's frame: the header panel (returned, named headerName) on top,
    // the slot panel Panel1 under it, the button panel Panel2 at the bottom.
    QWidget* ApplyFrame(const char* headerName);

protected:
    // Runs on every showing once the layout is applied, before add or edit.
    virtual void FormLaidOut() {}
    bool editing() const;
    // The first required column whose control is empty: "必须输入" and its caption, the
    // focus on its control; false then.
    bool RequiredFilled();
    // A new row taking every column of the current one but the kind's excluded columns and
    // these; only while browsing a row.
    void CopyRecord(const QStringList& alsoExcluded = {});
    // The check rule's failure focuses the control placed for the column, until the card closes.
    void SetRuleFocus(std::size_t rule, const QString& column);
    // The picker of a date or value-list edit; true when it was cancelled or its value refused
    // as too long for the column (the focus stays).
    bool PickDateInto(TZWDBComboEdit* edit, const QString& column);
    bool PickValueInto(const QString& column, const QString& caption, const QString& table);

private:
    QString captionOf(const QString& column) const;
    void withdrawRuleFocus();

    const CardKind& kind_;
    std::unique_ptr<CardPanel> panel_;
    std::vector<std::size_t> focusRules_;
};

} // namespace records
