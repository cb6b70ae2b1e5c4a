// The archive layout designer.
#include "SetArchiveFieldFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "archives/ArchiveFieldColumns.h"
#include "archives/SelectArchiveFieldFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Placed.h"

using namespace Qt::StringLiterals;

namespace {

// Presets of the fixed slots when their row is missing.
struct FixedSlot {
    int slot;
    QString column, caption;
    int width, displayWidth;
};

const FixedSlot FixedSlots[] = {
    {1, ArchiveIdColumn, u"档案编号"_s, 30, 20},
    {2, ArchiveNameColumn, u"档案名称"_s, 180, 80},
    {ArchiveSlotCount, ArchiveNoteColumn, u"档案备注"_s, 160, 80},
};

const FixedSlot* fixedSlot(int slot)
{
    for (const FixedSlot& fixed : FixedSlots)
        if (fixed.slot == slot)
            return &fixed;
    return nullptr;
}

QString text(const db::DataSet& row, const char* field) { return row.FieldByName(QLatin1String(field))->AsString(); }

void presetFromRow(TSelectArchiveFieldForm& dialog, const db::DataSet& row)
{
    dialog.FieldName = text(row, "FIELD_NAME");
    dialog.DisplayName = text(row, "FIELD_DISPLAY_NAME");
    dialog.FieldType = text(row, "FIELD_TYPE");
    dialog.FindType = text(row, "FIELD_FIND_TYPE");
    dialog.FieldWidth = text(row, "FIELD_WIDTH");
    dialog.DisplayWidth = text(row, "FIELD_DISPLAY_WIDTH");
    dialog.Iteration = int(std::lround(MoneyTextToFloat(text(row, "FIELD_ITERATION"))));
    dialog.CheckBox1->setChecked(text(row, "FIELD_ORDER_TYPE") == u"是"_s);
}

void presetFixed(TSelectArchiveFieldForm& dialog, const FixedSlot& fixed)
{
    dialog.FieldName = fixed.column;
    dialog.DisplayName = fixed.caption;
    dialog.FieldType = u"String"_s;
    dialog.FindType = u"T"_s;
    dialog.FieldWidth = QString::number(fixed.width);
    dialog.DisplayWidth = QString::number(fixed.displayWidth);
}

} // namespace

TSetArchiveFieldForm::TSetArchiveFieldForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(u"SetArchiveFieldForm"_s);
    setWindowTitle(u"字段设置窗口"_s);
    setFixedSize(809, 210);
    Panel_Slots = ui::placed<QWidget>(this, "Panel_Slots", {0, 0, 809, 140});
    Panel_Bottom = ui::placed<QWidget>(this, "Panel_Bottom", {0, 140, 809, 70});
    Label_Capacity = ui::placed<QLabel>(Panel_Bottom, "Label_Capacity", {8, 8, 793, 20});
    Label_Capacity->setText(u"备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符"_s);
    Label_Capacity->setStyleSheet(u"color: red"_s);
    Button_Close = ui::placed<QPushButton>(Panel_Bottom, "Button_Close", {367, 36, 75, 25});
    Button_Close->setText(u"关闭"_s);
    connect(Button_Close, &QPushButton::clicked, this, &TSetArchiveFieldForm::Button_CloseClick);

    placer_ = std::make_unique<CardPlacer>(Panel_Slots, ArchiveDesignerLayout());
    for (int slot = 1; slot <= ArchiveSlotCount; ++slot) {
        auto* button = new QToolButton(Panel_Slots);
        button->setObjectName(u"SpeedButton"_s + QString::number(slot));
        button->setAutoRaise(true);
        SpeedButtons[size_t(slot - 1)] = button;
        connect(button, &QToolButton::clicked, this, [this, slot] { SpeedButtonClick(slot); });
    }
    placer_->ResetCaptions();
    makePreviews();
}

TSetArchiveFieldForm::~TSetArchiveFieldForm() = default;

// Every movable preview starts below the visible slot panel; the archive number and name and
// the note have their design places.
void TSetArchiveFieldForm::makePreviews()
{
    int index = 0;
    for (const ArchiveFieldColumn& column : ArchiveFieldColumns()) {
        if (column.FieldType != u"Date"_s)
            addPreview(false, column.FieldName, index++);
        if (column.FieldType == u"Date"_s || column.FieldName.startsWith(u"TEXT_FIELD"_s))
            addPreview(true, column.FieldName, index++);
    }
    Preview(u"ZWDBEdit_ARCHIVE_ID"_s)->setGeometry(63, 10, 134, 20);
    Preview(u"ZWDBEdit_ARCHIVE_NAME"_s)->setGeometry(264, 10, 135, 20);
    Preview(u"ZWDBEdit_TEXT_NOTE"_s)->setGeometry(63, 300, 740, 20);
}

QWidget* TSetArchiveFieldForm::addPreview(bool comboEdit, const QString& column, int index)
{
    QWidget* control = nullptr;
    if (comboEdit) {
        auto* edit = new TZWDBComboEdit(Panel_Slots);
        edit->setReadOnly(true);
        edit->setEnabled(false);
        control = edit;
    } else {
        auto* edit = new TZWDBEdit(Panel_Slots);
        edit->setReadOnly(true);
        control = edit;
    }
    control->setObjectName((comboEdit ? u"ZWDBComboEdit_"_s : u"ZWDBEdit_"_s) + column);
    control->setGeometry(63 + 201 * (index % 4), 160 + 20 * (index / 4), 135, 20);
    control->setFocusPolicy(Qt::NoFocus);
    return control;
}

QWidget* TSetArchiveFieldForm::Preview(const QString& name) const { return Panel_Slots->findChild<QWidget*>(name); }

void TSetArchiveFieldForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSetArchiveFieldForm::FormShow() { LoadFieldLayout(); }

void TSetArchiveFieldForm::LoadFieldLayout()
{
    HasLayout = FieldQuery && FieldQuery->Active() && !FieldQuery->IsEmpty();
    if (!HasLayout)
        return;
    for (FieldQuery->First(); !FieldQuery->Eof(); FieldQuery->Next()) {
        const QString column = text(*FieldQuery, "FIELD_NAME");
        const QString caption = text(*FieldQuery, "FIELD_DISPLAY_NAME");
        if (column == ArchiveIdColumn)
            placer_->SetCaption(1, caption);
        else if (column == ArchiveNameColumn)
            placer_->SetCaption(2, caption);
        PlaceField(column, text(*FieldQuery, "FIELD_FIND_TYPE"), MoneyTextToFloat(text(*FieldQuery, "FIELD_ORDER")),
                   caption);
    }
}

QWidget* TSetArchiveFieldForm::PlaceField(const QString& fieldName, const QString& kind, double slot,
                                          const QString& caption)
{
    return placer_->PlaceField(fieldName, kind, slot, caption);
}

void TSetArchiveFieldForm::SpeedButtonClick(int slot)
{
    TSelectArchiveFieldForm dialog(this);
    const FixedSlot* fixed = fixedSlot(slot);
    bool preset = false;
    if (HasLayout) {
        const QString sql = fixed ? u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE WHERE  FIELD_NAME = '"_s + fixed->column + u"'"_s
                                  : u"SELECT * FROM SYS_ARCHIVE_FIELD_TABLE WHERE  FIELD_ORDER = "_s + QString::number(slot);
        const std::unique_ptr<db::DataSet> row = OpenSql(db::MainDatabaseName, sql);
        if (!row->IsEmpty()) {
            presetFromRow(dialog, *row);
            preset = true;
        }
    }
    if (!preset && fixed)
        presetFixed(dialog, *fixed);
    dialog.SlotNo = QString::number(slot);
    ForceForegroundFocus(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        placer_->SetCaption(slot, dialog.DisplayName);
        if (!fixed)
            PlaceField(dialog.FieldName, dialog.FindType, slot, dialog.DisplayName);
    }
    DefinitionsChanged = true;
}

bool ShowArchiveFieldDesigner(db::DataSet* fieldQuery, QWidget* owner)
{
    TSetArchiveFieldForm designer(owner);
    designer.FieldQuery = fieldQuery;
    ForceForegroundFocus(&designer);
    designer.exec();
    return designer.DefinitionsChanged;
}
