// The archive record card.
#include "EditArchivesFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "archives/ArchiveCardFrame.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/layout/CardKinds.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the archive record card, and above all keeps the archive number's duplicate check and
// counter within the row's type. Add, edit, type change and copy each pass a type id to
// applyScope, which has ApplyNumberScope write conditions into the shared rule arrays. Those
// conditions stay in the rules until the next such write, so each handler must set them for its
// own row. An edit also stores the check in editScope_ and editValues_, and a later type change
// compares against that to decide whether an unchanged number must be checked again.
const QString RootTypeId = u"G001"_s;
const QString TypeIdColumn = u"ARCHIVE_TYPE_ID"_s;
const QString TypeNameColumn = u"ARCHIVE_TYPE_NAME"_s;
const QString NumberColumn = u"ARCHIVE_ID"_s;

const int ButtonLeft = 24;

} // namespace

// Setting 0 counts as scoped although its conditions are empty: ApplyNumberScope then still
// writes, and so overwrites whatever condition the rules held before.
bool NumberSettingHasScope(int setting) { return setting >= 0 && setting <= 2; }

ArchiveNumberScope NumberScopeOf(int setting, const QString& archiveTypeId)
{
    // With type id 001002, setting 1 builds its condition from the prefix 001 alone, so 001003
    // shares the numbering and 002001 does not.
    if (setting == 1) {
        const QString firstLevel = ArchiveTypePrefixSql(archiveTypeId.left(3), 1, {});
        return {u" AND "_s + firstLevel, firstLevel};
    }
    // The condition starts with a blank, which is why " AND" has none after it; the counter takes
    // the same text without the AND.
    if (setting == 2) {
        const QString type = u" ARCHIVE_TYPE_ID = "_s + SqlQuoted(archiveTypeId);
        return {u" AND"_s + type, type};
    }
    return {};
}

bool ApplyNumberScope(const TCheckDataArray& checks, const TInsertDataArray& inserts, bool autoNumber, int setting,
                      const QString& archiveTypeId)
{
    if (!NumberSettingHasScope(setting) || checks.empty())
        return true;
    // Tested before the first write, so a refusal leaves the rules as they were.
    if (setting != 0 && archiveTypeId.isEmpty())
        return false;
    const ArchiveNumberScope scope = NumberScopeOf(setting, archiveTypeId);
    checks[0].ExtraWhere = scope.CheckWhere;
    if (autoNumber && !inserts.empty())
        inserts[inserts.size() - 1].Where = scope.NumberWhere;
    // With four check rules this writes to 1 and 2 and leaves 3 alone; with one or two rules it
    // writes nothing.
    for (std::size_t i = 1; i + 1 < checks.size(); ++i)
        checks[i].ExtraWhere = scope.CheckWhere;
    return true;
}

TEditArchivesForm::TEditArchivesForm(QWidget* owner) : TEditArchivesForm(records::EditArchivesCard(), owner) {}

TEditArchivesForm::TEditArchivesForm(const records::CardKind& kind, QWidget* owner) : RecordCardForm(kind, owner)
{
    setWindowTitle(u"档案资料录入编辑窗口"_s);
    Label24 = FrameArchiveCard(*this);
    Button_Type = ui::placed<QPushButton>(Panel2, "Button_Type", {297, 9, 107, 27});
    Button_Type->setText(u"档案类别选择"_s);
    Button_Copy = ui::placed<QPushButton>(Panel2, "Button_Copy", {404, 9, 107, 27});
    Button_Copy->setText(u"档案资料复制"_s);
    for (QPushButton* button : {Button_Type, Button_Copy}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    ui::connectGuarded(Button_Type, &QPushButton::clicked, this, &TEditArchivesForm::Button_TypeClick);
    ui::connectGuarded(Button_Copy, &QPushButton::clicked, this, &TEditArchivesForm::Button_CopyClick);
    PlaceArchiveCardButtons(*this, ButtonLeft);
    // Set once both buttons exist, since DSStateChange enables them.
    DS->OnStateChange = [this] { Guarded([this] { DSStateChange(); }); };
    // A virtual call made in a constructor runs this class's version, even while a derived card is
    // being built.
    FormCreate();
}

void TEditArchivesForm::FormCreate()
{
    RecordCardForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

void TEditArchivesForm::FormLaidOut()
{
    showHeader();
    DSStateChange();
}

void TEditArchivesForm::DSStateChange()
{
    Button_Type->setEnabled(editing());
    Button_Copy->setEnabled(Button_add->isEnabled());
}

// An empty result means no data set, a closed or empty one, or no type column. Callers rely on it:
// showHeader falls back to ArchiveTypeId, and applyScope refuses it under settings 1 and 2.
QString TEditArchivesForm::rowType() const
{
    if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty() || !EditDataSet->HasField(TypeIdColumn))
        return {};
    return EditDataSet->FieldByName(TypeIdColumn)->AsString();
}

void TEditArchivesForm::showHeader()
{
    const QString row = rowType();
    ShowArchiveTypePath(Label24, row.isEmpty() ? ArchiveTypeId : row);
}

void TEditArchivesForm::focusNumber()
{
    if (QWidget* number = PlacedControl(NumberColumn); number && number->isVisible() && number->isEnabled())
        number->setFocus();
}

// Points into CheckRules, so a write through it reaches the shared rule; null when the setting has
// no scope or there are no rules.
TCheckData* TEditArchivesForm::numberCheck() const
{
    if (!NumberSettingHasScope(ArchiveTypeCodeSetting) || CheckRules.empty())
        return nullptr;
    return &CheckRules[0];
}

// A cancelled pick leaves ArchiveTypeId and ArchiveTypeName untouched. A picker made here is the
// card's child and is kept for the next pick.
bool TEditArchivesForm::pickType()
{
    if (!TypePicker)
        TypePicker = new TSelectArchivesTypeForm(this);
    ForceForegroundFocus(TypePicker);
    if (TypePicker->exec() != QDialog::Accepted)
        return false;
    ArchiveTypeId = TypePicker->ChosenTypeId;
    ArchiveTypeName = TypePicker->ChosenTypeName;
    return true;
}

bool TEditArchivesForm::applyScope(const QString& archiveTypeId)
{
    if (ApplyNumberScope(CheckRules, InsertRules, AutoNumber, ArchiveTypeCodeSetting, archiveTypeId))
        return true;
    ShowWarningBox(u"错误的档案类别"_s);
    return false;
}

// A number taken within the scope is drawn anew on a row numbered automatically, else refused.
void TEditArchivesForm::armNumberCheck()
{
    if (!numberCheck())
        return;
    SetRuleFocus(0, NumberColumn);
    // button_editClick leaves NoRenumber true on this same rule, so an add or copy after an edit
    // has to clear it.
    if (AutoNumber)
        numberCheck()->NoRenumber = false;
}

void TEditArchivesForm::writeType()
{
    EditDataSet->FieldByName(TypeIdColumn)->SetAsString(ArchiveTypeId);
    if (EditDataSet->HasField(TypeNameColumn)) {
        db::Field* name = EditDataSet->FieldByName(TypeNameColumn);
        // A name column of another field kind is not stored data, so it is not written.
        if (name->FieldKind() == db::FieldKind::Data)
            name->SetAsString(ArchiveTypeName);
    }
}

void TEditArchivesForm::Button_addClick()
{
    // The picker opens only on the root; the picked type then replaces the root in ArchiveTypeId,
    // so the next add on this card does not ask again.
    if (ArchiveTypeId == RootTypeId && !pickType()) {
        ShowWarningBox(u"必须选择一个档案类别"_s);
        return;
    }
    // Scoped before the row is appended, so the number drawn counts within the type.
    if (!applyScope(ArchiveTypeId))
        return;
    RecordCardForm::Button_addClick();
    writeType();
    showHeader(); // the new row's type, no longer the row shown before
    armNumberCheck();
    focusNumber();
}

void TEditArchivesForm::button_editClick()
{
    RecordCardForm::button_editClick();
    if (!editing())
        return;
    // Scoped by the row's own type and not by ArchiveTypeId, because the list under one node can
    // hold rows of several types.
    if (!applyScope(rowType()))
        return;
    focusNumber();
    if (TCheckData* check = numberCheck()) {
        check->NoRenumber = true;
        // Taken right after applyScope, so it is the scope of the type the row had when the edit
        // began.
        editScope_ = check->ExtraWhere;
        for (int i = 0; i < CheckItemCount; ++i)
            editValues_[i] = check->Items[i].LastValue;
    }
}

void TEditArchivesForm::Button_TypeClick()
{
    if (!editing() || !pickType())
        return;
    // The type goes into the row first, because showHeader reads it back from there.
    writeType();
    showHeader();
    if (applyScope(ArchiveTypeId))
        checkNumberInNewScope();
}

// The duplicate check runs on an edited row only when the number changed; moved into another
// scope, the number must be checked there as well.
void TEditArchivesForm::checkNumberInNewScope()
{
    TCheckData* check = numberCheck();
    if (!check || EditDataSet->State() != db::DataSetState::Edit)
        return;
    // Under setting 1, going from 001002 to 001003 keeps the scope and restores the stored values,
    // while going to 002001 empties them so the number counts as changed. Restoring matters when a
    // second pick brings the row back into its first scope.
    const bool moved = check->ExtraWhere != editScope_;
    for (int i = 0; i < CheckItemCount; ++i)
        check->Items[i].LastValue = moved ? QString() : editValues_[i];
}

// The copy is scoped and numbered by its source's type, as an added archive is by its own.
void TEditArchivesForm::Button_CopyClick()
{
    if (!EditDataSet || editing() || EditDataSet->IsEmpty())
        return;
    if (!applyScope(rowType()))
        return;
    // The stamp columns are not carried over, nor is the number when it is assigned automatically.
    QStringList excluded = ArchiveStampColumns;
    if (AutoNumber)
        excluded << NumberColumn;
    CopyRecord(excluded);
    if (!editing())
        return;
    armNumberCheck();
    focusNumber();
}

void TEditArchivesForm::button1_firstClick()
{
    RecordCardForm::button1_firstClick();
    ShowArchiveTypePath(Label24, rowType());
}

void TEditArchivesForm::button1_priorClick()
{
    RecordCardForm::button1_priorClick();
    ShowArchiveTypePath(Label24, rowType());
}

void TEditArchivesForm::button1_nextClick()
{
    RecordCardForm::button1_nextClick();
    ShowArchiveTypePath(Label24, rowType());
}

void TEditArchivesForm::button1_lastClick()
{
    RecordCardForm::button1_lastClick();
    ShowArchiveTypePath(Label24, rowType());
}
