// The windows that the menus and buttons open, at their edges: Enter, Esc, the close box and
// F1 to F12 sent to the real window, each doing what the window gives it or nothing, told by
// rows written, windows opened and messages shown. Enter and the close box never confirm a
// write or start a batch; a key the window does not map does nothing.
#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "archives/QueryArchiveLendFormUnit.h"
#include "archives/SelectArchiveDetailFieldFormUnit.h"
#include "archives/SelectArchiveFieldFormUnit.h"
#include "employees/SelectEmployeeFieldFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include <QComboBox>
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/SetStatusFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/RecordList.h"
#include "scores/SelectStudentsSubjectFieldFormUnit.h"
#include "scores/StudentsSubjectSumFormUnit.h"
#include "shell/DataRebuildFormUnit.h"
#include "shell/DeleteDataFormUnit.h"
#include "shell/EnrolFormUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/PasswordChangeFormUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "shell/ShowFormUnit.h"
#include "shell/UserFormUnit.h"
#include "students/SelectStudentsEmployeeFieldFormUnit.h"
#include "students/SelectStudentsFieldFormUnit.h"
#include "students/SelectStudentsYearClassFormUnit.h"
#include "students/SelectStudentsYearRootFormUnit.h"
#include "students/SelectYearClassFormUnit.h"
#include "students/StudentsFormUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;
using test::Edge;

namespace {

class WindowEdgesTest : public test::EdgeFixture {
protected:
    // A key of the user's, through the window's focus control.
    static void press(QWidget& window, Qt::Key key)
    {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == &window ? focused : &window, key);
    }
    // A slot dialog on a stored text row of slot 6 whose caption was blanked: its OK would
    // empty the slot.
    template <typename Dialog>
    std::unique_ptr<QWidget> slotDialog(const records::FieldCatalogue& catalogue)
    {
        const QString year = catalogue.PerSchoolYear ? Year : QString();
        const records::CatalogueColumn* text = nullptr;
        for (const records::CatalogueColumn& column : catalogue.Columns)
            if (!text && column.FieldType == u"String"_s && !column.Key && column.Kinds.contains(u"T"_s))
                text = &column;
        const records::FieldDefinition row{text->FieldName, u"测试"_s, u"String"_s, u"50"_s, u"20"_s,
                                           u"T"_s,          u"否"_s,   u"6"_s,      u"0"_s};
        records::FieldDefinitions(database(), catalogue, year).Write(row);
        auto dialog = std::make_unique<Dialog>();
        dialog->SchoolYear = year;
        dialog->Preset(row);
        dialog->SlotNo = u"6"_s;
        dialog->show();
        dialog->ZWEdit1->clear();
        return dialog;
    }
    // A class picker with a class selected.
    template <typename Picker>
    static std::unique_ptr<QWidget> classPicker()
    {
        auto picker = std::make_unique<Picker>();
        picker->show();
        QTreeWidgetItem* node = picker->ZWTreeView->topLevelItem(0);
        for (int level = 0; level < 3; ++level) {
            node->setExpanded(true);
            node = node->child(0);
        }
        picker->ZWTreeView->setCurrentItem(node);
        return picker;
    }
};

// Enter chooses nothing where the choice writes or starts something; Esc is what the window
// gives it (cancel, or "确定" where that cannot write); the close box cancels.
TEST_F(WindowEdgesTest, SlotDialogsPickersAndChoices)
{
    const QString closed = u"closed"_s, accepted = u"accepted"_s;
    const std::vector<test::EdgeRow> rows = {
        {"archive slot dialog", [this] { return slotDialog<TSelectArchiveFieldForm>(records::ArchiveCatalogue()); },
         {{Edge::Esc, closed}}},
        {"archive detail slot dialog",
         [this] { return slotDialog<TSelectArchiveDetailFieldForm>(records::ArchiveDetailCatalogue()); },
         {{Edge::Esc, closed}}},
        {"student slot dialog", [this] { return slotDialog<TSelectStudentsFieldForm>(records::StudentCatalogue()); },
         {{Edge::Esc, closed}}},
        {"teaching teacher slot dialog",
         [this] { return slotDialog<TSelectStudentsEmployeeFieldForm>(records::TeachingTeacherCatalogue()); },
         {{Edge::Esc, closed}}},
        {"score slot dialog", [this] { return slotDialog<TSelectStudentsSubjectFieldForm>(records::ScoreCatalogue()); },
         {{Edge::Esc, closed}}},
        {"employee slot dialog", [this] { return slotDialog<TSelectEmployeeFieldForm>(records::EmployeeCatalogue()); },
         {{Edge::Esc, closed}}},
        {"class picker of the batch move", [] { return classPicker<TSelectStudentsYearClassForm>(); },
         {{Edge::Esc, accepted}}},
        {"class picker of the student card", [] { return classPicker<TSelectYearClassForm>(); },
         {{Edge::Esc, accepted}}},
        {"school-year picker",
         [] {
             auto picker = std::make_unique<TSelectStudentsYearRootForm>();
             picker->show();
             return std::unique_ptr<QWidget>(std::move(picker));
         },
         {{Edge::Esc, accepted}}},
        {"batch choice",
         [] {
             auto choice = std::make_unique<TSelectItemQueryForm>();
             for (const QString& caption : {u"从选择的班级移动全部学生"_s, u"从选择的班级移动一个学生"_s,
                                            u"从选择的班级复制全部学生"_s, u"从选择的班级复制一个学生"_s,
                                            u"删除显示的全部学生数据"_s})
                 choice->RadioGroup->AddItem(caption);
             choice->show();
             return std::unique_ptr<QWidget>(std::move(choice));
         },
         {{Edge::Esc, closed}}},
        {"sort choice",
         [] {
             auto choice = std::make_unique<TSelectItemForm>();
             choice->AllowCancel();
             for (const QString& caption : {u"按学号排序"_s, u"按姓名排序"_s})
                 choice->RadioGroup->AddItem(caption);
             choice->show();
             return std::unique_ptr<QWidget>(std::move(choice));
         },
         {{Edge::Esc, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The list windows map the keys of their own buttons only.
TEST_F(WindowEdgesTest, ListWindowsMapOnlyTheirOwnKeys)
{
    const QString closed = u"closed"_s;
    const std::vector<test::EdgeRow> rows = {
        {"students window", [] { return students(); },
         {{Edge::F5, u"said 必须选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s},
          {Edge::F6, u"opened TEditStudentsForm"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F11, u"opened TSelectItemQueryForm"_s}, // the list or the registration card
          {Edge::F12, closed}}},
        {"staging browser",
         [] {
             auto form = std::make_unique<TIntoArchiveForm>();
             form->List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
             form->List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
             form->show();
             QTreeWidgetItem* root = form->ZWTreeView->topLevelItem(0);
             root->setExpanded(true);
             form->ZWTreeView->setCurrentItem(root->child(0));
             return std::unique_ptr<QWidget>(std::move(form));
         },
         // "导入F5" asks for the workbook; "移动", "批处理" and "审核" have no key, nor has printing.
         {{Edge::F5, u"opened records::ImportForm"_s},
          {Edge::F6, u"opened TEditIntoArchivesForm"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F12, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The shell's windows whose OK writes or starts a batch.
TEST_F(WindowEdgesTest, ShellWindowsWhoseOkWritesOrStartsABatch)
{
    const std::vector<test::EdgeRow> rows = {
        {"numbering settings", [] { return test::Shown<TSetAutoIDForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"verification status",
         [] {
             return test::Shown<TSetStatusForm>(
                 [](TSetStatusForm& status) { status.ZWComboBox1->addItems({u"未审核"_s, u"已审核"_s}); });
         },
         // F4 opens the drop-down that has the focus, as any drop-down does.
         {{Edge::Esc, u"closed"_s}, {Edge::F4, u"opened QComboBoxPrivateContainer"_s}}},
        {"pack and repair", [] { return test::Shown<TDataRebuildForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"purge of outdated data", [] { return test::Shown<TDeleteDataForm>(); }, {}},
        {"password change", [] { return test::Shown<TPasswordChangeForm>(); },
         {{Edge::F3, u"said 必须输入老口令"_s}, {Edge::F4, u"closed"_s}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The windows of the start-up: the splash, and the dialogs that decide whether the program runs.
// Enter moves to the next entry; F3 logs on or sets up, and with nothing typed says what is
// missing; F4, Esc at the logon, and the close box end the dialog without writing.
TEST_F(WindowEdgesTest, LogonAndFirstRunSetUp)
{
    const std::vector<test::EdgeRow> rows = {
        {"logon", [] { return test::Shown<TLogonForm>(); },
         {{Edge::Esc, u"closed"_s}, {Edge::F3, u"said 错误的用户编号或错误的口令"_s}, {Edge::F4, u"closed"_s}}},
        {"first-run set-up", [] { return test::Shown<TEnrolForm>(); },
         {{Edge::F3, u"said 必须输入企业名称"_s}, {Edge::F4, u"closed"_s}}},
        // The splash of the start-up has no key: it goes when its timer fires.
        {"splash", [] { return test::Shown<TShowForm>({}, {}, 60000); }, {}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The user window adding a user, id and name typed: only "保存" writes, and it shows the new
// user's password, told here by its shape. Enter writes nothing; the frame and "关闭" refuse.
TEST_F(WindowEdgesTest, UserWindowAddingAUser)
{
    const auto typed = [](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    const QString refused = u"said 必须先保存或取消新增的数据或修改后的数据"_s;
    const test::EdgeRow row{"user window adding a user",
                            [&] {
                                auto window = std::make_unique<TUserForm>();
                                window->show();
                                press(*window, Qt::Key_F5);
                                QTest::keyClicks(window->ZWDBEdit1, u"U9"_s);
                                window->ZWDBEdit2->setFocus();
                                typed(u"赵九"_s);
                                return std::unique_ptr<QWidget>(std::move(window));
                            },
                            {{Edge::CloseBox, refused},
                             {Edge::F8, u"wrote; said 新用户的口令是: <口令> "_s},
                             {Edge::F12, refused}}};
    const QRegularExpression password(u"新用户的口令是: [A-HJ-NP-Za-km-z2-9]{8} "_s);
    test::SweepEdges(row, database(), dialogs, [&](QString described) {
        return described.replace(password, u"新用户的口令是: <口令> "_s);
    });
}

// The cards that the query windows open, only to look at: the student of a score row, and the
// archive and the details of a lending, every right on the archive programs given. Each maps the
// keys of its shown buttons only.
TEST_F(WindowEdgesTest, CardsOfTheQueryWindows)
{
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
         "('U1', 2, 3, '是', '是', '是', '是', '是', '是', '是'), ('U1', 2, 4, '是', '是', '是', '是', '是', '是', '是'), "
         "('U1', 2, 5, '是', '是', '是', '是', '是', '是', '是'), ('U1', 2, 7, '是', '是', '是', '是', '是', '是', '是')"_s);
    exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
         "VALUES ('R2', '002', '2024000002', '聘书')"_s);
    exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, LEND_NAME, LEND_DATE) VALUES "
         "('L2', 'R2', '王老师', '2026-11-20')"_s);
    exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
         "VALUES ('K1', 'S1', '2026-1')"_s);
    const records::FindChoice all{records::FindChoice::AllData, {}, {}};
    const auto lendings = [all] {
        auto window = std::make_unique<TQueryArchiveLendForm>();
        window->AskFind = [all] { return all; };
        window->AskSort = [] { return 1; };
        window->show();
        return std::unique_ptr<QWidget>(std::move(window));
    };
    const auto scores = [all] {
        auto window = std::make_unique<TStudentsSubjectSumForm>();
        window->AskSchoolYear = [] { return Year; };
        window->AskFind = [all] { return all; };
        window->AskSort = [](const QStringList&, const QStringList&) { return QString(); };
        window->show();
        test::SelectCodeNode(*window->ZWTreeView, u"001001001"_s);
        return std::unique_ptr<QWidget>(std::move(window));
    };
    const auto clicking = [](const char* button) {
        return [button](QWidget& opener) {
            auto* pushed = opener.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_TRUE(pushed) << button;
            QTest::mouseClick(pushed, Qt::LeftButton);
        };
    };
    // "关闭[F12]" closes each; the student card's attachment and note buttons have no key, while
    // the archive card, by the lending window's file right, opens its documents (F5) and pictures (F6).
    const std::vector<std::pair<Edge, QString>> closing = {{Edge::F12, u"closed"_s}};
    const std::vector<test::ModalEdgeRow> rows = {
        {"student of a score row", scores, clicking("SpeedButton1"), "TShowStudentsForm", {}, closing},
        {"archive of a lending", lendings, clicking("SpeedButton1"), "TShowArchivesForm", {},
         {{Edge::F5, u"opened TSelectArchivesMasterFileForm"_s}, {Edge::F6, u"opened TSelectArchiveMasterPictureForm"_s},
          {Edge::F12, u"closed"_s}}},
        {"details of a lending", lendings, clicking("SpeedButton2"), "TSelectArchivesDetailForm", {}, closing},
    };
    for (const test::ModalEdgeRow& row : rows)
        test::SweepModalEdges(row, database(), dialogs);
}

} // namespace
