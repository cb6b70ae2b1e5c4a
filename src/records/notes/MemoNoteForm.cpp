// The memo note window.
#include "MemoNoteForm.h"

#include <QPushButton>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace records {

// Shows and edits one memo column of the row that belongs to the current owner, as the kind
// describes it. The constructor lays out the window and binds the memo and the update statements
// to the kind. The text itself is fetched by ReloadNote, which runs on showing, after an owner
// step and after a delete that only empties the column. CurrentOwnerKey supplies the key for
// reading, inserting and dropping a row. The kind is kept by reference, so it must outlive the
// window.
MemoNoteForm::MemoNoteForm(const MemoKind& kind, QWidget* owner) : TZWBasePopForm(owner), kind_(kind)
{
    setObjectName(u"MemoNoteForm"_s);
    setWindowTitle(kind.Caption);
    resize(759, 409);
    // With a title line the upper panel is 347 high and the memo gets 347 - 30 = 317; without one
    // the memo takes all 352. The button panel gets the rest of the 409, 62 or 57.
    const int upper = kind.TitleLine ? 347 : 352;
    const int title = kind.TitleLine ? 30 : 0;
    Panel1->setGeometry(0, 0, 759, upper);
    Panel2->setGeometry(0, upper, 759, 409 - upper);
    Label24 = ui::placed<TZW3DLabel>(Panel1, "Label24", {0, 0, 759, title});
    Label24->SetAutoSize(false);
    Label24->SetAlignment(taCenter);
    Label24->setVisible(kind.TitleLine);
    ZWDBMemo1 = ui::placed<TZWDBMemo>(Panel1, "ZWDBMemo1", {0, title, 759, upper - title});
    ZWDBMemo1->SetDataSource(DS);
    ZWDBMemo1->SetDataField(kind.MemoColumn);
    for (QPushButton* hidden : {Button_add, button_find, Button_Print, button_Ok})
        hidden->hide();
    int shownLeft = 4;
    for (QPushButton* shown : {button_edit, button_delete, button_save, button_cancel, button_close}) {
        shown->move(shownLeft, 4);
        shownLeft += shown->width() + 4;
    }
    addButtons({
        {&button1_first, "button1_first", "首条", 0, [this] { button1_firstClick(); }},
        {&button1_prior, "button1_prior", "前条", 0, [this] { button1_priorClick(); }},
        {&button1_next, "button1_next", "下条", 0, [this] { button1_nextClick(); }},
        {&button1_last, "button1_last", "末条", 0, [this] { button1_lastClick(); }},
    });
    int left = 4;
    for (QPushButton* step : {button1_first, button1_prior, button1_next, button1_last}) {
        step->setGeometry(left, 35, 60, 25);
        step->hide();
        left += 64;
    }
    // The steps change the owner, so they rest while the note is edited.
    DS->ButtonFirst = button1_first;
    DS->ButtonPrior = button1_prior;
    DS->ButtonNext = button1_next;
    DS->ButtonLast = button1_last;
    Query->ActiveControl = ZWDBMemo1->objectName();
    // Only the key and this window's memo are read and written.
    UpdateSQL1->Generate(kind.Table, {kind.Key, kind.MemoColumn}, {kind.Key});
    // The row also holds other memos, so the row delete gives way to an update. For EmployeeNote
    // it reads UPDATE ZW_EMPLOYEE_NOTE_TABLE SET EMPLOYEE_NOTE = NULL WHERE EMPLOYEE_RECORD_ID =
    // :OLD_EMPLOYEE_RECORD_ID.
    if (kind.DeletesOnlyItsColumn)
        UpdateSQL1->DeleteSQL = QStringList{u"UPDATE "_s + kind.Table + u" SET "_s + kind.MemoColumn + u" = NULL WHERE "_s
                                            + kind.Key + u" = :OLD_"_s + kind.Key};
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    FormCreate();
}

void MemoNoteForm::ShowOwnerSteps()
{
    for (QPushButton* step : {button1_first, button1_prior, button1_next, button1_last})
        step->show();
}

QString MemoNoteForm::CurrentOwnerKey() const
{
    // A data set takes precedence even when it is empty: the key is then empty too, and OwnerKey
    // is not consulted.
    if (!OwnerDataSet)
        return OwnerKey;
    if (OwnerDataSet->IsEmpty())
        return {};
    return OwnerDataSet->FieldByName(kind_.Key)->AsString();
}

void MemoNoteForm::FormShow()
{
    TZWBasePopForm::FormShow();
    ReloadNote();
}

void MemoNoteForm::ReloadNote()
{
    // OwnerTitle is virtual and is asked here rather than in the constructor, where a subclass's
    // override would not be reached yet.
    Label24->SetCaption(OwnerTitle());
    Query->CloseQuery();
    Query->SQL() = QStringList{u"SELECT "_s + kind_.Key + u", "_s + kind_.MemoColumn + u" FROM "_s + kind_.Table
                               + u" WHERE "_s + kind_.Key + u" = "_s + SqlQuoted(CurrentOwnerKey())};
    Query->OpenQuery();
}

// The insert leaves the key to this handler; it ties the new row to the owner, and the SELECT in
// ReloadNote finds the row by it.
void MemoNoteForm::QueryAfterInsert() { Query->FieldByName(kind_.Key)->SetAsString(CurrentOwnerKey()); }

void MemoNoteForm::button_editClick()
{
    // Without an owner a new row would have no key.
    if (CurrentOwnerKey().isEmpty())
        return;
    // Only an open query without a row leads to an append; an existing note, or a kind that must
    // not create rows, goes to editRow.
    if (kind_.CreatesRow && Query->Active() && Query->IsEmpty())
        appendRow(false);
    else
        editRow(true);
}

void MemoNoteForm::button_deleteClick()
{
    // Taken before the delete, so that dropEmptyRow addresses the owner whose memo was emptied.
    const QString key = CurrentOwnerKey();
    deleteRow();
    if (!kind_.DeletesOnlyItsColumn || !Query->OperationDone)
        return;
    dropEmptyRow(key);
    // The row may stay with its other memo: read again, the next edit writes into it.
    ReloadNote();
}

void MemoNoteForm::dropEmptyRow(const QString& key)
{
    // Emptying the column has committed; a row left with no memo at all is no note.
    QString sql = u"DELETE FROM "_s + kind_.Table + u" WHERE "_s + kind_.Key + u" = :KEY"_s;
    // Each memo column adds a condition, for an employee AND EMPLOYEE_RESUME IS NULL AND
    // EMPLOYEE_NOTE IS NULL, so a row with one memo left stays. A kind that sets
    // DeletesOnlyItsColumn must fill MemoColumns, or the key alone would decide.
    for (const QString& column : kind_.MemoColumns)
        sql += u" AND "_s + column + u" IS NULL"_s;
    ExecSql(db::MainDatabaseName, sql, {{u"KEY"_s, key}});
}

void MemoNoteForm::button1_firstClick() { stepOwner(Step::First); }
void MemoNoteForm::button1_priorClick() { stepOwner(Step::Prior); }
void MemoNoteForm::button1_nextClick() { stepOwner(Step::Next); }
void MemoNoteForm::button1_lastClick() { stepOwner(Step::Last); }

void MemoNoteForm::stepOwner(Step step)
{
    // With OwnerKey alone there is nothing to step through, so the note stays as it is.
    if (!OwnerDataSet || OwnerDataSet->IsEmpty())
        return;
    switch (step) {
    case Step::First: OwnerDataSet->First(); break;
    case Step::Prior: OwnerDataSet->Prior(); break;
    case Step::Next: OwnerDataSet->Next(); break;
    case Step::Last: OwnerDataSet->Last(); break;
    }
    ReloadNote();
    // Told after the reload, so the first or last owner's note is already shown.
    if (step == Step::Prior && OwnerDataSet->Bof())
        ShowWarningBox(u"已到第一个纪录"_s);
    if (step == Step::Next && OwnerDataSet->Eof())
        ShowWarningBox(u"已到最后一个纪录"_s);
}

} // namespace records
