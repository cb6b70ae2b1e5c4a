// The teaching teachers of a class: the card's hide rules as a table of layouts applied to the
// real window (label visibility, widths, note line, card height), laying out again after a
// redesign, the buttons and keys, the attachments waiting for a saved teacher, the delete that
// takes the teacher's attachments and files or keeps everything; the teacher picker.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/cards/CardPanel.h"
#include "students/SelectEmployeeFormUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "students/SetStudentsEmployeeFieldFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "StudentSideFixture.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the layout table as a test states it: slot goes into FIELD_ORDER and kind into
// FIELD_FIND_TYPE. In the cases below a column of kind T is looked up as a ZWDBEdit control, one
// of kind DT or D as a ZWDBComboEdit.
struct Def {
    const char* column;
    const char* kind;
    int slot;
    const char* caption;
};

class ClassTeachersTest : public StudentSideFixture {
protected:
    void SetUp() override
    {
        StudentSideFixture::SetUp();
        openClasses(FirstClass);
        picker = std::make_unique<TSelectEmployeeForm>();
    }

    // Replaces the whole table, so defs must be the complete layout and not an addition to the
    // present one. The values are pasted into the SQL text, so a caption with a single quote would
    // break the statement.
    void layout(const std::vector<Def>& defs)
    {
        database().exec("DELETE FROM SYS_STUDENTS_EMPLOYEE_FIELD_TABLE");
        for (const Def& d : defs)
            database().exec(u"INSERT INTO SYS_STUDENTS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                            u"FIELD_TYPE, FIELD_FIND_TYPE, FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES ('%1', '%2', "
                            u"'String', '%3', 10, %4)"_s.arg(QString::fromUtf8(d.column), QString::fromUtf8(d.caption),
                                                            QString::fromUtf8(d.kind), QString::number(d.slot)));
    }

    // The window on the class, as the students window opens it.
    void showTeachers(const std::function<void(TSelectStudentsEmployeeForm*)>& act, bool addRight = true)
    {
        // Has to be registered before the window opens. The lambda holds act by reference, so it
        // must have run before showTeachers returns; the tests rely on this when they read their
        // results right after the call.
        test::whenShown<TSelectStudentsEmployeeForm>([&](TSelectStudentsEmployeeForm* shown) {
            act(shown);
            // While a row is being inserted the close button is disabled, so a row that act leaves
            // unsaved is cancelled first. Otherwise the click below would do nothing and the
            // window would stay open.
            if (shown->Query->State() != db::DataSetState::Browse)
                shown->Query->CancelRow();
            shown->button_close->click();
        });
        TProgramRights rights;
        // Only AddRight is set here; the other rights keep the defaults of TProgramRights.
        rights.AddRight = addRight;
        ShowClassTeachers(window.get(), *classes, rights, picker.get());
    }

    // Stores one teacher of class 001001001 with one document, C1, and one picture, G1. The delete
    // tests need both kinds, since rows and files of each must go or stay together.
    void teacherWithAttachments()
    {
        database().exec("INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, "
                        "STUDENTS_EMPLOYEE_NAME) VALUES ('SE1', '001001001', '赵老师')");
        database().exec("INSERT INTO ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, STUDENTS_EMPLOYEE_ID, "
                        "FILE_TITLE_NAME, FILE_ORDER) VALUES ('C1', 'SE1', '教案.doc', 1)");
        database().exec("INSERT INTO ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, "
                        "STUDENTS_EMPLOYEE_ID, PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('G1', 'SE1', '照片.jpg', 1)");
        // A stored file is found by the id of its attachment record. The tests look only at
        // whether it exists, so one byte is enough.
        for (const QString& id : {u"C1"_s, u"G1"_s}) {
            QFile file(storedFile(id));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }

    // Owned by the fixture and only lent to ShowClassTeachers. Each test gets a new one, but
    // within a test it outlives its showings, so a chosen department can be checked on the second.
    std::unique_ptr<TSelectEmployeeForm> picker;
};

// ---- The card's layouts ----------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // The complete layout. Note is part of every case because the test measures where its edit
    // stands, and a control that is not placed is parked at y 1000.
    std::vector<Def> defs;
    std::vector<int> shownLabels; // of slots 3 to 21; 1 and 2 always show
    // Keyed by pointer, so the order is that of addresses and not of names. That does no harm as
    // the test only walks the map; a lookup by an equal string could miss.
    std::map<const char*, int> widths;
    int noteTop;
    // Cannot be computed from noteTop: with only rows 1 and 5 used the note stays at 27, as with
    // one row, while the card is 115 high instead of 54.
    int panelHeight;
};

// GoogleTest finds this by the type's namespace, so it must stay in the same one as LayoutCase.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

const Def Name{"STUDENTS_EMPLOYEE_NAME", "DT", 1, "教师姓名"};
const Def Note{"STUDENTS_E_TEXT_NOTE", "T", 21, "备注"};

// Slots 1 to 20 form five rows of four. A slot is 135 wide and the next starts 201 further on. A
// text control widens over the empty slots to its right, up to the next defined slot or the end of
// the row: on 5 with 6 to 8 empty it gets 135 + 3 * 201 = 738, on 2 with 3 and 4 empty 537, on 6
// with only 7 empty 336. On slot 1 it keeps 135 even when slot 2 is empty.
const LayoutCase LayoutCases[] = {
    {"default", {Name, {"STUDENTS_E_TEXT_FIELD1", "DT", 2, "学科"}, Note}, {21},
     {{"ZWDBComboEdit_STUDENTS_E_TEXT_FIELD1", 537}, {"ZWDBComboEdit_STUDENTS_EMPLOYEE_NAME", 135}}, 27, 54},
    {"text_on_5_before_three_empty", {Name, {"STUDENTS_E_TEXT_FIELD2", "T", 5, "职称"}, Note}, {5, 21},
     {{"ZWDBEdit_STUDENTS_E_TEXT_FIELD2", 738}}, 47, 74},
    {"text_on_6_before_7_empty_and_8_defined",
     {Name, {"STUDENTS_E_TEXT_FIELD2", "T", 6, "职称"}, {"STUDENTS_E_DATE_FIELD1", "D", 8, "任课日期"}, Note},
     {6, 8, 21}, {{"ZWDBEdit_STUDENTS_E_TEXT_FIELD2", 336}}, 47, 74},
    {"text_on_1_keeps_its_width", {{"STUDENTS_E_TEXT_FIELD3", "T", 1, "学历"}, Note}, {21},
     {{"ZWDBEdit_STUDENTS_E_TEXT_FIELD3", 135}}, 27, 54},
    {"rows_1_and_5_used", {Name, {"STUDENTS_E_NUMBER_FIELD1", "T", 17, "课时"}, Note}, {17, 21}, {}, 27, 115},
    {"all_five_rows_used",
     {Name, {"STUDENTS_E_DATE_FIELD1", "D", 5, "甲"}, {"STUDENTS_E_DATE_FIELD2", "D", 9, "乙"},
      {"STUDENTS_E_DATE_FIELD3", "D", 13, "丙"}, {"STUDENTS_E_NUMBER_FIELD1", "T", 17, "丁"}, Note},
     {5, 9, 13, 17, 21}, {}, 107, 135},
    {"a_name_typed_is_placed_nowhere", {{"STUDENTS_EMPLOYEE_NAME", "T", 1, "教师姓名"}, Note}, {21}, {}, 27, 54},
};

class TeacherCardLayout : public ClassTeachersTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(TeacherCardLayout, LabelsWidthsNoteLineAndCardHeightFollowTheLayout)
{
    const LayoutCase& c = GetParam();
    layout(c.defs);
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        const records::CardPanel& card = form->Card();
        for (int slot = 1; slot <= 21; ++slot) {
            // Labels 1 and 2 show even when the layout leaves their slot empty, as in the case
            // with a text on slot 1 and nothing on 2. The others show only when listed.
            const bool shown = slot <= 2 || std::find(c.shownLabels.begin(), c.shownLabels.end(), slot) != c.shownLabels.end();
            EXPECT_EQ(card.SlotLabel(slot)->isVisibleTo(form->Panel_Card), shown) << "label " << slot;
        }
        for (const auto& [name, width] : c.widths)
            EXPECT_EQ(card.Control(QString::fromUtf8(name))->width(), width) << name;
        EXPECT_EQ(card.Control(u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s)->y(), c.noteTop);
        EXPECT_EQ(form->Panel_Card->height(), c.panelHeight);
        // QRect::bottom() is the last pixel row inside the rectangle, so the grid must begin one
        // below it: a panel at y 30 with height 54 ends at 83 and the grid starts at 84.
        EXPECT_EQ(form->DBGrid->y(), form->Panel_Card->geometry().bottom() + 1);
    });
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Layouts, TeacherCardLayout, testing::ValuesIn(LayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassTeachersTest, AnEmptyLayoutIsSeededOnceAndTheWindowIsTitledWithTheClass)
{
    database().exec("DELETE FROM SYS_STUDENTS_EMPLOYEE_FIELD_TABLE");
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        EXPECT_EQ(form->windowTitle(), u"授课教师资料录入编辑窗口"_s);
        EXPECT_EQ(form->Label_Title->text(), u"一班"_s);
        EXPECT_EQ(form->Card().SlotLabel(1)->text(), u"教师姓名"_s);
        EXPECT_EQ(form->Card().SlotLabel(2)->text(), u"学科"_s);
        // The same height as the "default" case, as the seeded rows put the same three columns on
        // slots 1, 2 and 21.
        EXPECT_EQ(form->Panel_Card->height(), 54);
    });
    // The second opening finds the seeded rows. If it seeded again, the exact comparison below
    // would see more than three.
    showTeachers([](TSelectStudentsEmployeeForm*) {});
    EXPECT_EQ(rows(u"SELECT FIELD_NAME, FIELD_ORDER FROM SYS_STUDENTS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s),
              (QStringList{u"STUDENTS_EMPLOYEE_NAME|1"_s, u"STUDENTS_E_TEXT_FIELD1|2"_s, u"STUDENTS_E_TEXT_NOTE|21"_s}));
}

// After a redesign the card is planned from a blank one: a control widened by the former
// layout is back to one slot, parked and unbound, and the former captions are gone.
TEST_F(ClassTeachersTest, LayingOutAgainAfterARedesignStartsFromABlankCard)
{
    layout({Name, {"STUDENTS_E_TEXT_FIELD2", "T", 5, "职称"}, Note});
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        QWidget* title = form->Card().Control(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD2"_s);
        // The precondition of the whole test: only a control that really was widened can show that
        // it goes back. On failure ASSERT leaves just this lambda, and showTeachers still closes
        // the window.
        ASSERT_EQ(title->width(), 738);
        layout({Name, {"STUDENTS_E_TEXT_FIELD3", "T", 2, "学历"}, Note});
        // The order matters. The query is reopened because the table was changed behind it, then
        // the slots are blanked, the field lists rebuilt and the new rows placed. Without the
        // reset the control of the former layout would keep its width of 738 and label 5 its
        // caption.
        form->LayoutQuery->CloseQuery();
        form->LayoutQuery->OpenQuery();
        form->ResetCardSlots();
        form->SetupFieldLists();
        form->LoadFieldLayout();
        EXPECT_EQ(title->width(), 135);
        // The parking place of a control that no slot uses, far below a card that is 54 high in
        // this layout.
        EXPECT_EQ(title->y(), 1000);
        // Being out of sight is not enough: a parked control that stayed bound would still be tied
        // to its column. The binding lives in ZWBoundProperties, hence the cast from the plain
        // widget.
        EXPECT_TRUE(dynamic_cast<ZWBoundProperties*>(title)->DataField().isEmpty());
        EXPECT_EQ(form->Card().SlotLabel(5)->text(), records::UndefinedCaption);
        EXPECT_FALSE(form->Card().SlotLabel(5)->isVisibleTo(form->Panel_Card));
        EXPECT_EQ(form->Card().SlotLabel(2)->text(), u"学历"_s);
        EXPECT_EQ(form->Card().Control(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD3"_s)->width(), 537);
        // The captions are also kept in a map outside the form, which loading the layout must
        // refresh along with the labels.
        EXPECT_EQ(TeachingTeacherFieldCaptions.value(u"STUDENTS_E_TEXT_FIELD3"_s), u"学历"_s);
    });
}

// A redesign through "设置" lays the card, the field lists and the list out again and drops
// every user's saved columns of the grid.
TEST_F(ClassTeachersTest, ARedesignLaysTheWindowOutAgainAndForgetsEveryUsersColumns)
{
    // Set before the window opens, as that is when it decides whether the setting button shows.
    IsAdministrator = true;
    // Columns of two different users, so that a delete limited to the current user would leave a
    // row and fail the last check.
    database().exec("INSERT INTO SYS_STUDENTS_EMPLOYEE_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
                    "('u1', 'SelectStudentsEmployeeForm', 'DBGrid', 'STUDENTS_EMPLOYEE_NAME'), "
                    "('u2', 'SelectStudentsEmployeeForm', 'DBGrid', 'STUDENTS_E_TEXT_FIELD1')");
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        // The designer opens inside the click on Button_Set, so its action has to be registered
        // before that click.
        test::whenShown<TSetStudentsEmployeeFieldForm>([&](TSetStudentsEmployeeFieldForm* designer) {
            records::FieldDefinitions(database(), records::TeachingTeacherCatalogue())
                .Write({u"STUDENTS_E_DATE_FIELD2"_s, u"任课日期"_s, u"Date"_s, u"0"_s, u"10"_s, u"D"_s, {}, u"3"_s, {}});
            // The definition is written straight to the table and not through the designer's
            // controls, so the flag is raised by hand. Closing by reject() still counts as a
            // redesign when it is set.
            designer->DefinitionsChanged = true;
            designer->reject();
        });
        form->Button_Set->click();
        // The new definition names slot 3, so label 3 carries its caption and the control stands
        // there: two slots right of the first, in the top row.
        EXPECT_EQ(form->Card().SlotLabel(3)->text(), u"任课日期"_s);
        EXPECT_TRUE(form->Card().SlotLabel(3)->isVisibleTo(form->Panel_Card));
        EXPECT_EQ(form->Card().Control(u"ZWDBComboEdit_STUDENTS_E_DATE_FIELD2"_s)->pos(), QPoint(465, 7));
        EXPECT_FALSE(form->Panel_Busy->isVisible());
        EXPECT_TRUE(form->Query->Active());
        bool listed = false;
        for (const TFieldsData& field : form->FieldsData)
            listed = listed || field.FieldName == u"STUDENTS_E_DATE_FIELD2"_s;
        EXPECT_TRUE(listed);
    });
    // Looked up after the window has closed, so columns written back on closing would be noticed
    // too.
    EXPECT_TRUE(rows(u"SELECT * FROM SYS_STUDENTS_EMPLOYEE_TABLE WHERE FORM_NAME = 'SelectStudentsEmployeeForm'"_s)
                    .isEmpty());
}

// ---- Buttons, keys, attachments ---------------------------------------------------------------

TEST_F(ClassTeachersTest, SettingIsForAdministratorsAndFindAndVerifyKeysDoNothing)
{
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        EXPECT_FALSE(form->Button_Set->isVisibleTo(form));
        // Without the setting button the two attachment buttons stand 37 further left than for an
        // administrator, who sees them at 364 and 440.
        EXPECT_EQ(form->button_File->x(), 327);
        EXPECT_EQ(form->button_Picture->x(), 403);
        QTest::keyClick(form, Qt::Key_F10);
        QTest::keyClick(form, Qt::Key_F3);
    });
    // Checked before the second opening, so that it speaks only for the two keys pressed in the
    // first.
    EXPECT_TRUE(dialogs.calls().empty());
    IsAdministrator = true;
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        EXPECT_TRUE(form->Button_Set->isVisibleTo(form));
        EXPECT_EQ(form->Button_Set->x(), 288);
        EXPECT_EQ(form->button_File->x(), 364);
        EXPECT_EQ(form->button_Picture->x(), 440);
    });
}

TEST_F(ClassTeachersTest, AttachmentsOfNoTeacherAreRefusedAndOfAnUnsavedOneWait)
{
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        // The class has no teacher here. The buttons stay enabled and answer with a message each,
        // in the order of the clicks, which is the order boxTexts() is compared in.
        form->button_File->click();
        form->button_Picture->click();
        form->button_add->click();
        EXPECT_EQ(form->Query->State(), db::DataSetState::Insert);
        // A teacher not yet saved has no stored row for attachments to belong to, so both buttons
        // are disabled until the insert ends. Closing is barred for the same time.
        EXPECT_FALSE(form->button_Picture->isEnabled());
        EXPECT_FALSE(form->button_File->isEnabled());
        EXPECT_FALSE(form->button_close->isEnabled());
        form->button_cancel->click();
        EXPECT_TRUE(form->button_close->isEnabled());
        EXPECT_TRUE(form->button_Picture->isEnabled());
    });
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"没有授课教师资料,不能有授课教师相关电子文档"_s,
                                               u"没有授课教师资料,不能有授课教师相关电子图片"_s}));
}

TEST_F(ClassTeachersTest, TheTeachersListsAreTitledWithClassAndTeacherAndGetTheWindowsRights)
{
    teacherWithAttachments();
    QStringList seen;
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
            seen << list->Label240->text() << QString::number(list->Query->RecordCount());
            // The opener's button is disabled as long as its list is open and comes back once the
            // list has closed.
            EXPECT_FALSE(form->button_Picture->isEnabled());
            // showTeachers is called with addRight false below; the right given to the teachers'
            // window must reach the list it opens.
            EXPECT_FALSE(list->button_add->isEnabled());
            list->button_close->click();
        });
        form->button_Picture->click();
        EXPECT_TRUE(form->button_Picture->isEnabled());
    }, false);
    EXPECT_EQ(seen, (QStringList{u"一班 赵老师"_s, u"1"_s}));
}

TEST_F(ClassTeachersTest, DeletingATeacherTakesItsAttachmentsAndTheirFilesAfterTheCommit)
{
    teacherWithAttachments();
    // The answer has to be ready before the click, because the question is asked while the click
    // is being handled.
    dialogs.answerYes();
    showTeachers([&](TSelectStudentsEmployeeForm* form) { form->button_delete->click(); });
    EXPECT_TRUE(rows(u"SELECT * FROM ZW_STUDENTS_EMPLOYEE_TABLE"_s).isEmpty());
    EXPECT_TRUE(rows(u"SELECT * FROM ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE"_s).isEmpty());
    EXPECT_TRUE(rows(u"SELECT * FROM ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE"_s).isEmpty());
    EXPECT_FALSE(QFile::exists(storedFile(u"C1"_s)));
    EXPECT_FALSE(QFile::exists(storedFile(u"G1"_s)));
}

TEST_F(ClassTeachersTest, AFailedAttachmentDeleteKeepsTheTeacherItsRowsAndFiles)
{
    teacherWithAttachments();
    // Makes the delete of the picture row fail. RAISE(ABORT) undoes only the failing statement and
    // leaves the transaction open, so rows deleted before it come back only through a rollback.
    database().exec("CREATE TRIGGER refuse BEFORE DELETE ON ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs.answerYes();
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        form->button_delete->click();
        EXPECT_EQ(form->Query->RecordCount(), 1);
    });
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"请确认是否删除 ?"_s, u"该教师的电子文档记录删除过程发生错误"_s}));
    EXPECT_EQ(rows(u"SELECT STUDENTS_EMPLOYEE_ID FROM ZW_STUDENTS_EMPLOYEE_TABLE"_s), QStringList{u"SE1"_s});
    EXPECT_EQ(rows(u"SELECT FILE_RECORD_ID FROM ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE"_s), QStringList{u"C1"_s});
    // Files are not covered by a rollback, so they may be removed only once the rows are gone for
    // good. Here both must still be there.
    EXPECT_TRUE(QFile::exists(storedFile(u"C1"_s)));
    EXPECT_TRUE(QFile::exists(storedFile(u"G1"_s)));
}

// The key is the time code: a teacher added in a second whose key is taken gets the next free
// second's key and is stored.
TEST_F(ClassTeachersTest, ATeacherWhoseKeyIsTakenGetsTheNextFreeSecond)
{
    // Some time passes between this line and the click on add, so the current second and the next
    // two are all taken. If the clock reads 10:15:30, the keys ending in 101530 to 101532 are in
    // use and the new teacher must get a later one.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int second = 0; second < 3; ++second) {
        taken << u"SE"_s + now.addSecs(second).toString(u"yyMMddHHmmss"_s);
        // The rows go to another class, so the query at the end, limited to 001001001, finds the
        // new teacher alone.
        database().exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID) VALUES ('%1', "
                        u"'002001001')"_s.arg(taken.last()));
    }
    showTeachers([&](TSelectStudentsEmployeeForm* form) {
        form->button_add->click();
        form->Query->FieldByName(u"STUDENTS_EMPLOYEE_NAME"_s)->SetAsString(u"赵老师"_s);
        form->button_save->click();
        // A save that failed would leave the row in Insert, and showTeachers would then cancel it
        // without a word.
        EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
    });
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u"|"_s).toStdString();
    const QStringList saved = rows(u"SELECT STUDENTS_EMPLOYEE_ID FROM ZW_STUDENTS_EMPLOYEE_TABLE WHERE YEAR_CLASS_ID = '001001001'"_s);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(taken.contains(saved.first())) << saved.first().toStdString();
}

// ---- The teacher picker ------------------------------------------------------------------------

QStringList listed(TSelectEmployeeForm& picker)
{
    QStringList names;
    for (picker.Query->First(); !picker.Query->Eof(); picker.Query->Next())
        names << picker.Query->FieldByName(u"EMPLOYEE_ID"_s)->AsString() + u" "_s +
                     picker.Query->FieldByName(u"EMPLOYEE_NAME"_s)->AsString() + u" "_s +
                     picker.Query->FieldByName(u"COMPANY_NAME"_s)->AsString();
    picker.Query->First();
    return names;
}

// Searches the items the tree holds at this moment, so callers expand the parents first. Returns
// null when no item has the id, and callers use the result unchecked.
QTreeWidgetItem* node(TSelectEmployeeForm& picker, const QString& id)
{
    for (QTreeWidgetItemIterator it(picker.ZWTreeView); *it; ++it)
        if (picker.ZWTreeView->GetNodeID(*it) == id)
            return *it;
    return nullptr;
}

TEST_F(ClassTeachersTest, ThePickerListsServingTeachersOfTheChosenSubtreeByNumber)
{
    QStringList atRoot, inGroup, inOffice;
    test::whenShown<TSelectEmployeeForm>([&](TSelectEmployeeForm* shown) {
        atRoot = listed(*shown);
        shown->ZWTreeView->topLevelItem(0)->setExpanded(true);
        node(*shown, u"001"_s)->setExpanded(true);
        shown->ZWTreeView->setCurrentItem(node(*shown, u"001001"_s));
        // Called directly after the node is set, so the list is read again before the next line,
        // however the tree reports its selection.
        shown->QueryTeachers();
        inGroup = listed(*shown);
        // Chosen last on purpose: this department with its three teachers is what the second
        // showing must still hold.
        shown->ZWTreeView->setCurrentItem(node(*shown, u"001"_s));
        shown->QueryTeachers();
        inOffice = listed(*shown);
        shown->Button_OK->click();
    });
    ASSERT_EQ(picker->exec(), QDialog::Accepted);
    // The root sets no limit, so 后勤处 is listed as well; its 周师傅 drops out as soon as 001 is
    // chosen.
    EXPECT_EQ(atRoot, (QStringList{u"T001 钱老师 语文组"_s, u"T002 孙老师 数学组"_s, u"T003 赵老师 语文组"_s,
                                   u"T005 周师傅 后勤处"_s}));
    EXPECT_EQ(inGroup, (QStringList{u"T001 钱老师 语文组"_s, u"T003 赵老师 语文组"_s}));
    EXPECT_EQ(inOffice, (QStringList{u"T001 钱老师 语文组"_s, u"T002 孙老师 数学组"_s, u"T003 赵老师 语文组"_s}));
    // The first of the three rows, because listed() moved the cursor back there before OK was
    // clicked.
    EXPECT_EQ(picker->ChosenName(), u"钱老师"_s);
    // Shown again it keeps the department and its list.
    test::whenShown<TSelectEmployeeForm>([&](TSelectEmployeeForm* shown) {
        EXPECT_EQ(shown->SelectedCode, u"001"_s);
        EXPECT_EQ(listed(*shown).size(), 3);
        shown->Button_Cancel->click();
    });
    EXPECT_EQ(picker->exec(), QDialog::Rejected);
}

TEST_F(ClassTeachersTest, ThePickerRefusesAnEmptyChoiceAlsoWhenADepartmentIsChosen)
{
    // A department without teachers gives a chosen node with an empty list, which is the case
    // DepartmentCheck must not let through.
    database().exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
                    "('003', 'G001', '空部门', 3)");
    picker->DepartmentCheck = true;
    test::whenShown<TSelectEmployeeForm>([&](TSelectEmployeeForm* shown) {
        shown->ZWTreeView->topLevelItem(0)->setExpanded(true);
        shown->ZWTreeView->setCurrentItem(node(*shown, u"003"_s));
        shown->QueryTeachers();
        shown->Button_OK->click();
        QTest::keyClick(shown->DBGrid, Qt::Key_Return); // Enter anywhere confirms
        // Neither the click nor Enter may have closed the dialog; each has brought one message.
        // F12 then leaves it as rejected.
        EXPECT_TRUE(shown->isVisible());
        QTest::keyClick(shown, Qt::Key_F12);
    });
    EXPECT_EQ(picker->exec(), QDialog::Rejected);
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"必须选择一个人员记录"_s, u"必须选择一个人员记录"_s}));
}

struct SqlCase {
    const char* code;
    const char* condition;
};

// TeacherSql is static and returns only text, so no window or database is needed here.
TEST(TeacherPickerSql, TheSubtreeConditionCutsTheCodeByTheNodesLevel)
{
    // Each level below the root adds three digits to a code, and the condition compares as many
    // digits as the chosen code has: for 001 a teacher in 001002 matches by the first three, for
    // 001002 all six must agree. The root code G001 adds no condition.
    const SqlCase cases[] = {{"G001", ""},
                             {"001", " AND  SUBSTRING(A.COMPANY_ID FROM 1 FOR 3) = '001'"},
                             {"001002", " AND  SUBSTRING(A.COMPANY_ID FROM 1 FOR 6) = '001002'"}};
    for (const SqlCase& c : cases) {
        const QString sql = TSelectEmployeeForm::TeacherSql(QString::fromUtf8(c.code));
        // Compared as literal text, including the two blanks after AND. With the ordering directly
        // behind it, any further condition would fail the check, also for the root.
        EXPECT_TRUE(sql.contains(u"WHERE A.EMPLOYEE_TYPE = '在职教师'"_s + QString::fromUtf8(c.condition) +
                                 u" ORDER BY A.EMPLOYEE_ID"_s))
            << sql.toStdString();
    }
}

} // namespace
