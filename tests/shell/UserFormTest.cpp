// The user window: the user rules on its list page, the rights page, and the clean-up at close.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ExportScratch.h"
#include "ShellTestBase.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/forms/OwnPrintForm.h"
#include "framework/forms/ZWFindSimpleFormUnit.h"
#include "platform/ui/Colour.h"
#include "support/WhenShown.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWPageControlUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/ui/WindowMessages.h"
#include "shell/AdministrationWindowsUnit.h"
#include "shell/DeleteDataFormUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/PasswordChangeFormUnit.h"
#include "shell/PasswordHashUnit.h"
#include "shell/UserFormUnit.h"
#include "shell/UserRightsUnit.h"

using namespace Qt::StringLiterals;

namespace {

// The tests here drive the user window through its own buttons and lists and then read the tables
// back with SQL, so they check what was stored as well as what was shown. The fixture opens the
// window on its list page with administrator A01 logged on and U01 as the second user. Message
// boxes go to the scripted dialogs, which a test clears before a step whose messages it wants to
// see alone. Edits go into the fields of the window's query and reach the table with the save
// button. Tests that close the window must then deliver the queued deletion, because closing does
// not destroy it at once.
class UserFormTest : public test::ShellDatabaseTest {
protected:
    // The users are added and A01 is logged on before the window is built, so its list and its
    // buttons already reflect both when a test begins.
    void SetUp() override
    {
        main.resize(800, 600);
        ui::setMainWindow(&main);
        addUser(u"A01"_s, u"管理员"_s, u"admin1"_s, true);
        addUser(u"U01"_s, u"张三"_s, u"pw1"_s);
        logOnAs(u"A01"_s, true);
        form = new TUserForm(&main);
        // The guarded pointer follows the same window and turns null once it is destroyed, which
        // the plain pointer beside it cannot tell.
        alive = form;
        form->ZWChild->ShowChild(90);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // A test may already have closed the window; the guarded pointer is null then and the
        // delete does nothing. A window still open is destroyed here, while the main window it was
        // built on still exists.
        delete alive.data();
        // The main window is a member of the fixture and dies with it, so the global pointer must
        // not outlive the test.
        ui::setMainWindow(nullptr);
    }
    void run(const QString& sql) { db::Statement(database(), sql).execute(); }
    // Each user becomes one text with its columns joined by "|", such as "U01|张三|有效", so that a
    // single comparison covers the whole list in the order of the ids.
    QStringList users()
    {
        return test::rowTexts(database(), u"SELECT USE_ID, USE_NAME, STOP_RIGHT FROM SYS_USER_TABLE ORDER BY USE_ID"_s);
    }
    // A failed assertion ends this helper but not the test that called it, so the lines after a
    // failed locate would still run, on whatever row is current.
    void locate(const QString& id) { ASSERT_TRUE(form->Query->Locate(u"USE_ID"_s, id)); }
    // Writes into the query's current row and not through the edit control, so the rules applied
    // at saving are tested apart from those applied while typing. The tests call it after the add
    // or edit button.
    void set(const QString& field, const QString& value) { form->Query->FieldByName(field)->SetAsString(value); }
    // Adds a user and answers the password the window showed once.
    QString addUser(const QString& id, const QString& name)
    {
        form->button_add->click();
        set(u"USE_ID"_s, id);
        set(u"USE_NAME"_s, name);
        // Messages of earlier steps are dropped so that the count below covers this save alone.
        dialogs.clear();
        form->button_save->click();
        const QString prefix = u"新用户的口令是: "_s;
        // A refused save or an extra message gives an empty text. The callers notice it because
        // they require a password of eight characters.
        if (dialogs.texts().size() != 1 || !dialogs.texts()[0].startsWith(prefix))
            return {};
        return dialogs.texts()[0].mid(prefix.size()).trimmed();
    }
    using ShellDatabaseTest::addUser;
    // Goes through a log-on window of its own, typing both values as a user would, and answers the
    // result code of the dialog.
    int logOn(const QString& user, const QString& password)
    {
        TLogonForm logon;
        test::typeText(logon.UserIDBox->lineEdit(), user);
        test::typeText(logon.PasswordEdit, password);
        // The value -1 is neither Accepted nor Rejected, so a log-on that ends without setting a
        // result cannot be mistaken for either.
        logon.setResult(-1);
        QTest::keyClick(&logon, Qt::Key_F3);
        return logon.result();
    }

    QWidget main;
    // This pointer dangles once a test has closed the window and delivered its deletion; from then
    // on only the guarded pointer below may be looked at.
    TUserForm* form = nullptr;
    QPointer<TUserForm> alive;
};

// One new row is saved three times. After each refusal it is still open for input, so the test
// corrects just the field at fault. "u01" clashes with the stored "U01" although the case differs,
// and " u02 " ends up in the table as "U02".
TEST_F(UserFormTest, DuplicatesAreRefusedAndTrimmedValuesStored)
{
    EXPECT_TRUE(form->button_add->isEnabled());
    EXPECT_TRUE(form->button_print->isEnabled());
    form->button_add->click();
    set(u"USE_ID"_s, u"u01"_s);
    set(u"USE_NAME"_s, u"李四"_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"用户编号重复"_s});
    set(u"USE_ID"_s, u" u02 "_s);
    set(u"USE_NAME"_s, u"张三"_s);
    dialogs.clear();
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"用户名称重复"_s});
    set(u"USE_NAME"_s, u" 李四 "_s);
    dialogs.clear();
    form->button_save->click();
    // The size is asserted and not merely expected because the next line reads the first element.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"新用户的口令是: "_s)) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(users(), (QStringList{u"A01|管理员|有效"_s, u"U01|张三|有效"_s, u"U02|李四|有效"_s}));
}

// After "增加F5" the new user's id takes what is typed next, by the key or by the button.
TEST_F(UserFormTest, TheNewUsersIdHasTheFocusAfterAdd)
{
    // Keyboard focus is reported only for an active window. Without this wait the focus widget
    // could be null, and the key press below needs one.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    for (const bool byKey : {true, false}) {
        // The focus is moved to the grid in both rounds; otherwise it could still be in the id box
        // from the first round and the second would pass without testing anything.
        form->DBGrid1->setFocus();
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        else
            QTest::mouseClick(form->button_add, Qt::LeftButton);
        // Proves that the key or the button really started a new row, as the focus alone would not
        // show it.
        ASSERT_EQ(form->Query->State(), db::DataSetState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), form->ZWDBEdit1) << (byKey ? "F5" : "button");
        // Leaves the insert state, so that the second round starts from a list that is not being
        // edited.
        form->button_cancel->click();
    }
}

// Two users are added one after the other. Their passwords must differ, must not be readable in
// the table, and each must open its own account only.
TEST_F(UserFormTest, NewUsersGetTheirOwnPasswordShownOnceAndCanLogOnWithIt)
{
    const QString first = addUser(u"U02"_s, u"李四"_s);
    const QString second = addUser(u"U03"_s, u"王五"_s);
    ASSERT_EQ(first.size(), 8);
    ASSERT_EQ(second.size(), 8);
    EXPECT_NE(first, second);
    // Read with SQL because the window's own query does not carry this column.
    const QString stored = SelectValue(db::MainDatabaseName, u"SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"_s);
    EXPECT_FALSE(stored.contains(first));
    EXPECT_TRUE(PasswordMatches(first, stored));
    // None of these four values was entered by the test: the save fills in the two flags, the id
    // of the logged-on user and the day.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE FROM SYS_USER_TABLE "
                                         "WHERE USE_ID = 'U02'"_s),
              QStringList{u"否|有效|A01|"_s + TodayText});

    // Editing afterwards shows nothing; an added and cancelled row neither.
    locate(u"U01"_s);
    form->button_edit->click();
    set(u"NOTE"_s, u"备注"_s);
    dialogs.clear();
    form->button_save->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(test::rowTexts(database(), u"SELECT NOTE, EDIT_NAME, EDIT_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'U01'"_s),
              QStringList{u"备注|A01|"_s + TodayText});
    // A password made for a cancelled row must not wait for the next save. The edit of U01 that
    // follows is therefore saved with the expectation that no box appears.
    form->button_add->click();
    form->button_cancel->click();
    locate(u"U01"_s);
    form->button_edit->click();
    form->button_save->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());

    dialogs.clear();
    EXPECT_EQ(logOn(u"U02"_s, first), QDialog::Accepted);
    // U03 exists and has a password, so this log-on can fail only because the password belongs to
    // U02.
    EXPECT_NE(logOn(u"U03"_s, first), QDialog::Accepted);
}

// No password hash reaches the window: no cell of its grid's model, shown or hidden, holds
// one, before or after a user is added, edited or found. The hash of an added user is stored
// all the same, an edit keeps it, and the user logs on and changes the password.
TEST_F(UserFormTest, NoPasswordHashReachesTheWindowAndPasswordsStillWork)
{
    // Collects the column headings and five roles of each cell, then searches them for each stored
    // hash. The table is read afresh on every call, so the hash of a user added in between is
    // looked for as well.
    const auto expectNoHash = [this](const char* when) {
        // Adds the name of the step to a failure, since the same lines run four times.
        SCOPED_TRACE(when);
        const QStringList hashes = test::rowTexts(database(), u"SELECT USE_PASSWORD FROM SYS_USER_TABLE"_s);
        const QAbstractItemModel* model = form->DBGrid1->model();
        ASSERT_NE(model, nullptr);
        // With an empty grid the search below would succeed without having looked at anything.
        ASSERT_GT(model->rowCount(), 0);
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < model->rowCount(); ++row)
                for (const int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole),
                                       int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)})
                    cells << model->index(row, column).data(role).toString();
        }
        for (const QString& hash : hashes) {
            ASSERT_TRUE(hash.startsWith(u"$argon2"_s)) << "every user has a hash";
            // Its salt and digest, the part after the last "$", stand in no cell either.
            const QString digest = hash.section(u'$', -1);
            for (const QString& cell : cells) {
                EXPECT_FALSE(cell.contains(u"$argon2"_s)) << cell.toStdString();
                EXPECT_FALSE(cell.contains(digest)) << cell.toStdString();
            }
        }
        // The field is missing from the query itself, so hiding a column is not what keeps the
        // hash out of the grid.
        EXPECT_EQ(form->Query->FindField(u"USE_PASSWORD"_s), nullptr);
    };
    expectNoHash("opened");
    const QString password = addUser(u"U02"_s, u"李四"_s);
    ASSERT_EQ(password.size(), 8);
    expectNoHash("added");
    locate(u"U02"_s);
    // This saves the row through a query that has no password field. The log-on further down shows
    // that the stored hash came through the update unchanged.
    form->button_edit->click();
    set(u"NOTE"_s, u"新来的"_s);
    form->button_save->click();
    expectNoHash("edited");
    // The action is set up before the click because it has to be waiting when the find window
    // appears.
    test::whenShown<TZWFindSimpleForm>([](TZWFindSimpleForm* w) { w->AllDataButton->click(); });
    form->button_find->click();
    expectNoHash("found");
    dialogs.clear();
    EXPECT_EQ(logOn(u"U02"_s, password), QDialog::Accepted);

    // The new user changes the password in the password window.
    logOnAs(u"U02"_s, false);
    // Nothing here owns this window; the attribute makes it free itself when it closes.
    auto* change = new TPasswordChangeForm;
    change->setAttribute(Qt::WA_DeleteOnClose);
    change->show();
    change->ZWEdit1->setText(password);
    change->ZWEdit2->setText(u"new2"_s);
    change->ZWEdit3->setText(u"new2"_s);
    dialogs.clear();
    QTest::mouseClick(change->Button_ok, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{u"口令改变成功"_s});
    EXPECT_EQ(logOn(u"U02"_s, u"new2"_s), QDialog::Accepted);
    // The new password replaces the old one; it is not accepted beside it.
    EXPECT_NE(logOn(u"U02"_s, password), QDialog::Accepted);
}

// Stopping the administrator is refused, but the rest of the edit is not: the message appears, the
// status is stored as "有效" again and the changed note is kept.
TEST_F(UserFormTest, TheAdministratorCanBeNeitherStoppedNorDeleted)
{
    locate(u"A01"_s);
    form->button_edit->click();
    // The id is locked while an existing user is edited, since other tables refer to the user by
    // it.
    EXPECT_TRUE(form->ZWDBEdit1->ReadOnly());
    // The status is set in the box and in the field, so the outcome does not depend on when the
    // box passes its value on.
    form->ZWDBComboBox1->setCurrentText(u"停用"_s);
    set(u"STOP_RIGHT"_s, u"停用"_s);
    set(u"NOTE"_s, u"改过"_s);
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"该用户是系统管理员,不能被停用"_s});
    EXPECT_EQ(test::rowTexts(database(), u"SELECT STOP_RIGHT, NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"_s),
              QStringList{u"有效|改过"_s});

    dialogs.clear();
    // The refusal is the one text expected, so no question about deleting may come before it.
    form->button_delete->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"该用户是系统管理员，不能被删除"_s});
    EXPECT_EQ(users().size(), 2);
}

TEST_F(UserFormTest, EditingKeepsTheStoredIdAndClosingKeepsItsRights)
{
    // An administrator of an installation whose ids were stored in lower case edits himself.
    addUser(u"adm"_s, u"老王"_s, u"pw2"_s, true);
    // Fifteen rows of rights in program group 1, counted again after the window has closed.
    for (int program = 1; program <= 15; ++program)
        grantBrowse(u"adm"_s, 1, program);
    logOnAs(u"adm"_s, true);
    // The user was added behind the window's back, so the query must be opened again before the
    // row can be found.
    form->Query->CloseQuery();
    form->Query->OpenQuery();
    locate(u"adm"_s);
    form->button_edit->click();
    set(u"NOTE"_s, u"改过"_s);
    form->button_save->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // The row is looked up by name because the id is what is being tested: an id changed to "ADM"
    // would then show in the result and not just yield no row.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID, NOTE FROM SYS_USER_TABLE WHERE USE_NAME = '老王'"_s),
              QStringList{u"adm|改过"_s});

    // The clean-up at close removes the rows of ids that have no user. Had the edit changed the id
    // to upper case, the fifteen rows of "adm" would be orphans and would go.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'adm'"_s),
              QStringList{u"15"_s});
}

// The rows of a deleted user go in two steps: the rights together with the user, the rows of the
// other per-user tables when the window closes.
TEST_F(UserFormTest, DeletingAUserTakesItsRightsAndClosingItsLayouts)
{
    run(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES ('U01', 1, 1, '是')"_s);
    // The rights table is skipped because it already got its row above, with a group and a
    // program.
    for (const char* table : PerUserTables)
        if (QLatin1String(table) != QLatin1String("SYS_RIGHT_TABLE"))
            run(u"INSERT INTO %1 (USE_ID) VALUES ('U01')"_s.arg(QLatin1String(table)));
    locate(u"U01"_s);
    // Answering no comes first and must leave both the user and the rights in place.
    dialogs.answerNo();
    form->button_delete->click();
    EXPECT_EQ(users().size(), 2);
    EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID FROM SYS_RIGHT_TABLE"_s), QStringList{u"U01"_s});

    dialogs.answerYes();
    form->button_delete->click();
    EXPECT_EQ(users(), QStringList{u"A01|管理员|有效"_s});
    EXPECT_TRUE(test::rowTexts(database(), u"SELECT USE_ID FROM SYS_RIGHT_TABLE"_s).isEmpty());
    // The user is gone but this row is still there, which shows that the deletion itself leaves
    // the layouts alone.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID FROM SYS_ARCHIVE_DBGRID_TABLE"_s), QStringList{u"U01"_s});

    form->close();
    // Closing only queues the deletion of the window. Delivering it here is what lets the guarded
    // pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // U01 was the one id entered in these tables, so after the clean-up each of them must be
    // empty.
    for (const char* table : PerUserTables)
        EXPECT_TRUE(test::rowTexts(database(), u"SELECT USE_ID FROM %1"_s.arg(QLatin1String(table))).isEmpty())
            << table;
}

// The boxes become usable only after a user, a program group and a program are chosen. From then
// on each click is stored at once, without the save button.
TEST_F(UserFormTest, TheRightsPageWritesAsTheBoxesAreClicked)
{
    form->PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(form->button_add->isEnabled());
    EXPECT_FALSE(form->RightsPanel->isEnabled());
    ASSERT_EQ(form->ZWDBListBoxUser->count(), 2);
    form->ZWDBListBoxUser->setCurrentRow(1);
    // Setting the row from code is not a click, so the handler is called by hand, here and for the
    // two lists below.
    form->ZWDBListBoxUserClick();
    form->ZWDBComboBoxCompose->setCurrentIndex(0);
    form->ZWDBComboBoxComposeClick();
    ASSERT_GT(form->ZWDBListBoxProgram->count(), 0);
    form->ZWDBListBoxProgram->setCurrentRow(0);
    form->ZWDBListBoxProgramClick();
    EXPECT_TRUE(form->RightsPanel->isEnabled());
    // Asks whether the box itself is hidden, whatever the state of the windows around it.
    EXPECT_FALSE(form->CB4->isVisibleTo(form));

    // Printing needs browsing, so ticking the print box ticks the browse box too. With the data
    // box, which stands for two columns, two clicks give the four "是" read below.
    form->CB3->click();
    EXPECT_TRUE(form->CB2->isChecked());
    form->CB5->click();
    EXPECT_EQ(test::rowTexts(database(), u"SELECT BROWSE_RIGHT, PRINT_RIGHT, EDIT_RIGHT, CURRENCY_RIGHT FROM "
                                         "SYS_RIGHT_TABLE WHERE USE_ID = 'U01' AND COMPOSE_ID = 1 AND PROGRAM_ID = 1"_s),
              QStringList{u"是|是|是|是"_s});
    // The print right is still granted, so browsing cannot be withdrawn and the box returns to
    // ticked.
    form->CB2->click();
    EXPECT_TRUE(form->CB2->isChecked());

    // The program table decides which rights a program offers. It is changed before program 2 is
    // chosen, because its boxes are set up at that moment.
    run(u"UPDATE SYS_PROGRAM_TABLE SET PRINT_RIGHT = '否' WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 2"_s);
    form->ZWDBListBoxProgram->setCurrentRow(1);
    form->ZWDBListBoxProgramClick();
    EXPECT_FALSE(form->CB3->isEnabled());
    // This button ticks the boxes that are enabled: the first one is set, while the disabled print
    // box stays clear.
    form->SpeedButton3->click();
    EXPECT_FALSE(form->CB3->isChecked());
    EXPECT_TRUE(form->CB1->isChecked());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

} // namespace

namespace {

// The preview is examined through the items of its single page, and the export through the
// workbook it writes, read back from disk.
TEST_F(UserFormTest, TheUserListReportFillsItsPageAndExportsToAWorkbook)
{
    ExportScratch scratch;
    form->button_print->click();
    // The preview is reached through a global pointer; the guarded copy shows later whether the
    // window was really destroyed.
    QPointer<TPrevForm> preview = PrevForm;
    ASSERT_TRUE(preview);
    report::ListReport* report = preview->OwnQRPre->report();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->pageCount(), 1);
    QStringList texts;
    int cells = 0;
    for (const report::PageItem& item : report->page(0)) {
        texts << item.text;
        // Items with a frame are the cells of the table; titles, date and page numbers have none
        // and are not counted.
        cells += item.frame ? 1 : 0;
    }
    for (const QString& text : {u"用户列表"_s, u"注册日期"_s, u"共:1页"_s, u"第:1页"_s, u"打印日期:"_s + TodayText,
                                u"张三"_s, u"有效"_s})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    // Five heads and 38 rows of five cells: the two users and 36 empty rows.
    EXPECT_EQ(cells, 5 + 38 * 5);

    ASSERT_TRUE(preview->Button_Excel->isVisibleTo(preview));
    preview->Button_Excel->click();
    ASSERT_EQ(scratch.opened.size(), 1u);
    const excel::Sheet sheet = excel::readFirstSheet(scratch.opened[0]);
    EXPECT_EQ(sheet.titles(), (QStringList{u"用户编号"_s, u"用户姓名"_s, u"用户状态"_s, u"备注"_s, u"建档日期"_s}));
    // A01 comes first in the list, so U01 is found at index 1.
    EXPECT_EQ(sheet.row(1).value(0), u"U01"_s);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
    EXPECT_TRUE(QFile::exists(scratch.opened[0])) << "the spreadsheet program may still have it open";
}

} // namespace

namespace {

// The users' preview is not modal, yet with no program for the workbook the save dialog belongs
// to it too and offers the list's title.
TEST_F(UserFormTest, TheUserListIsSavedFromItsPreviewUnderItsTitle)
{
    ExportScratch scratch;
    // Puts the export into the case where no program opens the workbook, which leads to the offer
    // to save it.
    scratch.opens = false;
    form->button_print->click();
    QPointer<TPrevForm> preview = PrevForm;
    ASSERT_TRUE(preview);
    const QString target = scratch.folder() + u"/users.xlsx"_s;
    bool ownedByPreview = false;
    // The owner is compared while the save dialog is being called, and only for that kind of call,
    // because a question box comes before it.
    dialogs.onCall = [&](const ScriptedDialogs::Call& call) {
        if (call.kind == ScriptedDialogs::Kind::SaveFile)
            ownedByPreview = call.owner && call.owner == preview.data();
    };
    dialogs.answerYes();
    dialogs.answerPath(target);
    QTest::mouseClick(preview->Button_Excel, Qt::LeftButton);
    // The callback refers to local variables of this test, so it is taken away before they go out
    // of scope.
    dialogs.onCall = nullptr;
    EXPECT_TRUE(ownedByPreview);
    // The last call is the save dialog, and its text is the suggested path, which must end in the
    // title of the list.
    EXPECT_TRUE(dialogs.last().text.endsWith(u"/用户列表.xlsx"_s)) << qPrintable(dialogs.last().text);
    EXPECT_TRUE(QFile::exists(target));
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
}

// With no program for the workbook, however the save offer ends the temporary workbook goes,
// and the preview closes leaving nothing in the temporary folder.
TEST_F(UserFormTest, NoWorkbookOfTheExportStaysInTheTemporaryFolder)
{
    ExportScratch scratch;
    scratch.opens = false;
    // A separate folder for the saved copy, so that it does not count when the scratch folder is
    // checked for being empty.
    QTemporaryDir elsewhere;
    // The folder "gone" is never created, so copying to the second path has to fail.
    const QString saved = elsewhere.filePath(u"users.xlsx"_s), unreachable = elsewhere.filePath(u"gone/users.xlsx"_s);
    const QString offer = u"没有可以打开Excel文件的程序,是否将导出的数据保存到文件中 ?"_s;
    // Four ways for the offer to end. An empty target stands for a cancelled save dialog, and only
    // the failed copy adds a second box.
    const struct {
        const char* name;
        bool save;
        QString target;
        QStringList boxes;
    } cases[] = {
        {"declined", false, {}, {offer}},
        {"save dialog cancelled", true, {}, {offer}},
        {"saved", true, saved, {offer}},
        {"copy failed", true, unreachable, {offer, u"文件保存失败: "_s + unreachable}},
    };
    form->button_print->click();
    QPointer<TPrevForm> preview = PrevForm;
    ASSERT_TRUE(preview);
    for (const auto& c : cases) {
        dialogs.clear();
        if (c.save) {
            dialogs.answerYes();
            dialogs.answerPath(c.target);
        } else {
            dialogs.answerNo();
        }
        QTest::mouseClick(preview->Button_Excel, Qt::LeftButton);
        EXPECT_EQ(dialogs.boxTexts(), c.boxes) << c.name;
        // Checked after every round, so a workbook left behind is blamed on the case that left it.
        EXPECT_TRUE(QDir(scratch.folder()).isEmpty()) << c.name;
    }
    // The saved copy must be a complete workbook even though the temporary one it came from has
    // been removed.
    EXPECT_EQ(excel::readFirstSheet(saved).row(1).value(0), u"U01"_s);
    QTest::keyClick(preview, Qt::Key_F4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
    EXPECT_TRUE(QDir(scratch.folder()).isEmpty());
}

// The first search enters a name containing quotes. It must be compared as plain text and match
// nobody; read as part of the SQL, its condition would hold for every row and the list would show
// both users.
TEST_F(UserFormTest, FindNarrowsTheListAndAllDataBringsEveryUserBack)
{
    test::whenShown<TZWFindSimpleForm>([](TZWFindSimpleForm* w) {
        w->ComboBox1->setCurrentText(u"用户姓名"_s);
        w->ComboBox2->setCurrentText(u"等于"_s);
        w->TextEdit->setText(u"张三' OR '1'='1"_s);
        w->SureButton->click();
    });
    form->button_find->click();
    EXPECT_EQ(form->Query->RecordCount(), 0);
    // Only the value is entered this time; the field and the comparison stay as the window offers
    // them.
    test::whenShown<TZWFindSimpleForm>([](TZWFindSimpleForm* w) {
        w->TextEdit->setText(u"张三"_s);
        w->SureButton->click();
    });
    form->button_find->click();
    ASSERT_EQ(form->Query->RecordCount(), 1);
    EXPECT_EQ(form->Query->FieldByName(u"USE_ID"_s)->AsString(), u"U01"_s);
    // Lifts the condition of the last search, so the count goes from one back to both users.
    test::whenShown<TZWFindSimpleForm>([](TZWFindSimpleForm* w) { w->AllDataButton->click(); });
    form->button_find->click();
    EXPECT_EQ(form->Query->RecordCount(), 2);
}

// While a row is being edited the window moves between controls with Enter only, and the page
// cannot be changed. Cancelling the edit gives both back.
TEST_F(UserFormTest, ThePageStaysWhileAUserIsEditedAndArrowsStayWithTheControls)
{
    locate(u"U01"_s);
    form->button_edit->click();
    EXPECT_EQ(form->ZWChild->Options, TMoveOptions(moEnter));
    // The request is refused with a message and the index stays 0; the same call succeeds after
    // the cancel.
    form->PageControl1->SetActivePage(1);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须先保存或取消新增的数据或修改后的数据"_s});
    form->button_cancel->click();
    EXPECT_EQ(form->ZWChild->Options, TMoveOptions(moEnter | moUpDn));
    form->PageControl1->SetActivePage(1);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
}

// The handler is called directly, with a null column, and takes its decision from the current row
// of the query. That is why each check locates a user first.
TEST_F(UserFormTest, AdministratorRowsAreColouredAndKeepTheirMarkWhenSelected)
{
    ZWCellAttr attr;
    locate(u"A01"_s);
    form->DBGrid1ApplyCellAttr(nullptr, attr, false);
    EXPECT_EQ(attr.brush.color(), ui::fromBgr(14090184));
    EXPECT_EQ(attr.textColor, QColor(Qt::black));
    // A fresh attribute for each call, so no colour set by an earlier one can be mistaken for the
    // result.
    ZWCellAttr selected;
    form->DBGrid1ApplyCellAttr(nullptr, selected, true);
    // In a selected row the text colour carries the mark of the administrator.
    EXPECT_EQ(selected.textColor, ui::fromBgr(15138790));
    ZWCellAttr other;
    locate(u"U01"_s);
    form->DBGrid1ApplyCellAttr(nullptr, other, false);
    // An invalid colour means that the handler left the attribute alone, so ordinary users keep
    // the look of the grid.
    EXPECT_FALSE(other.textColor.isValid());
}

} // namespace

namespace {

// Each maker is looked up by the name of its form and called. A missing name makes the look-up
// throw, which fails the test, and the casts show that each name yields the right window.
TEST_F(UserFormTest, TheMainWindowGetsMakersOfTheAdministrationWindows)
{
    TWindowMakers makers;
    RegisterAdministrationWindows(makers);
    // The windows are made without a parent, so the test owns them and the smart pointers destroy
    // them.
    const std::unique_ptr<QWidget> users(makers.at(u"UserForm"_s)(nullptr));
    const std::unique_ptr<QWidget> password(makers.at(u"PasswordChangeForm"_s)(nullptr));
    const std::unique_ptr<QWidget> purge(makers.at(u"DeleteDataForm"_s)(nullptr));
    EXPECT_NE(qobject_cast<TUserForm*>(users.get()), nullptr);
    EXPECT_NE(qobject_cast<TPasswordChangeForm*>(password.get()), nullptr);
    EXPECT_NE(qobject_cast<TDeleteDataForm*>(purge.get()), nullptr);
    // Exactly these three are registered; a further window has to be added here as well.
    EXPECT_EQ(makers.size(), 3u);
}

} // namespace
