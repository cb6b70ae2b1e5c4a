// The slot panel of a record card.
#include "CardPanel.h"

#include <QLabel>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Field.h"
#include "records/cards/CardPickers.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotControls.h"
#include "records/layout/SlotPlanner.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

const QString LabelPrefix = u"Label"_s;
const int LabelWidth = 60;
const int LabelGap = 2; // a label's text ends this far left of its control column

} // namespace

CardPanel::CardPanel(QWidget* panel, const CardKind& kind, TZWDataSource* source, std::function<TZWQuery*()> dataSet)
    : panel_(panel), kind_(kind), dataSet_(std::move(dataSet)), plan_(kind.Geometry), binder_(panel, LabelPrefix, source)
{
    makeLabels();
    makeControls(source);
}

// Each label ends just left of its slot's control column, a little lower than the control.
void CardPanel::makeLabels()
{
    const SlotGeometry& g = kind_.Geometry;
    for (int slot = 1; slot <= g.SlotCount; ++slot) {
        auto* label = new QLabel(UndefinedCaption, panel_);
        label->setObjectName(LabelPrefix + QString::number(slot));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        const bool note = slot == g.SlotCount;
        const int left = note ? g.NoteLeft : g.left(slot);
        label->setGeometry(left - LabelGap - LabelWidth, g.labelTop(slot), LabelWidth, g.Pitch - g.LabelOffset);
    }
}

// Every slot control is bound to the data source; the fixed controls of slots 1 and 2 stand on
// their slots bound to their columns, the note edit spans the line out of sight.
void CardPanel::makeControls(TZWDataSource* source)
{
    const SlotGeometry& g = kind_.Geometry;
    const SlotControls controls(panel_, kind_);
    for (QWidget* control : controls.Controls()) {
        if (auto* bound = dynamic_cast<ZWBoundProperties*>(control))
            bound->SetDataSource(source);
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

void CardPanel::Lay(db::DataSet* definitions)
{
    const std::vector<FieldDefinition> rows =
        definitions ? DefinitionRows(*definitions, *kind_.Catalogue) : std::vector<FieldDefinition>{};
    plan_ = SlotPlanner::PlanCard(rows, kind_);
    binder_.Apply(plan_);
    hookPickers();
    labelFields();
}

// A value a field refuses is told by the field's label: a field its list left unlabelled takes
// the caption of the slot it stands on, never showing its column name to the user.
void CardPanel::labelFields() const
{
    TZWQuery* rows = dataSet_();
    if (!rows || !rows->Active())
        return;
    for (const PlannedControl& planned : plan_.Controls) {
        if (!planned.bound() || planned.Slot <= 0 || !plan_.defined(planned.Slot))
            continue;
        db::Field* field = rows->FindField(planned.Column);
        if (field && field->DisplayLabel() == field->FieldName())
            field->SetDisplayLabel(CaptionOf(planned.Column));
    }
}

void CardPanel::Reset()
{
    binder_.Apply(SlotPlanner::PlanReset(kind_));
    plan_ = SlotPlan(kind_.Geometry);
}

void CardPanel::hookPickers()
{
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.bound())
            if (auto* edit = qobject_cast<TZWDBComboEdit*>(binder_.Control(planned.Name)))
                hookPicker(edit, planned.Column);
}

// The date picker on a date column, the value list on a picked one: the button opens it while
// editing; Enter opens it on an empty date edit, and on a value-list edit always, keeping the
// focus there when it was cancelled.
void CardPanel::hookPicker(TZWDBComboEdit* edit, const QString& column)
{
    const CatalogueColumn* entry = kind_.Catalogue->find(column);
    if (!entry)
        return;
    if (entry->FieldType == u"Date"_s) {
        edit->OnButtonClick = [this, edit, column] { ui::guarded([&] { PickDateInto(edit, column); }); };
        edit->OnSelect = [this, edit, column](bool& stay) {
            stay = false;
            if (Editing() && edit->text().trimmed().isEmpty())
                ui::guarded([&] { stay = PickDateInto(edit, column); });
        };
    } else if (entry->Picks == PickFrom::ValueList) {
        const QString table = entry->ValueListTable();
        edit->OnButtonClick = [this, column, table] {
            ui::guarded([&] { PickValueInto(column, CaptionOf(column), table); });
        };
        edit->OnSelect = [this, column, table](bool& stay) {
            stay = false;
            ui::guarded([&] { stay = PickValueInto(column, CaptionOf(column), table); });
        };
    }
}

bool CardPanel::Editing() const { return RowsEditing(dataSet_()); }

void CardPanel::WriteField(const QString& column, const QString& text) const
{
    dataSet_()->FieldByName(column)->SetAsString(text);
}

bool CardPanel::PickDateInto(TZWDBComboEdit* edit, const QString& column) const
{
    return records::PickDateInto(dataSet_(), edit, column);
}

bool CardPanel::PickValueInto(const QString& column, const QString& caption, const QString& table) const
{
    return records::PickValueInto(panel_->window(), dataSet_(), column, caption, table);
}

QWidget* CardPanel::PlacedControl(const QString& column) const
{
    const PlannedControl* standing = nullptr;
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.Column == column && (!standing || planned.Slot > 0))
            standing = &planned;
    if (standing)
        return binder_.Control(standing->Name);
    // A fixed edit keeps its designed place and binding when the layout has no row for its
    // column: it shows and takes the value there.
    if (const FixedSlot* fixed = kind_.fixedColumn(column)) {
        QWidget* control = binder_.Control(fixed->Control);
        const auto* bound = dynamic_cast<const ZWBoundProperties*>(control);
        if (bound && bound->DataField() == column)
            return control;
    }
    return nullptr;
}

QLabel* CardPanel::SlotLabel(int slot) const { return qobject_cast<QLabel*>(binder_.Label(slot)); }

QString CardPanel::CaptionOf(const QString& column) const
{
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.Column == column && planned.Slot > 0 && plan_.defined(planned.Slot))
            return plan_.label(planned.Slot).Caption;
    const CatalogueColumn* entry = kind_.Catalogue->find(column);
    return entry ? entry->Choice : column;
}

} // namespace records
