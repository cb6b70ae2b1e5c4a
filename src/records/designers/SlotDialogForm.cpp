// The slot dialog shared by the layout designers.
#include "SlotDialogForm.h"

#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/ui/Frames.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/layout/SlotKinds.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Edits one slot of a layout: it shows the slot's caption, column and input mode, checks what was
// entered and writes or removes the slot's row. The caller presets the members, SlotNo and
// SchoolYear among them, and FormShow then puts them into the controls. OK branches on the
// caption: a blank one goes to emptySlot, another to saveDefinition, which looks the column up,
// asks refusal for objections and hands over to writeDefinition. The string members change after
// the database write, because FieldName still has to name the old column while the checks and the
// write run.
const QString StringType = u"String"_s;

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* caption = ui::placed<QLabel>(parent, name, at);
    caption->setText(text);
    return caption;
}

db::Database& mainDatabase() { return db::Database::named(db::MainDatabaseName); }

} // namespace

// Keeps a reference to the kind's catalogue, so Catalogue must not be null and must outlive the
// dialog; the kind itself is not kept.
SlotDialogForm::SlotDialogForm(const DesignerKind& kind, QWidget* owner) : ui::SetUpDialog(owner), catalogue_(*kind.Catalogue)
{
    if (kind.MinimiseBox)
        setWindowFlags(ui::MinimisableDialog);
    setFixedSize(300, 190);
    label(this, "Label1", u"字段名称"_s, {16, 16, 80, 20});
    label(this, "Label2", u"字段选择"_s, {16, 44, 80, 20});
    label(this, "Label3", u"输入方式选择"_s, {16, 72, 80, 20});
    ZWEdit1 = ui::placed<TZWEdit>(this, "ZWEdit1", {104, 14, 170, 21});
    ZWEdit1->SetMaxLength(12);
    ZWComboBox1 = ui::placed<TZWComboBox>(this, "ZWComboBox1", {104, 42, 170, 21});
    ZWComboBox1->setEditable(true);
    // Enter keeps a typed text out of the list of choices.
    ZWComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (const CatalogueColumn& column : catalogue_.Columns)
        ZWComboBox1->addItem(column.Choice);
    ZWComboBox2 = ui::placed<TZWComboBox>(this, "ZWComboBox2", {104, 70, 170, 21});
    ZWComboBox2->addItems({TypedMode, PickedMode});
    CheckBox1 = ui::placed<QCheckBox>(this, "CheckBox1", {104, 98, 170, 20});
    CheckBox1->setText(u"是排序字段"_s);
    CheckBox2 = ui::placed<QCheckBox>(this, "CheckBox2", {104, 120, 170, 20});
    CheckBox2->setText(u"是否重复提示"_s);
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {104, 152, 75, 25});
    Button_ok->setText(u"确定"_s);
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {199, 152, 75, 25});
    Button_Close->setText(u"关闭"_s);
    // No default button: Enter neither saves nor empties the slot.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    for (auto* control : std::initializer_list<ZWFocusLook*>{ZWEdit1, ZWComboBox1, ZWComboBox2}) {
        control->ColorOnFocus = FocusColor;
        control->NormalColor = EditColor;
        control->SetColor(EditColor);
    }
    // Connected after the choices are filled in: the first addItem selects an entry and would
    // already call the handler. As the box is editable, the handler also runs while the user
    // types.
    ui::connectGuarded(ZWComboBox1, &QComboBox::currentTextChanged, this, &SlotDialogForm::ZWComboBox1Change);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &SlotDialogForm::Button_okClick);
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, &SlotDialogForm::Button_CloseClick);
    // Comes last because both calls work on controls and labels that must already exist.
    if (kind.OneRowSlotDialog) {
        placeInOneRow();
        dropDownWhileTyping();
    }
}

// Columns start 101 pixels apart, at x = 34, 135 and 236, and are 100 wide, so one pixel separates
// them and the last ends at 336 of 369.
void SlotDialogForm::placeInOneRow()
{
    setFixedSize(369, 149);
    const char* labels[] = {"Label1", "Label2", "Label3"};
    QWidget* inputs[] = {ZWEdit1, ZWComboBox1, ZWComboBox2};
    for (int i = 0; i < 3; ++i) {
        // The result is used unchecked, so these names must stay the ones the constructor gives
        // the labels.
        findChild<QLabel*>(QString::fromLatin1(labels[i]))->setGeometry(34 + 101 * i, 18, 100, 14);
        inputs[i]->setGeometry(34 + 101 * i, 32, 100, 20);
    }
    CheckBox1->setGeometry(34, 56, 97, 17);
    CheckBox2->setGeometry(135, 56, 100, 17);
    Button_ok->setGeometry(107, 110, 75, 25);
    Button_Close->setGeometry(187, 110, 75, 25);
}

// The choices that begin with what is typed drop down under the box; the typing stays in it.
void SlotDialogForm::dropDownWhileTyping()
{
    // An editable combo box normally brings its own completer; one is made here if it is missing,
    // reading the box's own model.
    QCompleter* completer = ZWComboBox1->completer();
    if (!completer) {
        completer = new QCompleter(ZWComboBox1->model(), ZWComboBox1);
        ZWComboBox1->setCompleter(completer);
    }
    // The combo box's default is inline completion, which writes the rest of a match into the box.
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
}

// Built anew for each call, so it works with the SchoolYear set at that moment, not the one at
// construction.
FieldDefinitions SlotDialogForm::definitions() const { return {mainDatabase(), catalogue_, SchoolYear}; }

// Takes neither SlotNo nor SchoolYear from the row; the caller sets those itself. Apart from
// CheckBox1, nothing shows in the controls until FormShow runs.
void SlotDialogForm::Preset(const FieldDefinition& row)
{
    FieldName = row.FieldName;
    DisplayName = row.DisplayName;
    FieldType = row.FieldType;
    FindType = row.FindType;
    FieldWidth = row.FieldWidth;
    DisplayWidth = row.DisplayWidth;
    Iteration = int(std::lround(MoneyTextToFloat(row.Iteration)));
    // Set here directly, since FormShow does not touch this box.
    CheckBox1->setChecked(row.OrderType == u"是"_s);
}

// Leaves Iteration and CheckBox1 as they are, which in a new dialog means 0 and unticked.
void SlotDialogForm::Preset(const SlotPreset& preset)
{
    FieldName = preset.Column;
    DisplayName = preset.Caption;
    FieldType = preset.FieldType;
    FindType = preset.Kind;
    FieldWidth = QString::number(preset.FieldWidth);
    DisplayWidth = QString::number(preset.DisplayWidth);
}

void SlotDialogForm::setInputMode(const QString& mode, bool enabled)
{
    ZWComboBox2->setCurrentText(mode);
    ZWComboBox2->setEnabled(enabled);
}

// Modes other than the two locked ones change nothing, neither the text nor the enabled state, so
// a caller that needs a known state sets it first, as FormShow does.
void SlotDialogForm::lockInputMode(InputMode mode)
{
    if (mode == InputMode::TypedLocked)
        setInputMode(TypedMode, false);
    else if (mode == InputMode::PickedLocked)
        setInputMode(PickedMode, false);
}

// Presetting the lists is no choice of the user's: the change handler stays out of it.
void SlotDialogForm::FormShow()
{
    // Blocks until the function returns. The handler would apply the column's OnChoosing rule,
    // while opening goes by OnOpening.
    const QSignalBlocker blocker(ZWComboBox1);
    // A hidden CheckBox2 is also unticked, because writeDefinition reads it whether visible or not
    // and then stores "0".
    const bool repeats = catalogue_.HasIteration && FieldType == StringType;
    CheckBox2->setVisible(repeats);
    CheckBox2->setChecked(repeats && Iteration == 1);
    ZWEdit1->setText(DisplayName);
    // Enabled first, so that a lock left by an earlier showing is gone before lockInputMode
    // decides again.
    setInputMode(FindType == u"DT"_s || FindType == u"D"_s ? PickedMode : TypedMode, true);
    ZWComboBox1->setEnabled(true);
    const CatalogueColumn* column = catalogue_.find(FieldName);
    if (!column) {
        // An unknown or empty FieldName opens with no choice; the edit text is cleared as well, as
        // the box is editable.
        ZWComboBox1->setCurrentIndex(-1);
        ZWComboBox1->setEditText({});
    } else {
        ZWComboBox1->setCurrentText(column->Choice);
        // A key column cannot be exchanged for another. emptySlot takes this disabled state as its
        // sign that the slot must not be emptied.
        ZWComboBox1->setEnabled(!column->Key);
        lockInputMode(column->OnOpening);
    }
    ZWEdit1->setFocus();
}

// A choice that locks nothing frees the mode box again, so the lock of an earlier choice does not
// linger; the mode shown stays as it was.
void SlotDialogForm::ZWComboBox1Change()
{
    if (const CatalogueColumn* column = catalogue_.lockingColumn(ZWComboBox1->currentText()))
        lockInputMode(column->OnChoosing);
    else
        ZWComboBox2->setEnabled(true);
}

void SlotDialogForm::warn(const QString& text, QWidget* focus)
{
    ShowWarningBoxFor(this, text);
    if (focus && focus->isEnabled())
        focus->setFocus();
}

// The dialog closes on true alone. After a refusal it stays open with the input intact, and an
// exception from saveDefinition passes accept() by.
void SlotDialogForm::Button_okClick()
{
    const QString caption = ZWEdit1->text().trimmed();
    if (caption.isEmpty() ? emptySlot() : saveDefinition(caption))
        accept();
}

bool SlotDialogForm::emptySlot()
{
    if (!ZWComboBox1->isEnabled()) {
        warn(u"该字段是关键字段,必须输入字段名称"_s, ZWEdit1);
        return false;
    }
    try {
        definitions().Remove(FieldName);
    } catch (const db::Error&) {
        warn(u"设置保存错误"_s, nullptr);
        return false;
    }
    // Reached after a successful removal. On a database error the members still describe the
    // stored row, so the user can try again.
    DisplayName = UndefinedCaption;
    FieldName.clear();
    FieldType.clear();
    FindType.clear();
    FieldWidth.clear();
    DisplayWidth.clear();
    return true;
}

// A column with a slot of its own refuses the others, named by where that slot lies.
QString SlotDialogForm::slotRefusal(const CatalogueColumn& column, const QString& choice) const
{
    // An OnlySlot of 0 ties the column to no slot, and MovesFreely lifts the tie.
    if (column.OnlySlot == 0 || column.MovesFreely || int(MoneyTextToFloat(SlotNo)) == column.OnlySlot)
        return {};
    // The last slot is tested first. With SlotCount 8, a column whose OnlySlot is 8 is named
    // "最后一个", one with 1 "第一个" and one with 2 "第二个".
    const QString where = column.OnlySlot == catalogue_.SlotCount ? u"最后一个"_s
                          : column.OnlySlot == 1                  ? u"第一个"_s
                                                                  : u"第二个"_s;
    return where + u"字段才能是\""_s + choice + u"\""_s;
}

bool SlotDialogForm::captionTaken(const QString& caption, const QString& column) const
{
    // Two rows do not count as duplicates: that of the column being saved and that of the slot's
    // present column, which the write replaces. COALESCE is needed because a comparison with NULL
    // is not true for any row, which would hide real duplicates.
    QString sql = u"SELECT COUNT(*) FROM "_s + catalogue_.DefinitionsTable +
                  u" WHERE FIELD_DISPLAY_NAME = :CAPTION AND FIELD_NAME <> COALESCE(:NEW_NAME, '')"
                  " AND FIELD_NAME <> COALESCE(:OLD_NAME, '')"_s;
    QVariantMap parameters{{u"CAPTION"_s, caption}, {u"NEW_NAME"_s, column}, {u"OLD_NAME"_s, FieldName}};
    if (catalogue_.PerSchoolYear) {
        sql += u" AND YEAR_CLASS_ID = :YEAR"_s;
        parameters.insert(u"YEAR"_s, SchoolYear);
    }
    return SelectNumber(db::MainDatabaseName, sql, parameters) > 0;
}

// The focus is set ahead of each check, so an early return already carries the right control. The
// column may be null here: such a choice passes the slot check and is turned down later by
// saveDefinition.
QString SlotDialogForm::refusal(const QString& caption, const CatalogueColumn* column, QWidget*& focus)
{
    const QString choice = ZWComboBox1->currentText().trimmed();
    focus = ZWComboBox1;
    if (choice.isEmpty())
        return u"必须选择一个字段"_s;
    if (ZWComboBox2->currentText().isEmpty()) {
        focus = ZWComboBox2;
        return u"必须选择输入方式"_s;
    }
    if (column)
        if (QString refused = slotRefusal(*column, choice); !refused.isEmpty())
            return refused;
    focus = ZWEdit1;
    if (captionTaken(caption, column ? column->FieldName : QString()))
        return u"字段名称重复"_s;
    focus = nullptr;
    return {};
}

bool SlotDialogForm::saveDefinition(const QString& caption)
{
    // The choice as typed: a blank at its end names no column.
    const CatalogueColumn* column = catalogue_.find(catalogue_.fieldNameOfChoice(ZWComboBox1->currentText()));
    QWidget* focus = nullptr;
    if (const QString refused = refusal(caption, column, focus); !refused.isEmpty()) {
        warn(refused, focus);
        return false;
    }
    // SQLite always knows how many rows a query holds, so the original's "数据库打开错误" for an
    // uncountable result has no case here; a database error goes on to the reporter.
    const std::optional<FieldDefinition> row = column ? definitions().Row(column->FieldName) : std::nullopt;
    if (!column) {
        warn(u"字段类别错误"_s, nullptr);
        return false;
    }
    // A column may fill one slot. If its row lies in slot 5 and SlotNo is "3", the save is
    // refused; saving slot 5 again with the same column goes through.
    if (row && row->slot() != MoneyTextToFloat(SlotNo)) {
        warn(u"该字段已被定义为："_s + row->DisplayName + u"\r\n"_s + u"不能重复定义"_s, nullptr);
        return false;
    }
    writeDefinition(*column, caption);
    return true;
}

// The slot's old column goes and the new row comes in one transaction: a write that fails
// leaves the slot as it was, and the error goes on to the program's reporter.
void SlotDialogForm::writeDefinition(const CatalogueColumn& column, const QString& caption)
{
    // Picking makes a text "DT" only where the column may be picked at all.
    QString kind = column.Kind;
    // Only a column with a value list is stored picked; the sex drop-down keeps its own kind.
    if (ZWComboBox2->currentText() == PickedMode && column.FieldType == StringType && column.Kinds.contains(u"DT"_s))
        kind = u"DT"_s;
    // Type and widths come from the catalogue's column, not from the preset members, so a changed
    // choice cannot keep the old column's values.
    const FieldDefinition row{column.FieldName,
                              caption,
                              column.FieldType,
                              QString::number(column.FieldWidth),
                              QString::number(column.DisplayWidth),
                              kind,
                              CheckBox1->isChecked() ? u"是"_s : u"否"_s,
                              QString::number(int(MoneyTextToFloat(SlotNo))),
                              CheckBox2->isChecked() ? u"1"_s : u"0"_s};
    // FieldName still holds the slot's old column here and tells Write which row to replace, so
    // the assignments below must stay after this call. They are skipped if it throws.
    definitions().Write(row, FieldName);
    DisplayName = caption;
    FieldName = column.FieldName;
    FieldType = column.FieldType;
    FindType = kind;
    FieldWidth = row.FieldWidth;
    DisplayWidth = row.DisplayWidth;
}

} // namespace records
