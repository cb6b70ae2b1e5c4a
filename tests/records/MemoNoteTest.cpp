// The memo note window over every memo kind: the row made on the first edit, saving and
// deleting only the kind's own column, the read-only opening; then the owner steps.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "records/notes/MemoNoteForm.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Each test runs once for every kind in AllMemoKinds. Expected values branch on sibling(), because
// a kind whose table holds a second memo keeps its row where the others lose it.
class MemoNoteTest : public test::InstalledDatabaseTest, public ::testing::WithParamInterface<const MemoKind*> {
protected:
    const MemoKind& kind() const { return *GetParam(); }

    // The other memo of a shared row, or empty.
    QString sibling() const
    {
        // Gives the first memo column that is not the kind's own. The result is empty when the
        // list is empty or names only that column.
        for (const QString& column : kind().MemoColumns)
            if (column != kind().MemoColumn)
                return column;
        return {};
    }

    // The owner's row as "key|memo|sibling memo" ("-" for NULL); empty when there is none.
    QStringList rows(const QString& key = u"K1"_s)
    {
        // A kind without a sibling selects a literal NULL, so a row has three parts for every
        // kind, as in "K1|new|-".
        const QString other = sibling().isEmpty() ? u"NULL"_s : sibling();
        return test::rowTexts(database(),
                              u"SELECT %1, %2, %3 FROM %4 WHERE %1 = '%5'"_s.arg(kind().Key, kind().MemoColumn, other,
                                                                              kind().Table, key),
                              u"-"_s);
    }

    // Writes the row past the window. The sibling memo is set only if the kind has one and a text
    // is given; otherwise it stays NULL and reads as "-".
    void store(const QString& memo, const QString& siblingMemo = {})
    {
        database().exec(u"INSERT INTO %1 (%2, %3) VALUES ('K1', '%4')"_s.arg(kind().Table, kind().Key, kind().MemoColumn,
                                                                            memo));
        if (!sibling().isEmpty() && !siblingMemo.isEmpty())
            database().exec(u"UPDATE %1 SET %2 = '%3'"_s.arg(kind().Table, sibling(), siblingMemo));
    }

    // Opens the window on owner K1 with or without the add right and runs the action on it.
    void open(bool addRight, const std::function<void(MemoNoteForm*)>& act)
    {
        MemoNoteForm note(kind());
        note.OwnerKey = u"K1"_s;
        note.Rights.AddRight = addRight;
        // The action is registered before ShowModal, because it has to run while the window is
        // open; its last click closes the window and lets ShowModal return.
        test::whenShown<MemoNoteForm>([act](MemoNoteForm* shown) {
            // Keys go to the widget with the focus, so the window must be active before the action
            // presses any.
            EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
            act(shown);
            shown->button_close->click();
        });
        note.ShowModal();
    }

    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Selects the old text first, so typing replaces it: "old" becomes "new" and not "oldnew".
    static void type(MemoNoteForm* note, const QString& text)
    {
        note->ZWDBMemo1->setFocus();
        note->ZWDBMemo1->selectAll();
        QTest::keyClicks(note->ZWDBMemo1, text);
    }

    // Holds the answers queued for coming dialogs and records those shown, so a test can also
    // prove that none appeared.
    ScriptedDialogs dialogs;
};

TEST_P(MemoNoteTest, TheKindNamesItsTablesKeyAndMemoColumns)
{
    QMap<QString, std::pair<QString, bool>> columns; // name → declared type, is the key
    // In SQLite's table_info, column 1 is the name, 2 the declared type and 5 the position in the
    // primary key, counted from 1 with 0 for other columns.
    db::Statement statement(database(), u"PRAGMA table_info("_s + kind().Table + u")"_s);
    while (statement.step())
        columns.insert(statement.text(1), {statement.text(2).toUpper(), statement.text(5) == u"1"_s});
    // Stops the test if the key is missing, since the [] on the next line would quietly insert an
    // empty entry for it.
    ASSERT_TRUE(columns.contains(kind().Key)) << kind().Name.toStdString();
    EXPECT_TRUE(columns[kind().Key].second) << "the row is one per owner";
    QStringList memos = kind().MemoColumns;
    // The own column is added by hand because a kind need not list it in MemoColumns. Where it
    // does, the column is just checked twice.
    memos << kind().MemoColumn;
    for (const QString& memo : memos)
        EXPECT_EQ(columns.value(memo).first, u"TEXT"_s) << memo.toStdString();
    EXPECT_EQ(kind().DeletesOnlyItsColumn, kind().MemoColumns.contains(kind().MemoColumn));
}

TEST_P(MemoNoteTest, TheFirstEditMakesTheOwnersRowAndCancellingItLeavesNone)
{
    open(true, [this](MemoNoteForm* note) {
        EXPECT_EQ(note->windowTitle(), kind().Caption);
        EXPECT_TRUE(note->ZWDBMemo1->toPlainText().isEmpty());
        EXPECT_FALSE(note->Button_add->isVisible());
        press(Qt::Key_F5);
        EXPECT_EQ(note->Query->State(), db::DataSetState::Browse) << "the hidden add does nothing";
        // The owner has no row yet, so the edit key starts an insert.
        press(Qt::Key_F6);
        EXPECT_EQ(note->Query->State(), db::DataSetState::Insert);
        type(note, u"first"_s);
        // Cancelling drops the pending insert: nothing has reached the table, and the next edit
        // starts from an insert again.
        press(Qt::Key_F9);
        EXPECT_TRUE(rows().isEmpty());
        press(Qt::Key_F6);
        type(note, u"written"_s);
        press(Qt::Key_F8);
        EXPECT_EQ(note->Query->State(), db::DataSetState::Browse);
        press(Qt::Key_F6);
        EXPECT_EQ(note->Query->State(), db::DataSetState::Edit) << "a second edit edits the same row";
        type(note, u"again"_s);
        press(Qt::Key_F8);
    });
    EXPECT_EQ(rows(), QStringList{u"K1|again|-"_s});
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_P(MemoNoteTest, SavingAndDeletingLeaveTheRowsOtherMemoAlone)
{
    store(u"old"_s, u"other"_s);
    // Both deletions in the first window ask for confirmation, so two answers are queued before it
    // opens.
    dialogs.answerYes();
    dialogs.answerYes();
    open(true, [this](MemoNoteForm* note) {
        EXPECT_EQ(note->ZWDBMemo1->toPlainText(), u"old"_s);
        press(Qt::Key_F6);
        type(note, u"new"_s);
        press(Qt::Key_F8);
        EXPECT_EQ(rows(), QStringList{sibling().isEmpty() ? u"K1|new|-"_s : u"K1|new|other"_s});
        press(Qt::Key_F7);
        // Deleting sets only the kind's own column to NULL when the row has another memo;
        // otherwise the whole row goes.
        EXPECT_EQ(rows(), sibling().isEmpty() ? QStringList{} : QStringList{u"K1|-|other"_s});
        // Written again in the same window: the row the other memo keeps is edited, not added.
        EXPECT_EQ(note->Query->IsEmpty(), sibling().isEmpty());
        press(Qt::Key_F6);
        // What is left in the table decides the state: with the row gone the edit inserts, with
        // the sibling's row still there it edits. An insert in that case would meet the key K1 a
        // second time.
        EXPECT_EQ(note->Query->State(), sibling().isEmpty() ? db::DataSetState::Insert : db::DataSetState::Edit);
        type(note, u"again"_s);
        press(Qt::Key_F8);
        EXPECT_EQ(note->Query->State(), db::DataSetState::Browse);
        EXPECT_EQ(rows(), QStringList{sibling().isEmpty() ? u"K1|again|-"_s : u"K1|again|other"_s});
        press(Qt::Key_F7);
    });
    EXPECT_EQ(dialogs.texts(), (QStringList{u"请确认是否删除 ?"_s, u"请确认是否删除 ?"_s})) << "no error on the second write";
    EXPECT_EQ(rows(), sibling().isEmpty() ? QStringList{} : QStringList{u"K1|-|other"_s});
    // Opened again, the window shows no note of its own and the delete button does nothing.
    open(true, [this](MemoNoteForm* note) {
        EXPECT_TRUE(note->ZWDBMemo1->toPlainText().isEmpty());
        // For these kinds the row is gone, so the key finds nothing to delete and must not ask;
        // the dialog count stays at 2.
        if (sibling().isEmpty())
            press(Qt::Key_F7);
    });
    EXPECT_EQ(dialogs.calls().size(), 2u);
}

TEST_P(MemoNoteTest, DeletingTheLastMemoOfARowDropsTheRow)
{
    // No sibling memo is stored, so even in a shared table nothing is left in the row once this
    // memo is deleted.
    store(u"only"_s);
    dialogs.answerYes();
    open(true, [](MemoNoteForm*) { press(Qt::Key_F7); });
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(MemoNoteTest, WithoutTheAddRightTheNoteIsOnlyShown)
{
    store(u"kept"_s);
    open(false, [](MemoNoteForm* note) {
        EXPECT_EQ(note->ZWDBMemo1->toPlainText(), u"kept"_s);
        EXPECT_FALSE(note->button_edit->isEnabled());
        EXPECT_FALSE(note->button_delete->isEnabled());
        EXPECT_TRUE(note->ZWDBMemo1->isReadOnly());
        // The keys must be as dead as the disabled buttons: the query stays in Browse, and no
        // delete question appears.
        press(Qt::Key_F6);
        press(Qt::Key_F7);
        EXPECT_EQ(note->Query->State(), db::DataSetState::Browse);
    });
    EXPECT_EQ(rows(), QStringList{u"K1|kept|-"_s});
    EXPECT_TRUE(dialogs.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemoNoteTest, ::testing::ValuesIn(AllMemoKinds()),
                         [](const ::testing::TestParamInfo<const MemoKind*>& info) {
                             // Works on a copy, so the kind keeps its column name. GoogleTest
                             // wants unique names, so no two kinds may have memo columns that
                             // differ only in underscores.
                             QString name = info.param->MemoColumn;
                             return name.remove(u'_').toStdString();
                         });

// A window that follows its owner's list, titled by the owner.
class StudentNoteWindow : public MemoNoteForm {
public:
    StudentNoteWindow() : MemoNoteForm(StudentNote()) { ShowOwnerSteps(); }

protected:
    // Reads the owner list's current row, so OwnerDataSet must be set before the window is shown.
    // The steps change the title simply by moving that row.
    QString OwnerTitle() const override { return OwnerDataSet->FieldByName(u"STUDENTS_NAME"_s)->AsString(); }
};

class MemoNoteStepsTest : public test::InstalledDatabaseTest {
protected:
    ScriptedDialogs dialogs;
};

TEST_F(MemoNoteStepsTest, StepsMoveTheOwnerAndRestWhileTheNoteIsEdited)
{
    // S2 gets no note, so the window opens on an empty memo and each step leads to a text of its
    // own.
    database().exec("INSERT INTO ZW_STUDENTS_NOTE_TABLE VALUES ('S1', 'one'), ('S3', 'three')");
    QWidget list;
    TZWQuery owners(&list);
    owners.SQL() = QStringList{u"SELECT 'S1' AS STUDENTS_RECORD_ID, 'A' AS STUDENTS_NAME UNION ALL "
                               "SELECT 'S2', 'B' UNION ALL SELECT 'S3', 'C'"_s};
    owners.OpenQuery();
    // Moves from S1 to S2, the middle owner, so there is a step to take in both directions.
    owners.Next();
    StudentNoteWindow note;
    // OwnerKey is not set in this test: the owner is the current row of this data set.
    note.OwnerDataSet = &owners;
    note.Rights.AddRight = true;
    test::whenShown<MemoNoteForm>([&](MemoNoteForm* shown) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        EXPECT_EQ(shown->Label24->Caption(), u"B"_s);
        EXPECT_TRUE(shown->ZWDBMemo1->toPlainText().isEmpty());
        QTest::keyClick(shown->button_edit, Qt::Key_F6);
        EXPECT_FALSE(shown->button1_next->isEnabled()) << "the owner cannot change under an unsaved note";
        // Cancelling ends the edit and frees the steps again, without a row for S2.
        QTest::keyClick(shown->ZWDBMemo1, Qt::Key_F9);
        EXPECT_TRUE(shown->button1_next->isEnabled());
        shown->button1_next->click();
        EXPECT_EQ(shown->ZWDBMemo1->toPlainText(), u"three"_s);
        EXPECT_TRUE(dialogs.calls().empty());
        // S3 is the last owner, so this step only shows the message and moves nothing.
        shown->button1_next->click();
        EXPECT_EQ(dialogs.texts(), QStringList{u"已到最后一个纪录"_s});
        EXPECT_EQ(shown->Label24->Caption(), u"C"_s) << "it stays on the last owner";
        shown->button1_first->click();
        // The window already stands on S1 after the step to the first owner, so going back gives
        // the other message. The recorded texts add up, which is why both are expected.
        shown->button1_prior->click();
        EXPECT_EQ(shown->ZWDBMemo1->toPlainText(), u"one"_s);
        EXPECT_EQ(dialogs.texts(), (QStringList{u"已到最后一个纪录"_s, u"已到第一个纪录"_s}));
        shown->button_close->click();
    });
    note.ShowModal();
    // The window moves the owner list's own cursor, so the list is still on S1 after the window
    // has closed.
    EXPECT_EQ(owners.FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString(), u"S1"_s);
}

TEST_F(MemoNoteStepsTest, WithoutAnOwnerNothingIsMade)
{
    QWidget list;
    TZWQuery owners(&list);
    // The false condition gives a result with columns but no rows, so fields can be looked up
    // while there is no owner.
    owners.SQL() = QStringList{u"SELECT 'S1' AS STUDENTS_RECORD_ID, 'A' AS STUDENTS_NAME WHERE 1 = 0"_s};
    owners.OpenQuery();
    StudentNoteWindow note;
    note.OwnerDataSet = &owners;
    note.Rights.AddRight = true;
    // The buttons are clicked directly, so this test need not wait for the window to become active
    // as the key presses do.
    test::whenShown<MemoNoteForm>([](MemoNoteForm* shown) {
        shown->button_edit->click();
        // Without an owner there is no key for a new row, so the edit must not start an insert.
        EXPECT_EQ(shown->Query->State(), db::DataSetState::Browse);
        // With no owners a step does nothing at all; even the last-record message stays away, as
        // the empty dialog list shows.
        shown->button1_next->click();
        shown->button_close->click();
    });
    note.ShowModal();
    EXPECT_TRUE(test::rowTexts(database(), u"SELECT * FROM ZW_STUDENTS_NOTE_TABLE"_s).isEmpty());
    EXPECT_TRUE(dialogs.calls().empty());
}

} // namespace
