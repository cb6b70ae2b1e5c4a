// The employee records headless and on the list's own query: the default layout, the field
// list, the duplicate checks and counters, the stamps, the print lists, the birthday find, and
// the descriptors against the installed tables.
#include <QDate>
#include <gtest/gtest.h>

#include "EmployeeFixture.h"
#include "employees/EmployeeFormUnit.h"
#include "employees/EmployeeKinds.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/FieldLists.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the employee window's list query and the functions that build lists from its layout, then
// reads the tables back with plain SQL to see what was stored. Most tests first put the layout,
// settings or rows in place, then open the form, so that the window starts from that state. Rows
// written through `post` pass the form's own checks, and a refusal shows up twice: as false from
// `post` and as the last entry in `dialogs`. The builders of print lists and sort choices need no
// window, only the definitions that `layout` reads.
class EmployeeRulesTest : public test::EmployeeFixture {
protected:
    // Appends and posts an employee through the list's query; false when the post was refused.
    bool post(TEmployeeForm& form, const QString& number, const QString& name, const QString& card = {})
    {
        form.Query->AppendRow();
        form.Query->FieldByName(u"COMPANY_ID"_s)->SetAsString(u"G001"_s);
        // An empty number leaves the field untouched, which lets the automatic counter supply one.
        // Name and card number are assigned even when empty.
        if (!number.isEmpty())
            form.Query->FieldByName(u"EMPLOYEE_ID"_s)->SetAsString(number);
        form.Query->FieldByName(u"EMPLOYEE_NAME"_s)->SetAsString(name);
        form.Query->FieldByName(u"EMPLOYEE_CARD_ID"_s)->SetAsString(card);
        try {
            // Only `db::Abort` counts as a refusal; any other exception leaves the helper and
            // fails the test.
            form.Query->PostRow();
        } catch (const db::Abort&) {
            // The refused row is still pending, so it is dropped before the next call appends
            // another.
            form.Query->CancelRow();
            return false;
        }
        return true;
    }
    std::vector<records::FieldDefinition> layout()
    {
        // Read afresh on each call, so a change made by SQL just before is seen.
        return records::FieldDefinitions(database(), records::EmployeeCatalogue()).Read();
    }
};

TEST_F(EmployeeRulesTest, TheWindowSeedsTheTwentyDefaultRowsOnlyIntoAnEmptyLayout)
{
    // Seeding depends on the table having no rows, so the test makes sure of that itself.
    exec(u"DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"_s);
    openForm();
    const QStringList seeded = rows(u"SELECT FIELD_ORDER || ' ' || FIELD_NAME || ' ' || FIELD_DISPLAY_NAME || ' ' || "
                                    "FIELD_FIND_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    // Stops the test here if rows are missing, because the checks below index into the list.
    // Orders have gaps: twenty rows end at order 37.
    ASSERT_EQ(seeded.size(), 20);
    EXPECT_EQ(seeded.first(), u"1 EMPLOYEE_ID 教师编号 T"_s);
    EXPECT_EQ(seeded[2], u"3 EMPLOYEE_SEX 性别 B"_s);
    EXPECT_EQ(seeded.last(), u"37 EMPLOYEE_TEXT_NOTE 备注 T"_s);

    // Leaves orders 1 and 2. If opening filled in missing defaults, the count would rise above 2
    // again.
    exec(u"DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER > 2"_s);
    openForm();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"_s), QStringList{u"2"_s}) << "a layout with rows stays";
}

TEST_F(EmployeeRulesTest, FieldListPutsTheBirthdayFindAfterTheBirthdayAndTheFixedFooters)
{
    auto form = openForm();
    const TFieldsDataArray& fields = form->List().lists().Fields;
    // The array has 48 slots and the unused ones have an empty name, so the names are gathered
    // separately below.
    ASSERT_EQ(fields.size(), 48u);
    QStringList names;
    for (const TFieldsData& field : fields)
        if (!field.FieldName.isEmpty())
            names << field.FieldName;
    EXPECT_EQ(names.first(), u"COMPANY_DEPT_NAME"_s);
    const qsizetype birthday = names.indexOf(u"EMPLOYEE_BIRTHDAY"_s);
    // Without a match `birthday` would be -1, and `birthday + 1` would quietly look at the first
    // name.
    ASSERT_GE(birthday, 0);
    EXPECT_EQ(names[birthday + 1], u"EMPLOYEE_BIRTHDAY_FIND"_s);
    EXPECT_EQ(names.mid(names.size() - 9),
              (QStringList{u"EMPLOYEE_RESUME"_s, u"EMPLOYEE_NOTE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s, u"EDIT_NAME"_s,
                           u"EDIT_DATE"_s, u"EMPLOYEE_RECORD_ID"_s, u"COMPANY_ID"_s, u"EMPLOYEE_ORDER_ID"_s}));
    // Uses a position in `names` as a position in `fields`. This holds only while no empty slot
    // comes before a named one, and the name asked for must exist.
    const auto entry = [&](const QString& name) { return fields[size_t(names.indexOf(name))]; };
    EXPECT_EQ(entry(u"EMPLOYEE_ID"_s).FooterKind, u"合计:"_s);
    EXPECT_EQ(entry(u"EMPLOYEE_NAME"_s).FooterKind, u"@Count"_s);
    EXPECT_EQ(entry(u"EMPLOYEE_NUMBER_FIELD1"_s).FooterKind, u"@Sum"_s);
    EXPECT_EQ(entry(u"EMPLOYEE_SEX"_s).FindCaption, u"男;女"_s);
    EXPECT_EQ(entry(u"EMPLOYEE_BIRTHDAY_FIND"_s).FindKind, u"BS"_s);
    EXPECT_FALSE(entry(u"EMPLOYEE_BIRTHDAY_FIND"_s).Visible);

    exec(u"DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_BIRTHDAY'"_s);
    // Built straight from the descriptor and the layout as it now stands, so no second window is
    // needed.
    const records::FieldLists without = records::BuildFieldLists(employees::EmployeeList(), layout());
    for (const TFieldsData& field : without.Fields)
        EXPECT_NE(field.FieldName, u"EMPLOYEE_BIRTHDAY_FIND"_s) << "no birthday, no birthday find";
}

TEST_F(EmployeeRulesTest, NamesAndCardNumbersAreUniqueWhenGivenAndNumbersAlways)
{
    auto form = openForm();
    EXPECT_TRUE(post(*form, u"A1"_s, u"张三"_s, u"110"_s));
    EXPECT_TRUE(post(*form, u"A2"_s, {}, {}));
    EXPECT_TRUE(post(*form, u"A3"_s, {}, {})) << "two empty names and card numbers";
    // Drops earlier messages, so that `last()` can only report one of the refusals below.
    dialogs.clear();
    // Each refused row clashes in one respect only: A4 by name, A5 by card number, and the second
    // A1 by number. The message therefore shows which check fired.
    EXPECT_FALSE(post(*form, u"A4"_s, u"张三"_s));
    EXPECT_EQ(dialogs.last().text, u"教师姓名重复"_s);
    EXPECT_FALSE(post(*form, u"A5"_s, u"李四"_s, u"110"_s));
    EXPECT_EQ(dialogs.last().text, u"身份证号重复"_s);
    EXPECT_FALSE(post(*form, u"A1"_s, u"王五"_s));
    EXPECT_EQ(dialogs.last().text, u"教师编号重复"_s) << "without automatic numbers a taken number is refused";
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_ORDER_ID FROM ZW_EMPLOYEE_TABLE ORDER BY EMPLOYEE_ORDER_ID"_s),
              (QStringList{u"00001"_s, u"00002"_s, u"00003"_s}));
    EXPECT_EQ(rows(u"SELECT DISTINCT EMPLOYEE_TYPE FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"在职教师"_s});
    // Each underscore matches exactly one character, so the pattern fixes the length of the record
    // id as well as its leading E.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID LIKE 'E____________'"_s),
              QStringList{u"3"_s});

    // Editing without changing the number does not find the row itself.
    form->Query->First();
    form->Query->EditRow();
    form->Query->FieldByName(u"EMPLOYEE_TEXT_FIELD1"_s)->SetAsString(u"北京"_s);
    // A duplicate check that counted the edited row would refuse this post by throwing
    // `db::Abort`.
    EXPECT_NO_THROW(form->Query->PostRow());
}

TEST_F(EmployeeRulesTest, AutomaticNumbersAreFiveDigitCountersAndATakenOneIsDrawnAgain)
{
    SaveSetting(u"教师编号"_s, u"是"_s);
    ASSERT_TRUE(SettingIsYes(u"教师编号"_s)) << "the installed setting";
    auto form = openForm();
    // With no number given, the counter yields 00001. The next post asks for that same number and
    // ends up as 00002.
    EXPECT_TRUE(post(*form, {}, u"甲"_s));
    EXPECT_TRUE(post(*form, u"00001"_s, u"乙"_s)) << "the taken number is replaced by the next";
    EXPECT_EQ(rows(u"SELECT EMPLOYEE_ID FROM ZW_EMPLOYEE_TABLE ORDER BY EMPLOYEE_ID"_s),
              (QStringList{u"00001"_s, u"00002"_s}));
}

TEST_F(EmployeeRulesTest, TheCardNumbersCheckFollowsTheRenamedCaption)
{
    // The rows must exist before the update can rename one, and a filled layout is not seeded
    // again when the window opens.
    records::FieldDefinitions(database(), records::EmployeeCatalogue()).SeedDefault();
    exec(u"UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '证件号码' WHERE FIELD_NAME = 'EMPLOYEE_CARD_ID'"_s);
    auto form = openForm();
    EXPECT_TRUE(post(*form, u"A1"_s, u"甲"_s, u"9"_s));
    EXPECT_FALSE(post(*form, u"A2"_s, u"乙"_s, u"9"_s));
    // The message is the renamed caption followed by 重复.
    EXPECT_EQ(dialogs.last().text, u"证件号码重复"_s);
}

// A window left open over midnight stamps a row with the day it was written.
TEST_F(EmployeeRulesTest, StampsTakeTheUserAndDayOfTheWrite)
{
    auto form = openForm();
    // The window was shown on an earlier day: the writes carry the day they are made.
    const QString opened = u"2001-01-01"_s;
    const auto today = [] { return QDate::currentDate().toString(u"yyyy-MM-dd"_s); };
    CurrentUserName = u"晚班"_s;
    // Set after opening, to stand for a stale day. A stamp taken from it unchanged would read
    // 2001-01-01.
    TodayText = opened;
    ASSERT_TRUE(post(*form, u"A1"_s, u"甲"_s));
    EXPECT_EQ(rows(u"SELECT CREATE_NAME || '|' || CREATE_DATE FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"晚班|"_s + today()});
    CurrentUserName = u"早班"_s;
    // Made stale again, so the edit is tested on its own even if the first post refreshed the
    // value.
    TodayText = opened;
    form->Query->EditRow();
    form->Query->FieldByName(u"EMPLOYEE_TEXT_FIELD1"_s)->SetAsString(u"x"_s);
    form->Query->PostRow();
    EXPECT_EQ(rows(u"SELECT EDIT_NAME || '|' || EDIT_DATE FROM ZW_EMPLOYEE_TABLE"_s), QStringList{u"早班|"_s + today()});
}

TEST_F(EmployeeRulesTest, PrintListsAndSortChoicesFollowTheLayout)
{
    const auto captions = [](const TPrintFieldsArray& list) {
        QStringList texts;
        for (const TPrintFields& field : list)
            if (!field.FieldName.isEmpty())
                texts << field.Caption;
        return texts;
    };
    // Opening fills an empty layout; the form itself is not needed afterwards.
    openForm();
    // Hides the fixture's `rows` query helper for the remainder of this test.
    const std::vector<records::FieldDefinition> rows = layout();
    const TPrintFieldsArray list = employees::ListPrintFields(rows);
    const TPrintFieldsArray card = employees::CardPrintFields(rows);
    EXPECT_EQ(list.size(), 48u);
    EXPECT_EQ(card.size(), 100u);
    EXPECT_EQ(captions(list).first(), u"部门名称"_s);
    // The department name and the twenty default layout rows take positions 0 to 20, so position
    // 21 starts the fixed tail.
    EXPECT_EQ(captions(list).mid(21), (QStringList{u"建档人员"_s, u"建档日期"_s, u"修改人员"_s, u"修改日期"_s}));
    EXPECT_EQ(captions(card).mid(21), (QStringList{u"教师简历"_s, u"教师附注"_s, u"照片"_s}));
    EXPECT_TRUE(list[1].DetailField);
    EXPECT_FALSE(card[1].DetailField);
    const employees::SortChoices sorts = employees::EmployeeSortChoices(rows);
    EXPECT_EQ(sorts.Captions.first(), u"排列序号"_s);
    // One choice can sort by several columns: here the order id comes first and the employee
    // number settles ties.
    EXPECT_EQ(sorts.Columns.first(), u"EMPLOYEE_ORDER_ID,EMPLOYEE_ID"_s);
    EXPECT_EQ(sorts.Captions.size(), 11);
}

TEST_F(EmployeeRulesTest, BirthdayMonthAndDayFindRunsOnSqlite)
{
    addEmployee(u"1"_s, u"甲"_s, u"G001"_s);
    addEmployee(u"2"_s, u"乙"_s, u"G001"_s);
    addEmployee(u"3"_s, u"丙"_s, u"G001"_s);
    // Employees 1 and 2 share 05-07 in different years, while 3 has 07-05 and would match only if
    // month and day were swapped.
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_BIRTHDAY = '1980-05-07' WHERE EMPLOYEE_ID = '1'"_s);
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_BIRTHDAY = '1991-05-07' WHERE EMPLOYEE_ID = '2'"_s);
    exec(u"UPDATE ZW_EMPLOYEE_TABLE SET EMPLOYEE_BIRTHDAY = '1980-07-05' WHERE EMPLOYEE_ID = '3'"_s);
    auto form = openForm();
    // Answers the find prompt in code, so no dialog is needed. The year 2000 in the condition
    // matches none of the rows and must not matter.
    form->List().AskFind = [] {
        return records::FindChoice{records::FindChoice::Conditions,
                                   {MonthDayCondition(QDate(2000, 5, 7), u"EMPLOYEE_BIRTHDAY"_s, urStandard)},
                                   u"教师生日 = 05-07"_s};
    };
    ASSERT_TRUE(form->List().Find());
    EXPECT_EQ(listed(*form), (QStringList{u"甲"_s, u"乙"_s}));
}

// A typo in a descriptor fails here, not in front of a user.
TEST_F(EmployeeRulesTest, DescriptorsNameColumnsTheInstalledTablesHave)
{
    const auto columns = [&](const QString& table) {
        // An unknown table gives no rows rather than an error, so a wrong table name appears as an
        // empty list.
        return rows(u"SELECT name FROM pragma_table_info('%1')"_s.arg(table));
    };
    const QStringList employee = columns(u"ZW_EMPLOYEE_TABLE"_s);
    for (const QString& column : employees::EmployeeList().WrittenColumns)
        EXPECT_TRUE(employee.contains(column)) << column.toStdString();
    // The loop shows that each written column exists; equal sizes then rule out a stored column
    // that the descriptor leaves out, as long as it lists none twice.
    EXPECT_EQ(employees::EmployeeList().WrittenColumns.size(), employee.size()) << "every stored column is written";
    const QStringList printed = columns(u"ZW_EMPLOYEE_PRINT_TABLE"_s);
    // The print table must have every column of the employee table, though it may have more.
    for (const QString& column : employee)
        EXPECT_TRUE(printed.contains(column)) << column.toStdString();
    for (const records::AttachmentListKind* list : {&employees::EmployeeDocuments(), &employees::EmployeePictures()}) {
        const QStringList attachment = columns(list->Kind->Table);
        for (const QString& column : {list->Kind->KeyField, list->Kind->OwnerField, list->Kind->TitleField, list->Kind->OrderField})
            EXPECT_TRUE(attachment.contains(column)) << column.toStdString();
        // Only the existence of the layout table is checked here, through its having columns at
        // all.
        EXPECT_FALSE(columns(list->LayoutTable).isEmpty()) << list->LayoutTable.toStdString();
    }
    for (const records::CascadeStep& step : employees::EmployeeCascade().Steps)
        EXPECT_TRUE(columns(step.Table).contains(step.OwnerColumn)) << step.Table.toStdString();
}

} // namespace
