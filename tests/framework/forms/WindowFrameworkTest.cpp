// A sample list window built on the base forms, driven with keys and clicks: rights from the
// rights table, function keys, focus moves, close refusals, navigation messages, the notices to
// the main window and the window's placing.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWDFormUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "framework/forms/ZWPageControlUnit.h"
#include "platform/ui/Tag.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// The main window's side: records the notices it receives.
class NoticeReceiver : public QWidget {
public:
    // Registers itself as the main window, which is where forms send their notices and what they
    // are placed against.
    NoticeReceiver()
    {
        resize(800, 600);
        ui::setMainWindow(this);
    }
    // Clears the registration so that nothing later reaches a destroyed widget.
    ~NoticeReceiver() override { ui::setMainWindow(nullptr); }
    QStringList received;
    int count(const QString& name) const { return int(received.count(name)); }

protected:
    void customEvent(QEvent* event) override
    {
        // Each notice is an event type registered under a name. Registering the same name again
        // has to give the same number, so the comparison finds the notice without a stored table.
        for (const QString& name : {ShowFormMessage, HideFormMessage, CloseFormMessage})
            if (event->type() == ui::registerWindowMessage(name))
                received << name;
    }
};

// List window with edits, two kinds of memo and a grid, arranged to try the key handling. The base
// form supplies Query, DS and Panel1; the controls are created before FormCreate so that it can
// set them up, and the query is opened when the form is shown.
class TSampleListForm : public TZWDForm {
public:
    TSampleListForm(QWidget* owner, bool withKey) : TZWDForm(owner)
    {
        // Without the names there is no rights key, which must leave the form without rights.
        if (withKey) {
            ProgramGroupName = "学生资料管理";
            ProgramName = "学生资料录入编辑";
        }
        Query->SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS ORDER BY ID"};
        // The order of creation is also the focus order the Enter test relies on: Edit1, Edit2,
        // Memo, PlainMemo, Grid, Edit3.
        Edit1 = new TZWEdit(Panel1);
        Edit2 = new TZWEdit(Panel1);
        Memo = new TZWDBMemo(Panel1);
        PlainMemo = new QPlainTextEdit(Panel1);
        Grid = new TZWNDBGrid(Panel1);
        Edit3 = new TZWEdit(Panel1);
        // y grows before each use, so the controls start at 40, 80, 120 and so on. The grid gets
        // its own place afterwards.
        int y = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Memo, PlainMemo, Grid, Edit3})
            w->setGeometry(8, y += 40, 200, 30);
        Grid->setGeometry(220, 40, 520, 380);
        Grid->SetDataSource(DS);
        FormCreate();
    }
    void FormShow() override
    {
        ++shows;
        TZWDForm::FormShow();
        Query->OpenQuery();
    }
    TZWEdit *Edit1, *Edit2, *Edit3;
    TZWDBMemo* Memo;
    QPlainTextEdit* PlainMemo;
    TZWNDBGrid* Grid;
    int shows = 0;
};

// A key pressed where the focus is, as the user presses it.
void press(Qt::Key key)
{
    // Stops before a key is sent to a null widget. The assertion leaves this function alone; the
    // calling test goes on.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
}

class WindowFrameworkTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        database().exec("CREATE TABLE SAMPLE_ROWS (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))");
        database().exec("INSERT INTO SAMPLE_ROWS VALUES (1, '一'), (2, '二'), (3, '三')");
        CurrentUserId = "U01";
    }
    // Restores the global user so that the setting does not leak into other tests.
    void TearDown() override { CurrentUserId = "G001"; }
    void grant(const QString& user, const char* add, const char* print, const char* verify)
    {
        // Edit and delete are always written as refused, so a change button that is enabled can
        // owe it to the add right alone.
        database().exec(QString("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                                "DElETE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('%1', 1, 1, '%2', '否', '否', '%3', '%4')")
                            .arg(user, add, print, verify));
    }
    // A sample window, shown through its TZWChild with the focus in it.
    TSampleListForm* open(bool withKey = true)
    {
        // Owned by main, but normally freed earlier, by closing it or by an explicit delete in the
        // test.
        auto* form = new TSampleListForm(&main, withKey);
        form->ZWChild->ShowChild(90);
        form->activateWindow();
        // Lets the activation arrive, so the focus is inside the form before keys are pressed.
        QApplication::processEvents();
        return form;
    }

    ScriptedDialogs dialogs;
    NoticeReceiver main;
};

TEST_F(WindowFrameworkTest, RightsFromTheRightsTableDriveTheButtons)
{
    const struct {
        const char* user;
        const char* add;
        const char* print;
        const char* verify;
        bool withKey;
        // changes is the expected state of add, edit and delete together, since they follow the
        // add right here.
        bool changes, printing;
    } cases[] = {
        {"U01", "是", "否", "是", true, true, false},
        {"U02", "否", "是", "否", true, false, true},
        {"U03", nullptr, nullptr, nullptr, true, false, false}, // no rights row
        {"U04", "是", "是", "是", false, false, false},          // no rights key: nothing granted
    };
    for (const auto& c : cases) {
        // A null add value means that the user gets no rights row.
        if (c.add)
            grant(c.user, c.add, c.print, c.verify);
        // Set before the form is made, because its rights are those of the current user.
        CurrentUserId = c.user;
        QPointer<TSampleListForm> form = open(c.withKey);
        // Found needs both a row and a key: U03 has no row, and U04 has one but opens the form
        // without a key.
        EXPECT_EQ(form->Rights.Found, c.add && c.withKey) << c.user;
        for (QToolButton* b : {form->button_add, form->button_edit, form->button_delete})
            EXPECT_EQ(b->isEnabled(), c.changes) << c.user << " " << b->objectName().toStdString();
        EXPECT_EQ(form->button_print->isEnabled(), c.printing) << c.user;
        // F6 acts only on an enabled button.
        press(Qt::Key_F6);
        EXPECT_EQ(form->Query->State() == db::DataSetState::Edit, c.changes) << c.user;
        // Ends the edit where F6 began one, so the close is accepted. Where it did not, F9 must
        // pass without a message.
        press(Qt::Key_F9);
        EXPECT_TRUE(form->close()) << dialogs.texts().join(",").toStdString();
        // Closing frees the form through a posted deletion; it is run now so that the next case
        // starts without the old form.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(WindowFrameworkTest, CloseIsRefusedWhileEditingAndTheNoticesGoOnce)
{
    grant("U01", "是", "是", "是");
    QPointer<TSampleListForm> form = open();
    // Owned by the form, so it counts among the form's data sets; Tag 1 is what exempts it from
    // the check on closing.
    auto* other = new TZWQuery(form);
    other->SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS"};
    other->SetTag(1);
    other->SetCachedUpdates(true);
    other->OpenQuery();
    other->EditRow();
    press(Qt::Key_F5);
    EXPECT_EQ(form->Query->State(), db::DataSetState::Insert);
    // Both attempts are refused with a message each, and neither may send the close notice, as the
    // final list shows.
    EXPECT_FALSE(form->close());
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogs.texts(), QStringList(2, "必须先保存或取消新增的数据或修改后的数据"));
    press(Qt::Key_F9);
    // A data set with Tag 1 being edited does not hold the window; minimising and restoring tell.
    form->setWindowState(Qt::WindowMinimized);
    form->setWindowState(Qt::WindowNoState);
    press(Qt::Key_F12);
    // Delivers the notices and the posted deletion together, so both the null pointer and the
    // received list can be checked.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(form.isNull());
    // Shown, minimised, restored and closed give four notices in that order.
    EXPECT_EQ(main.received.join(","), (QStringList{ShowFormMessage, HideFormMessage, ShowFormMessage, CloseFormMessage}).join(","));
}

TEST_F(WindowFrameworkTest, EnterAndArrowsMoveTheFocus)
{
    grant("U01", "是", "是", "是");
    TSampleListForm* form = open();
    bool hold = false;
    // Captured by reference so that the test can change the answer later. When the handler reports
    // the key as handled, the focus stays.
    form->Edit3->OnSelect = [&hold](bool& handled) { handled = hold; };
    // Enter leaves an edit, the plain memo and the grid but stays in the data-bound memo. The
    // arrows leave the edits and stay in the memos and the grid, where they move within the
    // content.
    const struct {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    } cases[] = {
        {form->Edit1, Qt::Key_Return, form->Edit2}, {form->Edit2, Qt::Key_Down, form->Memo},
        {form->Memo, Qt::Key_Return, form->Memo},   {form->Memo, Qt::Key_Down, form->Memo},
        {form->PlainMemo, Qt::Key_Return, form->Grid}, {form->PlainMemo, Qt::Key_Up, form->PlainMemo},
        {form->Grid, Qt::Key_Down, form->Grid},     {form->Grid, Qt::Key_Return, form->Edit3},
        {form->Edit2, Qt::Key_Up, form->Edit1},
    };
    for (const auto& c : cases) {
        // The focus is set anew for each case, so one wrong move does not spoil the next.
        c.from->setFocus();
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->metaObject()->className() << " " << c.key;
    }
    // The Enter that moved on from the plain memo must not also have put a line break into it.
    EXPECT_TRUE(form->PlainMemo->toPlainText().isEmpty());
    hold = true;
    form->Edit3->setFocus();
    QTest::keyClick(form->Edit3, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit3);
    // Switching EnterMove off stops Enter from moving the focus in the whole form.
    form->ZWChild->EnterMove = false;
    form->Edit1->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    // Frees the form while hold still exists, since the OnSelect handler refers to it.
    delete form;
}

TEST_F(WindowFrameworkTest, NavigationMessages)
{
    grant("U01", "是", "是", "是");
    TSampleListForm* form = open();
    form->grab().save("/tmp/sample_list.png");
    // Standing on the last row, next has nowhere to go; first then prior does the same at the
    // other end.
    form->Query->Last();
    form->Button_NextClick();
    form->Query->First();
    form->Button_PriorClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"已到最后一个纪录", "已到第一个纪录"}));
    dialogs.clear();
    form->Query->CloseQuery();
    // The IDs end at 3, so the query is open but empty. First and next then share the message
    // about missing records.
    form->Query->SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS WHERE ID > 9"};
    form->Query->OpenQuery();
    form->button_FirstClick();
    form->Button_NextClick();
    EXPECT_EQ(dialogs.texts(), QStringList(2, "没有数据记录"));
    form->Query->CloseQuery();
    // A closed query aborts the click without a word.
    TZWBaseForm::Guarded([form] { form->button_addClick(); });
    // Still the two messages from the empty query: the click on the closed query added none.
    EXPECT_EQ(dialogs.calls().size(), 2u);
    delete form;
}

TEST_F(WindowFrameworkTest, PlacingShowingOnceAndOneChildPerForm)
{
    // The place counts from the main window's frame; a window made without an owner is handed
    // to the main window, and either way it stays above the main window and above nothing else.
    const struct {
        // A form 100 high gets the requested top of 90, while one of 700 in a main window of 600
        // starts 45 above its edge. Tag 10 ignores both and places the form at -4, -4.
        int mainHeight, height, tag;
        bool withOwner;
        int top, left;
    } cases[] = {{600, 700, 0, true, -45, 249}, {800, 100, 0, true, 90, 249}, {600, 100, 10, true, -4, -4},
                 {600, 700, 0, false, -45, 249}};
    main.move(30, 20);
    main.show();
    for (const auto& c : cases) {
        // resize sets the size without the frame, so the frame's share is subtracted: with a frame
        // adding 20, a wanted 600 asks for 580.
        main.resize(800, c.mainHeight - (main.frameGeometry().height() - main.height()));
        ASSERT_EQ(main.frameGeometry().height(), c.mainHeight);
        TZWBaseForm form(c.withOwner ? &main : nullptr);
        form.FormCreate();
        form.resize(300, c.height);
        // The tag has to be set before ShowChild, which chooses the placing by it.
        ui::setTag(&form, c.tag);
        int shows = 0;
        form.ZWChild->OnShow = [&shows] { ++shows; };
        EXPECT_NE(form.ZWChild->ShowChild(90), 0u);
        // Measured from the main window's frame, so its own position on the screen drops out.
        EXPECT_EQ(form.pos() - main.frameGeometry().topLeft(), QPoint(c.left, c.top));
        EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(form.parentWidget(), &main);
        EXPECT_EQ(form.windowType(), Qt::Dialog);
        ASSERT_NE(form.windowHandle(), nullptr);
        // The transient parent keeps the form above the main window without raising it over other
        // programs' windows.
        EXPECT_EQ(form.windowHandle()->transientParent(), main.windowHandle());
        // Hidden and shown again, the same form must not run OnShow a second time.
        form.hide();
        form.ZWChild->ShowChild(90);
        EXPECT_EQ(shows, 1);
    }
    TZWBaseForm form(&main);
    try {
        // The form already made its own TZWChild, so the constructor throws; C++ then releases the
        // memory of the unfinished object.
        new TZWChild(&form);
        ADD_FAILURE() << "a second TZWChild was made";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.message(), "TZWChild控件只能有一个");
    }
}

TEST_F(WindowFrameworkTest, RightsAreReadAndWrittenOneColumnAtATime)
{
    TZWBaseForm form(&main);
    QString value;
    // No row exists yet for this user, and reading then gives a refusal, not an empty value.
    form.ZWChild->ReadRight("U09", 1, value, 4, 2);
    EXPECT_EQ(value, "否");
    EXPECT_TRUE(form.ZWChild->WriteRight("U09", 1, "是", 4, 2));
    // The second write has to update the row made by the first: the query below finds one row,
    // with the add right still NULL, shown as a dash.
    EXPECT_TRUE(form.ZWChild->WriteRight("U09", 1, "是", 2, 2));
    form.ZWChild->ReadRight("U09", 1, value, 4, 2);
    EXPECT_EQ(value, "是");
    EXPECT_EQ(test::rowTexts(database(), "SELECT PRINT_RIGHT, DElETE_RIGHT, ADD_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U09'", "-"),
              QStringList{"是|是|-"});
    // Seven is not the number of a rights column, so the write reports false.
    EXPECT_FALSE(form.ZWChild->WriteRight("U09", 1, "是", 7, 2));
    // The quote in the name must not break the SQL text, neither on writing nor on reading back.
    EXPECT_TRUE(form.ZWChild->WriteRight("O'Hara", 1, "是", 0, 2));
    form.ZWChild->ReadRight("O'Hara", 1, value, 0, 2);
    EXPECT_EQ(value, "是");
}

TEST_F(WindowFrameworkTest, ControlsGetTheirColoursDialectAndDatabase)
{
    TZWBaseForm form(&main);
    auto* plain = new TZWEdit(&form);
    auto* label = new TZWEdit(&form);
    // Tags choose the colours: 3 gives the label colour, 100 the edit and focus colours, and no
    // tag the browse colour. They are set before FormCreate, which applies them.
    ui::setTag(label, 3);
    auto* own = new TZWEdit(&form);
    ui::setTag(own, 100);
    auto* query = new TZWQuery(&form);
    // FormCreate must replace this name with the application's database.
    query->SetDatabaseName("OTHER");
    auto* find = new TFindFormDialog(&form);
    form.FormCreate();
    EXPECT_EQ(plain->NormalColor, BrowseColor);
    EXPECT_EQ(plain->ColorOnFocus, BrowseColor);
    EXPECT_EQ(label->NormalColor, LabelColor);
    EXPECT_EQ(own->NormalColor, EditColor);
    EXPECT_EQ(own->ColorOnFocus, FocusColor);
    EXPECT_EQ(plain->font().family(), "宋体");
    EXPECT_EQ(query->DatabaseName(), "ZWSchoolDataBase");
    EXPECT_EQ(query->ColorOnFocus, BrowseColor);
    EXPECT_EQ(find->SqlType, urStandard);
}

TEST_F(WindowFrameworkTest, LinkedMenusStayLockedUntilTheLastWindowGoes)
{
    QToolBar bar;
    QMenuBar menu;
    QAction* command = bar.addAction("学生");
    QAction* item = menu.addMenu("系统")->addAction("学生资料");
    ui::setTag(command, 100);
    ui::setTag(item, 100);
    // The counts are global, so they are cleared to keep earlier windows from holding the menus
    // locked.
    MainMenuEnableCount = {};
    std::vector<QPointer<TSampleListForm>> forms;
    for (int i = 0; i < 2; ++i) {
        auto* form = new TSampleListForm(&main, true);
        // The links are in place before ShowChild, so that showing the form can lock the commands.
        form->LinkedToolBar = &bar;
        form->LinkedMenu = &menu;
        form->ZWChild->ShowChild(90);
        forms.emplace_back(form);
    }
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(item->isEnabled());
    for (int i = 0; i < 2; ++i) {
        forms[i]->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(forms[i].isNull());
        // After the first close one window still holds the lock; the second close releases it.
        EXPECT_EQ(command->isEnabled(), i == 1);
        EXPECT_EQ(item->isEnabled(), i == 1);
    }
}

TEST_F(WindowFrameworkTest, FooterValuesAndRestoreTop)
{
    TFieldsDataArray fields;
    for (const char* name : {"ID", "NAME"}) {
        TFieldsData data;
        data.FieldName = name;
        data.Caption = name;
        data.DataType = QLatin1String(name) == "ID" ? "N" : "C";
        // Just the ID column asks for a sum, which leaves NAME as the case without a footer value.
        data.FooterKind = QLatin1String(name) == "ID" ? "@Sum" : "";
        data.Visible = true;
        fields.push_back(data);
    }
    grant("U01", "是", "是", "是");
    TSampleListForm* form = open();
    form->Grid->SetFieldsData(fields);
    form->Query->SetFieldsData(fields);
    form->Query->DBNGride = form->Grid;
    form->Grid->SumListActive = true;
    form->Grid->SetFooterRowCount(1);
    form->Query->CloseQuery();
    // Reopening loads the rows again with the grid linked and its footer set up, so the sum covers
    // them: 1 + 2 + 3 = 6.
    form->Query->OpenQuery();
    EXPECT_EQ(GetGridFooterValue(*form->Grid, "ID"), "6");
    EXPECT_EQ(GetGridFooterValue(*form->Grid, "NAME"), "");
    // An unknown column gives an empty text, not an error.
    EXPECT_EQ(GetGridFooterValue(*form->Grid, "NOT_THERE"), "");

    // Takes effect on restoring: after minimising, the window comes back with its top at 160.
    form->ZWChild->RestoreTop = 160;
    form->setWindowState(Qt::WindowMinimized);
    form->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form->y(), 160);
    delete form;
}

TEST_F(WindowFrameworkTest, PageControlGuard)
{
    TZWPageControl pages;
    for (const char* title : {"主档", "明细", "附件"})
        pages.addTab(new QWidget, title);
    TZWQuery master(&main);
    master.SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS WHERE ID > 9"};
    // The query is open but empty, which is the case the guard refuses.
    master.OpenQuery();
    pages.QyMaster = &master;
    pages.HookChanging();
    pages.SetActivePage(1);
    // The refused change leaves the first page active and says why.
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"没有主档数据记录，不能改变页面"});
    pages.setCurrentIndex(2);
    // Going to the first page has to work even though the master still has no record.
    pages.SetActivePage(0);
    EXPECT_EQ(pages.currentIndex(), 0);

    TZWQuery detail(&main);
    detail.SQL() = QStringList{"SELECT * FROM SAMPLE_ROWS"};
    detail.SetCachedUpdates(true);
    detail.OpenQuery();
    TZWDataSource source(&main);
    source.SetDataSet(&detail);
    // detail is both the master and the data set of slot 2. It has records, so the refusal below
    // can only come from the edit in progress.
    pages.DataSources[2] = &source;
    pages.QyMaster = &detail;
    detail.EditRow();
    dialogs.clear();
    pages.SetActivePage(1);
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    // Ending the edit removes the last obstacle, and the same call now changes the page.
    detail.CancelRow();
    pages.SetActivePage(1);
    EXPECT_EQ(pages.currentIndex(), 1);
}

} // namespace
