// TZWDataSource: the state handling of bound controls and command buttons.
#include "framework/data/ZWDataSourceUnit.h"

#include "platform/db/DataSet.h"
#include "platform/ui/Tag.h"

// Makes a window's controls and command buttons follow the state of its data set. HookStateChange
// puts StateChanged in front of the form's own handler; with ActiveColor set, each state change
// then restyles the controls, sets the buttons by state and takes away those without a right, in
// that order. The controls are found by walking the owner's child widgets, and their tags, read
// through ComponentTag, decide the exceptions. The master and detail flags choose which range of
// tags takes part.
int ComponentTag(const QWidget* widget)
{
    if (const auto* control = dynamic_cast<const ZWLookControl*>(widget))
        return control->LookTag();
    return ui::tag(widget);
}

TZWDataSource::TZWDataSource(QWidget* owner) : db::DataSource(owner), owner_(owner)
{
    // The window starts editing itself; typing into a control never does.
    AutoEdit = false;
}

namespace {

using ButtonMember = QPointer<QAbstractButton> TZWDataSource::*;
using RightMember = bool TZWDataSource::*;

// Each button: enabled in browse (true) or outside it (false), and the right that guards it.
const struct {
    ButtonMember button;
    bool inBrowse;
    // Null means that no right guards the button, so ApplyRights leaves it alone.
    RightMember right;
} buttonRules[] = {
    {&TZWDataSource::Button_Add, true, &TZWDataSource::RightAdd},
    {&TZWDataSource::Button_New, true, &TZWDataSource::RightAdd},
    {&TZWDataSource::Button_Edit, true, &TZWDataSource::RightEdit},
    {&TZWDataSource::Button_Delete, true, &TZWDataSource::RightDelete},
    {&TZWDataSource::Button_Prior, true, nullptr},
    {&TZWDataSource::Button_Next, true, nullptr},
    {&TZWDataSource::Button_First, true, nullptr},
    {&TZWDataSource::Button_Last, true, nullptr},
    {&TZWDataSource::Button_Print, true, &TZWDataSource::RightPrint},
    {&TZWDataSource::Button_Find, true, nullptr},
    {&TZWDataSource::Button_Check, true, &TZWDataSource::RightCheck},
    {&TZWDataSource::Button_Close, true, nullptr},
    {&TZWDataSource::ButtonNew, true, &TZWDataSource::RightAdd},
    {&TZWDataSource::ButtonAdd, true, &TZWDataSource::RightAdd},
    {&TZWDataSource::ButtonEdit, true, &TZWDataSource::RightEdit},
    {&TZWDataSource::ButtonPrint, true, &TZWDataSource::RightPrint},
    {&TZWDataSource::ButtonCheck, true, &TZWDataSource::RightCheck},
    {&TZWDataSource::ButtonFind, true, nullptr},
    {&TZWDataSource::ButtonOther, true, nullptr},
    {&TZWDataSource::ButtonDelete, true, &TZWDataSource::RightDelete},
    {&TZWDataSource::ButtonPrior, true, nullptr},
    {&TZWDataSource::ButtonNext, true, nullptr},
    {&TZWDataSource::ButtonFirst, true, nullptr},
    {&TZWDataSource::ButtonLast, true, nullptr},
    {&TZWDataSource::SpeedButton1, true, nullptr},
    {&TZWDataSource::SpeedButton2, true, nullptr},
    {&TZWDataSource::SpeedButton3, true, nullptr},
    {&TZWDataSource::SpeedButton4, true, nullptr},
    {&TZWDataSource::SpeedButton5, true, nullptr},
    {&TZWDataSource::Button_Save, false, nullptr},
    {&TZWDataSource::Button_Cancel, false, nullptr},
    {&TZWDataSource::ButtonSave, false, nullptr},
    {&TZWDataSource::ButtonCancel, false, nullptr},
};

bool isButtonEdit(ZWControlKind kind)
{
    return kind == ZWControlKind::ComboEdit || kind == ZWControlKind::DBComboEdit || kind == ZWControlKind::LComboEdit
        || kind == ZWControlKind::LDBComboEdit;
}

// The tags that mean something in the data source's mode: the detail group counts from 500.
struct LookTags {
    // In detail mode these are 502, 506, 507, 503 and 504; otherwise 2, 6, 7, 3 and 4.
    int readOnly, firstButton, secondButton, outOfTab1, outOfTab2;
};

struct Look {
    bool browse;
    QColor normal, focus;
    LookTags tags;
    bool detailMode;
};

void applyLook(QWidget* widget, ZWLookControl& control, int tag, const Look& look)
{
    const LookTags& t = look.tags;
    const bool readOnlyTag = tag == t.readOnly;
    switch (control.LookKind()) {
    case ZWControlKind::DataGrid:
    case ZWControlKind::ListGrid:
        // Grids are for moving between rows, so they are locked while a row is being edited; tag 1
        // exempts a grid. They return early and keep their colours.
        if (tag != 1)
            widget->setEnabled(look.browse);
        return;
    case ZWControlKind::DBEdit:
        // These fields stay read-only in both states and are reached by mouse click but not by
        // Tab. The other DBEdit controls fall through to the plain edit rule.
        if (tag == t.outOfTab1 || tag == t.outOfTab2) {
            control.SetLookReadOnly(true);
            widget->setFocusPolicy(Qt::ClickFocus);
            return;
        }
        [[fallthrough]];
    case ZWControlKind::Edit:
    case ZWControlKind::DBMemo:
    case ZWControlKind::DBComboBox:
        control.SetLookReadOnly(look.browse || readOnlyTag);
        break;
    case ZWControlKind::ComboEdit:
    case ZWControlKind::DBComboEdit: {
        // The two button tags turn the button round: it works in browse and is off during editing.
        // With the second tag the text is also read-only in both states, so the button is the one
        // way in.
        const bool buttonInBrowse = tag == t.firstButton || tag == t.secondButton;
        control.SetLookReadOnly(look.browse || readOnlyTag || tag == t.secondButton);
        control.SetLookButtonEnabled(buttonInBrowse ? look.browse : !look.browse);
        break;
    }
    case ZWControlKind::LComboEdit:
    case ZWControlKind::LDBComboEdit:
        control.SetLookReadOnly(look.browse || readOnlyTag || tag == t.secondButton);
        break;
    case ZWControlKind::DBLookupListBox:
    case ZWControlKind::DBLookupComboBox: {
        bool readOnly = look.browse;
        // In detail mode tag 502 locks a lookup even while editing, whereas tag 2 outside detail
        // mode keeps it usable even in browse.
        if (look.detailMode && tag == 502)
            readOnly = true;
        else if (!look.detailMode && tag == 2)
            readOnly = false;
        // Detail mode skips tags below 500 before this point, so 200 has an effect in the other
        // modes alone.
        if (tag == 200)
            readOnly = false;
        control.SetLookReadOnly(readOnly);
        break;
    }
    case ZWControlKind::ListBox:
    case ZWControlKind::ComboBox:
        // List and combo boxes work the other way round from edits: usable in browse, disabled
        // during editing unless they carry the read-only tag.
        widget->setEnabled(look.browse || readOnlyTag);
        break;
    }
    control.SetLookColors(look.normal, look.focus);
}

} // namespace

bool TZWDataSource::browsing() const
{
    // A missing data set counts as browsing, and so does every state other than Edit and Insert, a
    // closed set included.
    const db::DataSet* set = DataSet();
    return !set || !(set->State() == db::DataSetState::Edit || set->State() == db::DataSetState::Insert);
}

void TZWDataSource::HookStateChange()
{
    // A form shown again hooks again: keeping our own handler as the form's would loop.
    if (!hooked_) {
        // The form must have set its own handler by now; one assigned to OnStateChange afterwards
        // would replace StateChanged instead of running after it.
        keptStateChange_ = OnStateChange;
        OnStateChange = [this] { StateChanged(); };
        hooked_ = true;
    }
    StateChanged();
}

void TZWDataSource::StateChanged()
{
    // With ActiveColor off nothing is restyled, but the form's handler still runs. It comes last,
    // so what it sets on a control or button stands.
    if (ActiveColor) {
        UpdateControlLook();
        applyButtonStates(browsing());
        ApplyRights();
    }
    if (keptStateChange_)
        keptStateChange_();
}

void TZWDataSource::applyButtonStates(bool browse)
{
    // Equality serves both groups: in browse, rules with true are enabled and those with false
    // disabled; during editing it is the reverse.
    for (const auto& rule : buttonRules)
        if (QAbstractButton* button = this->*rule.button)
            button->setEnabled(rule.inBrowse == browse);
}

void TZWDataSource::ApplyRights()
{
    // Rights can only switch a button off, so this has to follow applyButtonStates, which would
    // otherwise enable the button again.
    for (const auto& rule : buttonRules)
        if (QAbstractButton* button = this->*rule.button; button && rule.right && !(this->*rule.right))
            button->setEnabled(false);
}

void TZWDataSource::UpdateControlLook()
{
    // The QPointer turns null once the owner widget is destroyed, and then no controls are left to
    // style.
    if (!owner_)
        return;
    const bool browse = browsing();
    // The master flag wins when both are set. With neither set, both tag ranges take part.
    const bool detailMode = !IS_MASTER_CHANGE && IS_DETAIL_CHANGE;
    const bool everyControl = !IS_MASTER_CHANGE && !IS_DETAIL_CHANGE;
    const int base = detailMode ? 500 : 0;
    // In browse the focus colour equals the browse colour, so entering a read-only control does
    // not highlight it.
    const Look look{browse, browse ? BrowseColor : EditColor, browse ? BrowseColor : ColorOnFocus,
                    {base + 2, base + 6, base + 7, base + 3, base + 4}, detailMode};
    for (QWidget* widget : owner_->findChildren<QWidget*>()) {
        const int tag = ComponentTag(widget);
        // A master change leaves tags from 500 up untouched, a detail change those below 500; tag
        // 100 opts out when neither flag is set.
        if ((IS_MASTER_CHANGE && tag >= 500) || (detailMode && tag < 500) || (everyControl && tag == 100))
            continue;
        // This reaches plain widgets as well, since it stands before the cast to ZWLookControl.
        if (everyControl && (tag == 30 || tag == 5))
            widget->setEnabled(browse);
        auto* control = dynamic_cast<ZWLookControl*>(widget);
        if (!control || (IS_MASTER_CHANGE && tag == 5 && isButtonEdit(control->LookKind())))
            continue;
        applyLook(widget, *control, tag, look);
    }
}
