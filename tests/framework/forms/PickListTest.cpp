// The pick lists of the find dialogs through the real picker windows.
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/forms/FindStatusFormUnit.h"
#include "framework/forms/PickListUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/SelectFormUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Feeds typed text to the pick functions and operates the windows they open, against an installed
// database with a few added rows. The value and id are passed by reference: a confirmed pick
// overwrites them, while closing the window leaves them alone. A scripted window has to be
// registered before the pick function is called, and only when one will open. Where nothing
// matches, a message appears instead of a window.
class PickListTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // The doubled quote is SQL escaping and the doubled backslash is C++ escaping: the stored
        // values are O'Hara and c\d. The six rows cover quotes, wildcards and backslashes.
        database().exec("INSERT INTO ZW_TEXT_FIELD3_TABLE (TEXT_FIELD3) VALUES "
                        "('北京'), ('北京市'), ('O''Hara'), ('100%合格'), ('a_b'), ('c\\d')");
        database().exec("INSERT INTO ZW_EMPLOYEE_TEXT_FIELD16_TABLE (EMPLOYEE_TEXT_FIELD16) VALUES ('高级')");
    }

    // The picker's rows, then the action: confirm the row (or close with -1).
    void whenPicker(QStringList* rows, int confirmRow)
    {
        test::whenShown<TSelectForm>([rows, confirmRow](TSelectForm* picker) {
            EXPECT_EQ(picker->windowTitle(), "数据选择窗口");
            for (int row = 0; row < picker->GridModel->rowCount(); ++row)
                *rows << picker->GridModel->index(row, 0).data().toString();
            if (confirmRow < 0) {
                QTest::keyClick(picker->DBGrid, Qt::Key_F12);
                return;
            }
            picker->GridModel->setCurrentRow(confirmRow);
            QTest::keyClick(picker->DBGrid, Qt::Key_F3);
        });
    }

    ScriptedDialogs dialogs;
};

TEST_F(PickListTest, OneMatchStillOpensThePickerAndOkGivesTheValue)
{
    QStringList rows;
    whenPicker(&rows, 0);
    // Hara is found inside O'Hara, so the typed text may match anywhere in a value. Even a single
    // hit waits for confirmation and is not taken over silently.
    QString value = "Hara", id;
    PickTextField(3, value, id, "档案属性");
    EXPECT_EQ(rows, QStringList{"O'Hara"});
    EXPECT_EQ(value, "O'Hara");
    EXPECT_EQ(id, "0");
    EXPECT_TRUE(dialogs.calls().empty());
}

// The typed text is a value, never SQL; "%" and "_" in it are wildcards.
TEST_F(PickListTest, TypedTextIsAValueWithItsWildcards)
{
    // Traced on the rows: "a_" needs one character after the a, so it finds "ar" in O'Hara as well
    // as a_b. "0%格" spans from a zero to 格 in 100%合格. A backslash stands for itself, ":VALUE" is
    // not taken as a parameter name, and an empty text matches all six rows.
    const struct {
        const char* typed;
        QStringList rows;
    } cases[] = {
        {"'", {"O'Hara"}}, {"\\", {"c\\d"}}, {"北京", {"北京", "北京市"}}, {"北_", {"北京", "北京市"}},
        {"%", {"100%合格", "O'Hara", "a_b", "c\\d", "北京", "北京市"}}, {"a_", {"O'Hara", "a_b"}}, {"0%格", {"100%合格"}},
        {"'; DROP TABLE ZW_TEXT_FIELD3_TABLE; --", {}}, {":VALUE", {}},
        {"", {"100%合格", "O'Hara", "a_b", "c\\d", "北京", "北京市"}},
    };
    for (const auto& c : cases) {
        QStringList rows;
        dialogs.clear();
        // A picker is scripted just for the cases with hits, since the others end in a single
        // message and open no window.
        if (!c.rows.isEmpty())
            whenPicker(&rows, -1);
        QString value = c.typed, id;
        PickTextField(3, value, id, "档案属性");
        EXPECT_EQ(dialogs.calls().size(), c.rows.isEmpty() ? 1u : 0u) << c.typed;
        // Equal counts plus containment compare the rows without fixing their order.
        EXPECT_EQ(rows.size(), c.rows.size()) << c.typed;
        for (const QString& row : c.rows)
            EXPECT_TRUE(rows.contains(row)) << c.typed << " " << row.toStdString();
        EXPECT_EQ(value, c.typed); // closed: nothing changes
        EXPECT_EQ(id, "");
    }
    // Six rows are left, so the typed DROP TABLE was searched for and not executed.
    EXPECT_EQ(test::rowTexts(database(), "SELECT COUNT(*) FROM ZW_TEXT_FIELD3_TABLE"), QStringList{"6"});
}

TEST_F(PickListTest, NoMatchIsToldWithTheCaption)
{
    QString value = "上海", id;
    PickTextField(3, value, id, "档案属性");
    EXPECT_EQ(dialogs.texts(), QStringList{"不能找到符合查找条件的档案属性"});
    EXPECT_EQ(dialogs.last().caption, "提示信息");
    EXPECT_EQ(value, "上海");
    EXPECT_EQ(id, "");
}

TEST_F(PickListTest, DispatchByColumnName)
{
    QStringList rows;
    whenPicker(&rows, 0);
    QString value, id;
    EXPECT_TRUE(PickByFieldName("EMPLOYEE_TEXT_FIELD16", value, id, "职称"));
    EXPECT_EQ(value, "高级");
    // The prefix alone does not select a list: number 17, number 0 and TEXT_NOTE are turned down
    // like STATUS. False means nothing was opened and the value is unchanged, so the caller can
    // try something else.
    for (const char* name : {"EMPLOYEE_TEXT_FIELD17", "TEXT_FIELD0", "TEXT_NOTE", "STATUS"}) {
        QString untouched = "x", none;
        EXPECT_FALSE(PickByFieldName(name, untouched, none, "c")) << name;
        EXPECT_EQ(untouched, "x");
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(PickListTest, LendingStatusConditions)
{
    // The id is a ready condition and not a key, and the trailing "@" marks the end of it.
    // Returned is the negation of the not-returned test, and without an alias the dot goes too.
    const struct {
        const char* choice;
        const char* alias;
        const char* id;
    } cases[] = {
        {"未归还", "A", " (A.RETURN_DATE IS NULL)@"},
        {"已归还", "A", " (NOT(A.RETURN_DATE IS NULL))@"},
        {"未归还", "", " (RETURN_DATE IS NULL)@"},
        {"已归还", "", " (NOT(RETURN_DATE IS NULL))@"},
    };
    for (const auto& c : cases) {
        test::whenShown<TFindStatusForm>([&](TFindStatusForm* chooser) {
            chooser->ZWComboBox1->setCurrentText(c.choice);
            QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
        });
        QString value, id;
        PickLendStatusFilter(value, id, c.alias);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(value, c.choice);
    }
    test::whenShown<TFindStatusForm>([](TFindStatusForm* chooser) { chooser->Button_Close->click(); });
    QString value = "typed", id;
    // Closing the chooser must not wipe what the user had typed.
    PickLendStatusFilter(value, id, "A");
    EXPECT_EQ(value, "typed");
    EXPECT_EQ(id, "");
}

TEST_F(PickListTest, ArchiveTypeGivesItsSubtreeCondition)
{
    // Type ids grow by three digits a level, so 教学 with 001002 lies under 文书 with 001.
    database().exec("INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, PRIOR_ID, ARCHIVE_TYPE_NAME, ORDER_ID) VALUES "
                    "('001', 'G001', '文书', 1), ('001002', '001', '教学', 1)");
    TSelectArchivesTypeForm picker;
    test::whenShown<TSelectArchivesTypeForm>([](TSelectArchivesTypeForm* shown) {
        QTreeWidgetItem* root = shown->ZWTreeView->topLevelItem(0);
        // Children are loaded when a node is expanded, so both levels must be opened before the
        // inner node can be reached.
        root->setExpanded(true);
        root->child(0)->setExpanded(true);
        shown->ZWTreeView->setCurrentItem(root->child(0)->child(0));
        QTest::mouseClick(shown->Button_ok, Qt::LeftButton);
    });
    QString value, id;
    // Mind the direction of the result: false means a type was chosen, true that the window was
    // closed.
    EXPECT_FALSE(PickArchiveType(&picker, value, id, "B"));
    // The id 001002 has six characters, so the first six of a record's type id are compared. A
    // deeper type such as 001002001 therefore matches too.
    EXPECT_EQ(id, " SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'");
    EXPECT_EQ(value, "教学");

    test::whenShown<TSelectArchivesTypeForm>([](TSelectArchivesTypeForm* shown) { shown->Button_Close->click(); });
    QString kept = "typed", keptId = "";
    EXPECT_TRUE(PickArchiveType(&picker, kept, keptId, ""));
    EXPECT_EQ(kept, "typed");
    EXPECT_EQ(keptId, "");
}

} // namespace
