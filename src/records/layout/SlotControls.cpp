// Creating a layout's slot controls.
#include "SlotControls.h"

#include <QLabel>

#include "framework/controls/ZWEditUnit.h"
#include "records/layout/FieldCatalogue.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Turns a kind's descriptor into widgets. ControlNames gathers the object names without repeats,
// and the constructor creates, parks and records one control for each name the parent lacks. The
// card constructor then finds each new control's column through ColumnOfControl and sets what its
// edit accepts. Creation and look-up both compose names with the placers' control and twin, so the
// two must stay in step.
void addOnce(QStringList& names, const QString& name)
{
    if (!name.isEmpty() && !names.contains(name))
        names << name;
}

void addPlacers(QStringList& names, const std::vector<SlotPlacerSpec>& placers)
{
    for (const SlotPlacerSpec& placer : placers)
        for (const QString& column : placer.Columns) {
            addOnce(names, placer.control(column));
            addOnce(names, placer.twin(column));
        }
}

// The control class of a name, by the prefix the forms give each class.
QWidget* controlFor(QWidget* parent, const QString& name)
{
    if (name.startsWith(u"ZWDBComboEdit"_s))
        return new TZWDBComboEdit(parent);
    if (name.startsWith(u"ZWDBComboBox"_s))
        return new TZWDBComboBox(parent);
    if (name.startsWith(u"ZWDBEdit"_s))
        return new TZWDBEdit(parent);
    return nullptr;
}

// Controls that are not a ZWLineEdit, the placeholder labels among them, are left alone by the
// cast.
void setEntryRules(QWidget* control, const CatalogueColumn& column)
{
    auto* edit = dynamic_cast<ZWLineEdit*>(control);
    if (!edit)
        return;
    if (column.FieldType == u"Float"_s) {
        edit->EditType = etFloat;
        // A TypedLength of 0 means the column sets no limit of its own, so the shared NumberLength
        // applies.
        edit->SetMaxLength(column.TypedLength > 0 ? column.TypedLength : CatalogueColumn::NumberLength);
    } else if (column.FieldType == u"Date"_s) {
        edit->EditType = etDate;
        edit->SetMaxLength(10);
    } else {
        edit->EditType = etString;
    }
}

QWidget* placeholderFor(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(name, parent);
    label->setStyleSheet(u"background: red; color: white"_s);
    return label;
}

} // namespace

QStringList ControlNames(const CardKind& kind)
{
    QStringList names;
    for (const FixedSlot& fixed : kind.Fixed)
        addOnce(names, fixed.Control);
    for (const FallbackSlot& fallback : kind.Fallback)
        addOnce(names, fallback.Control);
    addPlacers(names, kind.Placers);
    addOnce(names, kind.OverlayControl);
    return names;
}

QStringList ControlNames(const DesignerKind& kind)
{
    QStringList names;
    addPlacers(names, kind.Placers);
    addOnce(names, kind.NoteControl);
    return names;
}

SlotControls::SlotControls(QWidget* parent, const QStringList& names, const SlotGeometry& geometry)
{
    for (const QString& name : names) {
        // Only direct children count, so a namesake nested deeper does not stop creation. A
        // skipped control is not recorded: Find does not return it and the card constructor sets
        // no entry rules on it.
        if (parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            continue;
        QWidget* control = create(parent, name);
        control->setObjectName(name);
        // Pitch serves as the height, so a control fills one grid row; with the default geometry
        // it starts at (63, 1000), 135 wide and 20 high.
        control->setGeometry(geometry.Lefts[0], geometry.ParkedTop, geometry.ControlWidth, geometry.Pitch);
        // Click focus keeps the control out of the tab chain until a plan gives it a tab stop.
        control->setFocusPolicy(Qt::ClickFocus);
        controls_.push_back(control);
    }
}

// The delegated constructor has filled controls_ before this body runs.
SlotControls::SlotControls(QWidget* parent, const CardKind& kind) : SlotControls(parent, ControlNames(kind), kind.Geometry)
{
    for (QWidget* control : controls_)
        if (const CatalogueColumn* column = kind.Catalogue->find(ColumnOfControl(kind, control->objectName())))
            setEntryRules(control, *column);
}

// The first match wins, so a fixed slot's column goes before a fallback's or a placer's. The
// overlay takes the column of OverlayUnder by recursion, which ends only if that names another
// control.
QString ColumnOfControl(const CardKind& kind, const QString& name)
{
    for (const FixedSlot& fixed : kind.Fixed)
        if (fixed.Control == name)
            return fixed.Column;
    for (const FallbackSlot& fallback : kind.Fallback)
        if (fallback.Control == name)
            return fallback.Column;
    for (const SlotPlacerSpec& placer : kind.Placers)
        for (const QString& column : placer.Columns)
            if (placer.control(column) == name || placer.twin(column) == name)
                return column;
    // The overlay is bound like the control it lies over.
    if (!name.isEmpty() && name == kind.OverlayControl)
        return ColumnOfControl(kind, kind.OverlayUnder);
    return {};
}

QWidget* SlotControls::create(QWidget* parent, const QString& name)
{
    if (QWidget* control = controlFor(parent, name))
        return control;
    placeholders_ << name;
    return placeholderFor(parent, name);
}

QWidget* SlotControls::Find(const QString& name) const
{
    for (QWidget* control : controls_)
        if (control->objectName() == name)
            return control;
    return nullptr;
}

} // namespace records
