// The layout designer shared by the record kinds.
#include "LayoutDesignerForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Frames.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/designers/SlotDialogForm.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotControls.h"
#include "records/layout/SlotPlanner.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

const int BottomHeight = 70;

// A preview only shows: never edited, never focused; list and date previews look disabled.
void makePreview(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(true);
    if (!qobject_cast<TZWDBEdit*>(control))
        control->setEnabled(false);
    control->setFocusPolicy(Qt::NoFocus);
}

} // namespace

LayoutDesignerForm::LayoutDesignerForm(const DesignerKind& kind, QWidget* owner)
    : ui::SetUpDialog(owner), Panel_Slots(new QWidget(this)), kind_(kind), plan_(kind.Geometry),
      binder_(Panel_Slots, kind.ButtonPrefix)
{
    setWindowTitle(kind.Caption);
    if (kind.MinimiseBox)
        setWindowFlags(ui::MinimisableDialog);
    setFixedSize(kind.ClientSize);
    const int width = kind.ClientSize.width();
    const int slotsHeight = kind.ClientSize.height() - BottomHeight;
    Panel_Slots->setObjectName(u"Panel_Slots"_s);
    Panel_Slots->setGeometry(0, 0, width, slotsHeight);
    Panel_Bottom = ui::placed<QWidget>(this, "Panel_Bottom", {0, slotsHeight, width, BottomHeight});
    Label_Capacity = ui::placed<QLabel>(Panel_Bottom, "Label_Capacity", {8, 8, width - 16, 20});
    Label_Capacity->setText(kind.Hint);
    Label_Capacity->setStyleSheet(u"color: red"_s);
    Button_Close = ui::placed<QPushButton>(Panel_Bottom, "Button_Close", {(width - 75) / 2, 36, 75, 25});
    Button_Close->setText(u"关闭"_s);
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, &LayoutDesignerForm::Button_CloseClick);
    makeSlotButtons();
    addPreviews(ControlNames(kind));
}

LayoutDesignerForm::~LayoutDesignerForm() = default;

void LayoutDesignerForm::makeSlotButtons()
{
    for (int slot = 1; slot <= kind_.Geometry.SlotCount; ++slot) {
        auto* button = new QToolButton(Panel_Slots);
        button->setObjectName(kind_.ButtonPrefix + QString::number(slot));
        button->setAutoRaise(true);
        // Speed buttons: a click opens the slot's dialog, the keyboard never lands on one.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setGeometry(kind_.buttonRect(slot));
        button->setText(UndefinedCaption);
        const auto& disabled = kind_.DisabledButtons;
        button->setEnabled(std::find(disabled.begin(), disabled.end(), slot) == disabled.end());
        SpeedButtons.push_back(button);
        ui::connectGuarded(button, &QToolButton::clicked, this, [this, slot] { SpeedButtonClick(slot); });
    }
}

void LayoutDesignerForm::addPreviews(const QStringList& names)
{
    const SlotControls previews(Panel_Slots, names, kind_.Geometry);
    for (QWidget* control : previews.Controls())
        makePreview(control);
}

QWidget* LayoutDesignerForm::Preview(const QString& name) const { return binder_.Control(name); }

void LayoutDesignerForm::FormShow()
{
    // The designers have no keys: Enter presses none of their buttons, a kind's own ones included
    // (the detail title's opens a dialog that writes). Esc and the frame close.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    LoadFieldLayout();
}

void LayoutDesignerForm::LoadFieldLayout()
{
    HasLayout = FieldQuery && FieldQuery->Active() && !FieldQuery->IsEmpty();
    plan_ = SlotPlanner::PlanDesigner(HasLayout ? DefinitionRows(*FieldQuery, *kind_.Catalogue) : std::vector<FieldDefinition>{}, kind_);
    binder_.Apply(plan_);
}

QWidget* LayoutDesignerForm::PlaceField(const QString& fieldName, const QString& kind, double slot,
                                        const QString& caption)
{
    const QString name = SlotPlanner::PlaceField(plan_, kind_, fieldName, kind, slot, caption);
    binder_.Apply(plan_);
    return binder_.Control(name);
}

void LayoutDesignerForm::SetCaption(int slot, const QString& caption)
{
    plan_.label(slot).Caption = caption;
    binder_.Apply(plan_);
}

const SlotPreset* LayoutDesignerForm::presetOf(int slot) const
{
    for (const SlotPreset& preset : kind_.Presets)
        if (preset.Slot == slot)
            return &preset;
    return nullptr;
}

FieldDefinitions LayoutDesignerForm::definitions() const
{
    return {db::Database::named(db::MainDatabaseName), *kind_.Catalogue, SchoolYear};
}

bool LayoutDesignerForm::RunModal()
{
    const std::vector<FieldDefinition> before = definitions().Read();
    ForceForegroundFocus(this);
    exec();
    return DefinitionsChanged && definitions().Read() != before;
}

void LayoutDesignerForm::placeHint(const QPoint& at)
{
    Label_Capacity->setParent(Panel_Slots);
    Label_Capacity->setGeometry(at.x(), at.y(), width() - at.x(), 20);
    Label_Capacity->show();
}

// A fixed slot reads its column's row, any other slot the first row on it; a fixed slot
// without its row takes the built-in definition.
void LayoutDesignerForm::presetDialog(SlotDialogForm& dialog, int slot) const
{
    const SlotPreset* preset = presetOf(slot);
    // Read even when the layout was empty at the start: a slot saved since holds a row, and a
    // dialog preset blank would add a second row to the slot or "empty" it without deleting.
    const FieldDefinitions definitions = this->definitions();
    const std::optional<FieldDefinition> row = preset ? definitions.Row(preset->Column) : definitions.OnSlot(slot);
    if (row)
        dialog.Preset(*row);
    else if (preset)
        dialog.Preset(*preset);
    dialog.SlotNo = QString::number(slot);
    dialog.SchoolYear = SchoolYear;
}

// Only a saved definition changes the layout: a cancelled dialog leaves the flag as it was.
void LayoutDesignerForm::SpeedButtonClick(int slot)
{
    const std::unique_ptr<SlotDialogForm> dialog = createSlotDialog();
    presetDialog(*dialog, slot);
    ForceForegroundFocus(dialog.get());
    if (dialog->exec() != QDialog::Accepted)
        return;
    SetCaption(slot, dialog->DisplayName);
    if (!presetOf(slot))
        PlaceField(dialog->FieldName, dialog->FindType, slot, dialog->DisplayName);
    DefinitionsChanged = true;
}

bool MaySetLayouts()
{
    if (!IsAdministrator)
        ShowWarningBox(u"只有系统管理员才能设置"_s);
    return IsAdministrator;
}

bool ShowLayoutDesigner(LayoutDesignerForm& designer, db::DataSet* fieldQuery)
{
    designer.FieldQuery = fieldQuery;
    ForceForegroundFocus(&designer);
    designer.exec();
    return designer.DefinitionsChanged;
}

bool RunYearDesigner(LayoutDesignerForm& designer, const QString& schoolYear)
{
    designer.SchoolYear = schoolYear;
    const auto layout = OpenSql(db::MainDatabaseName, u"SELECT * FROM "_s + designer.Kind().Catalogue->DefinitionsTable +
                                                          u" WHERE YEAR_CLASS_ID = "_s + SqlQuoted(schoolYear) +
                                                          u" ORDER BY FIELD_ORDER"_s);
    designer.FieldQuery = layout.get();
    return designer.RunModal();
}

} // namespace records
