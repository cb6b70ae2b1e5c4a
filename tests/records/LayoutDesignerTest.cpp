// The designer and slot dialog bases over every designer kind: the frame each lays out, the
// slot rules read from the catalogue (its slot count, its fixed columns), and a per-year
// layout whose presets, caption check and writes keep to the designer's school year.
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "framework/controls/ZWEditUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/designers/LayoutDesignerForm.h"
#include "records/designers/SlotDialogForm.h"
#include "records/layout/Catalogues.h"
#include "records/layout/DesignerKinds.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotControls.h"
#include "records/layout/SlotPlanner.h"
#include "framework/data/ZWFunFileUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Supplies the slot dialog for a designer of any kind, so the shared base can be tested without
// the form of a particular kind.
class TestDesigner : public LayoutDesignerForm {
public:
    explicit TestDesigner(const DesignerKind& kind) : LayoutDesignerForm(kind) {}

protected:
    std::unique_ptr<SlotDialogForm> createSlotDialog() override
    {
        // The dialog gets the designer's own kind, so its column choices come from the same
        // catalogue as the buttons it was opened from.
        return std::make_unique<SlotDialogForm>(Kind(), this);
    }
};

// The designer whose slot dialog offers the catalogue.
const DesignerKind& designerOf(const FieldCatalogue& catalogue)
{
    // Catalogues are compared by address and not by name, so the argument must be the very object
    // a kind points to. If several kinds share it, the first in the list is taken.
    for (const DesignerKind* kind : AllDesignerKinds())
        if (kind->Catalogue == &catalogue)
            return *kind;
    // GoogleTest reports the exception as a failure of the running test, which is clearer than
    // going on without a designer.
    throw std::logic_error("no designer offers the catalogue");
}

class LayoutDesignerTest : public test::InstalledDatabaseTest {
protected:
    // Collects the messages a dialog would show, so a refusal can be checked by its text and a
    // successful save by the absence of one.
    ScriptedDialogs dialogs;
};

TEST_F(LayoutDesignerTest, EveryDesignerLaysOutItsButtonsPreviewsAndHint)
{
    for (const DesignerKind* kind : AllDesignerKinds()) {
        SCOPED_TRACE(kind->Name.toStdString());
        TestDesigner designer(*kind);
        // Sizes, captions and previews are checked only after show().
        designer.show();
        EXPECT_EQ(designer.size(), kind->ClientSize);
        EXPECT_EQ(designer.Label_Capacity->text(), kind->Hint);
        // No FieldQuery was set, so the designer has no stored layout to draw and must fall back
        // to the plan for an empty one.
        EXPECT_FALSE(designer.HasLayout);
        // The expected button captions come from the planner with no definitions, the same source
        // for every kind, so no captions are spelled out here.
        const SlotPlan empty = SlotPlanner::PlanDesigner({}, *kind);
        // Stops the test on a mismatch, because the loop below indexes the buttons by slot.
        ASSERT_EQ(designer.SpeedButtons.size(), size_t(kind->Geometry.SlotCount));
        // Slots count from 1 and the vector from 0: slot 1 is SpeedButtons[0] and carries the name
        // SpeedButton1.
        for (int slot = 1; slot <= kind->Geometry.SlotCount; ++slot) {
            SCOPED_TRACE(slot);
            const QToolButton* button = designer.SpeedButtons[size_t(slot - 1)];
            // Holds slot numbers, not vector indexes, so it is searched with slot itself.
            const auto& disabled = kind->DisabledButtons;
            EXPECT_EQ(button->objectName(), u"SpeedButton"_s + QString::number(slot));
            EXPECT_EQ(button->geometry(), kind->buttonRect(slot));
            EXPECT_EQ(button->text(), empty.label(slot).Caption);
            EXPECT_EQ(button->isEnabled(), std::find(disabled.begin(), disabled.end(), slot) == disabled.end());
        }
        for (const QString& name : ControlNames(*kind)) {
            SCOPED_TRACE(name.toStdString());
            const QWidget* preview = designer.Preview(name);
            ASSERT_NE(preview, nullptr);
            // A preview only shows where a control will stand, so the keyboard must not be able to
            // enter it.
            EXPECT_EQ(preview->focusPolicy(), Qt::NoFocus);
            // Previews start at or below the bottom edge of the slot panel, so none is hidden
            // behind the buttons.
            EXPECT_GE(preview->y(), designer.Panel_Slots->height());
        }
    }
}

// The rule of a column with a slot of its own follows the catalogue's slot count; a refusal
// leaves the layout as it was.
TEST_F(LayoutDesignerTest, FixedColumnsKeepToTheirSlotsOfTheCatalogue)
{
    // The remark column is tried at slot 21 in two catalogues: it is refused for students, whose
    // last slot is 37, and saved for archives. A fixed last slot would fail one of the two.
    const struct {
        const FieldCatalogue& catalogue;
        int slot;
        const char* choice;
        const char* message; // "" when saved
    } cases[] = {
        {StudentCatalogue(), 5, "编号字段", "第一个字段才能是\"编号字段\""},
        {StudentCatalogue(), 21, "备注字段", "最后一个字段才能是\"备注字段\""},
        {StudentCatalogue(), 37, "备注字段", ""},
        {ScoreCatalogue(), 36, "备注字段", "最后一个字段才能是\"备注字段\""},
        {ArchiveCatalogue(), 21, "备注字段", ""},
        {EmployeeCatalogue(), 1, "编号字段", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue.Name.toStdString() + " " + c.choice);
        const FieldDefinitions layout(database(), c.catalogue, u"G1"_s);
        // Removes every column the catalogue knows, so rows from installation or from an earlier
        // case with the same catalogue cannot upset the counts below.
        for (const CatalogueColumn& column : c.catalogue.Columns)
            layout.Remove(column.FieldName);
        // Drops the messages of earlier cases; otherwise a refusal would still be listed when a
        // later case expects none.
        dialogs.clear();
        SlotDialogForm dialog(designerOf(c.catalogue));
        dialog.SlotNo = QString::number(c.slot);
        // Must equal the year given to layout above, or the dialog would write rows that layout
        // does not read.
        dialog.SchoolYear = u"G1"_s;
        dialog.show();
        dialog.ZWComboBox1->setEditText(QString::fromUtf8(c.choice));
        dialog.ZWEdit1->setText(u"标题"_s);
        dialog.Button_okClick();
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
            // Checked with ASSERT since front() on an empty list is undefined behaviour.
            ASSERT_EQ(layout.Read().size(), 1u);
            EXPECT_EQ(layout.Read().front().slot(), c.slot);
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{message});
            // The layout was emptied before the dialog opened, so any row found here was written
            // in spite of the refusal.
            EXPECT_TRUE(layout.Read().empty());
        }
    }
}

// "选择输入" stores "DT" only for a column that may be picked; the mode box opens or locks as
// the catalogue says.
TEST_F(LayoutDesignerTest, PickingMakesDTOnlyOfColumnsThatMayBePicked)
{
    // Each case asks for the picked mode and lists what is really stored. The same choice can
    // differ by catalogue: the sex column gives "B" for employees and "DT" for students, and the
    // identity card column leaves the mode box open for one and locked for the other.
    const struct {
        const FieldCatalogue& catalogue;
        const char* preset; // the column the slot opens on, "" for none
        const char* choice; // chosen when not preset
        const char* kind;   // stored
        bool modeFree;      // the mode box after opening or choosing
    } cases[] = {
        {EmployeeCatalogue(), "EMPLOYEE_SEX", "", "B", false},
        {EmployeeCatalogue(), "", "身份证字段", "T", true},
        {EmployeeCatalogue(), "", "生日字段", "D", true},
        {EmployeeCatalogue(), "", "3字符字段", "DT", true},
        {StudentCatalogue(), "STUDENTS_SEX", "", "DT", false},
        {StudentCatalogue(), "", "身份证字段", "T", false},
        {TeachingTeacherCatalogue(), "", "姓名字段", "DT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue.Name.toStdString() + " " + c.preset + c.choice);
        const FieldDefinitions layout(database(), c.catalogue, u"G1"_s);
        for (const CatalogueColumn& column : c.catalogue.Columns)
            layout.Remove(column.FieldName);
        const QString preset = QString::fromUtf8(c.preset);
        // The row is stored with find type "B" first, so the student case also shows that saving
        // replaces it with "DT".
        if (!preset.isEmpty())
            layout.Write({preset, u"旧"_s, u"String"_s, u"4"_s, u"2"_s, u"B"_s, u"否"_s, u"10"_s, {}});
        SlotDialogForm dialog(designerOf(c.catalogue));
        dialog.SlotNo = u"10"_s;
        dialog.SchoolYear = u"G1"_s;
        // The preset is read back from the layout and applied before show(), as the dialog must
        // open on that column.
        if (!preset.isEmpty())
            dialog.Preset(*layout.Row(preset));
        dialog.show();
        // The mode is set before the column is chosen, so choosing the column has to put it right:
        // the birthday column ends as "D" and the employees' name-free 3-character column as "DT".
        dialog.ZWComboBox2->setCurrentText(SlotDialogForm::PickedMode);
        if (preset.isEmpty())
            dialog.ZWComboBox1->setEditText(QString::fromUtf8(c.choice));
        // Read before OK is pressed, while the box still reflects the opening or the choice.
        EXPECT_EQ(dialog.ZWComboBox2->isEnabled(), c.modeFree);
        dialog.ZWEdit1->setText(u"标题"_s);
        dialog.Button_okClick();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
        ASSERT_EQ(layout.Read().size(), 1u);
        EXPECT_EQ(layout.Read().front().FindType, QString::fromUtf8(c.kind));
    }
}

TEST_F(LayoutDesignerTest, AStudentDesignerKeepsToItsSchoolYear)
{
    const FieldDefinitions yearA(database(), StudentCatalogue(), u"A"_s);
    const FieldDefinitions yearB(database(), StudentCatalogue(), u"B"_s);
    // Year A gets the catalogue's default rows and year B a single one at slot 12, so anything of
    // B that shows up in the designer is easy to spot.
    yearA.SeedDefault();
    yearB.Write({u"STUDENTS_TEXT_FIELD5"_s, u"籍贯"_s, u"String"_s, u"50"_s, u"20"_s, u"T"_s, {}, u"12"_s, {}});
    const auto query = OpenSql(db::MainDatabaseName,
                               u"SELECT * FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = 'A' ORDER BY FIELD_ORDER"_s);
    // Declared after the query it points to, so it is destroyed first and never holds a dangling
    // pointer.
    TestDesigner designer(StudentDesigner());
    // The year and the query are both set before show() and must name the same year: the query
    // supplies the drawn layout, the year governs what the dialog reads and writes.
    designer.SchoolYear = u"A"_s;
    designer.FieldQuery = query.get();
    designer.show();
    EXPECT_TRUE(designer.HasLayout);
    EXPECT_EQ(designer.SpeedButtons[4]->text(), u"民族"_s);
    EXPECT_EQ(designer.Preview(u"ZWDBComboEdit_STUDENTS_TEXT_FIELD2"_s)->pos(), QPoint(63, 30));

    // A cancelled dialog, preset from year A's row of the slot, changes nothing.
    test::whenShown<SlotDialogForm>([](SlotDialogForm* dialog) {
        // This handler is registered before the click that opens the dialog, because the click
        // returns only once the dialog is closed.
        EXPECT_EQ(dialog->FieldName, u"STUDENTS_SEX"_s);
        EXPECT_EQ(dialog->ZWEdit1->text(), u"性别"_s);
        dialog->Button_CloseClick();
    });
    // Index 2 is slot 3, which the default layout gives to the sex column.
    designer.SpeedButtons[2]->click();
    EXPECT_FALSE(designer.DefinitionsChanged);

    // Slot 12 is defined in year B only: it opens blank, and B's caption is free in A.
    test::whenShown<SlotDialogForm>([](SlotDialogForm* dialog) {
        // An empty name shows that year B's row for this slot was not taken as the preset.
        EXPECT_EQ(dialog->FieldName, QString());
        dialog->ZWComboBox1->setEditText(u"5字符字段"_s);
        // The same caption as B's row. A check across all years would refuse it and leave a
        // message in dialogs.
        dialog->ZWEdit1->setText(u"籍贯"_s);
        dialog->Button_okClick();
    });
    designer.SpeedButtons[11]->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
    EXPECT_TRUE(designer.DefinitionsChanged);
    // The button and the preview below must show the new column at once, without the designer
    // being opened again.
    EXPECT_EQ(designer.SpeedButtons[11]->text(), u"籍贯"_s);
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_TEXT_FIELD5"_s)->pos(), QPoint(668, 50));
    // Both years now have their own row for slot 12 with the same column and caption; B's is still
    // there, so the save added a row and did not take B's over.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME FROM "
                                         "SYS_STUDENTS_FIELD_TABLE WHERE FIELD_ORDER = 12 ORDER BY YEAR_CLASS_ID"_s),
              (QStringList{u"A|STUDENTS_TEXT_FIELD5|籍贯"_s, u"B|STUDENTS_TEXT_FIELD5|籍贯"_s}));
    // One row more than the default: the cancelled dialog added nothing and the saved one replaced
    // none of the defaults.
    EXPECT_EQ(yearA.Read().size(), StudentCatalogue().Seed.size() + 1);
}

} // namespace
