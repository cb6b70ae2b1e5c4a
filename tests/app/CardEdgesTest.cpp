// The record cards, the note windows and the attachment lists and editors at their edges, each
// opened as its opener opens it: Enter, Esc, the close box and F1 to F12 sent to the real
// window, each doing what the window's own buttons give it or nothing, told by rows written,
// windows opened, messages shown and the state the window's rows are left in. Enter and the
// close box never write: a card with typed changes refuses its frame and keeps them unsaved.
#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "archives/QueryArchiveDetailFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/EditArchivesLendFormUnit.h"
#include "archives/SelectArchivesLendFormUnit.h"
#include "scores/ScoreWindowsUnit.h"
#include "scores/EditStudentsSubjectFormUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "records/attachments/AttachmentListForm.h"
#include "students/ClassNoteFormUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "framework/forms/ZWBasePopFormUnit.h"
#include "records/cards/RecordCardForm.h"
#include "students/StudentsFormUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/WhenShown.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;
using test::Edge;

namespace {

// The rows the window's buttons act on.
TZWQuery* rowsOf(QWidget& window)
{
    if (auto* card = qobject_cast<TZWBasePopEditShowForm*>(&window))
        return card->EditDataSet;
    if (auto* note = qobject_cast<TZWBasePopForm*>(&window))
        return note->Query;
    if (auto* list = qobject_cast<TZWAppPopForm*>(&window))
        return list->Query;
    if (auto* values = qobject_cast<TSelectEditForm*>(&window))
        return values->Query;
    return nullptr;
}

QString stateOf(QWidget& window)
{
    const TZWQuery* rows = rowsOf(window);
    if (!rows)
        return {};
    switch (rows->State()) {
    case db::DataSetState::Insert: return u"adding"_s;
    case db::DataSetState::Edit: return u"editing"_s;
    default: return u"browsing"_s;
    }
}

// Types into the card's control of the column (on a card without slots, the control of that
// name), as a user does.
void typeInto(QWidget& window, const QString& column, const QString& text)
{
    auto* card = qobject_cast<records::RecordCardForm*>(&window);
    QWidget* control = card ? card->PlacedControl(column) : window.findChild<QWidget*>(column);
    ASSERT_TRUE(control) << column.toStdString();
    control->setFocus();
    test::typeText(control, text);
}

// A list window with its tree on its first child node and its find and sort answered.
template <typename Window>
std::unique_ptr<QWidget> treeList(const QString& sort)
{
    auto form = std::make_unique<Window>();
    form->List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
    form->List().AskSort = [sort](const QStringList&, const QStringList&) { return sort; };
    form->show();
    QTreeWidgetItem* root = form->ZWTreeView->topLevelItem(0);
    root->setExpanded(true);
    form->ZWTreeView->setCurrentItem(root->child(0));
    return form;
}

// A key of the user's to the window, through its focus control.
void press(QWidget& window, Qt::Key key)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, key);
}

// A double click on the first row of the window's grid (a list window's DBGrid1, a pop-up's DBGrid).
void doubleClickRow(QWidget& window)
{
    auto* grid = window.findChild<TZWNDBGrid*>(u"DBGrid1"_s);
    if (!grid)
        grid = window.findChild<TZWNDBGrid*>(u"DBGrid"_s);
    ASSERT_TRUE(grid);
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
}

// A click of the user's on the window's button of that name.
void click(QWidget& window, const char* button)
{
    auto* pushed = window.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(pushed) << button;
    QTest::mouseClick(pushed, Qt::LeftButton);
}

std::function<void(QWidget&)> clicking(const char* button)
{
    return [button](QWidget& window) { click(window, button); };
}

std::function<void(QWidget&)> pressing(Qt::Key key)
{
    return [key](QWidget& window) { press(window, key); };
}

// The window comes up from a list that its opener shows modally: the list is opened, acted on
// and then closed, as a user goes.
template <typename List>
std::function<void(QWidget&)> through(std::function<void(QWidget&)> openList, std::function<void(QWidget&)> act)
{
    return [openList, act](QWidget& opener) {
        test::onceShown<List>([act](List* list) {
            act(*list);
            list->hide();
        });
        openList(opener);
    };
}

// The window comes up from a list that the opener's button shows modally, and the list stays
// open behind it.
template <typename List>
std::function<void(QWidget&)> over(const char* button, std::function<void(QWidget&)> act)
{
    return [button, act](QWidget& opener) {
        test::onceShown<List>([act](List* list) { act(*list); });
        click(opener, button);
    };
}

using Outcomes = std::vector<std::pair<Edge, QString>>;

const QString Refused = u"said 必须先按“保存”或“取消”按钮后才能关闭窗口"_s;

// A card on a stored row: add, edit, delete (asked first) and close.
Outcomes Looking()
{
    return {{Edge::F5, u"now adding"_s}, {Edge::F6, u"now editing"_s}, {Edge::F7, u"said 请确认是否删除 ?"_s},
            {Edge::F12, u"closed"_s}};
}

// The same refusal where the window's own query is edited (note windows, lists).
const QString ListRefused = u"said 必须先保存或取消新增的数据或修改后的数据"_s;

// A card editing a row: save and cancel; the frame and the close button are refused.
Outcomes Editing(const QString& closeButton = Refused, const QString& frame = Refused)
{
    Outcomes outcomes = {{Edge::CloseBox, frame}, {Edge::F8, u"wrote; now browsing"_s}, {Edge::F9, u"now browsing"_s}};
    if (!closeButton.isEmpty())
        outcomes.emplace_back(Edge::F12, closeButton);
    return outcomes;
}

Outcomes With(Outcomes outcomes, Edge edge, const QString& outcome)
{
    std::erase_if(outcomes, [edge](const auto& listed) { return listed.first == edge; });
    outcomes.emplace_back(edge, outcome);
    return outcomes;
}

class CardEdgesTest : public test::EdgeFixture {
protected:
    void SetUp() override
    {
        test::EdgeFixture::SetUp();
        // The score list, the lendings, the employee window and the detail query.
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('U1', 1, 4, '是', '是', '是', '是', '是', '是', '是'), ('U1', 2, 3, '是', '是', '是', '是', '是', '是', '是'), "
             "('U1', 3, 2, '是', '是', '是', '是', '是', '是', '是'), ('U1', 2, 4, '是', '是', '是', '是', '是', '是', '是')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('R1', '001', '2024000001', '课程表')"_s);
        exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('001', '教务处', 'G001', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
             "EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID) VALUES ('001', 'E1', '0001', '周老师', '在职教师', '0001')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, DETAIL_ARCHIVE_ID, "
             "DETAIL_ARCHIVE_NAME) VALUES ('R1', 'D1', '0001', '第一册')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, LEND_NAME, LEND_DATE) VALUES "
             "('L1', 'R1', '周老师', '2026-12-01')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
             "VALUES ('K1', 'S1', '2026-1')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, STUDENTS_EMPLOYEE_NAME) "
             "VALUES ('SE1', '001001001', '周老师')"_s);
        exec(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME, "
             "FILE_ORDER) VALUES ('A261227000001', 'R1', '目录.doc', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, "
             "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('B261227000001', 'E1', '照片.jpg', 1)"_s);
        storeFile(u"A261227000001"_s);
        storeFile(u"B261227000001"_s);
        // The students window reaches the scores through the score windows.
        (void)ScoreWindowMakers();
        // The detail query's rights key, as the main window names it.
        ArchiveDetailQueryTitle = u"档案明细资料查询"_s;
    }
    void TearDown() override
    {
        ArchiveDetailQueryTitle.clear();
        test::EdgeFixture::TearDown();
    }
    void sweepModal(test::ModalEdgeRow row)
    {
        row.state = stateOf;
        test::SweepModalEdges(row, database(), dialogs);
    }
};

// A card opened on a stored row to look at, to edit, or to add: the base card's keys (add F5,
// edit F6, delete F7, save F8, cancel F9, print F11, OK F3, close F12) where its buttons are
// shown; typed changes survive Enter and the frame, and are not written by either.
TEST_F(CardEdgesTest, RecordCardsOverTheirListWindows)
{
    const auto archives = [] { return treeList<TArchiveForm>(u"ARCHIVE_ID"_s); };
    // The staged row again for every opening: the card's "审核[F3]" moves it into the archive.
    const auto staging = [this] {
        exec(u"DELETE FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'T1'"_s);
        exec(u"INSERT INTO ZW_TARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "SELECT 'T1', '001', '2025000001', '待审一' WHERE NOT EXISTS "
             "(SELECT 1 FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'T1')"_s);
        return treeList<TIntoArchiveForm>(u"ARCHIVE_ID"_s);
    };
    const auto employees = [] { return treeList<TEmployeeForm>(u"EMPLOYEE_ID"_s); };
    // The students window on the first class, where a student can be added.
    const auto classStudents = [] {
        auto window = students();
        test::SelectCodeNode(*static_cast<TStudentsForm&>(*window).ZWTreeView, u"001001001"_s);
        return window;
    };
    const auto key = [](Qt::Key k) { return [k](QWidget& opener) { press(opener, k); }; };
    // Opened by the student window's edit key, the student card shows the row; its own edit
    // key starts the edit.
    const auto editStudent = [](QWidget& card) {
        press(card, Qt::Key_F6);
        typeInto(card, u"STUDENTS_NAME"_s, u"改"_s);
    };
    const auto typing = [](const char* column) {
        return [column](QWidget& card) { typeInto(card, QString::fromLatin1(column), u"改"_s); };
    };
    const Outcomes looking = Looking(), editing = Editing();
    const QString refused = Refused;
    // With no class chosen in the window, the student card cannot add.
    const Outcomes studentLooking = With(looking, Edge::F5,
        u"said 先关闭此窗口,必须在大窗口里选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s);
    // The student card's close button is off while it edits.
    const Outcomes studentEditing = Editing({});
    const std::vector<test::ModalEdgeRow> rows = {
        {"archive card, looking", archives, doubleClickRow, "TEditArchivesForm", {}, looking},
        {"archive card, editing", archives, key(Qt::Key_F6), "TEditArchivesForm", typing("ARCHIVE_NAME"), editing},
        // Enter on the focused save button moves the focus on, as on any control.
        {"archive card, editing, on its save button", archives, key(Qt::Key_F6), "TEditArchivesForm",
         [](QWidget& card) {
             typeInto(card, u"ARCHIVE_NAME"_s, u"改"_s);
             static_cast<TZWBasePopEditShowForm&>(card).button_save->setFocus();
         },
         editing},
        {"archive card, adding", archives, key(Qt::Key_F5), "TEditArchivesForm", {},
         {{Edge::CloseBox, refused}, {Edge::F8, u"said 必须输入档案编号"_s}, {Edge::F9, u"now browsing"_s},
          {Edge::F12, refused}}},
        {"staging card, editing", staging, key(Qt::Key_F6), "TEditIntoArchivesForm", typing("ARCHIVE_NAME"), editing},
        {"student card, looking", [] { return students(); }, key(Qt::Key_F6), "TEditStudentsForm", {}, studentLooking},
        {"student card, editing", [] { return students(); }, key(Qt::Key_F6), "TEditStudentsForm", editStudent,
         studentEditing},
        {"student card, adding", classStudents, key(Qt::Key_F5), "TEditStudentsForm", typing("STUDENTS_NAME"),
         With(studentEditing, Edge::F8, u"said 必须输入学号"_s)},
        {"employee card, looking", employees, doubleClickRow, "TEditEmployeeForm", {}, looking},
        {"employee card, editing", employees, key(Qt::Key_F6), "TEditEmployeeForm", typing("EMPLOYEE_NAME"), editing},
        {"employee card, adding", employees, key(Qt::Key_F5), "TEditEmployeeForm", typing("EMPLOYEE_NAME"),
         With(editing, Edge::F8, u"said 必须输入教师编号"_s)},
        {"staging card, looking", staging, doubleClickRow, "TEditIntoArchivesForm", {},
         With(looking, Edge::F3, u"wrote"_s)},
    };
    for (const test::ModalEdgeRow& row : rows)
        sweepModal(row);
}

// The cards of the lists that a list window opens for its current row: an archive's details
// and lendings, a student's scores; and the teaching-teacher card above its list's grid.
TEST_F(CardEdgesTest, RecordCardsOverTheListsOfOneRow)
{
    const auto archives = [] { return treeList<TArchiveForm>(u"ARCHIVE_ID"_s); };
    const auto details = [](std::function<void(QWidget&)> act) {
        return through<TSelectArchivesDetailForm>(clicking("SpeedButton1"), act);
    };
    const auto lendings = [](std::function<void(QWidget&)> act) {
        return through<TSelectArchivesLendForm>(clicking("SpeedButton2"), act);
    };
    const auto scores = [](std::function<void(QWidget&)> act) {
        return through<TSelectStudentsSubjectForm>(clicking("SpeedButton9"), act);
    };
    const auto typing = [](const char* column) {
        return [column](QWidget& card) { typeInto(card, QString::fromLatin1(column), u"改"_s); };
    };
    const auto queriedDetails = [] {
        auto form = std::make_unique<TQueryArchiveDetailForm>();
        form->List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
        form->List().AskSort = [](const QStringList&, const QStringList&) { return u"DETAIL_ARCHIVE_ID"_s; };
        form->show();
        return std::unique_ptr<QWidget>(std::move(form));
    };
    const std::vector<test::ModalEdgeRow> rows = {
        {"detail card, looking", archives, details(doubleClickRow), "TEditArchivesDetailForm",
         {}, Looking()},
        {"detail card, editing", archives, details(pressing(Qt::Key_F6)), "TEditArchivesDetailForm",
         typing("DETAIL_ARCHIVE_NAME"), Editing()},
        {"lending card, looking", archives, lendings(doubleClickRow), "TEditArchivesLendForm",
         {}, Looking()},
        {"detail card, adding", archives, details(pressing(Qt::Key_F5)), "TEditArchivesDetailForm",
         typing("DETAIL_ARCHIVE_NAME"), With(Editing(), Edge::F8, u"said 必须输入资料编号"_s)},
        {"lending card, editing", archives, lendings(pressing(Qt::Key_F6)), "TEditArchivesLendForm",
         typing("ZWDBEdit2"), Editing()},
        {"lending card, adding", archives, lendings(pressing(Qt::Key_F5)), "TEditArchivesLendForm", {},
         With(Editing(), Edge::F8, u"said 必须输入借阅编号"_s)},
        // Its hidden verify button keeps the card's OK on F3 while it browses.
        {"score card, looking", [] { return students(); }, scores(doubleClickRow),
         "TEditStudentsSubjectForm", {}, With(Looking(), Edge::F3, u"closed"_s)},
        {"score card, editing", [] { return students(); }, scores(pressing(Qt::Key_F6)), "TEditStudentsSubjectForm",
         {}, With(Editing(), Edge::Enter, u"opened TSelectEditForm"_s)},
        {"score card, adding", [] { return students(); }, scores(pressing(Qt::Key_F5)), "TEditStudentsSubjectForm",
         {}, With(With(Editing(), Edge::Enter, u"opened TSelectEditForm"_s), Edge::F8, u"said 学期字段必须输入"_s)},
        // The read-only archive card of the detail query: the archive's documents (F5) and pictures (F6).
        {"read-only archive card", queriedDetails, clicking("SpeedButton1"), "TShowArchivesForm", {},
         {{Edge::F5, u"opened TSelectArchivesMasterFileForm"_s}, {Edge::F6, u"opened TSelectArchiveMasterPictureForm"_s},
          {Edge::F12, u"closed"_s}}},
        {"teaching teachers and their card", [] { return students(); }, clicking("SpeedButton1"),
         "TSelectStudentsEmployeeForm", {}, Looking()},
        {"teaching-teacher card, editing", [] { return students(); }, clicking("SpeedButton1"),
         "TSelectStudentsEmployeeForm", pressing(Qt::Key_F6),
         Editing({}, ListRefused)},
        {"teaching-teacher card, adding", [] { return students(); }, clicking("SpeedButton1"),
         "TSelectStudentsEmployeeForm", pressing(Qt::Key_F5), Editing({}, ListRefused)},
    };
    for (const test::ModalEdgeRow& row : rows)
        sweepModal(row);
}

// The note windows over one memo of their owner row: nothing to add, an edit that makes the
// owner's note, save, cancel, delete (asked first) and close. Enter types a new line in the note.
TEST_F(CardEdgesTest, NoteWindows)
{
    const Outcomes none = {{Edge::F6, u"now adding"_s}, {Edge::F12, u"closed"_s}};
    const Outcomes editing = Editing(ListRefused, ListRefused);
    const auto employees = [] { return treeList<TEmployeeForm>(u"EMPLOYEE_ID"_s); };
    const auto students = [] { return EdgeFixture::students(); };
    const auto scoreNote = through<TSelectStudentsSubjectForm>(clicking("SpeedButton9"), clicking("Button_Note"));
    const auto typing = [](QWidget& note) {
        press(note, Qt::Key_F6);
        auto* memo = note.findChild<TZWDBMemo*>(u"ZWDBMemo1"_s);
        ASSERT_TRUE(memo);
        memo->setFocus();
        test::typeText(memo, u"记"_s);
    };
    const std::vector<test::ModalEdgeRow> rows = {
        {"class note", students, clicking("SpeedButton2"), "TClassNoteForm", {}, none},
        {"class note, editing", students, clicking("SpeedButton2"), "TClassNoteForm", typing, editing},
        {"student note", students, clicking("SpeedButton7"), "TSetStudentsNoteForm", {}, none},
        {"student note, editing", students, clicking("SpeedButton7"), "TSetStudentsNoteForm", typing, editing},
        {"student note, editing, on its save button", students, clicking("SpeedButton7"), "TSetStudentsNoteForm",
         [typing](QWidget& note) {
             typing(note);
             static_cast<TZWBasePopForm&>(note).button_save->setFocus();
         },
         editing},
        // The score comment's hidden OK keeps F3, whatever the state.
        {"score note", students, scoreNote, "TSetStudentsSubjectNoteForm", {},
         With(none, Edge::F3, u"said 必须选择一个记录"_s)},
        {"score note, editing", students, scoreNote, "TSetStudentsSubjectNoteForm", typing,
         With(editing, Edge::F3, ListRefused)},
        {"score note, with a comment",
         [this] {
             exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_NOTE_TABLE (SUBJECT_RECORD_ID, SUBJECT_NOTE) SELECT 'K1', '优秀' "
                  "WHERE NOT EXISTS (SELECT 1 FROM ZW_STUDENTS_SUBJECT_NOTE_TABLE WHERE SUBJECT_RECORD_ID = 'K1')"_s);
             return EdgeFixture::students();
         },
         scoreNote, "TSetStudentsSubjectNoteForm", {},
         {{Edge::F3, u"closed"_s}, {Edge::F6, u"now editing"_s}, {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F12, u"closed"_s}}},
        {"employee note", employees, clicking("SpeedButton5"), "TSetNoteForm", {}, none},
        {"employee note, editing", employees, clicking("SpeedButton5"), "TSetNoteForm", typing, editing},
        // The row the note was saved in holds the resume too.
        {"employee resume", employees, clicking("SpeedButton4"), "TSetResumeForm", {},
         {{Edge::F6, u"now editing"_s}, {Edge::F7, u"said 请确认是否删除 ?"_s}, {Edge::F12, u"closed"_s}}},
        {"employee resume, editing", employees, clicking("SpeedButton4"), "TSetResumeForm", typing, editing},
    };
    for (const test::ModalEdgeRow& row : rows)
        sweepModal(row);
}

// Every kind's document and picture list, opened by its owner's button, and its editor opened
// by the list to add, and to edit a stored document and picture. The list's view key (F10)
// views or exports; a double click does nothing.
TEST_F(CardEdgesTest, AttachmentListsAndEditors)
{
    using Open = std::function<std::unique_ptr<QWidget>()>;
    using Show = std::function<void(QWidget&)>;
    const Open archives = [] { return treeList<TArchiveForm>(u"ARCHIVE_ID"_s); };
    const Open employees = [] { return treeList<TEmployeeForm>(u"EMPLOYEE_ID"_s); };
    const Open students = [] { return EdgeFixture::students(); };
    const auto detail = [](const char* button) {
        return through<TSelectArchivesDetailForm>(clicking("SpeedButton1"), clicking(button));
    };
    const auto classNote = [](const char* button) {
        return through<TClassNoteForm>(clicking("SpeedButton2"), clicking(button));
    };
    const auto scores = [](const char* button) {
        return through<TSelectStudentsSubjectForm>(clicking("SpeedButton9"), clicking(button));
    };
    const auto teachers = [](const char* button) {
        return through<TSelectStudentsEmployeeForm>(clicking("SpeedButton1"), clicking(button));
    };
    struct Kind {
        const char* name;
        Open open;
        Show showList;
        const char* editor;
        const char* none; // what "编辑[F6]" says on an empty list; empty where a row is stored
        bool pictures;
    };
    const std::vector<Kind> kinds = {
        {"archive documents", archives, clicking("SpeedButton3"), "TEditArchivesFileForm", "", false},
        {"archive pictures", archives, clicking("SpeedButton4"), "TEditArchivePictureForm", "没有图片资料", true},
        {"detail documents", archives, detail("button_File"), "TEditArchivesFileForm", "没有档案资料", false},
        {"detail pictures", archives, detail("button_Picture"), "TEditArchivePictureForm", "没有图片资料", true},
        {"student documents", students, clicking("SpeedButton6"), "TAttachmentEditForm", "没有学生电子文档资料", false},
        {"student pictures", students, clicking("SpeedButton5"), "TAttachmentEditForm", "没有学生图片资料", true},
        {"class documents", students, classNote("SpeedButton6"), "TAttachmentEditForm", "没有班级电子文档资料", false},
        {"class pictures", students, classNote("SpeedButton5"), "TAttachmentEditForm", "没有班级图片资料", true},
        {"score documents", students, scores("button_File"), "TEditStudentsSubjectFileForm", "没有学生电子文档资料",
         false},
        {"score pictures", students, scores("button_Picture"), "TEditStudentsSubjectPictureForm", "没有学生图片资料",
         true},
        {"teaching-teacher documents", students, teachers("button_File"), "TAttachmentEditForm",
         "没有授课教师电子文档资料", false},
        {"teaching-teacher pictures", students, teachers("button_Picture"), "TAttachmentEditForm", "没有员工图片资料",
         true},
        {"employee documents", employees, clicking("SpeedButton2"), "TEditEmployeeFileForm", "没有员工电子文档资料",
         false},
        {"employee pictures", employees, clicking("SpeedButton3"), "TEditEmployeePictureForm", "", true},
    };
    const auto editor = [](const Show& showList, Show act) {
        return through<records::AttachmentListForm>(showList, std::move(act));
    };
    std::vector<std::string> names;
    names.reserve(kinds.size() * 3);
    std::vector<test::ModalEdgeRow> rows;
    for (const Kind& kind : kinds) {
        const QString editorClass = QString::fromLatin1(kind.editor);
        const bool stored = !*kind.none;
        Outcomes list = {{Edge::F5, u"opened "_s + editorClass + u"; now adding"_s}, {Edge::F12, u"closed"_s}};
        if (stored) {
            // The editor was ended while it edited: the list's row is left in its edit.
            list.emplace_back(Edge::F6, u"opened "_s + editorClass + u"; now editing"_s);
            list.emplace_back(Edge::F7, u"said 请确认是否删除 ?"_s);
            list.emplace_back(Edge::F10, u"opened TSelectItemQueryForm"_s);
        } else {
            list.emplace_back(Edge::F6, u"said "_s + QString::fromUtf8(kind.none));
            if (kind.pictures)
                list.emplace_back(Edge::F10, u"said 没有保存的图片"_s);
        }
        names.push_back(std::string(kind.name) + " list");
        rows.push_back({names.back().c_str(), kind.open, kind.showList, "records::AttachmentListForm", {}, list});
        names.push_back(std::string(kind.name) + " editor, adding");
        rows.push_back({names.back().c_str(), kind.open, editor(kind.showList, pressing(Qt::Key_F5)),
                        "TAttachmentEditForm", {},
                        With(Editing(), Edge::F8,
                             kind.pictures ? u"said 必须选择要保存的图片文件"_s : u"said 必须选择要保存的电子文档"_s)});
        if (stored) {
            names.push_back(std::string(kind.name) + " editor, editing");
            rows.push_back({names.back().c_str(), kind.open, editor(kind.showList, pressing(Qt::Key_F6)),
                            "TAttachmentEditForm", {}, Editing()});
        }
    }
    for (const test::ModalEdgeRow& row : rows)
        sweepModal(row);
}

// The pickers a card's edits open, on Enter while the card edits: the value list, which keeps
// its own table of values, and the calendar. Their choice goes into the card's row, never to
// the table of the card.
TEST_F(CardEdgesTest, PickersOfTheCards)
{
    const auto students = [] { return EdgeFixture::students(); };
    const auto archives = [] { return treeList<TArchiveForm>(u"ARCHIVE_ID"_s); };
    // The score card edits its term, the value list's column, first.
    const auto termList = through<TSelectStudentsSubjectForm>(
        clicking("SpeedButton9"),
        through<TEditStudentsSubjectForm>(pressing(Qt::Key_F6), pressing(Qt::Key_Return)));
    const auto returnDate = through<TSelectArchivesLendForm>(
        clicking("SpeedButton2"), through<TEditArchivesLendForm>(pressing(Qt::Key_F6), [](QWidget& card) {
            auto* edit = card.findChild<QWidget*>(u"ZWDBComboEdit3"_s);
            ASSERT_TRUE(edit);
            edit->setFocus();
            press(card, Qt::Key_Return);
        }));
    const QString valuesRefused = u"said 必须保存或取消新增、修改的数据"_s;
    const std::vector<test::ModalEdgeRow> rows = {
        {"value list of the score card", students, termList, "TSelectEditForm", {},
         {{Edge::Esc, u"closed"_s}, {Edge::F3, u"said 必须选择一个记录"_s}, {Edge::F5, u"now adding"_s},
          {Edge::F12, u"closed"_s}}},
        {"value list of the score card, adding", students, termList, "TSelectEditForm",
         [](QWidget& values) {
             press(values, Qt::Key_F5);
             auto* edit = static_cast<TSelectEditForm&>(values).ZWDBEdit1;
             edit->setFocus();
             test::typeText(edit, u"2027-1"_s);
         },
         {{Edge::Esc, valuesRefused}, {Edge::CloseBox, valuesRefused}, {Edge::F8, u"wrote; now browsing"_s},
          {Edge::F9, u"now browsing"_s}}},
        // The calendar's OK is its default button: Enter chooses the date for the card's field.
        {"calendar of the lending card", archives, returnDate, "TDateForm", {},
         {{Edge::Enter, u"accepted"_s}, {Edge::Esc, u"closed"_s}, {Edge::F3, u"accepted"_s}, {Edge::F4, u"closed"_s}}},
    };
    for (const test::ModalEdgeRow& row : rows)
        sweepModal(row);
}

// How the window system takes a window away and gives it back: the state change of a minimise
// and a restore (which sends the window its hide and show), or that hide and show alone.
enum class Minimise { StateChange, HideAndShow };

void sendSpontaneous(QWidget& window, QEvent&& event)
{
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&window, &event);
}

void minimise(QWidget& window, Minimise how)
{
    if (how == Minimise::StateChange)
        window.showMinimized();
    else
        sendSpontaneous(window, QHideEvent());
}

void restore(QWidget& window, Minimise how)
{
    if (how == Minimise::StateChange)
        window.showNormal();
    else
        sendSpontaneous(window, QShowEvent());
}

// What a control shows of a draft typed into it.
QString draftIn(const QWidget* control)
{
    if (auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    return {};
}

QStringList enabledButtons(const QWidget& window)
{
    QStringList names;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isEnabled())
            names << button->objectName();
    return names;
}

// A window that its keys left open fails the test and is hidden, which ends its modal loop.
void endIfOpen(QWidget& window, const std::string& name)
{
    if (!window.isVisible())
        return;
    ADD_FAILURE() << name << ": " << window.metaObject()->className() << " stayed open";
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->QDialog::done(QDialog::Rejected);
    window.hide();
}

// Each step runs in a later pass of the event loop then running, and only while its window
// lives: the step of a window whose modal loop has ended never runs.
void nextPass(QWidget* window, std::function<void()> step) { QTimer::singleShot(0, window, std::move(step)); }

// A modal window, a draft typed in or none, minimised together with every window of the program
// and restored, then ended through its own keys; a pop-up behind it ends through its own after it.
struct MinimiseRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget& opener)> show;
    const char* windowClass;
    std::vector<Qt::Key> starting; // the keys that start the edit the draft is typed in
    const char* draftControl;      // none for a window only looked at
    std::vector<Qt::Key> ending;
    QString stored;         // the draft's column, by a query of one value
    bool saved = false;     // whether the ending stores the draft
    QString behind = {};    // the pop-up that stays open behind the window
};

TEST_F(CardEdgesTest, MinimisedAndRestoredWindowsStandAsTheyWereAndEndThroughTheirKeys)
{
    const auto employees = [] { return treeList<TEmployeeForm>(u"EMPLOYEE_ID"_s); };
    const auto students = [] { return EdgeFixture::students(); };
    const auto overScores = [](std::function<void(QWidget&)> act) {
        return over<TSelectStudentsSubjectForm>("SpeedButton9", std::move(act));
    };
    const auto administrator = [] {
        IsAdministrator = true;
        return EdgeFixture::students();
    };
    const QString phone = u"SELECT STUDENTS_TEXT_FIELD4 FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = 'S1'"_s;
    const QString resume = u"SELECT EMPLOYEE_RESUME FROM ZW_EMPLOYEE_NOTE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'"_s;
    const std::vector<MinimiseRow> kinds = {
        {"student card, cancelled", students, doubleClickRow, "TEditStudentsForm", {Qt::Key_F6},
         "STUDENTS_TEXT_FIELD4", {Qt::Key_F9, Qt::Key_F12}, phone},
        {"student card, saved", students, doubleClickRow, "TEditStudentsForm", {Qt::Key_F6}, "STUDENTS_TEXT_FIELD4",
         {Qt::Key_F8, Qt::Key_F12}, phone, true},
        {"student documents", students, clicking("SpeedButton6"), "records::AttachmentListForm", {}, nullptr,
         {Qt::Key_F12}},
        {"student document editor, adding", students,
         over<records::AttachmentListForm>("SpeedButton6", pressing(Qt::Key_F5)),
         "TAttachmentEditForm", {}, "ZWDBEdit2", {Qt::Key_F9, Qt::Key_F12}, {}, false,
         u"records::AttachmentListForm"_s},
        {"score documents", students, overScores(clicking("button_File")), "records::AttachmentListForm", {},
         nullptr, {Qt::Key_F12}, {}, false, u"TSelectStudentsSubjectForm"_s},
        {"score layout designer", administrator, overScores(pressing(Qt::Key_F3)), "TSetStudentsSubjectFieldForm",
         {}, nullptr, {Qt::Key_Escape}, {}, false, u"TSelectStudentsSubjectForm"_s},
        {"employee resume", employees, clicking("SpeedButton4"), "TSetResumeForm", {Qt::Key_F6}, "ZWDBMemo1",
         {Qt::Key_F8, Qt::Key_F12}, resume, true},
    };
    int typed = 0;
    for (const MinimiseRow& kind : kinds)
        for (const Minimise how : {Minimise::StateChange, Minimise::HideAndShow}) {
            const std::string name =
                std::string(kind.name) + (how == Minimise::StateChange ? ", minimised" : ", hidden by the system");
            std::unique_ptr<QWidget> opener = kind.open();
            const QStringList openerButtons = enabledButtons(*opener);
            const QString was = kind.stored.isEmpty() ? QString() : rows(kind.stored).value(0);
            const QString typing = u"1391234%1"_s.arg(++typed);
            QString draft; // all the control shows, what was there before included
            QStringList steps, behindEnded;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* window = nullptr;
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->isVisible() && widget->inherits(kind.windowClass))
                        window = widget;
                if (!window)
                    return;
                poll.stop();
                window->activateWindow();
                QApplication::setActiveWindow(window);
                for (const Qt::Key key : kind.starting)
                    press(*window, key);
                if (kind.draftControl)
                    typeInto(*window, QString::fromLatin1(kind.draftControl), typing);
                const QString state = stateOf(*window);
                const QPointer<TZWQuery> edited = rowsOf(*window);
                QWidget* control = window->focusWidget();
                draft = draftIn(control);
                if (kind.draftControl) {
                    EXPECT_TRUE(draft.contains(typing)) << name << ": " << draft.toStdString();
                }
                QList<QPointer<QWidget>> program, behind;
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->isVisible()) {
                        program << widget;
                        if (widget != window && qobject_cast<ZWPopForm*>(widget))
                            behind << widget;
                    }
                for (const QPointer<QWidget>& shown : program)
                    minimise(*shown, how);
                steps << u"minimised"_s;
                nextPass(window, [&, window, state, edited, control, program, behind] {
                    for (const QPointer<QWidget>& shown : program)
                        if (shown && shown != window)
                            restore(*shown, how);
                    restore(*window, how);
                    steps << u"restored"_s;
                    nextPass(window, [&, window, state, edited, control, behind] {
                        EXPECT_FALSE(window->isMinimized()) << name;
                        EXPECT_EQ(QApplication::activeModalWidget(), window) << name;
                        EXPECT_EQ(window->focusWidget(), control) << name;
                        if (kind.draftControl) {
                            EXPECT_EQ(draftIn(control).toStdString(), draft.toStdString()) << name;
                        }
                        steps << (stateOf(*window) == state ? u"stood as it was"_s : u"now "_s + stateOf(*window));
                        for (const Qt::Key key : kind.ending)
                            press(*window, key);
                        endIfOpen(*window, name);
                        if (edited) {
                            EXPECT_EQ(edited->State(), db::DataSetState::Browse) << name << ": the list behind";
                        }
                        for (const QPointer<QWidget>& owner : behind)
                            nextPass(owner, [&, owner] {
                                behindEnded << QString::fromLatin1(owner->metaObject()->className());
                                press(*owner, Qt::Key_F12);
                                endIfOpen(*owner, name);
                            });
                    });
                });
            });
            poll.start(5);
            kind.show(*opener);
            poll.stop();
            EXPECT_EQ(steps.join(u", "_s).toStdString(), "minimised, restored, stood as it was")
                << name << " said " << dialogs.texts().join(u"; "_s).toStdString();
            EXPECT_EQ(behindEnded.join(u", "_s).toStdString(), kind.behind.toStdString()) << name;
            EXPECT_EQ(test::shownWindow<ZWPopForm>(), nullptr) << name;
            if (!kind.stored.isEmpty()) {
                EXPECT_EQ(rows(kind.stored).value(0).toStdString(), (kind.saved ? draft : was).toStdString()) << name;
            }
            EXPECT_EQ(enabledButtons(*opener), openerButtons) << name;
            EXPECT_TRUE(opener->close()) << name << " said " << dialogs.texts().join(u"; "_s).toStdString();
            dialogs.clear();
        }
}

} // namespace
