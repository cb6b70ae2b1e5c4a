// The record card base.
#include "RecordCardForm.h"

#include <QLabel>
#include <map>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "records/layout/FieldCatalogue.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

const int PanelBelowNote = 34; // the slot panel ends this far below the note line's Top
const int ButtonPanelHeight = 40;

// A control that is neither a line edit nor a combo box is read through its "text" property;
// without one the result is empty, which RequiredFilled takes as not filled.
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
    : TZWBasePopEditShowForm(owner), kind_(kind)
{
    const SlotGeometry& g = kind.Geometry;
    const int panelHeight = g.NoteTop + PanelBelowNote;
    // The right margin is half the left one: with Lefts[0] at 70 the width is 70, the three-column
    // span and 35.
    const int width = g.Lefts[0] + g.spanWidth(3) + g.Lefts[0] / 2;
    resize(width, panelHeight + ButtonPanelHeight);
    Panel1->setGeometry(0, 0, width, panelHeight);
    Panel2->setGeometry(0, panelHeight, width, ButtonPanelHeight);
    // The data set is looked up on each call, so one assigned after construction still reaches the
    // pickers.
    panel_ = std::make_unique<CardPanel>(Panel1, kind, DS, [this] { return EditDataSet.data(); });
}

// Covers a card destroyed without FormClose; after a close the list is already empty and this does
// nothing. The child controls still exist here, as isAncestorOf needs.
RecordCardForm::~RecordCardForm() { withdrawRuleFocus(); }

QWidget* RecordCardForm::ApplyFrame(const char* headerName)
{
    const CardFrame& frame = kind_.Frame;
    resize(frame.Width, frame.height());
    auto* header = new QWidget(this);
    header->setObjectName(QString::fromLatin1(headerName));
    // The three panels stack without gaps: a header of 50 and a slot panel of 300 put the buttons
    // at 350.
    header->setGeometry(0, 0, frame.Width, frame.HeaderHeight);
    Panel1->setGeometry(0, frame.HeaderHeight, frame.Width, frame.SlotHeight);
    Panel2->setGeometry(0, frame.HeaderHeight + frame.SlotHeight, frame.Width, frame.ButtonHeight);
    return header;
}

void RecordCardForm::FormShow()
{
    TZWBasePopEditShowForm::FormShow();
    if (kind_.ShowTop > 0)
        move(x(), kind_.ShowTop);
    // The layout comes before FormLaidOut, so that hook can already find placed controls, and both
    // come before the add or edit click changes the row's state.
    LoadFieldLayout();
    FormLaidOut();
    if (AddOnShow)
        Button_addClick();
    if (EditOnShow)
        button_editClick();
}

// Laid out once per showing, from the design: controls placed before stay where they were.
void RecordCardForm::LoadFieldLayout() { panel_->Lay(FieldDefinitions); }

// Asked by state changes also while the card is destroyed, after its panel.
bool RecordCardForm::editing() const
{
    return EditDataSet
        && (EditDataSet->State() == db::DataSetState::Insert || EditDataSet->State() == db::DataSetState::Edit);
}

bool RecordCardForm::PickDateInto(TZWDBComboEdit* edit, const QString& column)
{
    return panel_->PickDateInto(edit, column);
}

bool RecordCardForm::PickValueInto(const QString& column, const QString& caption, const QString& table)
{
    return panel_->PickValueInto(column, caption, table);
}

QWidget* RecordCardForm::PlacedControl(const QString& column) const { return panel_->PlacedControl(column); }

QLabel* RecordCardForm::SlotLabel(int slot) const { return panel_->SlotLabel(slot); }

const SlotPlan& RecordCardForm::Plan() const { return panel_->Plan(); }

QString RecordCardForm::captionOf(const QString& column) const { return panel_->CaptionOf(column); }

// Columns are checked in the kind's order and the first failure ends the check. Blanks alone count
// as empty, and a column without a placed control also fails, with the message but no focus.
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
    // The values are saved first because AppendRow makes the new row current, after which the
    // fields no longer read the old one. Only data fields are taken.
    std::map<QString, QString> source;
    for (const db::Field* field : EditDataSet->FieldList())
        if (field->FieldKind() == db::FieldKind::Data)
            source[field->FieldName()] = field->AsString();
    EditDataSet->AppendRow();
    // Excluded columns are skipped, not cleared, so they keep whatever the new row gave them.
    for (const auto& [column, text] : source)
        if (!kind_.CopyExcluded.contains(column) && !alsoExcluded.contains(column))
            panel_->WriteField(column, text);
}

// Needs the layout applied, since the target is the control placed at this moment; FormLaidOut is
// early enough. A rule index past the end is ignored.
void RecordCardForm::SetRuleFocus(std::size_t rule, const QString& column)
{
    if (rule >= CheckRules.size())
        return;
    CheckRules[rule].FocusControl = PlacedControl(column);
    focusRules_.push_back(rule);
}

void RecordCardForm::withdrawRuleFocus()
{
    // The array is shared, so each index is checked against its present size, and a target is
    // cleared only if it lies inside this card; one set elsewhere since then stays.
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
