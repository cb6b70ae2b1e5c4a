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

namespace {

// A pick started by Enter: the focus moves on after a value taken or nothing to pick, and
// stays after a cancelled pick and after one whose list could not be opened.
bool staysAfter(const std::function<bool()>& pick)
{
    bool stay = true;
    ui::guarded([&] { stay = pick(); });
    return stay;
}

} // namespace

// The date picker on a date column, the value list on a picked one: the button opens it while
// editing and leaves the focus where it is; Enter opens it on an empty date edit, and on a
// value-list edit always.
void CardPanel::hookPicker(TZWDBComboEdit* edit, const QString& column)
{
    const CatalogueColumn* entry = kind_.Catalogue->find(column);
    if (!entry)
        return;
    std::function<bool()> pick;
    std::function<bool()> pickOnEnter;
    if (entry->FieldType == u"Date"_s) {
        edit->SetGlyph(DateGlyph());
        pick = [this, edit, column] { return PickDateInto(edit, column); };
        pickOnEnter = [this, edit, pick] { return edit->text().trimmed().isEmpty() && pick(); };
    } else if (entry->Picks == PickFrom::ValueList) {
        const QString table = entry->ValueListTable();
        edit->SetGlyphKind(gkEllipsis);
        pick = [this, column, table] { return PickValueInto(column, ListCaptionOf(column), table); };
        pickOnEnter = pick;
    } else {
        return;
    }
    edit->OnButtonClick = [this, pick] {
        if (Editing())
            ui::guarded(pick);
    };
    edit->OnSelect = [this, pickOnEnter](bool& stay) { stay = Editing() && staysAfter(pickOnEnter); };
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
    return records::PickValueInto(panel_->window(), dataSet_(), column, caption, table, CaptionOf(column));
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

QString CardPanel::ListCaptionOf(const QString& column) const
{
    return kind_.ListCaption ? kind_.ListCaption(column) : CaptionOf(column);
}

QString CardPanel::CaptionOf(const QString& column) const
{
    for (const PlannedControl& planned : plan_.Controls)
        if (planned.Column == column && planned.Slot > 0 && plan_.defined(planned.Slot))
            return plan_.label(planned.Slot).Caption;
    const CatalogueColumn* entry = kind_.Catalogue->find(column);
    return entry ? entry->Choice : column;
}

} // namespace records
