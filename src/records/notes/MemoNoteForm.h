// records::MemoNoteForm: the note pop-up over one memo column of one owner row. The row is
// made the first time the user edits the note ("编辑[F6]" on an owner without one), so an owner
// has at most one; cancelling that first edit leaves none. Saving and deleting touch only the
// kind's memo column: where the row holds other memos, a delete empties this one alone.
//
// The owner is the current row of OwnerDataSet (its column of the kind's key), or OwnerKey
// where the caller has no data set. With steps (MemoNoteForm::ShowOwnerSteps) the window
// moves the owner's data set and follows it; the steps are off while the note is edited.
#pragma once

#include "framework/forms/ZWBasePopFormUnit.h"
#include "records/notes/MemoKinds.h"

class TZW3DLabel;
class TZWDBMemo;

namespace db {
class DataSet;
}

namespace records {

class MemoNoteForm : public TZWBasePopForm {
    Q_OBJECT
public:
    explicit MemoNoteForm(const MemoKind& kind, QWidget* owner = nullptr);

    const MemoKind& Kind() const { return kind_; }

    db::DataSet* OwnerDataSet = nullptr; // set by the caller; not owned
    QString OwnerKey;                    // used when there is no owner data set

    TZW3DLabel* Label24; // the title line naming the owner; hidden for a kind without one
    TZWDBMemo* ZWDBMemo1;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // Shows the four owner steps (hidden unless asked for).
    void ShowOwnerSteps();
    // The owner's key: OwnerDataSet's key column, else OwnerKey.
    QString CurrentOwnerKey() const;
    // Re-reads the note of the current owner and the title.
    void ReloadNote();

    void FormShow() override;
    void Button_addClick() override {} // an owner has one note at most
    void Button_add8Click() override {}
    void button_editClick() override;
    void button_deleteClick() override;
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();

protected:
    // The title line for the current owner; empty by default.
    virtual QString OwnerTitle() const { return {}; }
    void QueryAfterInsert();

private:
    enum class Step { First, Prior, Next, Last };
    void stepOwner(Step step);
    // Drops the row once every memo it holds is empty.
    void dropEmptyRow(const QString& key);

    const MemoKind& kind_;
};

} // namespace records
