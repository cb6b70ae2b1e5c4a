// TZWDataSource: the data source of every editing window. Besides linking bound controls to
// a data set it makes the window follow the data set's state: controls read-only in the
// browse colour or editable in the edit colour, command buttons by state and by rights.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/db/DataSource.h"

// The families of controls whose look the data source switches.
enum class ZWControlKind {
    DataGrid,        // TZWDBGrid
    ListGrid,        // TZWNDBGrid
    Edit,            // TZWEdit
    DBEdit,          // TZWDBEdit
    DBMemo,          // TZWDBMemo
    DBComboBox,      // TZWDBComboBox
    ComboEdit,       // TZWComboEdit
    DBComboEdit,     // TZWDBComboEdit
    LComboEdit,      // TZWLComboEdit
    LDBComboEdit,    // TZWLDBComboEdit
    DBLookupListBox, // TZWDBLookupListBox
    DBLookupComboBox,// TZWDBLookupComboBox
    ListBox,         // TZWListBox
    ComboBox,        // TZWComboBox
};

// What a ZW control offers the data source; the controls implement it beside their widget.
class ZWLookControl {
public:
    virtual ~ZWLookControl() = default;
    virtual ZWControlKind LookKind() const = 0;
    virtual int LookTag() const = 0;
    virtual void SetLookReadOnly(bool readOnly) = 0;
    // Color and NormalColor become normal, ColorOnFocus focus.
    virtual void SetLookColors(const QColor& normal, const QColor& focus) = 0;
    // Color alone (the query's highlight of its active control).
    virtual void SetLookColor(const QColor& color) = 0;
    // The button of a button edit.
    virtual void SetLookButtonEnabled(bool) {}
};

// A component's Tag: the control's own, or the "Tag" property of any other widget.
int ComponentTag(const QWidget* widget);

class TZWDataSource : public db::DataSource {
public:
    explicit TZWDataSource(QWidget* owner);

    QColor BrowseColor{0xF8, 0xFC, 0xE2}; // $E2FCF8
    QColor EditColor{0xFF, 0xFF, 0xFF};
    QColor ColorOnFocus{0, 0, 0};
    bool ActiveColor = false;
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;
    bool RightAdd = true, RightEdit = true, RightPrint = true, RightCheck = true, RightDelete = true;

    QPointer<QAbstractButton> ButtonNew, ButtonAdd, ButtonEdit, ButtonDelete, ButtonPrint, ButtonCheck, ButtonFind,
        ButtonOther, ButtonSave, ButtonCancel, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast;
    QPointer<QAbstractButton> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Print, Button_Check,
        Button_Save, Button_Cancel, Button_Close, Button_Prior, Button_Next, Button_First, Button_Last;
    QPointer<QAbstractButton> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;

    QColor GetBrowseColor() const { return BrowseColor; }
    QColor GetEditColor() const { return EditColor; }
    QColor GetColorOnFocus() const { return ColorOnFocus; }
    void SetBrowseColor(const QColor& c) { BrowseColor = c; }
    void SetEditColor(const QColor& c) { EditColor = c; }
    void SetColorOnFocus(const QColor& c) { ColorOnFocus = c; }

    // Keeps the form's state-change handler, installs StateChanged in its place and runs it.
    void HookStateChange();
    void StateChanged();
    void ApplyRights();
    void UpdateControlLook();

    QWidget* Owner() const { return owner_; }

private:
    bool browsing() const;
    void applyButtonStates(bool browse);

    QPointer<QWidget> owner_;
    std::function<void()> keptStateChange_;
    bool hooked_ = false;
};
