// The designers' previews: placing on the designer grid (Lefts 466 and 668, width 135, in
// front), parking twins, the captions of an empty layout, fixed slots captioned only, the note
// line, and the few cells in which a designer and its card differ on purpose.
#include <gtest/gtest.h>

#include "PlannerTestKit.h"
#include "records/layout/CardKinds.h"
#include "records/layout/DesignerKinds.h"
#include "records/layout/SlotPlanner.h"

using namespace records;
using namespace Qt::StringLiterals;
using test::Row;
using test::row;

namespace {

// Feeds made-up definition rows to SlotPlanner and checks the resulting plan: where a preview
// stands, whether its twin is parked, and what the slot buttons say. No database or form is
// involved; plan() is the way in for every test here, and a control whose Top is unset is one the
// form leaves where it was. Parameterised suites repeat the checks for the designers, with tables
// holding the captions, note lines and sex columns that vary between them. The last test compares
// designers with their cards.
SlotPlan plan(const DesignerKind& kind, const std::vector<Row>& rows)
{
    return SlotPlanner::PlanDesigner(test::definitions(rows), kind);
}

// Finds the first placer for picked values that also has a twin, which the tests below need in
// order to see one control placed and the other parked. The fallback return is there because a
// reference must be returned; ADD_FAILURE has already failed the test by then.
const SlotPlacerSpec& pickedTexts(const DesignerKind& kind)
{
    for (const SlotPlacerSpec& placer : kind.Placers)
        if (placer.Role == PlacerRole::PickList && !placer.TwinPrefix.isEmpty())
            return placer;
    ADD_FAILURE() << kind.Name.toStdString();
    return kind.Placers.front();
}

std::string nameOf(const testing::TestParamInfo<const DesignerKind*>& info) { return info.param->Name.toStdString(); }

class Designer : public testing::TestWithParam<const DesignerKind*> {};

TEST_P(Designer, PlacesAPreviewOnTheDesignerGridInFrontAndParksItsTwin)
{
    const DesignerKind& kind = *GetParam();
    const SlotPlacerSpec& placer = pickedTexts(kind);
    const QString column = placer.Columns[1];
    // Slots run four to a row, with Lefts 63, 264, 466 and 668 and rows 20 apart from Top 10. Slot
    // 7 is in the second row, third column: 466, 30. Slot 16 ends the fourth row: 668, 70. Slot 9
    // opens the third: 63, 50.
    for (const auto& [slot, left, top] : {std::tuple{7, 466, 30}, std::tuple{16, 668, 70}, std::tuple{9, 63, 50}}) {
        const SlotPlan p = plan(kind, {row(column, u"DT"_s, slot, u"列"_s)});
        const PlannedControl* preview = p.find(placer.control(column));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->Left, left);
        EXPECT_EQ(preview->Top, top);
        EXPECT_EQ(preview->Width, 135);
        EXPECT_EQ(preview->TabOrder, slot);
        EXPECT_TRUE(preview->Raised);
        EXPECT_FALSE(preview->bound()) << "previews show no data";
        // Top 1000 is the parking position, which keeps the twin from covering the preview of the
        // same column.
        EXPECT_EQ(p.find(placer.twin(column))->Top, 1000);
        EXPECT_EQ(p.label(slot).Caption, u"列"_s);
    }
}

TEST_P(Designer, LeavesAPreviewWhereItIsOnASlotOutsideItsRange)
{
    const DesignerKind& kind = *GetParam();
    const SlotPlacerSpec& placer = pickedTexts(kind);
    // The order is stored as text, so it can be 0, a fraction or no number at all. The last slot
    // is a valid number but belongs to the note, outside the placer's range.
    QStringList orders = {u"0"_s, u"2.5"_s, u"x"_s, QString::number(kind.Geometry.SlotCount)};
    for (int slot = 1; slot < placer.FirstSlot; ++slot)
        orders << QString::number(slot);
    for (const QString& order : orders) {
        const SlotPlan p = plan(kind, {{placer.Columns.front(), u"DT"_s, order, u"列"_s}});
        const PlannedControl* preview = p.find(placer.control(placer.Columns.front()));
        // The preview is in the plan but has no Top, which means it is not moved. The twin is
        // parked all the same.
        EXPECT_FALSE(preview->Top.has_value()) << order.toStdString();
        EXPECT_EQ(p.find(placer.twin(placer.Columns.front()))->Top, 1000);
        // The rejected row captions no button. It still makes the layout non-empty, so the
        // captions of an empty layout do not appear either; only a designer with FormCaptions
        // keeps 学期 on slot 1.
        for (int n = 1; n <= kind.Geometry.SlotCount; ++n)
            EXPECT_EQ(p.label(n).Caption, kind.FormCaptions.empty() || n != 1 ? UndefinedCaption : u"学期"_s);
    }
}

TEST_P(Designer, CaptionsFixedSlotsByColumnWithoutMovingTheirPreviews)
{
    const DesignerKind& kind = *GetParam();
    std::vector<Row> rows;
    // The column name is part of the caption, so two captions swapped between slots would be
    // noticed.
    for (const QString& column : kind.CaptionOnly)
        rows.push_back(row(column, u"T"_s, kind.Catalogue->find(column)->OnlySlot, u"固"_s + column));
    const SlotPlan p = plan(kind, rows);
    for (const QString& column : kind.CaptionOnly) {
        EXPECT_EQ(p.label(kind.Catalogue->find(column)->OnlySlot).Caption, u"固"_s + column);
        const PlannedControl* preview = p.find(u"ZWDBEdit_"_s + column);
        // A preview absent from the plan and one without a Top amount to the same thing: it stays
        // where it is.
        EXPECT_TRUE(preview == nullptr || !preview->Top.has_value()) << column.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDesigner, Designer, testing::ValuesIn(AllDesignerKinds()), nameOf);

// Pairs of slot and caption; a slot not listed is expected to read UndefinedCaption.
struct EmptyCase {
    const DesignerKind* kind;
    std::vector<std::pair<int, const char*>> captions;
};

class EmptyLayout : public testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyLayout, ShowsTheDesignersOwnCaptionsAndMovesNothing)
{
    const EmptyCase& c = GetParam();
    const SlotPlan p = plan(*c.kind, {});
    // No control is in the plan, so with no rows at all the twins are not parked either.
    EXPECT_TRUE(p.Controls.empty());
    for (int slot = 1; slot <= c.kind->Geometry.SlotCount; ++slot) {
        QString expected = UndefinedCaption;
        for (const auto& [n, caption] : c.captions)
            if (n == slot)
                expected = QString::fromUtf8(caption);
        EXPECT_EQ(p.label(slot).Caption, expected) << slot;
    }
}

const EmptyCase EmptyCases[] = {
    {&ArchiveDesigner(), {}},
    {&ArchiveDetailDesigner(),
     {{1, "档案编号"}, {2, "档案名称"}, {5, "档案日期"}, {6, "存放位置"}, {7, "保密等级"}, {12, "备注"}}},
    {&StudentDesigner(), {{1, "学员编号"}, {2, "学员姓名"}, {37, "备注"}}},
    {&TeachingTeacherDesigner(), {}},
    {&ScoreDesigner(), {{1, "学期"}, {37, "备注"}}},
    {&EmployeeDesigner(), {{1, "员工编号"}, {2, "员工姓名"}, {37, "备注"}}},
};

INSTANTIATE_TEST_SUITE_P(EveryDesigner, EmptyLayout, testing::ValuesIn(EmptyCases),
                         [](const auto& info) { return info.param.kind->Name.toStdString(); });

struct NoteCase {
    const DesignerKind* kind;
    const char* column;
    const char* control;
    int top;      // 0: the preview stays where the form put it
    int tabOrder; // -1: keeps the form's
};

class DesignerNote : public testing::TestWithParam<NoteCase> {};

TEST_P(DesignerNote, TheNoteRowCaptionsTheLastButtonWhateverItsSlot)
{
    const NoteCase& c = GetParam();
    // The row is stored on slot 6 on purpose: the caption must go to the last button, and slot 6
    // must stay undefined.
    const SlotPlan p = plan(*c.kind, {row(QString::fromLatin1(c.column), u"T"_s, 6, u"备忘"_s)});
    EXPECT_EQ(p.label(c.kind->Geometry.SlotCount).Caption, u"备忘"_s);
    EXPECT_FALSE(p.defined(6));
    const PlannedControl* note = p.find(QString::fromLatin1(c.control));
    if (c.top == 0) {
        EXPECT_TRUE(note == nullptr || !note->Top.has_value());
    } else {
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->Left, 63);
        EXPECT_EQ(note->Top, c.top);
        EXPECT_EQ(note->TabOrder, c.tabOrder);
        // A width of 0 in the plan means that none is set.
        EXPECT_EQ(note->Width, 0) << "the note line keeps its 740";
    }
}

// The archive detail designer uses the control name ZWDBEdit_TEXT_NOTE for its DETAIL_TEXT_NOTE
// column, so the name cannot be derived from the column here.
const NoteCase NoteCases[] = {
    {&ArchiveDesigner(), "TEXT_NOTE", "ZWDBEdit_TEXT_NOTE", 109, 22},
    {&ArchiveDetailDesigner(), "DETAIL_TEXT_NOTE", "ZWDBEdit_TEXT_NOTE", 109, 22},
    {&TeachingTeacherDesigner(), "STUDENTS_E_TEXT_NOTE", "ZWDBEdit_STUDENTS_E_TEXT_NOTE", 110, -1},
    {&StudentDesigner(), "STUDENTS_TEXT_NOTE", "ZWDBEdit_STUDENTS_TEXT_NOTE", 0, -1},
    {&ScoreDesigner(), "SUBJECT_TEXT_NOTE", "ZWDBEdit_SUBJECT_TEXT_NOTE", 0, -1},
    {&EmployeeDesigner(), "EMPLOYEE_TEXT_NOTE", "ZWDBEdit_EMPLOYEE_TEXT_NOTE", 0, -1},
};

INSTANTIATE_TEST_SUITE_P(EveryDesigner, DesignerNote, testing::ValuesIn(NoteCases),
                         [](const auto& info) { return info.param.kind->Name.toStdString(); });

TEST(DesignerPlaceField, AColumnSavedOnAnOccupiedSlotStandsInFrontOfTheOldOne)
{
    const DesignerKind& kind = EmployeeDesigner();
    SlotPlan p = plan(kind, {row(u"EMPLOYEE_TEXT_FIELD3"_s, u"DT"_s, 5, u"旧"_s)});
    // PlaceField changes the plan it is given and returns the name of the control it put down, or
    // an empty string when there is none.
    EXPECT_EQ(SlotPlanner::PlaceField(p, kind, u"EMPLOYEE_TEXT_FIELD4"_s, u"T"_s, 5, u"新"_s),
              u"ZWDBEdit_EMPLOYEE_TEXT_FIELD4"_s);
    // The old control is not moved away: both now stand at slot 5, and onSlot answers with the
    // newer one.
    EXPECT_EQ(p.find(u"ZWDBComboEdit_EMPLOYEE_TEXT_FIELD3"_s)->Left, 63);
    EXPECT_EQ(p.onSlot(5)->Name, u"ZWDBEdit_EMPLOYEE_TEXT_FIELD4"_s);
    EXPECT_EQ(p.label(5).Caption, u"新"_s);
    // An emptied slot comes back without a column: nothing moves, the button reads "未定义".
    const size_t before = p.Controls.size();
    EXPECT_TRUE(SlotPlanner::PlaceField(p, kind, {}, {}, 5, UndefinedCaption).isEmpty());
    EXPECT_EQ(p.Controls.size(), before);
    EXPECT_EQ(p.label(5).Caption, u"新"_s) << "the handler captions the button itself";
}

// The control names lack the DETAIL_ prefix of the columns: DETAIL_TEXT_FIELD3 is previewed by
// ZWDBComboEdit_TEXT_FIELD3. Looking up a control by its full column name would find nothing.
TEST(DetailDesigner, PreviewsCarryTheArchiveColumnsNames)
{
    const SlotPlan p = plan(ArchiveDetailDesigner(), {row(u"DETAIL_TEXT_FIELD3"_s, u"DT"_s, 9),
                                                      row(u"DETAIL_ARCHIVE_NAME"_s, u"T"_s, 14),
                                                      row(u"DETAIL_NUMBER_FIELD2"_s, u"T"_s, 20)});
    EXPECT_EQ(p.find(u"ZWDBComboEdit_TEXT_FIELD3"_s)->Top, 50);
    EXPECT_EQ(p.find(u"ZWDBEdit_TEXT_FIELD3"_s)->Top, 1000);
    EXPECT_EQ(p.find(u"ZWDBEdit_ARCHIVE_NAME"_s)->Left, 264);
    EXPECT_EQ(p.find(u"ZWDBEdit_NUMBER_FIELD2"_s)->Left, 668);
}

struct SexCase {
    const DesignerKind* kind;
    const char* column;
    const char* findType;
    const char* preview; // empty: placed by none
};

class DesignerSex : public testing::TestWithParam<SexCase> {};

// The previews show the sex typed for "T"/"B", the cards put the drop-down there.
TEST_P(DesignerSex, PreviewsTheSexColumnWithoutParkingTheOtherControl)
{
    const SexCase& c = GetParam();
    const SlotPlan p = plan(*c.kind, {row(QString::fromLatin1(c.column), QString::fromLatin1(c.findType), 9)});
    // An empty preview name stands for a kind this designer does not place, and then nothing may
    // be planned at all.
    if (*c.preview == 0) {
        EXPECT_TRUE(p.Controls.empty());
        return;
    }
    // The sex column has two controls but no twin: a "DT" row places the drop-down and says
    // nothing about the edit.
    ASSERT_EQ(p.Controls.size(), 1u) << "no twin parked";
    EXPECT_EQ(p.Controls.front().Name, QString::fromLatin1(c.preview));
    EXPECT_EQ(p.Controls.front().Top, 50);
}

const SexCase SexCases[] = {
    {&StudentDesigner(), "STUDENTS_SEX", "DT", "ZWDBComboBox_STUDENTS_SEX"},
    {&StudentDesigner(), "STUDENTS_SEX", "B", "ZWDBEdit_STUDENTS_SEX"},
    {&StudentDesigner(), "STUDENTS_SEX", "T", "ZWDBEdit_STUDENTS_SEX"},
    {&EmployeeDesigner(), "EMPLOYEE_SEX", "B", "ZWDBEdit_EMPLOYEE_SEX"},
    {&EmployeeDesigner(), "EMPLOYEE_SEX", "DT", ""},
};

INSTANTIATE_TEST_SUITE_P(PersonDesigners, DesignerSex, testing::ValuesIn(SexCases), [](const auto& info) {
    // The designer's name alone would repeat, since each has several cases, and test names must be
    // unique.
    return info.param.kind->Name.toStdString() + "_" + info.param.findType;
});

TEST(DesignerAndCard, AgreeOnEveryKindTheDialogsWrite)
{
    // For every column and stored kind of a catalogue, the designer previews the row on a free
    // slot exactly when its card shows it there.
    const std::pair<const DesignerKind*, const CardKind*> pairs[] = {
        {&ArchiveDesigner(), &EditArchivesCard()},     {&ArchiveDetailDesigner(), &EditArchivesDetailCard()},
        {&StudentDesigner(), &EditStudentsCard()},      {&TeachingTeacherDesigner(), &TeachingTeacherCard()},
        {&ScoreDesigner(), &EditStudentsSubjectCard()}, {&EmployeeDesigner(), &EditEmployeeCard()},
    };
    for (const auto& [designer, card] : pairs)
        for (const CatalogueColumn& column : designer->Catalogue->Columns) {
            // Columns tied to a slot are skipped because the row below is put on slot 10, where
            // they may not stand.
            if (column.OnlySlot != 0 || column.FieldName == u"SUBJECT_YEAR_FIELD"_s)
                continue; // the fixed columns and the score designer's term stand where the forms put them
            for (const QString& kind : column.Kinds) {
                // Slot 10 is neither a fixed slot nor the last one, so whether it ends up defined
                // depends on the column and kind alone.
                const std::vector<Row> rows = {row(column.FieldName, kind, 10)};
                const bool previewed = plan(*designer, rows).defined(10);
                const bool shown = SlotPlanner::PlanCard(test::definitions(rows), *card).defined(10);
                // Both may be false: the test asks for agreement, not for a placement. That the
                // card places every kind is checked by cardProblems in DescriptorConsistencyTest.
                EXPECT_EQ(previewed, shown) << designer->Name.toStdString() << " " << column.FieldName.toStdString()
                                            << " " << kind.toStdString();
            }
        }
}

} // namespace
