// The record card base.
#include "RecordCardForm.h"

#include <QLabel>
#include <map>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotControls.h"
#include "records/layout/SlotPlanner.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

const QString LabelPrefix = u"Label"_s;
const int LabelWidth = 60;
const int LabelGap = 2;        // a label's text ends this far left of its control column
const int PanelBelowNote = 34; // the slot panel ends this far below the note line's Top
const int ButtonPanelHeight = 40;

QString controlText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    return control->property("text").toString();
}

} // namespace

RecordCardForm::RecordCardForm(const CardKind& kind, QWidget* owner)
    : TZWBasePopEditShowForm(owner), kind_(kind), plan_(kind.Geometry), binder_(Panel1, LabelPrefix, DS)
{
    const SlotGeometry& g = kind.Geometry;
    const int panelHeight = g.NoteTop + PanelBelowNote;
    const int width = g.Lefts[0] + g.spanWidth(3) + g.Lefts[0] / 2;
    resize(width, panelHeight + ButtonPanelHeight);
    Panel1->setGeometry(0, 0, width, panelHeight);
    Panel2->setGeometry(0, panelHeight, width, ButtonPanelHeight);
    makeLabels();
    makeControls();
}

RecordCardForm::~RecordCardForm() { withdrawRuleFocus(); }

// Each label ends just left of its slot's control column, a little lower than the control.
void RecordCardForm::makeLabels()
{
    const SlotGeometry& g = kind_.Geometry;
    for (int slot = 1; slot <= g.SlotCount; ++slot) {
        auto* label = new QLabel(UndefinedCaption, Panel1);
        label->setObjectName(LabelPrefix + QString::number(slot));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        const bool note = slot == g.SlotCount;
        const int left = note ? g.NoteLeft : g.left(slot);
        label->setGeometry(left - LabelGap - LabelWidth, g.labelTop(slot), LabelWidth,
                           g.Pitch - g.LabelOffset);
    }
}

// Every slot control is bound to the card's data source; the fixed controls of slots 1 and 2
// stand on their slots bound to their columns, the note edit spans the line out of sight.
void RecordCardForm::makeControls()
{
    const SlotGeometry& g = kind_.Geometry;
    const SlotControls controls(Panel1, ControlNames(kind_), g);
    for (QWidget* control : controls.Controls()) {
        if (auto* bound = dynamic_cast<ZWBoundProperties*>(control))
            bound->SetDataSource(DS);
        // The slot drop-downs are the sex column's, with its two fixed items.
        if (auto* box = qobject_cast<TZWDBComboBox*>(control))
            box->addItems({u"男"_s, u"女"_s});
    }
    for (const FixedSlot& fixed : kind_.Fixed) {
        QWidget* control = binder_.Control(fixed.Control);
        if (!control)
            continue;
        if (fixed.Slot == g.SlotCount) {
            control->resize(g.spanWidth(3), control->height());
            continue;
        }
        control->move(g.left(fixed.Slot), g.top(fixed.Slot));
        if (auto* bound = dynamic_cast<ZWBoundProperties*>(control))
            bound->SetDataField(fixed.Column);
    }
}

void RecordCardForm::FormShow()
{
    TZWBasePopEditShowForm::FormShow();
    if (kind_.ShowTop > 0)
        move(x(), kind_.ShowTop);
    LoadFieldLayout();
    FormLaidOut();
    if (AddOnShow)
        Button_addClick();
    if (EditOnShow)
        button_editClick();
}

// Laid out once per showing, from the design: controls placed before stay where they were.
void RecordCardForm::LoadFieldLayout()
{
    const std::vector<FieldDefinition> rows =
        FieldDefinitions ? DefinitionRows(*FieldDefinitions, *kind_.Catalogue) : std::vector<FieldDefinition>{};
    plan_ = SlotPlanner::PlanCard(rows, kind_);
    binder_.Apply(plan_);
    hookPickers();
}

void RecordCardForm::hookPickers()
{
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.bound())
            if (auto* edit = qobject_cast<TZWDBComboEdit*>(binder_.Control(planned.Name)))
                hookPicker(edit, planned.Column);
}

// The date picker on a date column, the value list on a picked one: the button opens it while
// editing; Enter opens it on an empty date edit, and on a value-list edit always, keeping the
// focus there when it was cancelled.
void RecordCardForm::hookPicker(TZWDBComboEdit* edit, const QString& column)
{
    const CatalogueColumn* entry = kind_.Catalogue->find(column);
    if (!entry)
        return;
    if (entry->FieldType == u"Date"_s) {
        edit->OnButtonClick = [this, edit, column] { Guarded([&] { PickDateInto(edit, column); }); };
        edit->OnSelect = [this, edit, column](bool& stay) {
            stay = false;
            if (editing() && edit->text().trimmed().isEmpty())
                Guarded([&] { stay = PickDateInto(edit, column); });
        };
    } else if (entry->Picks == PickFrom::ValueList) {
        const QString table = entry->ValueListTable();
        edit->OnButtonClick = [this, column, table] {
            Guarded([&] { PickValueInto(column, captionOf(column), table); });
        };
        edit->OnSelect = [this, column, table](bool& stay) {
            stay = false;
            Guarded([&] { stay = PickValueInto(column, captionOf(column), table); });
        };
    }
}

bool RecordCardForm::editing() const
{
    return EditDataSet
        && (EditDataSet->State() == db::DataSetState::Insert || EditDataSet->State() == db::DataSetState::Edit);
}

void RecordCardForm::writeField(const QString& column, const QString& text)
{
    EditDataSet->FieldByName(column)->SetAsString(text);
}

bool RecordCardForm::PickDateInto(TZWDBComboEdit* edit, const QString& column)
{
    if (!editing())
        return false;
    const QString date = PickDate(edit->text(), TodayText);
    if (date.isEmpty())
        return true;
    writeField(column, date);
    return false;
}

bool RecordCardForm::PickValueInto(const QString& column, const QString& caption, const QString& table)
{
    if (!editing())
        return false;
    TSelectEditForm editor(this);
    editor.SetupTable(column, caption, table);
    editor.Query->OpenQuery();
    ForceForegroundFocus(&editor);
    if (editor.exec() != QDialog::Accepted)
        return true;
    const QString value = editor.CurrentValue();
    if (!fits(column, value)) {
        ShowWarningBox(u"所选的值超过\u201c%1\u201d的宽度%2个字节,不能使用"_s.arg(caption).arg(
            EditDataSet->FieldByName(column)->Size()));
        return true;
    }
    writeField(column, value);
    return false;
}

// A text column takes what fits its width in GBK bytes; a longer value is never cut.
bool RecordCardForm::fits(const QString& column, const QString& value) const
{
    const db::Field* field = EditDataSet->FieldByName(column);
    return field->DataType() != db::FieldType::String || field->Size() <= 0
        || db::gbk::byteLength(value) <= field->Size();
}

QWidget* RecordCardForm::PlacedControl(const QString& column) const
{
    const PlannedControl* standing = nullptr;
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.Column == column && (!standing || planned.Slot > 0))
            standing = &planned;
    return standing ? binder_.Control(standing->Name) : nullptr;
}

QLabel* RecordCardForm::SlotLabel(int slot) const { return qobject_cast<QLabel*>(binder_.Label(slot)); }

// The caption of the slot the column stands on, else the column's own name in the catalogue.
QString RecordCardForm::captionOf(const QString& column) const
{
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.Column == column && planned.Slot > 0 && plan_.defined(planned.Slot))
            return plan_.label(planned.Slot).Caption;
    const CatalogueColumn* entry = kind_.Catalogue->find(column);
    return entry ? entry->Choice : column;
}

bool RecordCardForm::RequiredFilled()
{
    for (const QString& column : kind_.Required) {
        QWidget* control = PlacedControl(column);
        if (control && !controlText(control).trimmed().isEmpty())
            continue;
        ShowWarningBox(u"必须输入"_s + captionOf(column));
        if (control && control->isVisible() && control->isEnabled())
            control->setFocus();
        return false;
    }
    return true;
}

void RecordCardForm::button_saveClick()
{
    if (RequiredFilled())
        TZWBasePopEditShowForm::button_saveClick();
}

void RecordCardForm::CopyRecord(const QStringList& alsoExcluded)
{
    if (!EditDataSet || editing() || EditDataSet->IsEmpty())
        return;
    std::map<QString, QString> source;
    for (const db::Field* field : EditDataSet->FieldList())
        if (field->FieldKind() == db::FieldKind::Data)
            source[field->FieldName()] = field->AsString();
    EditDataSet->AppendRow();
    for (const auto& [column, text] : source)
        if (!kind_.CopyExcluded.contains(column) && !alsoExcluded.contains(column))
            writeField(column, text);
}

void RecordCardForm::SetRuleFocus(std::size_t rule, const QString& column)
{
    if (rule >= CheckRules.size())
        return;
    CheckRules[rule].FocusControl = PlacedControl(column);
    focusRules_.push_back(rule);
}

void RecordCardForm::withdrawRuleFocus()
{
    for (std::size_t rule : focusRules_)
        if (rule < CheckRules.size() && CheckRules[rule].FocusControl && isAncestorOf(CheckRules[rule].FocusControl))
            CheckRules[rule].FocusControl = nullptr;
    focusRules_.clear();
}

void RecordCardForm::FormClose()
{
    withdrawRuleFocus();
    TZWBasePopEditShowForm::FormClose();
}

} // namespace records
