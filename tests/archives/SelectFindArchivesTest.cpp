// The quick find, driven through its opener's interface by a stand-in for the archive window:
// the list's statement, the caption handed back, the refusals and the remembered column.
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "archives/SelectFindArchivesFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/SelectFormUnit.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Drives QuickFindArchives over one shared query. SetUp seeds the field definitions and three
// archives and opens the list. Each test queues a callback first, because the call returns only
// once the dialog has been ended; the callback fills in the dialog and ends it by Enter or a
// button. What comes back is the caption or nothing, and the find also rewrites the shared list in
// place, so the tests read its rows and statement afterwards, along with the messages recorded in
// dialogs.
class SelectFindArchivesTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // 归档日期 stands second both in insertion and in FIELD_ORDER, and the picker test relies on
        // that when it takes row 1.
        database().exec("INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) "
                        "VALUES ('ARCHIVE_NAME', '档案名称', 'String', 2), ('DATE_FIELD1', '归档日期', 'Date', 5), "
                        "('NUMBER_FIELD1', '份数', 'Float', 9), ('NO_SUCH_COLUMN', '坏字段', 'String', 12)");
        // R1 and R2 agree in name, date and number and differ only in type, so a type condition
        // alone tells them apart. The doubled quote stores O'Hara, a value the find has to quote
        // again.
        database().exec("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_NAME, "
                        "DATE_FIELD1, NUMBER_FIELD1) VALUES ('R1', '001001', 'O''Hara', '2024-01-05', 5), "
                        "('R2', '002001', 'O''Hara', '2024-01-05', 5), ('R3', '001002', '合同', '2023-12-31', 7)");
        // The order holds only until a find replaces the statement; after that a test has to sort
        // or expect a single row.
        list.SQL() = QStringList{u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s};
        list.OpenQuery();
    }

    QStringList listIds()
    {
        QStringList ids;
        // The walk uses the list's own cursor and leaves it past the last row.
        for (list.First(); !list.Eof(); list.Next())
            ids << list.FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString();
        return ids;
    }

    // Runs the quick find with the column's caption and the value typed, ended by Enter.
    std::optional<QString> find(const QString& caption, const QString& value, const QString& typeCondition = {})
    {
        test::whenShown<TSelectFindArchivesForm>([caption, value](TSelectFindArchivesForm* dialog) {
            EXPECT_EQ(dialog->windowTitle(), u"档案快速查找窗口"_s);
            EXPECT_EQ(dialog->size(), QSize(296, 149));
            EXPECT_EQ(dialog->focusWidget(), dialog->YearEdit);
            dialog->ZWComboEdit1->setText(caption);
            dialog->YearEdit->setText(value);
            QTest::keyClick(dialog->YearEdit, Qt::Key_Return);
        });
        return QuickFindArchives(list, typeCondition);
    }

    ScriptedDialogs dialogs;
    // Declared before list, which takes its address: members are destroyed in reverse, so the list
    // goes while its window still exists.
    QWidget window;
    TZWQuery list{&window};
};

TEST_F(SelectFindArchivesTest, EnterSearchesTheColumnWithinTheTypeSubtreeAndHandsBackTheCaption)
{
    // The blanks around the value are trimmed, and the quote is doubled in the statement but not
    // in the caption. Without the type condition R2 would be found as well.
    const auto caption = find(u"档案名称"_s, u"  O'Hara "_s, u"ARCHIVE_TYPE_ID LIKE '001%'"_s);
    EXPECT_EQ(caption, u"查找条件：档案名称 等于 O'Hara"_s);
    EXPECT_EQ(listIds(), QStringList{u"R1"_s});
    // The whole text is compared, including the two blanks before WHERE; the ORDER BY of the
    // earlier statement is gone.
    EXPECT_EQ(list.SQL().join(u' '), u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE  WHERE (ARCHIVE_NAME = 'O''Hara') AND "
                                     "ARCHIVE_TYPE_ID LIKE '001%'"_s);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(SelectFindArchivesTest, DateAndNumberColumnsAreComparedAsTheirStoredText)
{
    const struct {
        const char* caption;
        const char* value;
        QStringList found;
    } cases[] = {
        {"归档日期", "2024-01-05", {"R1", "R2"}},
        {"份数", "7", {"R3"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(find(QString::fromUtf8(c.caption), QString::fromUtf8(c.value)).has_value()) << c.caption;
        QStringList found = listIds();
        // The find's statement carries no order, so the ids are sorted before they are compared.
        found.sort();
        EXPECT_EQ(found, c.found) << c.caption;
    }
}

TEST_F(SelectFindArchivesTest, NoMatchEmptiesTheListTellsSoAndStillHandsBackTheCaption)
{
    const auto caption = find(u"档案名称"_s, u"无此档案"_s);
    EXPECT_EQ(caption, u"查找条件：档案名称 等于 无此档案"_s);
    EXPECT_TRUE(list.IsEmpty());
    // The message is the returned caption set between 没有找到 and 的档案记录, so a change to the caption's
    // wording changes both.
    EXPECT_EQ(dialogs.texts(), QStringList{u"没有找到查找条件：档案名称 等于 无此档案 的档案记录"_s});
}

TEST_F(SelectFindArchivesTest, RefusalsKeepTheDialogOpenAndTheListAsItWas)
{
    // Each case fails one check only, with the other field filled in. Two blanks count as no
    // entry.
    const struct {
        const char* name;
        QString caption;
        QString value;
        QString message;
        const char* focused;
    } cases[] = {
        {"no column", u"  "_s, u"x"_s, u"必须选择查找字段"_s, "ZWComboEdit1"},
        {"no value", u"档案名称"_s, u"  "_s, u"必须输入查找值"_s, "YearEdit"},
        {"unknown caption", u"无此字段"_s, u"x"_s, u"在档案字段数据库里没有字段名称是：无此字段 的字段，请重新选择查找字段"_s,
         "ZWComboEdit1"},
        // A definition row naming no archive column is never spliced into the statement.
        {"unknown column", u"坏字段"_s, u"x"_s, u"在档案字段数据库里没有字段名称是：坏字段 的字段，请重新选择查找字段"_s,
         "ZWComboEdit1"},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all cases; without this the second case would still see the
        // first one's message.
        dialogs.clear();
        test::whenShown<TSelectFindArchivesForm>(
            [&c](TSelectFindArchivesForm* dialog) {
                dialog->ZWComboEdit1->setText(c.caption);
                dialog->YearEdit->setText(c.value);
                dialog->Button_ok->click();
                EXPECT_TRUE(dialog->isVisible()) << c.name;
                EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.focused)) << c.name;
                // A refusal leaves the dialog open, so this click is what lets the
                // QuickFindArchives call below return.
                dialog->Button_Close->click();
            });
        EXPECT_EQ(QuickFindArchives(list, {}), std::nullopt) << c.name;
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(listIds(), (QStringList{u"R1"_s, u"R2"_s, u"R3"_s})) << c.name;
    }
}

TEST_F(SelectFindArchivesTest, StandardFindAndCloseChangeNothing)
{
    for (const char* name : {"Button_Find", "Button_Close"}) {
        test::whenShown<TSelectFindArchivesForm>([name](TSelectFindArchivesForm* dialog) {
            dialog->ZWComboEdit1->setText(u"档案名称"_s);
            // With these entries a search would leave R3 alone in the list, so the three ids below
            // prove that none ran.
            dialog->YearEdit->setText(u"合同"_s);
            dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
        });
        EXPECT_EQ(QuickFindArchives(list, {}), std::nullopt) << name;
        EXPECT_EQ(listIds(), (QStringList{u"R1"_s, u"R2"_s, u"R3"_s})) << name;
    }
}

TEST_F(SelectFindArchivesTest, ThePickedColumnIsOfferedAgainNextTime)
{
    test::whenShown<TSelectFindArchivesForm>([](TSelectFindArchivesForm* dialog) {
        EXPECT_TRUE(dialog->ZWComboEdit1->text().isEmpty());
        // Queued before DoButtonClick, since the picker opens inside that call.
        test::whenShown<TSelectForm>([](TSelectForm* picker) {
            EXPECT_EQ(picker->Query_Select->Fields(0)->DisplayLabel(), u"字段名称"_s);
            ASSERT_EQ(picker->GridModel->rowCount(), 4);
            // Rows count from 0, so this is the second definition, 归档日期; F3 on the grid then takes
            // it.
            picker->GridModel->setCurrentRow(1);
            QTest::keyClick(picker->DBGrid, Qt::Key_F3);
        });
        dialog->ZWComboEdit1->DoButtonClick();
        EXPECT_EQ(dialog->ZWComboEdit1->text(), u"归档日期"_s);
        dialog->Button_Close->click();
    });
    QuickFindArchives(list, {});
    // The column was stored although the dialog was closed without a search.
    EXPECT_EQ(GetSetting(u"查找字段"_s), u"归档日期"_s);
    TSelectFindArchivesForm again;
    EXPECT_EQ(again.ZWComboEdit1->text(), u"归档日期"_s);
}

} // namespace
