// The pop-up base forms: a sample record card on a list window's query, and the list pop-up.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "framework/forms/ZWBasePopFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Card that works on rows owned by its caller: EditDataSet just points at the query passed in, so
// what the card's keys and buttons do shows up in the caller's own query. The group and program
// names form the rights key, and both they and the data set are in place before FormCreate runs.
class TSampleCard : public TZWBasePopEditShowForm {
public:
    explicit TSampleCard(TZWQuery* rows)
    {
        ProgramGroupName = "学生资料管理";
        ProgramName = "学生资料录入编辑";
        EditDataSet = rows;
        FormCreate();
    }
};

class PopFormsTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        database().exec("CREATE TABLE SAMPLE_ROWS (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))");
        database().exec("INSERT INTO SAMPLE_ROWS VALUES (1, '一'), (2, '二')");
        // Add and print are given opposite values so that the test can tell this row was read: a
        // card that ignored it would treat both buttons alike.
        database().exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, PRINT_RIGHT) "
                        "VALUES ('U01', 1, 1, '是', '否')");
        CurrentUserId = "U01";
        rows.SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS ORDER BY ID"};
        rows.SetCachedUpdates(true);
        rows.OpenQuery();
    }
    // CurrentUserId is a global that outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { CurrentUserId = "G001"; }

    // The key goes to whatever has the focus at that moment, so a test gives a widget of the shown
    // window the focus before its first press.
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    ScriptedDialogs dialogs;
    QWidget list;
    // Declared after list, so it is destroyed before its owner.
    TZWQuery rows{&list};
};

TEST_F(PopFormsTest, CardEditsTheCallersRowsAndRefusesToCloseWhileEditing)
{
    TSampleCard card(&rows);
    int result = -1;
    // The starting values are the opposite of the expected ones, so the checks fail if the
    // callback never ran.
    bool addEnabled = false, printEnabled = true;
    // Registered before ShowModal, because that call returns only after the callback has closed
    // the card.
    test::whenShown<TZWBasePopEditShowForm>([&](TZWBasePopEditShowForm* c) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(c));
        addEnabled = c->Button_add->isEnabled();
        printEnabled = c->Button_Print->isEnabled();
        c->button_edit->setFocus();
        press(Qt::Key_F6);
        EXPECT_EQ(rows.State(), db::DataSetState::Edit);
        // The row is in Edit since F6, so the close is refused with the first of the three
        // expected messages.
        c->close();
        EXPECT_TRUE(c->isVisible());
        press(Qt::Key_F10); // no find button on a card
        // F9 ends the edit begun by F6; without it the F3 below would meet the same refusal as
        // close().
        press(Qt::Key_F9);
        // With two rows, last then next runs past row 2 and first then prior runs before row 1,
        // giving one message each.
        c->button1_last->click();
        c->button1_next->click();
        c->button1_first->click();
        c->button1_prior->click();
        press(Qt::Key_F3);
    });
    result = card.ShowModal();
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(addEnabled);
    EXPECT_FALSE(printEnabled);
    EXPECT_EQ(dialogs.texts(), (QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口", "已到最后一个纪录", "已到第一个纪录"}));

    // Activated while the caller's row is edited and saving is not possible: the edit goes.
    rows.EditRow();
    // With saving ruled out, activation has to drop the edit. The event is sent directly, so the
    // handler has finished when the state is checked.
    card.button_save->setEnabled(false);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&card, &activate);
    EXPECT_EQ(rows.State(), db::DataSetState::Browse);
}

TEST_F(PopFormsTest, OkNeedsARecordAndAPopUpWithoutARightsKeyGrantsNothing)
{
    TZWAppPopForm pop;
    // The table holds IDs 1 and 2, so the query opens without a record and OK has nothing to
    // accept.
    pop.Query->SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS WHERE ID > 5"};
    pop.FormCreate();
    test::whenShown<TZWAppPopForm>([](TZWAppPopForm* p) {
        EXPECT_FALSE(p->button_add->isEnabled());
        EXPECT_FALSE(p->button_delete->isEnabled());
        EXPECT_FALSE(p->Button_Print->isEnabled());
        p->Query->OpenQuery();
        p->button_Ok->click();
        // OK leaves the window up after its message; the close button then ends it, which is why
        // ShowModal gives mrCancel.
        EXPECT_TRUE(p->isVisible());
        p->button_close->click();
    });
    EXPECT_EQ(pop.ShowModal(), mrCancel);
    EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个记录"});

    // Counterpart with a rights key: U01's add right now enables the button, and F5 can start a
    // new row.
    TZWBasePopForm note;
    note.ProgramGroupName = "学生资料管理";
    note.ProgramName = "学生资料录入编辑";
    note.Query->SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS"};
    note.FormCreate();
    test::whenShown<TZWBasePopForm>([](TZWBasePopForm* n) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(n));
        EXPECT_TRUE(n->Button_add->isEnabled());
        n->Query->OpenQuery();
        n->button_Ok->setFocus();
        press(Qt::Key_F5);
        EXPECT_EQ(n->Query->State(), db::DataSetState::Insert);
        EXPECT_TRUE(n->AddMode);
        press(Qt::Key_F9);
        press(Qt::Key_F3);
    });
    EXPECT_EQ(note.ShowModal(), mrOk);
}

// Cards and lists opened without a rights key work with the rights their opener handed over.
class THandedCard : public TZWBasePopEditShowForm {
public:
    THandedCard(TZWQuery* rows, const TProgramRights& rights)
    {
        // The rights are set before FormCreate and no names are given, so there is no key to look
        // rights up with.
        Rights = rights;
        EditDataSet = rows;
        FormCreate();
    }
};

TProgramRights addAndPrint()
{
    TProgramRights rights;
    // Just these two rights are set; the others keep the defaults of TProgramRights.
    rights.AddRight = rights.PrintRight = true;
    return rights;
}

TEST_F(PopFormsTest, CardWithoutARightsKeyKeepsTheHandedOverRightsAndTheRowItWasOpenedFor)
{
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "opened to add" : "opened to edit");
        if (adding)
            rows.AppendRow();
        else
            rows.EditRow();
        const db::DataSetState opened = rows.State();
        THandedCard card(&rows, addAndPrint());
        bool saveEnabled = false, printEnabled = false;
        // Browse differs from the state after AppendRow or EditRow, so a callback that never ran
        // is noticed below.
        db::DataSetState whenActive = db::DataSetState::Browse;
        test::whenShown<TZWBasePopEditShowForm>([&](TZWBasePopEditShowForm* c) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(c));
            whenActive = rows.State();
            saveEnabled = c->button_save->isEnabled();
            // Cancelling comes before closing because a card refuses to close during an edit. It
            // also leaves the shared query ready for the second pass.
            c->button_cancel->click();
            printEnabled = c->Button_Print->isEnabled();
            c->button_close->click();
        });
        card.ShowModal();
        EXPECT_EQ(whenActive, opened);
        EXPECT_TRUE(saveEnabled);
        EXPECT_TRUE(printEnabled);
    }
}

TEST_F(PopFormsTest, ListPopUpWithoutARightsKeyKeepsTheHandedOverRights)
{
    TZWAppPopForm pop;
    pop.Rights = addAndPrint();
    pop.Query->SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS"};
    pop.FormCreate();
    test::whenShown<TZWAppPopForm>([](TZWAppPopForm* p) {
        EXPECT_TRUE(p->button_add->isEnabled());
        // Delete is expected to be enabled although addAndPrint sets no delete right: the add
        // right covers it here.
        EXPECT_TRUE(p->button_delete->isEnabled());
        EXPECT_TRUE(p->Button_Print->isEnabled());
        p->button_close->click();
    });
    EXPECT_EQ(pop.ShowModal(), mrCancel);
}

} // namespace
