// TZWDataSource: the look of bound controls by state, Tag and mode, and the command buttons
// by state and rights.
#include <QPushButton>
#include <gtest/gtest.h>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "support/InstalledDatabase.h"

namespace {

// A control of any ZW family, bound to a field: records what the data source set.
class FakeControl : public QWidget, public ZWLookControl, public ZWFieldControl {
public:
    FakeControl(QWidget* parent, ZWControlKind kind, int tag, const db::DataSet* set = nullptr,
                const QString& field = {})
        : QWidget(parent), kind_(kind), tag_(tag), set_(set), field_(field)
    {
        // A plain QWidget accepts no focus by default, whereas the controls imitated here take it
        // by click and by Tab.
        setFocusPolicy(Qt::StrongFocus);
    }
    const db::DataSet* BoundDataSet() const override { return set_; }
    QString BoundFieldName() const override { return field_; }
    ZWControlKind LookKind() const override { return kind_; }
    int LookTag() const override { return tag_; }
    void SetLookReadOnly(bool on) override { readOnly = on; }
    void SetLookColors(const QColor& n, const QColor& f) override
    {
        normal = n;
        focus = f;
    }
    // Sets one colour only and leaves focus as it was, unlike SetLookColors.
    void SetLookColor(const QColor& c) override { normal = c; }
    void SetLookButtonEnabled(bool on) override { button = on; }

    // Empty until the data source calls the setter, which tells "left alone" apart from "set to
    // false".
    std::optional<bool> readOnly, button;
    // A default QColor is invalid, so isValid() shows whether a colour was ever set.
    QColor normal, focus;

private:
    ZWControlKind kind_;
    int tag_;
    const db::DataSet* set_;
    QString field_;
};

// Every stands for both change flags off; Master and Detail switch on one of them each.
enum class Mode { Every, Master, Detail };

class ZWDataSourceTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        database().exec("CREATE TABLE ZQ_SRC (ID VARCHAR(4) COLLATE GBK PRIMARY KEY); INSERT INTO ZQ_SRC VALUES ('1')");
        query.SQL() = QStringList{"SELECT * FROM ZQ_SRC"};
        query.SetCachedUpdates(true);
        query.OpenQuery();
        source.SetDataSet(&query);
        // Three different colours, so that a comparison shows which property was used.
        source.BrowseColor = QColor(1, 1, 1);
        source.EditColor = QColor(2, 2, 2);
        source.ColorOnFocus = QColor(3, 3, 3);
    }

    void setMode(Mode mode)
    {
        source.IS_MASTER_CHANGE = mode == Mode::Master;
        source.IS_DETAIL_CHANGE = mode == Mode::Detail;
    }

    QWidget form;
    TZWQuery query{&form};
    TZWQuery other{&form};
    TZWDataSource source{&form};
};

using K = ZWControlKind;

// Kind, tag, mode and state together decide the look. Tag 502, for example, is skipped in master
// mode but read-only in detail mode, as tag 2 is when neither flag is set; tag 0 is skipped in
// detail mode.
TEST_F(ZWDataSourceTest, ControlLookByKindTagModeAndState)
{
    const struct {
        const char* name;
        K kind;
        int tag;
        Mode mode;
        bool editing;
        std::optional<bool> readOnly; // nullopt: left alone
        bool enabled;
        std::optional<bool> button;
        // Whether colours were set at all; which ones are expected follows from the editing flag.
        bool coloured;
    } cases[] = {
        {"edit in browse", K::DBEdit, 0, Mode::Every, false, true, true, {}, true},
        {"edit while editing", K::DBEdit, 0, Mode::Every, true, false, true, {}, true},
        {"tag 2 stays read-only", K::DBEdit, 2, Mode::Every, true, true, true, {}, true},
        {"out of tab order", K::DBEdit, 3, Mode::Every, true, true, true, {}, false},
        {"plain edit with tag 4 is an ordinary edit", K::Edit, 4, Mode::Every, true, false, true, {}, true},
        {"memo", K::DBMemo, 0, Mode::Every, true, false, true, {}, true},
        {"button edit: button outside browse", K::DBComboEdit, 0, Mode::Every, true, false, true, true, true},
        {"button edit in browse", K::DBComboEdit, 0, Mode::Every, false, true, true, false, true},
        {"first button tag: button in browse", K::ComboEdit, 6, Mode::Every, false, true, true, true, true},
        {"second button tag: text always read-only", K::DBComboEdit, 7, Mode::Every, true, true, true, false, true},
        {"labelled button edit, second tag", K::LDBComboEdit, 7, Mode::Every, true, true, true, {}, true},
        {"lookup with tag 2 can change in browse", K::DBLookupComboBox, 2, Mode::Every, false, false, true, {}, true},
        {"lookup in browse", K::DBLookupListBox, 0, Mode::Every, false, true, true, {}, true},
        {"lookup tag 200", K::DBLookupComboBox, 200, Mode::Every, false, false, true, {}, true},
        {"detail lookup tag 502", K::DBLookupComboBox, 502, Mode::Detail, true, true, true, {}, true},
        {"filter combo disabled while editing", K::ComboBox, 0, Mode::Every, true, {}, false, {}, true},
        {"combo with tag 2 always enabled", K::ListBox, 2, Mode::Every, true, {}, true, {}, true},
        {"grid disabled while editing", K::ListGrid, 0, Mode::Every, true, {}, false, {}, false},
        {"grid with tag 1 stays", K::DataGrid, 1, Mode::Every, true, {}, true, {}, false},
        {"tag 100 left alone", K::DBEdit, 100, Mode::Every, true, {}, true, {}, false},
        {"tag 30 enabled only in browse", K::DBEdit, 30, Mode::Every, true, false, false, {}, true},
        {"master mode skips the detail group", K::DBEdit, 502, Mode::Master, true, {}, true, {}, false},
        {"master mode skips button edits with tag 5", K::DBComboEdit, 5, Mode::Master, true, {}, true, {}, false},
        {"detail mode skips the master group", K::DBEdit, 0, Mode::Detail, true, {}, true, {}, false},
        {"detail mode read-only tag", K::DBEdit, 502, Mode::Detail, true, true, true, {}, true},
        {"detail mode first button tag", K::DBComboEdit, 506, Mode::Detail, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        // The case before may have left the query editing. Each case starts in browse state and
        // enters editing only if its row says so.
        if (query.State() != db::DataSetState::Browse)
            query.Cancel();
        // Being a child of the form is enough for the data source to find the control, since it is
        // neither registered nor bound to a data set. It is new for each case, so its optionals
        // start empty.
        auto* control = new FakeControl(&form, c.kind, c.tag);
        setMode(c.mode);
        if (c.editing)
            query.Edit();
        // Called directly after mode and state are set, because this test never hooks the state
        // change.
        source.UpdateControlLook();
        EXPECT_EQ(control->readOnly, c.readOnly) << c.name;
        EXPECT_EQ(control->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(control->button, c.button) << c.name;
        if (c.coloured) {
            EXPECT_EQ(control->normal, c.editing ? source.EditColor : source.BrowseColor) << c.name;
            // The focus colour differs only while editing: (2,2,2) and (3,3,3) then, but (1,1,1)
            // for both in browse state.
            EXPECT_EQ(control->focus, c.editing ? source.ColorOnFocus : source.BrowseColor) << c.name;
        } else {
            EXPECT_FALSE(control->normal.isValid()) << c.name;
        }
        // Also takes the control out of the form's children, so the next update meets only its own
        // control.
        delete control;
    }
}

TEST_F(ZWDataSourceTest, ButtonsFollowStateAndRights)
{
    QPushButton add(&form), edit(&form), save(&form), first(&form), print(&form);
    source.Button_Add = &add;
    source.ButtonEdit = &edit;
    source.Button_Save = &save;
    source.Button_First = &first;
    source.ButtonPrint = &print;
    // Without this right the edit button stays disabled in browse state, where the add button is
    // enabled.
    source.RightEdit = false;
    int formHandlerRuns = 0;
    source.OnStateChange = [&] { ++formHandlerRuns; };
    source.ActiveColor = true;
    // Hooking runs the update and the form's handler once at once, so the buttons are already
    // right in the first pass, which changes no state.
    source.HookStateChange();
    const struct {
        bool editing;
        bool add, edit, save, first, print;
    } states[] = {
        {false, true, false, false, true, true},
        {true, false, false, true, false, false},
        {false, true, false, false, true, true},
    };
    for (const auto& s : states) {
        if (s.editing)
            query.Edit();
        else if (query.State() != db::DataSetState::Browse)
            query.Cancel();
        EXPECT_EQ(add.isEnabled(), s.add);
        EXPECT_EQ(edit.isEnabled(), s.edit);
        EXPECT_EQ(save.isEnabled(), s.save);
        EXPECT_EQ(first.isEnabled(), s.first);
        EXPECT_EQ(print.isEnabled(), s.print);
    }
    // One run from hooking, one from Edit and one from Cancel; the first pass of the loop adds
    // none.
    EXPECT_EQ(formHandlerRuns, 3);
    // Without ActiveColor nothing switches, but the form's handler still runs.
    source.ActiveColor = false;
    query.Edit();
    // Editing would disable this button, as the second pass showed. It keeps its state from browse
    // because ActiveColor is off.
    EXPECT_TRUE(add.isEnabled());
    EXPECT_EQ(formHandlerRuns, 4);
}

// A form shown again hooks again; its own handler still runs once per state change.
TEST_F(ZWDataSourceTest, HookingAgainKeepsTheFormsHandler)
{
    int formHandlerRuns = 0;
    source.OnStateChange = [&] { ++formHandlerRuns; };
    source.ActiveColor = true;
    source.HookStateChange();
    source.HookStateChange();
    query.Edit();
    // Two hookings and one Edit make three runs. Were the handler wrapped a second time, the one
    // Edit would run it more than once.
    EXPECT_EQ(formHandlerRuns, 3);
}

// The query's side: focusing a field's control and highlighting the active control.
TEST_F(ZWDataSourceTest, QueryFocusesTheFieldsControlAndHighlightsTheActiveOne)
{
    // The first three controls each miss one condition, the data set, the tag or the kind, and are
    // created before the right one. A search that ignored a condition would stop at one of them.
    FakeControl otherSet(&form, K::DBEdit, 0, &other, "ID");
    FakeControl wrongTag(&form, K::DBEdit, 3, &query, "ID");
    FakeControl memo(&form, K::DBMemo, 0, &query, "ID");
    FakeControl edit(&form, K::DBEdit, 502, &query, "ID");
    edit.setObjectName("ZWDBEdit1");
    query.FocusFieldControl("ID");
    // focusWidget() gives the child that setFocus was last called on, so the form need not be
    // shown.
    EXPECT_EQ(form.focusWidget(), &edit);
    // The active control is named by its object name. Name and colour are set before EditRow,
    // which does the highlighting.
    query.ActiveControl = "ZWDBEdit1";
    query.ColorOnFocus = QColor(9, 9, 9);
    query.EditRow();
    EXPECT_EQ(edit.normal, QColor(9, 9, 9));
}

} // namespace
