// The value-list editor on a value list of the installed database.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/DataSetModel.h"
#include "framework/data/ZWStateUnit.h"

namespace {

using test::rowTexts;

// Works the value-list editor with a user's buttons and keys on a table seeded with three names.
// SetupTable makes the query, the column heading and the message texts from a field, a caption and
// a table. The form then moves between browsing and an open row, which must be saved or cancelled
// before the form can be confirmed or closed. Results are checked in the widgets and, for changes,
// in the rows read back by separate SQL. The scripted dialogs collect the messages of a whole
// test, so later checks look at the last one or at their number.
class SelectEditFormTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // The form stamps saved rows with this user and day. The seeded rows carry another name
        // and an older day, so a new stamp can be told from an old one.
        CurrentUserName = "张三";
        TodayText = "2024-05-06";
        database().exec("INSERT INTO ZW_LEND_NAME_TABLE (LEND_NAME, CREATE_NAME, CREATE_DATE) VALUES "
                        "('李四', '王五', '2020-01-02'), ('O''Brien 100%', '王五', '2020-01-02'), "
                        "('赵六', '王五', '2020-01-02')");
        form.SetupTable("LEND_NAME", "借阅人员", " ZW_LEND_NAME_TABLE ");
        form.show();
    }

    QStringList stored()
    {
        // Joining with NULL gives NULL in SQLite, so without IFNULL a row that was never edited
        // would come back as an empty line.
        return rowTexts(database(), "SELECT LEND_NAME || '|' || IFNULL(CREATE_NAME, '') || '|' || "
                                    "IFNULL(CREATE_DATE, '') || '|' || IFNULL(EDIT_NAME, '') || '|' || "
                                    "IFNULL(EDIT_DATE, '') FROM ZW_LEND_NAME_TABLE ORDER BY LEND_NAME");
    }

    void typeValue(const QString& text)
    {
        // Typing: the key simulation knows no Chinese characters.
        form.ZWDBEdit1->setText(text);
    }

    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void search(const QString& text)
    {
        // The search starts with the Return key, so setting the text is not enough.
        form.ZWEdit1->setText(text);
        QTest::keyClick(form.ZWEdit1, Qt::Key_Return);
    }

    ScriptedDialogs dialogs;
    TSelectEditForm form;
};

TEST_F(SelectEditFormTest, SetUpFromTheThreeNames)
{
    EXPECT_EQ(form.windowTitle(), "借阅人员数据选择编辑窗口");
    // The table name was passed with a blank on each side and goes into the SQL unchanged, hence
    // the double blanks around it.
    EXPECT_EQ(form.BaseSql(), "SELECT *  FROM  ZW_LEND_NAME_TABLE  ORDER BY LEND_NAME");
    EXPECT_EQ(form.Query->RecordCount(), 3);
    EXPECT_EQ(form.GridModel->headerData(0, Qt::Horizontal).toString(), "借阅人员");
    EXPECT_EQ(form.DBGrid->columnWidth(0), form.DBGrid->fontMetrics().averageCharWidth() * 60);
    EXPECT_EQ(form.Label1->text(), "按回车键进行查找");
    EXPECT_TRUE(form.ZWDBEdit1->isReadOnly());
    EXPECT_TRUE(form.button_ok->isEnabled());
    EXPECT_EQ(form.ZWEdit1->text(), form.CurrentValue());
    for (const char* name : {"Query", "UpdateSQL1", "DS", "DBGrid", "ZWDBEdit1", "ZWEdit1", "Label1", "button_add",
                             "button_All", "button_ok", "button_close"})
        EXPECT_NE(form.findChild<QObject*>(name), nullptr) << name;
}

TEST_F(SelectEditFormTest, AddStampsTheNewValueAndRefusesADuplicate)
{
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(form.Label1->text(), "借阅人员");
    EXPECT_FALSE(form.ZWDBEdit1->isReadOnly());
    EXPECT_FALSE(form.button_ok->isEnabled());
    typeValue("李四");
    press(form.button_save);
    EXPECT_EQ(dialogs.texts(), QStringList{"借阅人员重复"});
    // The refused row stays open for insertion, so the value can be corrected and saved again
    // below.
    EXPECT_EQ(form.Query->State(), db::DataSetState::Insert);

    // OK and closing are refused while the row is open.
    QTest::keyClick(form.ZWDBEdit1, Qt::Key_F3);
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.texts().last(), "必须保存或取消新增、修改的数据");

    typeValue("孙'七\\");
    QTest::keyClick(form.ZWDBEdit1, Qt::Key_F8);
    EXPECT_EQ(form.Query->State(), db::DataSetState::Browse);
    // The last two fields stay empty: adding stamps the creator and the day of creation, not the
    // editor. The quote and the backslash are stored as typed.
    EXPECT_TRUE(stored().contains("孙'七\\|张三|2024-05-06||"));
    EXPECT_EQ(form.ZWEdit1->text(), "孙'七\\");
}

TEST_F(SelectEditFormTest, RenameFindsTheRowByItsOldValue)
{
    ASSERT_TRUE(form.Query->Locate("LEND_NAME", "李四"));
    press(form.button_edit);
    // This name belongs to another row, so the save is refused and the same row stays open for the
    // next value.
    typeValue("赵六");
    press(form.button_save);
    EXPECT_EQ(dialogs.texts(), QStringList{"借阅人员重复"});
    typeValue("李四");
    press(form.button_save); // renaming to itself is accepted
    EXPECT_EQ(form.Query->State(), db::DataSetState::Browse);
    ASSERT_TRUE(form.Query->Locate("LEND_NAME", "李四"));
    press(form.button_edit);
    typeValue("李四四");
    press(form.button_save);
    // The rename keeps the creator's stamp and adds the editor's; the other rows are untouched.
    EXPECT_EQ(stored(), (QStringList{"O'Brien 100%|王五|2020-01-02||", "李四四|王五|2020-01-02|张三|2024-05-06",
                                     "赵六|王五|2020-01-02||"}));
    // Still the one message from the first try: neither later save was taken for a duplicate.
    EXPECT_EQ(dialogs.texts().size(), 1);
}

TEST_F(SelectEditFormTest, DeleteAndSearchWithQuoteAndPercent)
{
    search("n 100%");
    EXPECT_EQ(form.Query->RecordCount(), 1);
    EXPECT_EQ(form.CurrentValue(), "O'Brien 100%");
    // As a wildcard this would find all three rows; taken literally it finds only the name that
    // ends in a percent sign.
    search("%");
    EXPECT_EQ(form.Query->RecordCount(), 1);
    search("无此人");
    EXPECT_EQ(form.Query->RecordCount(), 0);
    // The search left no row, so OK has no value to give and must refuse.
    press(form.button_ok);
    EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个记录"});
    press(form.button_All);
    EXPECT_EQ(form.Query->RecordCount(), 3);

    ASSERT_TRUE(form.Query->Locate("LEND_NAME", "赵六"));
    // The answer must be ready before F7, because the question comes up while the key is handled.
    dialogs.answerYes();
    QTest::keyClick(&form, Qt::Key_F7);
    EXPECT_EQ(stored(), (QStringList{"O'Brien 100%|王五|2020-01-02||", "李四|王五|2020-01-02||"}));
    EXPECT_EQ(dialogs.texts().last(), "请确认是否删除 ?");
}

TEST_F(SelectEditFormTest, OkGivesTheCurrentValueAndCloseLeavesIt)
{
    // SetUp has already shown the form; it is hidden so that exec shows it afresh.
    form.hide();
    test::whenShown<TSelectEditForm>([](TSelectEditForm* shown) {
        ASSERT_TRUE(shown->Query->Locate("LEND_NAME", "赵六"));
        QTest::keyClick(shown->DBGrid, Qt::Key_F3);
    });
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.CurrentValue(), "赵六");
    test::whenShown<TSelectEditForm>([](TSelectEditForm* shown) { QTest::keyClick(shown->DBGrid, Qt::Key_F12); });
    // The second run of the same form must not keep the Accepted of the first.
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

} // namespace
