// The slot engine's rules, each one table of cases run over every card kind it applies to,
// and the per-kind particulars: the teacher card's Tops and panel heights, the sex overlay,
// the read-only archive card's pull-up, the archive designer's preview.
#include <gtest/gtest.h>
#include <algorithm>

#include "PlannerTestKit.h"
#include "records/layout/DesignerKinds.h"
#include "records/layout/SlotPlanner.h"

using namespace records;
using namespace Qt::StringLiterals;
using test::Row;
using test::row;

namespace {

// Turns the short test rows into field definitions and runs the full card planner on them. The
// card expectations that need a plan go through here; the designer test at the end calls its own
// planner entry instead.
SlotPlan plan(const CardKind& kind, const std::vector<Row>& rows)
{
    return SlotPlanner::PlanCard(test::definitions(rows), kind);
}

// The slot count alone would also let in the teacher card, whose note sits on slot 21 too. What
// sets the archive cards apart is that label 2 is already hidden when nothing is defined on it,
// while the teacher card keeps labels 1 and 2 visible.
bool isArchiveCard(const CardKind& kind) { return kind.Geometry.SlotCount == 21 && kind.FirstHiddenLabel == 2; }
// Recognised by the overlay rather than by name, so a kind that gains an overlay control joins the
// person-card suites by itself.
bool isPersonCard(const CardKind& kind) { return !kind.OverlayControl.isEmpty(); }
bool anyKind(const CardKind&) { return true; }
// The kinds whose note line follows the common rule.
bool commonNoteRule(const CardKind& kind) { return kind.MoveNoteLine == nullptr; }

// Becomes the suffix of the generated test name. GoogleTest accepts only letters, digits and
// underscores there and needs the suffix to be unique within a suite, so card names must keep to
// both.
std::string nameOf(const testing::TestParamInfo<const CardKind*>& info) { return info.param->Name.toStdString(); }

// ---- Out-of-range or fractional orders bind but do not show ----------------------------------

class OutOfRangeSlot : public testing::TestWithParam<const CardKind*> {};

// Separates two effects of a definition row: binding a control to its column, and giving it a
// place. A bad order loses the second but not the first, so the field still has its column and tab
// stop while the slots and their labels stay as if the row were not there.
TEST_P(OutOfRangeSlot, BindsTheControlWithTabStopButLeavesItAndEveryLabelAlone)
{
    const CardKind& kind = *GetParam();
    const SlotPlacerSpec& text = test::placerOf(kind, PlacerRole::Text, true);
    const QString column = text.Columns.front();
    // One order below the range, a null one, a fraction, a word, one far beyond the grid, and the
    // slot count itself. That last number (21 or 37) belongs to the note line, so an ordinary text
    // field may not claim it.
    QStringList orders = {u"0"_s, QString(), u"2.5"_s, u"abc"_s, u"99"_s, QString::number(kind.Geometry.SlotCount)};
    // A placer may start later than slot 1, and the slots before its start are then refused like
    // the ones above. With a FirstSlot of 3 this adds orders 1 and 2; with a FirstSlot of 1 it
    // adds nothing.
    for (int slot = 1; slot < text.FirstSlot; ++slot)
        orders << QString::number(slot);
    for (const QString& slot : orders) {
        SCOPED_TRACE(slot.toStdString());
        const SlotPlan p = plan(kind, {{column, u"T"_s, slot, u"标题"_s}});
        const PlannedControl* control = p.find(test::controlOf(text, column));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Column, column);
        EXPECT_TRUE(control->TabStop);
        // Slot numbers start at 1, so 0 means that the control holds no slot.
        EXPECT_EQ(control->Slot, 0);
        // An empty Left or Top is different from 0: the plan states no position at all and the
        // control stays where it already is.
        EXPECT_FALSE(control->Left.has_value());
        EXPECT_FALSE(control->Top.has_value());
        // The twin is the other control that can edit the same column. It is sent to the parking
        // position as soon as this control is bound, even though this control itself gets no
        // place.
        EXPECT_EQ(p.find(text.TwinPrefix + column)->Top, kind.Geometry.ParkedTop);
        for (int n = 1; n <= kind.Geometry.SlotCount; ++n)
            EXPECT_FALSE(p.defined(n)) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCard, OutOfRangeSlot, testing::ValuesIn(test::kindsWhere(anyKind)), nameOf);

// ---- A kind that does not fit its column places nothing -------------------------------------

class UnfittingKind : public testing::TestWithParam<const CardKind*> {};

// Unlike a bad order, a kind that the column's placer does not accept cancels the whole row: no
// binding, no slot, no label.
TEST_P(UnfittingKind, PlacesNothingAndLeavesTheSlotUndefinedAndHidden)
{
    const CardKind& kind = *GetParam();
    const QString text = test::placerOf(kind, PlacerRole::Text, true).Columns.front();
    const QString date = test::placerOf(kind, PlacerRole::Date, false).Columns.front();
    const QString number = test::placerOf(kind, PlacerRole::Number, false).Columns.front();
    // Besides kinds that belong to another sort of column, the list holds near misses of accepted
    // kinds. Lower case, a trailing blank and a null kind must all fail, so kinds are compared
    // exactly, without trimming or case folding.
    std::vector<Row> cases = {row(text, u"D"_s, 5), row(date, u"T"_s, 5), row(date, u"DT"_s, 5),
                              row(number, u"DT"_s, 5), row(text, u"t"_s, 5), row(text, u"T "_s, 5),
                              row(text, u"dt"_s, 5), row(text, QString(), 5)};
    // The person cards do accept this kind on their sex column, so it is tried here just on the
    // archive cards, against a text, a date and a number column.
    if (isArchiveCard(kind))
        for (const QString& column : {text, date, number})
            cases.push_back(row(column, u"B"_s, 5));
    for (const Row& r : cases) {
        SCOPED_TRACE((r.Column + u" kind '"_s + r.Kind + u"'"_s).toStdString());
        const SlotPlan p = plan(kind, {r});
        // The list of controls need not be empty, since a person card carries its overlay even
        // when no field is placed. What must hold is that none of the listed controls is bound to
        // a column.
        for (const PlannedControl& control : p.Controls)
            EXPECT_FALSE(control.bound()) << control.Name.toStdString();
        EXPECT_FALSE(p.defined(5));
        EXPECT_FALSE(p.label(5).Visible);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCard, UnfittingKind, testing::ValuesIn(test::kindsWhere(anyKind)), nameOf);

// ---- Duplicate column and duplicate slot rows -----------------------------------------------

class DuplicateRows : public testing::TestWithParam<const CardKind*> {};

// Rows are applied in order, and a repeated column moves its single control instead of adding a
// second one. Labels belong to slots, not to columns, so the label written by the earlier row is
// not taken back.
TEST_P(DuplicateRows, TheLaterRowOfAColumnWinsAndTheEarlierLabelKeepsItsCaption)
{
    const CardKind& kind = *GetParam();
    const SlotPlacerSpec& text = test::placerOf(kind, PlacerRole::Text, true);
    const QString column = text.Columns.front();
    const SlotPlan p = plan(kind, {row(column, u"T"_s, 5, u"早"_s), row(column, u"T"_s, 10, u"晚"_s)});
    const PlannedControl* control = p.find(test::controlOf(text, column));
    EXPECT_EQ(control->Slot, 10);
    // Slot 10 has the zero-based index 9: 9 % 4 = 1 gives the second column at 264, and 9 / 4 = 2
    // gives the third row, 40 below the first.
    EXPECT_EQ(control->Left, 264);
    EXPECT_EQ(control->Top, kind.Geometry.FirstTop + 40);
    EXPECT_EQ(control->TabOrder, 10);
    // Slot 5 no longer has a control on it, yet its caption stays and remains visible.
    EXPECT_EQ(p.label(5).Caption, u"早"_s);
    EXPECT_TRUE(p.label(5).Visible);
    EXPECT_EQ(p.label(10).Caption, u"晚"_s);
}

// The reverse of the case above: two columns claim one slot. Neither control is pushed aside, so
// both get the same Left and Top, while the slot's one label takes the caption that came last.
TEST_P(DuplicateRows, TwoColumnsOnOneSlotStandTogetherUnderTheLaterCaption)
{
    const CardKind& kind = *GetParam();
    const SlotPlacerSpec& text = test::placerOf(kind, PlacerRole::Text, true);
    const Row first = test::filler(kind, 0, 7);
    const SlotPlan p = plan(kind, {first, row(text.Columns.front(), u"T"_s, 7, u"后"_s)});
    // The filler row uses a number column, so its control is looked up by the number placer's
    // prefix plus the column name.
    const PlannedControl* a = p.find(test::placerOf(kind, PlacerRole::Number, false).ControlPrefix + first.Column);
    const PlannedControl* b = p.find(test::controlOf(text, text.Columns.front()));
    ASSERT_NE(a, nullptr);
    // Slot 7 has the zero-based index 6, and 6 % 4 = 2 picks the third column, at 465.
    EXPECT_EQ(a->Left, 465);
    EXPECT_EQ(b->Left, 465);
    EXPECT_EQ(a->Top, b->Top);
    EXPECT_EQ(p.label(7).Caption, u"后"_s);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, DuplicateRows, testing::ValuesIn(test::kindsWhere(anyKind)), nameOf);

// ---- Widths 135, 336, 537 and 738 -----------------------------------------------------------

struct WidthCase {
    const char* name;
    PlacerRole role;      // of the field on slot 5
    // Filled with number fields, each on its own column.
    std::vector<int> defined; // other orders of row 1 that hold a field
    int width;            // 0: keeps its own 135
};

// Columns are 201 apart and a control is 135 wide, so each empty slot taken over adds 201: 336,
// 537, 738. Slot 5 opens row 1 with 6, 7 and 8 to its right. Widening stops at the first defined
// slot: with only 7 defined the field takes over 6 and ends at 336 although 8 is empty, and with 6
// defined it does not widen at all although 7 is empty.
const WidthCase WidthCases[] = {
    {"TypedOneEmpty", PlacerRole::Text, {7, 8}, 336},
    {"TypedTwoEmpty", PlacerRole::Text, {8}, 537},
    {"TypedThreeEmpty", PlacerRole::Text, {}, 738},
    {"TypedSlot6DefinedSlot7Empty", PlacerRole::Text, {6, 8}, 0},
    {"PickedThreeEmpty", PlacerRole::PickList, {}, 738},
    {"PickedOneEmpty", PlacerRole::PickList, {7}, 336},
    {"DateThreeEmpty", PlacerRole::Date, {}, 0},
    {"NumberThreeEmpty", PlacerRole::Number, {}, 0},
};

// GoogleTest finds this overload when it prints a parameter, so a failure shows the case name
// instead of the raw bytes of the struct.
void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.name; }

class Widths : public testing::TestWithParam<std::tuple<const CardKind*, WidthCase>> {};

// Dates and numbers keep their own width even with the rest of the row empty, which tells the
// widening rule apart from a plain check for free space.
TEST_P(Widths, OnlyTextControlsWidenOverTheEmptySlotsToTheirRight)
{
    const auto& [kindPtr, c] = GetParam();
    const CardKind& kind = *kindPtr;
    // Selects between placers of a role by whether they record their controls for widening. Text
    // fields and pick lists are recorded, dates and numbers are not.
    const bool recorded = c.role == PlacerRole::Text || c.role == PlacerRole::PickList;
    const SlotPlacerSpec& placer = test::placerOf(kind, c.role, recorded);
    const QString column = placer.Columns.back();
    // The placer's own first kind is used so that the row is certain to fit; a kind it refused
    // would leave no control to measure.
    std::vector<Row> rows = {row(column, placer.Kinds.front(), 5)};
    // Gives each filler a column of its own. Repeating one would move the earlier filler to the
    // new slot and leave the wrong slots filled.
    int i = 0;
    for (int slot : c.defined)
        rows.push_back(test::filler(kind, i++, slot));
    const SlotPlan p = plan(kind, rows);
    // A Width of 0 is the plan's way of leaving the control's width unchanged, not a request for
    // an invisible control.
    EXPECT_EQ(p.find(test::controlOf(placer, column))->Width, c.width);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, Widths,
                         testing::Combine(testing::ValuesIn(test::kindsWhere(anyKind)), testing::ValuesIn(WidthCases)),
                         [](const auto& info) {
                             return std::get<0>(info.param)->Name.toStdString() + "_" + std::get<1>(info.param).name;
                         });

// ---- Slot 1 widens to 336 at most on the archive cards, never on the person cards ------------

class ArchiveSlotOne : public testing::TestWithParam<const CardKind*> {};

// The fixed number edit widens by one slot at most: 135 + 201 = 336, even though slots 3 and 4 are
// empty as well. A text field with three empty slots to its right would reach 738.
TEST_P(ArchiveSlotOne, TheNumberEditTakes336WhenSlot2IsEmptyAndNoMore)
{
    const CardKind& kind = *GetParam();
    const FixedSlot& one = *kind.fixedSlot(1);
    EXPECT_EQ(plan(kind, test::fixedRows(kind, {1})).find(one.Control)->Width, 336);
    // The note row is on a line of its own, so adding it must not change how much of row 0 counts
    // as empty.
    EXPECT_EQ(plan(kind, test::fixedRows(kind, {1, 21})).find(one.Control)->Width, 336);
    // A field on slot 2 is the direct neighbour, so it stops the widening altogether.
    std::vector<Row> withSlot2 = test::fixedRows(kind, {1});
    withSlot2.push_back(test::filler(kind, 0, 2));
    EXPECT_EQ(plan(kind, withSlot2).find(one.Control)->Width, 0);
}

INSTANTIATE_TEST_SUITE_P(ArchiveCards, ArchiveSlotOne, testing::ValuesIn(test::kindsWhere(isArchiveCard)), nameOf);

class PersonSlotsOneAndTwo : public testing::TestWithParam<const CardKind*> {};

TEST_P(PersonSlotsOneAndTwo, NeverWidenOverEmptySlots)
{
    const CardKind& kind = *GetParam();
    // The first set leaves slot 2 empty beside the number; the second fills it and leaves slots 3
    // and 4 empty beside the name. Archive slot 1 would widen in the first situation, the person
    // cards do not widen in either.
    for (const auto& rows : {test::fixedRows(kind, {1}), test::fixedRows(kind, {1, 2, 37})}) {
        const SlotPlan p = plan(kind, rows);
        EXPECT_EQ(p.find(kind.fixedSlot(1)->Control)->Width, 0);
        // The first set has no row for the name, so its control may be absent from the plan and
        // has to be checked before use.
        if (const PlannedControl* name = p.find(kind.fixedSlot(2)->Control)) {
            EXPECT_EQ(name->Width, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PersonCards, PersonSlotsOneAndTwo, testing::ValuesIn(test::kindsWhere(isPersonCard)),
                         nameOf);

// Slot 1 is an ordinary text slot on the score card and takes over slots 2 to 4, which gives 135 +
// 3 * 201 = 738. The teacher card keeps a field on slot 1 at its own width whatever stands beside
// it.
TEST(SlotOne, ATextOnSlotOneWidensOnTheScoreCardButNotOnTheTeacherCard)
{
    const SlotPlan score = plan(EditStudentsSubjectCard(), {row(u"SUBJECT_YEAR_FIELD"_s, u"T"_s, 1)});
    EXPECT_EQ(score.find(u"ZWDBEdit_SUBJECT_YEAR_FIELD"_s)->Width, 738);
    const SlotPlan teacher = plan(TeachingTeacherCard(), {row(u"STUDENTS_E_TEXT_FIELD3"_s, u"T"_s, 1)});
    EXPECT_EQ(teacher.find(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD3"_s)->Width, 0);
    // The note placed as a text on a slot is never recorded, so it keeps its width too.
    const SlotPlan note = plan(TeachingTeacherCard(), {row(u"STUDENTS_E_TEXT_NOTE"_s, u"T"_s, 5)});
    EXPECT_EQ(note.find(u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s)->Width, 0);
    // Not being recorded affects the width alone; the slot still counts as defined.
    EXPECT_TRUE(note.defined(5));
}

// ---- The note line moves up under the used rows ---------------------------------------------

struct NoteCase {
    const char* name;
    std::vector<int> usedRows;
    int noteTop;  // 0: stays where the loader put it
    // Not read when noteTop is 0, because the label is then expected to have no planned Top.
    int labelTop;
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

// Rows are used through a field on their third slot; row 0 through slot 3 as well.
std::vector<Row> rowsUsing(const CardKind& kind, const std::vector<int>& usedRows)
{
    // The note row comes first and has to be there: without it the plan holds no note control, and
    // the tests that use these rows read that control directly.
    std::vector<Row> rows = test::fixedRows(kind, {kind.Geometry.SlotCount});
    int i = 0;
    // Slot 4 * r + 3 is the third slot of row r, for example 11 in row 2. A single field there
    // marks the row as used, and the counter keeps the filler columns distinct.
    for (int r : usedRows)
        rows.push_back(test::filler(kind, i++, 4 * r + 3));
    return rows;
}

// Shared by the 21-slot and 37-slot suites. It takes the note control from the kind's last fixed
// slot, so the same check works for either grid.
void expectNote(const CardKind& kind, const NoteCase& c)
{
    const SlotPlan p = plan(kind, rowsUsing(kind, c.usedRows));
    const PlannedControl* note = p.find(kind.fixedSlot(kind.Geometry.SlotCount)->Control);
    if (c.noteTop == 0) {
        EXPECT_EQ(note->Top, kind.Geometry.NoteTop);
        // When nothing moves, the control still gets its designed Top in the plan while the label
        // gets none and stays where the form has it. Code that reads the label's Top must
        // therefore expect it to be empty.
        EXPECT_FALSE(p.label(kind.Geometry.SlotCount).Top.has_value());
    } else {
        EXPECT_EQ(note->Top, c.noteTop);
        EXPECT_EQ(p.label(kind.Geometry.SlotCount).Top, c.labelTop);
    }
}

// Row r lies at 10 + 20 * r, with the label 4 lower. From the bottom up, the note takes the first
// empty row directly under a used one: with rows 0, 1, 2 and 4 used that is row 3, at 70, although
// row 4 is used below it. Row 1 is special: the note goes there, to 30, when row 2 is empty too,
// so an empty row 1 above a used row 2 leaves the note in place.
const NoteCase ArchiveNoteCases[] = {
    {"AllRowsUsed", {0, 1, 2, 3, 4}, 0, 0},
    {"Rows0To3", {0, 1, 2, 3}, 90, 94},
    {"Rows0To2", {0, 1, 2}, 70, 74},
    {"Rows0To1", {0, 1}, 50, 54},
    {"Row0Only", {0}, 30, 34},
    {"GapAboveUsedRow4", {0, 1, 2, 4}, 70, 74},
    {"Rows1And2EmptyRow3Used", {0, 3, 4}, 30, 34},
    {"Row1EmptyOthersUsed", {0, 2, 3, 4}, 0, 0},
};

class ArchiveNoteLine : public testing::TestWithParam<std::tuple<const CardKind*, NoteCase>> {};

TEST_P(ArchiveNoteLine, MovesUpToTheLowestEmptyRowUnderAUsedOne)
{
    expectNote(*std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ArchiveCards, ArchiveNoteLine,
                         testing::Combine(testing::ValuesIn(test::kindsWhere([](const CardKind& k) {
                                              // The read-only archive card is left out because it
                                              // brings its own note hook, and the teacher card
                                              // because its rows start at a different Top.
                                              return isArchiveCard(k) && commonNoteRule(k);
                                          })),
                                          testing::ValuesIn(ArchiveNoteCases)),
                         [](const auto& info) {
                             return std::get<0>(info.param)->Name.toStdString() + "_" + std::get<1>(info.param).name;
                         });

// The same rule over nine rows, down to row 8 at 170. The last case shows that moving to row 1
// does not depend on row 0: with only row 8 used, rows 1 and 2 are both empty and the note goes to
// 30.
const NoteCase WideNoteCases[] = {
    {"AllRowsUsed", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 0},
    {"Rows0To7", {0, 1, 2, 3, 4, 5, 6, 7}, 170, 174},
    {"Rows0To6", {0, 1, 2, 3, 4, 5, 6}, 150, 154},
    {"Rows0To5", {0, 1, 2, 3, 4, 5}, 130, 134},
    {"Rows0To4", {0, 1, 2, 3, 4}, 110, 114},
    {"Rows0To3", {0, 1, 2, 3}, 90, 94},
    {"Rows0To2", {0, 1, 2}, 70, 74},
    {"Rows0To1", {0, 1}, 50, 54},
    {"Row0Only", {0}, 30, 34},
    {"Row7EmptyBetweenUsedRows", {0, 1, 2, 3, 4, 5, 6, 8}, 150, 154},
    {"Rows1And2EmptyRest", {0, 3, 4, 5, 6, 7, 8}, 30, 34},
    {"Row1EmptyRestUsed", {0, 2, 3, 4, 5, 6, 7, 8}, 0, 0},
    {"OnlyRow8", {8}, 30, 34},
};

class WideNoteLine : public testing::TestWithParam<std::tuple<const CardKind*, NoteCase>> {};

TEST_P(WideNoteLine, MovesUpToTheLowestEmptyRowUnderAUsedOne)
{
    expectNote(*std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    ThirtySevenSlotCards, WideNoteLine,
    testing::Combine(testing::ValuesIn(test::kindsWhere([](const CardKind& k) { return k.Geometry.SlotCount == 37; })),
                     testing::ValuesIn(WideNoteCases)),
    [](const auto& info) { return std::get<0>(info.param)->Name.toStdString() + "_" + std::get<1>(info.param).name; });

class MissingNoteRow : public testing::TestWithParam<const CardKind*> {};

// The field on slot 3 leaves the rows below empty, which would pull the note up to row 1 if it
// were defined. Without a definition the label is hidden instead, gets no Top, and the note
// control does not enter the plan.
TEST_P(MissingNoteRow, HidesTheNoteLabelAndNeverMovesTheNoteLine)
{
    const CardKind& kind = *GetParam();
    const SlotPlan p = plan(kind, {test::filler(kind, 0, 3)});
    const int note = kind.Geometry.SlotCount;
    EXPECT_FALSE(p.label(note).Visible);
    EXPECT_FALSE(p.label(note).Top.has_value());
    EXPECT_EQ(p.find(kind.fixedSlot(note)->Control), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, MissingNoteRow, testing::ValuesIn(test::kindsWhere(anyKind)), nameOf);

// ---- Grid positions -------------------------------------------------------------------------

TEST(SlotGrid, ThirtySevenSlotsLieInNineRowsOfFourUnderTheNoteLine)
{
    std::vector<Row> rows;
    for (int n = 1; n <= 36; ++n)
        rows.push_back(row(u"SUBJECT_NUMBER_FIELD"_s + QString::number(n), u"T"_s, n));
    rows.push_back(row(u"SUBJECT_TEXT_NOTE"_s, u"T"_s, 37));
    const SlotPlan p = plan(EditStudentsSubjectCard(), rows);
    const int lefts[] = {63, 264, 465, 666};
    // For n = 6 the index is 5: 5 % 4 = 1 gives Left 264 and 5 / 4 = 1 gives Top 30. The tab order
    // equals the slot number, so tabbing runs along each row before going down.
    for (int n = 1; n <= 36; ++n) {
        const PlannedControl* control = p.find(u"ZWDBEdit_SUBJECT_NUMBER_FIELD"_s + QString::number(n));
        EXPECT_EQ(control->Left, lefts[(n - 1) % 4]) << n;
        EXPECT_EQ(control->Top, 10 + 20 * ((n - 1) / 4)) << n;
        EXPECT_EQ(control->TabOrder, n);
    }
    // With all nine rows used there is no empty row to move into, so the note keeps its line at 10
    // + 20 * 9 = 190.
    EXPECT_EQ(p.find(u"ZWDBEdit_SUBJECT_TEXT_NOTE"_s)->Top, 190);
    // The map from slots to controls covers the note's slot as well as the grid.
    EXPECT_EQ(p.SlotControls.at(37), u"ZWDBEdit_SUBJECT_TEXT_NOTE"_s);
}

// ---- Card frames: client area, header, slot panel and button panel --------------------------

struct FrameCase {
    const CardKind* kind;
    int width, header, slotHeight, buttons, clientHeight;
};

// The client height is the sum of the three bands, for example 32 + 144 + 72 = 248 for the first
// card. A change to one band has to be matched in the last number.
const FrameCase FrameCases[] = {
    {&EditArchivesCard(), 807, 32, 144, 72, 248},
    {&ShowArchivesCard(), 807, 32, 143, 72, 247},
    {&EditIntoArchivesCard(), 807, 32, 143, 72, 247},
    {&EditEmployeeCard(), 950, 32, 234, 72, 338},
};

class CardFrames : public testing::TestWithParam<FrameCase> {};

// Reads the frame and grid constants directly, without making a plan. It catches a grid that
// outgrows its panel when only one of the two is changed.
TEST_P(CardFrames, StackHeaderSlotsAndButtonsAndHoldTheWholeSlotGrid)
{
    const FrameCase& c = GetParam();
    const CardFrame& frame = c.kind->Frame;
    EXPECT_EQ(frame.Width, c.width);
    EXPECT_EQ(frame.HeaderHeight, c.header);
    EXPECT_EQ(frame.SlotHeight, c.slotHeight);
    EXPECT_EQ(frame.ButtonHeight, c.buttons);
    EXPECT_EQ(frame.height(), c.clientHeight);
    // The note line in its designed place and the rightmost slot column lie inside the panel.
    const SlotGeometry& g = c.kind->Geometry;
    // A row takes 20, so the note line needs that much below its own Top before the panel ends.
    EXPECT_LE(g.NoteTop + 20, frame.SlotHeight);
    // A last column at 666 and a width of 135 end at 801, just within the narrowest frame of 807.
    EXPECT_LE(g.Lefts[3] + g.ControlWidth, frame.Width);
}

INSTANTIATE_TEST_SUITE_P(FramedCards, CardFrames, testing::ValuesIn(FrameCases),
                         [](const auto& info) { return info.param.kind->Name.toStdString(); });

// ---- The teaching-teacher card: rows from Top 7, note Tops, panel height ---------------------

struct TeacherCase {
    const char* name;
    std::vector<int> usedRows;
    // Here the number is always the expected Top; 0 has no special meaning as it has in NoteCase.
    int noteTop;
    int noteLabelTop;
    int panelHeight;
};

// Rows start at 7, so row r lies at 7 + 20 * r and the note's own line at 107. With the note last,
// the panel ends 27 below its Top when it has moved (27 gives 54) and 28 below when it has not
// (107 gives 135). With rows 0 and 4 used the note moves to 27, but row 4 at 87 is now the lowest,
// so the height is 115 and not 54.
const TeacherCase TeacherCases[] = {
    {"AllRowsUsed", {0, 1, 2, 3, 4}, 107, 110, 135},
    {"Rows0To3", {0, 1, 2, 3}, 87, 89, 114},
    {"Rows0To2", {0, 1, 2}, 67, 69, 94},
    {"Rows0To1", {0, 1}, 47, 49, 74},
    {"Row0Only", {0}, 27, 29, 54},
    {"Rows0And4", {0, 4}, 27, 29, 115},
};

class TeacherCard : public testing::TestWithParam<TeacherCase> {};

TEST_P(TeacherCard, NoteLineAndPanelHeightFollowTheUsedRows)
{
    const TeacherCase& c = GetParam();
    const CardKind& kind = TeachingTeacherCard();
    const SlotPlan p = plan(kind, rowsUsing(kind, c.usedRows));
    EXPECT_EQ(p.find(u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s)->Top, c.noteTop);
    EXPECT_EQ(p.noteLabelTop(), c.noteLabelTop);
    EXPECT_EQ(p.PanelHeight, c.panelHeight);
}

INSTANTIATE_TEST_SUITE_P(Rows, TeacherCard, testing::ValuesIn(TeacherCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one realistic set of rows through the teacher card's rules: two picked fields in row 0,
// and the note directly under them at 7 + 20 = 27.
TEST(TeacherCardLayout, TheDefaultLayoutShowsNameAndSubjectInRowZeroAndIs54High)
{
    const SlotPlan p = plan(TeachingTeacherCard(), {row(u"STUDENTS_EMPLOYEE_NAME"_s, u"DT"_s, 1, u"教师姓名"_s),
                                                    row(u"STUDENTS_E_TEXT_FIELD1"_s, u"DT"_s, 2, u"学科"_s),
                                                    row(u"STUDENTS_E_TEXT_NOTE"_s, u"T"_s, 21, u"备注"_s)});
    const PlannedControl* name = p.find(u"ZWDBComboEdit_STUDENTS_EMPLOYEE_NAME"_s);
    EXPECT_EQ(name->Left, 63);
    EXPECT_EQ(name->Top, 7);
    // The subject on slot 2 takes over the empty slots 3 and 4: 135 + 2 * 201 = 537.
    EXPECT_EQ(p.find(u"ZWDBComboEdit_STUDENTS_E_TEXT_FIELD1"_s)->Width, 537);
    EXPECT_EQ(name->Width, 0);
    // The column is picked from the combo edit here, so its plain edit is parked out of sight at
    // 1000.
    EXPECT_EQ(p.find(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD1"_s)->Top, 1000);
    EXPECT_EQ(p.find(u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s)->Top, 27);
    EXPECT_EQ(p.PanelHeight, 54);
    for (int n = 3; n <= 20; ++n)
        EXPECT_FALSE(p.label(n).Visible);
}

// ---- Empty definitions: the fallback layouts ------------------------------------------------

struct FallbackCase {
    const CardKind* kind;
    std::vector<std::tuple<int, const char*>> labels;             // slot, caption
    std::vector<std::tuple<const char*, const char*, int>> bound; // control, column, tab order
};

class Fallback : public testing::TestWithParam<FallbackCase> {};

// With no definitions at all the planner uses the kind's own fallback list. The expected captions
// and bindings are kept apart because a label may show a caption with no control behind it.
TEST_P(Fallback, PlacesTheBuiltInCaptionsAndMovesTheNoteLineUpToRowOne)
{
    const FallbackCase& c = GetParam();
    const SlotPlan p = plan(*c.kind, {});
    for (const auto& [slot, caption] : c.labels) {
        // The captions are Chinese and stored as UTF-8, whereas control and column names are plain
        // ASCII and can be read as Latin-1.
        EXPECT_EQ(p.label(slot).Caption, QString::fromUtf8(caption));
        EXPECT_TRUE(p.label(slot).Visible);
    }
    for (const auto& [name, column, tabOrder] : c.bound) {
        const PlannedControl* control = p.find(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->Column, QString::fromLatin1(column));
        EXPECT_EQ(control->TabOrder, tabOrder);
        EXPECT_TRUE(control->TabStop);
        EXPECT_EQ(control->Width, 0) << "nothing widens";
    }
    const int note = c.kind->Geometry.SlotCount;
    // A kind without a fallback list, such as the teacher card, gets no controls and no note
    // label, though labels 1 and 2 still show the undefined caption.
    if (c.kind->Fallback.empty()) {
        EXPECT_FALSE(p.label(note).Visible);
        EXPECT_TRUE(p.Controls.empty());
    } else {
        // The fallback fields use row 0 alone, so the note moves to row 1: 10 + 20 = 30, with its
        // label at 34.
        EXPECT_EQ(p.find(c.kind->fixedSlot(note)->Control)->Top, 30);
        EXPECT_EQ(p.noteLabelTop(), 34);
    }
    // From the first label that may be hidden up to the note, visibility must match whether the
    // slot is defined. The labels before it are left out because they show even when undefined.
    for (int slot = c.kind->FirstHiddenLabel; slot < note; ++slot)
        EXPECT_EQ(p.label(slot).Visible, p.defined(slot)) << slot;
}

// The score card has no built-in field for slot 2, so that label reads as undefined and just the
// year and the note are bound.
const FallbackCase FallbackCases[] = {
    {&EditArchivesCard(),
     {{1, "资料编号"}, {2, "资料名称"}, {21, "备注"}},
     {{"ZWDBEdit41", "ARCHIVE_ID", 1}, {"ZWDBEdit_ARCHIVE_NAME", "ARCHIVE_NAME", 2}, {"ZWDBEdit_TEXT_NOTE", "TEXT_NOTE", 21}}},
    {&ShowArchivesCard(),
     {{1, "资料编号"}, {2, "资料名称"}, {21, "备注"}},
     {{"ZWDBEdit41", "ARCHIVE_ID", 1}, {"ZWDBEdit_ARCHIVE_NAME", "ARCHIVE_NAME", 2}, {"ZWDBEdit_TEXT_NOTE", "TEXT_NOTE", 21}}},
    {&EditIntoArchivesCard(),
     {{1, "资料编号"}, {2, "资料名称"}, {21, "备注"}},
     {{"ZWDBEdit41", "ARCHIVE_ID", 1}, {"ZWDBEdit_ARCHIVE_NAME", "ARCHIVE_NAME", 2}, {"ZWDBEdit_TEXT_NOTE", "TEXT_NOTE", 21}}},
    {&EditArchivesDetailCard(),
     {{1, "资料编号"}, {2, "资料名称"}, {21, "备注"}},
     {{"ZWDBEdit41", "DETAIL_ARCHIVE_ID", 1},
      {"ZWDBEdit_DETAIL_ARCHIVE_NAME", "DETAIL_ARCHIVE_NAME", 2},
      {"ZWDBEdit_DETAIL_TEXT_NOTE", "DETAIL_TEXT_NOTE", 21}}},
    {&EditStudentsCard(),
     {{1, "学员编号"}, {2, "学员名称"}, {37, "备注"}},
     {{"ZWDBEdit41", "STUDENTS_ID", 1}, {"ZWDBEdit5", "STUDENTS_NAME", 2}, {"ZWDBEdit_STUDENTS_TEXT_NOTE", "STUDENTS_TEXT_NOTE", 37}}},
    {&ShowStudentsCard(),
     {{1, "学员编号"}, {2, "学员名称"}, {37, "备注"}},
     {{"ZWDBEdit41", "STUDENTS_ID", 1}, {"ZWDBEdit5", "STUDENTS_NAME", 2}, {"ZWDBEdit_STUDENTS_TEXT_NOTE", "STUDENTS_TEXT_NOTE", 37}}},
    {&EditEmployeeCard(),
     {{1, "员工编号"}, {2, "员工名称"}, {37, "备注"}},
     {{"ZWDBEdit41", "EMPLOYEE_ID", 1}, {"ZWDBEdit5", "EMPLOYEE_NAME", 2}, {"ZWDBEdit_EMPLOYEE_TEXT_NOTE", "EMPLOYEE_TEXT_NOTE", 37}}},
    {&EditStudentsSubjectCard(),
     {{1, "学期"}, {2, "未定义"}, {37, "备注"}},
     {{"ZWDBEdit_SUBJECT_YEAR_FIELD", "SUBJECT_YEAR_FIELD", 1}, {"ZWDBEdit_SUBJECT_TEXT_NOTE", "SUBJECT_TEXT_NOTE", 37}}},
    {&TeachingTeacherCard(), {{1, "未定义"}, {2, "未定义"}}, {}},
};

INSTANTIATE_TEST_SUITE_P(EveryCard, Fallback, testing::ValuesIn(FallbackCases),
                         [](const auto& info) { return info.param.kind->Name.toStdString(); });

// The fallback gives a position to the fields on grid slots but not to the fixed number edit. It
// also leaves the slot map empty, so that map cannot be used to tell which controls the fallback
// bound.
TEST(FallbackPlaces, TheNameOnSlotTwoAndLeavesTheNumberEditWhereTheFormPutIt)
{
    const SlotPlan archive = plan(EditArchivesCard(), {});
    EXPECT_EQ(archive.find(u"ZWDBEdit_ARCHIVE_NAME"_s)->Left, 264);
    EXPECT_EQ(archive.find(u"ZWDBEdit_ARCHIVE_NAME"_s)->Top, 10);
    EXPECT_FALSE(archive.find(u"ZWDBEdit41"_s)->Left.has_value());
    EXPECT_TRUE(archive.SlotControls.empty());
    const SlotPlan score = plan(EditStudentsSubjectCard(), {});
    EXPECT_EQ(score.find(u"ZWDBEdit_SUBJECT_YEAR_FIELD"_s)->Left, 63);
    EXPECT_EQ(score.find(u"ZWDBEdit_SUBJECT_YEAR_FIELD"_s)->Top, 10);
}

// ---- A missing key row ----------------------------------------------------------------------

class MissingKeyRow : public testing::TestWithParam<const CardKind*> {};

// The single row on slot 3 matters: with at least one definition the fallback does not step in, so
// nothing fills slot 1 in place of the missing key.
TEST_P(MissingKeyRow, LeavesLabelOneUndefinedButVisibleAndTheNumberEditUnbound)
{
    const CardKind& kind = *GetParam();
    const SlotPlan p = plan(kind, {test::filler(kind, 0, 3)});
    EXPECT_EQ(p.label(1).Caption, UndefinedCaption);
    EXPECT_TRUE(p.label(1).Visible);
    const PlannedControl* number = p.find(kind.fixedSlot(1)->Control);
    // Both outcomes are accepted: the plan may leave the number edit out, or list it without a
    // column and without a tab stop.
    if (number) {
        EXPECT_FALSE(number->bound());
        EXPECT_FALSE(number->TabStop);
    }
}

INSTANTIATE_TEST_SUITE_P(CardsWithAFixedNumber, MissingKeyRow,
                         testing::ValuesIn(test::kindsWhere([](const CardKind& k) { return k.fixedSlot(1) != nullptr; })),
                         nameOf);

// The caption goes to label 1 although the row asks for slot 5, and slot 5 stays undefined. The
// order is not used as the tab order either, which is 0 here.
TEST(FixedColumns, StayOnTheirSlotsWhateverTheirFieldOrderSays)
{
    const SlotPlan p = plan(EditStudentsCard(), {row(u"STUDENTS_ID"_s, u"T"_s, 5, u"学号"_s)});
    EXPECT_EQ(p.label(1).Caption, u"学号"_s);
    EXPECT_FALSE(p.defined(5));
    const PlannedControl* id = p.find(u"ZWDBEdit41"_s);
    EXPECT_EQ(id->TabOrder, 0);
    EXPECT_EQ(id->Slot, 1);
    EXPECT_FALSE(id->Left.has_value());
}

// ---- The sex text laid over its drop-down ---------------------------------------------------

struct SexCase {
    const CardKind* kind;
    const char* column;
    const char* sexKind;
    // Whether the card's sex column accepts the kind; it decides which half of the test applies.
    bool placed;
};

class SexOverlay : public testing::TestWithParam<SexCase> {};

// The typed edit and the drop-down work as a pair on one column: same place, same column, with the
// edit raised so that it covers the box beneath it.
TEST_P(SexOverlay, TheTypedSexEditLiesOnTheDropDownInFront)
{
    const SexCase& c = GetParam();
    const SlotPlan p =
        plan(*c.kind, {row(QString::fromLatin1(c.column), QString::fromLatin1(c.sexKind), 3, u"性别"_s)});
    EXPECT_EQ(p.OverlayUnder, c.kind->OverlayUnder);
    const PlannedControl* overlay = p.find(c.kind->OverlayControl);
    ASSERT_NE(overlay, nullptr);
    // Holds even when the kind is refused, because the overlay belongs to the card and not to the
    // row.
    EXPECT_TRUE(overlay->Raised);
    const PlannedControl* box = p.find(c.kind->OverlayUnder);
    if (c.placed) {
        EXPECT_EQ(box->Left, 465);
        EXPECT_EQ(box->Top, 10);
        EXPECT_EQ(box->TabOrder, 3);
        EXPECT_EQ(overlay->Left, 465);
        EXPECT_EQ(overlay->Top, 10);
        EXPECT_EQ(overlay->Column, box->Column);
        // Slot 4 is empty, but the box keeps its width, so the edit on top of it needs no width of
        // its own to match.
        EXPECT_EQ(box->Width, 0);
    } else {
        EXPECT_EQ(box, nullptr);
        EXPECT_FALSE(overlay->Top.has_value()) << "it follows the drop-down wherever the form put it";
        EXPECT_FALSE(p.defined(3));
    }
}

// The student cards take DT for the sex column and the employee card does not, which is why the
// same kind is expected to be placed on one and refused on the other.
const SexCase SexCases[] = {
    {&EditStudentsCard(), "STUDENTS_SEX", "B", true},   {&EditStudentsCard(), "STUDENTS_SEX", "T", true},
    {&EditStudentsCard(), "STUDENTS_SEX", "DT", true},  {&ShowStudentsCard(), "STUDENTS_SEX", "B", true},
    {&ShowStudentsCard(), "STUDENTS_SEX", "DT", true},  {&EditEmployeeCard(), "EMPLOYEE_SEX", "B", true},
    {&EditEmployeeCard(), "EMPLOYEE_SEX", "T", true},   {&EditEmployeeCard(), "EMPLOYEE_SEX", "DT", false},
    {&EditEmployeeCard(), "EMPLOYEE_SEX", "D", false},
};

INSTANTIATE_TEST_SUITE_P(PersonCards, SexOverlay, testing::ValuesIn(SexCases), [](const auto& info) {
    return info.param.kind->Name.toStdString() + "_" + info.param.sexKind;
});

// Uses empty definitions to show that the overlay comes from the card kind itself, before a sex
// field is defined.
TEST(SexOverlayKinds, OnlyThePersonCardsLayOne)
{
    for (const CardKind* kind : AllCardKinds())
        EXPECT_EQ(plan(*kind, {}).OverlayControl.isEmpty(), !isPersonCard(*kind)) << kind->Name.toStdString();
}

// ---- The read-only archive card pulls lone fields up ----------------------------------------

struct PullCase {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::tuple<const char*, int, int>> controls; // name, Top, slot
    // Covers slots 3 to 20 only. A slot in that range that is not listed must be both hidden and
    // undefined.
    std::vector<int> shownSlots;
    int noteTop;
};

// Adds the number, name and note rows to each case, so row 0 is always in use and there is a note
// to move. The list is taken by value because it is extended here.
std::vector<Row> showRows(std::vector<Row> rows)
{
    rows.push_back(row(u"ARCHIVE_ID"_s, u"T"_s, 1));
    rows.push_back(row(u"ARCHIVE_NAME"_s, u"T"_s, 2));
    rows.push_back(row(u"TEXT_NOTE"_s, u"T"_s, 21));
    return rows;
}

// Slots 13 and 17 open rows 3 and 4. A lone field on 13 moves from Top 70 to slot 5 at 30, and the
// note follows to row 2 at 50. With 13 and 17 both set they fill slots 5 and 9 and the note goes
// to 70. Fields on 14 to 16 without 13 do not move: row 2 stays empty, and the note goes into it
// at 50, above them.
const PullCase PullCases[] = {
    {"Slot13IntoRow1", showRows({row(u"TEXT_FIELD1"_s, u"T"_s, 13)}), {{"ZWDBEdit_TEXT_FIELD1", 30, 5}}, {5}, 50},
    {"Slots13And17IntoRows1And2",
     showRows({row(u"TEXT_FIELD1"_s, u"T"_s, 13), row(u"TEXT_FIELD2"_s, u"DT"_s, 17)}),
     {{"ZWDBEdit_TEXT_FIELD1", 30, 5}, {"ZWDBComboEdit_TEXT_FIELD2", 50, 9}},
     {5, 9},
     70},
    {"Row2EmptyWithoutSlot13Or17",
     showRows({row(u"TEXT_FIELD1"_s, u"T"_s, 5), row(u"TEXT_FIELD2"_s, u"T"_s, 14), row(u"TEXT_FIELD3"_s, u"T"_s, 15),
               row(u"TEXT_FIELD4"_s, u"T"_s, 16)}),
     {{"ZWDBEdit_TEXT_FIELD2", 70, 14}},
     {5, 14, 15, 16},
     50},
    {"Slot17IntoRow3",
     showRows({row(u"TEXT_FIELD1"_s, u"T"_s, 5), row(u"TEXT_FIELD2"_s, u"T"_s, 9), row(u"TEXT_FIELD3"_s, u"T"_s, 17)}),
     {{"ZWDBEdit_TEXT_FIELD3", 70, 13}},
     {5, 9, 13},
     90},
    {"ADateOnSlot13MovesWithItsCaption",
     showRows({row(u"DATE_FIELD1"_s, u"D"_s, 13)}),
     {{"ZWDBComboEdit_DATE_FIELD1", 30, 5}},
     {5},
     50},
};

class ShowArchivesPullUp : public testing::TestWithParam<PullCase> {};

// The move has to be complete: control, slot number, caption and defined state go together, and
// the slot that was left becomes empty again.
TEST_P(ShowArchivesPullUp, MovesTheFirstSlotOfALowerRowIntoTheEmptyRowAndTheNoteUnderIt)
{
    const PullCase& c = GetParam();
    const SlotPlan p = plan(ShowArchivesCard(), c.rows);
    for (const auto& [name, top, slot] : c.controls) {
        const PlannedControl* control = p.find(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->Top, top) << name;
        EXPECT_EQ(control->Slot, slot) << name;
    }
    for (int slot = 3; slot <= 20; ++slot) {
        const bool shown = std::find(c.shownSlots.begin(), c.shownSlots.end(), slot) != c.shownSlots.end();
        EXPECT_EQ(p.label(slot).Visible, shown) << slot;
        EXPECT_EQ(p.defined(slot), shown) << slot;
    }
    EXPECT_EQ(p.find(u"ZWDBEdit_TEXT_NOTE"_s)->Top, c.noteTop);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowArchivesPullUp, testing::ValuesIn(PullCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Kinds are compared by address, so the card function has to return the very object that the list
// of all kinds points to.
TEST(PullUpHook, BelongsToTheReadOnlyArchiveCardOnly)
{
    for (const CardKind* kind : AllCardKinds())
        EXPECT_EQ(kind->MoveNoteLine != nullptr, kind == &ShowArchivesCard()) << kind->Name.toStdString();
    // The archive card itself leaves slot 13 where it is.
    const SlotPlan p = plan(EditArchivesCard(), showRows({row(u"TEXT_FIELD1"_s, u"T"_s, 13)}));
    // Slot 13 keeps its row at 10 + 20 * 3 = 70, and the note takes the empty row 4 below it, at
    // 90, under the common rule.
    EXPECT_EQ(p.find(u"ZWDBEdit_TEXT_FIELD1"_s)->Top, 70);
    EXPECT_EQ(p.find(u"ZWDBEdit_TEXT_NOTE"_s)->Top, 90);
}

// ---- Per-card placer differences ------------------------------------------------------------

TEST(ArchiveName, IsPickedOnTheArchiveAndDetailCardsOnly)
{
    const std::vector<Row> rows = {row(u"ARCHIVE_NAME"_s, u"DT"_s, 2)};
    EXPECT_EQ(plan(EditArchivesCard(), rows).find(u"ZWDBComboEdit_ARCHIVE_NAME"_s)->Left, 264);
    for (const CardKind* kind : {&ShowArchivesCard(), &EditIntoArchivesCard()}) {
        const SlotPlan p = plan(*kind, rows);
        for (const PlannedControl& control : p.Controls)
            EXPECT_FALSE(control.bound()) << kind->Name.toStdString();
        EXPECT_FALSE(p.label(2).Visible);
    }
    const SlotPlan detail = plan(EditArchivesDetailCard(), {row(u"DETAIL_ARCHIVE_NAME"_s, u"DT"_s, 2)});
    EXPECT_EQ(detail.find(u"ZWDBComboEdit_DETAIL_ARCHIVE_NAME"_s)->Top, 10);
    EXPECT_EQ(detail.find(u"ZWDBEdit_DETAIL_ARCHIVE_NAME"_s)->Top, 1000);
}

// Brings the rules together on a typical student card: the sex overlay's box, a date, picked and
// typed texts, widening, and the note's move.
TEST(DefaultStudentLayout, LaysOutAsTheStudentCardShowsIt)
{
    const SlotPlan p = plan(
        EditStudentsCard(),
        {row(u"STUDENTS_ID"_s, u"T"_s, 1, u"学号"_s), row(u"STUDENTS_NAME"_s, u"T"_s, 2, u"姓名"_s),
         row(u"STUDENTS_SEX"_s, u"B"_s, 3, u"性别"_s), row(u"STUDENTS_BIRTHDAY"_s, u"D"_s, 4, u"出生日期"_s),
         row(u"STUDENTS_TEXT_FIELD2"_s, u"DT"_s, 5, u"民族"_s), row(u"STUDENTS_TEXT_FIELD3"_s, u"T"_s, 6, u"父母姓名"_s),
         row(u"STUDENTS_TEXT_FIELD4"_s, u"T"_s, 7, u"联系电话"_s), row(u"STUDENTS_TEXT_FIELD16"_s, u"T"_s, 9, u"联系地址"_s),
         row(u"STUDENTS_TEXT_NOTE"_s, u"T"_s, 37, u"备注"_s)});
    EXPECT_EQ(p.find(u"ZWDBComboBox_STUDENTS_SEX"_s)->Left, 465);
    EXPECT_EQ(p.find(u"ZWDBComboEdit_STUDENTS_BIRTHDAY"_s)->Left, 666);
    EXPECT_EQ(p.find(u"ZWDBComboEdit_STUDENTS_TEXT_FIELD2"_s)->Width, 0);
    // Slot 7 has just slot 8 free beside it and becomes 336 wide, while slot 9 is alone in its row
    // and becomes 738. The combo edit on slot 5 is stopped by the field on slot 6.
    EXPECT_EQ(p.find(u"ZWDBEdit_STUDENTS_TEXT_FIELD4"_s)->Width, 336);
    EXPECT_EQ(p.find(u"ZWDBEdit_STUDENTS_TEXT_FIELD16"_s)->Width, 738);
    // Slots 1 to 9 use rows 0 to 2, so the note moves to row 3 at 10 + 20 * 3 = 70.
    EXPECT_EQ(p.find(u"ZWDBEdit_STUDENTS_TEXT_NOTE"_s)->Top, 70);
    EXPECT_EQ(p.noteLabelTop(), 74);
    // Slot 8 lies under the widened field from slot 7, and its label must be hidden so that it
    // does not show through the middle of it.
    EXPECT_FALSE(p.label(8).Visible);
    for (int n = 10; n <= 36; ++n)
        EXPECT_FALSE(p.label(n).Visible) << n;
}

// ---- The archive designer's preview ---------------------------------------------------------

TEST(ArchiveDesignerPlan, PlacesPreviewsFromSlot3OnAndTheNoteOnItsLine)
{
    const SlotPlan p = SlotPlanner::PlanDesigner(
        test::definitions({row(u"ARCHIVE_ID"_s, u"T"_s, 1, u"档案编号"_s), row(u"ARCHIVE_NAME"_s, u"T"_s, 2, u"档案名称"_s),
                           row(u"DATE_FIELD1"_s, u"D"_s, 5, u"档案日期"_s), row(u"TEXT_FIELD9"_s, u"DT"_s, 9, u"位置"_s),
                           row(u"TEXT_NOTE"_s, u"T"_s, 7, u"档案备注"_s)}),
        ArchiveDesigner());
    EXPECT_EQ(p.label(1).Caption, u"档案编号"_s);
    EXPECT_EQ(p.label(2).Caption, u"档案名称"_s);
    // The caption reaches label 2, but the name's control takes no slot from order 2.
    EXPECT_EQ(p.find(u"ZWDBEdit_ARCHIVE_NAME"_s)->Slot, 0);
    // The name moves only from slot 3 on.
    const SlotPlan moved = SlotPlanner::PlanDesigner(test::definitions({row(u"ARCHIVE_NAME"_s, u"T"_s, 5)}),
                                                     ArchiveDesigner());
    EXPECT_EQ(moved.find(u"ZWDBEdit_ARCHIVE_NAME"_s)->Top, 30);
    const PlannedControl* combo = p.find(u"ZWDBComboEdit_TEXT_FIELD9"_s);
    // Slot 9 starts row 2, at Top 10 + 20 * 2 = 50. The row is otherwise empty, yet the preview
    // stays at 135 instead of widening to 738 as it would on a card.
    EXPECT_EQ(combo->Left, 63);
    EXPECT_EQ(combo->Top, 50);
    EXPECT_EQ(combo->Width, 135);
    EXPECT_TRUE(combo->Raised);
    EXPECT_FALSE(combo->bound());
    EXPECT_EQ(p.find(u"ZWDBEdit_TEXT_FIELD9"_s)->Top, 1000);
    const PlannedControl* note = p.find(u"ZWDBEdit_TEXT_NOTE"_s);
    // The note ignores its order of 7 and goes to its own line, with a tab order of 22 instead of
    // the slot number. Slot 7 is therefore still undefined further down.
    EXPECT_EQ(note->Top, 109);
    EXPECT_EQ(note->TabOrder, 22);
    EXPECT_EQ(note->Width, 0);
    EXPECT_EQ(p.label(21).Caption, u"档案备注"_s);
    EXPECT_FALSE(p.defined(7));
    // Slot 14 has the zero-based index 13: 13 / 4 = 3 gives row 3 at Top 70, and 13 % 4 = 1 the
    // second column. The button starts at 196, to the left of that column's controls at 264.
    EXPECT_EQ(ArchiveDesigner().buttonRect(14), QRect(196, 70, 70, 20));
}

} // namespace
