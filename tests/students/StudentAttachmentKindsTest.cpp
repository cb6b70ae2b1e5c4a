// The six attachment lists of students, classes and teaching teachers as one table: each kind's
// record id prefix, owner key, captions and messages, its title line, and its order numbers
// counted within the owner, through the real list window on its owner's rows; then the ids of
// kinds that share a prefix, which never share a stored file.
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "platform/db/Field.h"
#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentListForm.h"
#include "students/StudentAttachments.h"
#include "StudentSideFixture.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using records::AttachmentListKind;

namespace {

// Runs one set of parameterized tests over a table of expected values, so a test body is executed
// once for each attachment kind. A row supplies the function that returns the list kind, and its
// Owner value picks the open query whose current row owns the attachments. The fixture fills the
// owner tables, inserts attachment rows by SQL and drives the modal list through a callback that
// must be registered before the window opens. Expected texts are literals compared with what the
// kind, the window or the database gives back. The closing test stands outside the table and
// checks how record ids avoid files already stored.
enum class Owner { Student, Class, Teacher };

// One row of expectations. The list is held as a function pointer, so the kind is fetched when a
// test calls it and not while the static table is being built. The texts are UTF-8 and are decoded
// with fromUtf8 at each comparison.
struct KindCase {
    const char* name;
    const AttachmentListKind& (*list)();
    Owner owner;
    const char* table;
    const char* prefix;
    const char* ownerKey;
    const char* caption;
    const char* editorCaption;
    const char* emptyEdit;
    const char* title;
    bool steps;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing test would show the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// Titles are compared to the exact character: the student rows have two spaces after the class
// name, the teacher rows one. The prefix C appears in two rows, which the last test depends on.
const KindCase Cases[] = {
    {"student_documents", &records::attachmentLists::StudentDocuments, Owner::Student, "ZW_STUDENTS_MASTER_FILE_TABLE",
     "Y", "STUDENTS_RECORD_ID", "学生电子文档保存浏览窗口", "学生电子文档保存窗口", "没有学生电子文档资料", "一班  张三",
     true},
    {"student_pictures", &records::attachmentLists::StudentPictures, Owner::Student,
     "ZW_STUDENTS_MASTER_PICTURE_TABLE", "X", "STUDENTS_RECORD_ID", "学生图片保存浏览窗口", "学生图片保存窗口",
     "没有学生图片资料", "一班  张三", true},
    {"class_documents", &records::attachmentLists::ClassDocuments, Owner::Class, "ZW_CLASS_MASTER_FILE_TABLE", "C",
     "YEAR_CLASS_ID", "班级电子文档保存浏览窗口", "斑级电子文档保存窗口", "没有班级电子文档资料", "一班", true},
    {"class_pictures", &records::attachmentLists::ClassPictures, Owner::Class, "ZW_CLASS_MASTER_PICTURE_TABLE", "L",
     "YEAR_CLASS_ID", "班级图片保存浏览窗口", "班级图片保存窗口", "没有班级图片资料", "一班", true},
    {"teacher_documents", &records::attachmentLists::TeacherDocuments, Owner::Teacher,
     "ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE", "C", "STUDENTS_EMPLOYEE_ID", "电子文档保存浏览窗口",
     "授课教师电子文档保存窗口", "没有授课教师电子文档资料", "一班 赵老师", false},
    {"teacher_pictures", &records::attachmentLists::TeacherPictures, Owner::Teacher,
     "ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE", "G", "STUDENTS_EMPLOYEE_ID", "授课教师图片资料保存浏览窗口",
     "授课教师图片保存窗口", "没有员工图片资料", "一班 赵老师", false},
};

class StudentSideAttachments : public StudentSideFixture, public testing::WithParamInterface<KindCase> {
protected:
    // Two students and two teachers are inserted, so that a kind owned by either has a second
    // owner whose rows must stay out of the list. The inserts come before the queries are opened,
    // so that the opened queries contain them.
    void SetUp() override
    {
        StudentSideFixture::SetUp();
        database().exec("INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ID, STUDENTS_NAME) "
                        "VALUES ('S1', '001001001', '001', '张三'), ('S2', '001001001', '002', '李四')");
        database().exec("INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, "
                        "STUDENTS_EMPLOYEE_NAME) VALUES ('SE1', '001001001', '赵老师'), ('SE2', '001001001', '钱老师')");
        teachers = new TZWQuery(window.get());
        // The ordering makes SE1 the current row after opening. The teacher titles expect 赵老师 and
        // otherKey() answers SE2, so both would be wrong if another row came first.
        teachers->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_EMPLOYEE_TABLE ORDER BY STUDENTS_EMPLOYEE_ID"_s};
        teachers->OpenQuery();
        openStudents(FirstClass);
        openClasses(FirstClass);
    }

    // The same data set feeds ownerKey() and the window's OwnerDataSet, so the rows a test
    // attaches belong to the owner the list is opened on.
    db::DataSet* owners() const
    {
        switch (GetParam().owner) {
        case Owner::Student: return students;
        case Owner::Class: return classes;
        case Owner::Teacher: return teachers;
        }
        // Reached only for a value outside the enum. As the switch has no default label, a
        // compiler can warn when an Owner is added without its case.
        return nullptr;
    }
    // Reads the current row at the moment of the call, so the answer changes if the owner query is
    // moved to another row.
    QString ownerKey() const { return owners()->FieldByName(QString::fromUtf8(GetParam().ownerKey))->AsString(); }
    // Must name an owner other than the current one. If the two were equal, the row meant for
    // another owner would join the list and change both its count and its next order number.
    QString otherKey() const
    {
        return GetParam().owner == Owner::Student ? u"S2"_s : GetParam().owner == Owner::Class ? u"002001001"_s : u"SE2"_s;
    }

    // Inserts only the table row; a test that needs the stored file writes it itself. The title is
    // the letter t and the id, because %6 is used twice: id K1 for owner S1 with order 1 gives
    // VALUES ('K1', 'S1', 'tK1', 1).
    void attach(const QString& owner, const QString& id, int order)
    {
        const AttachmentKind& kind = *GetParam().list().Kind;
        // The arg overload with several arguments takes strings only, hence the conversion of the
        // order number. It replaces the markers in one pass, so a value containing a percent sign
        // is not expanded again.
        database().exec(u"INSERT INTO %1 (%2, %3, %4, %5) VALUES ('%6', '%7', 't%6', %8)"_s.arg(
            kind.Table, kind.KeyField, kind.OwnerField, kind.TitleField, kind.OrderField, id, owner,
            QString::number(order)));
    }

    // The list on the owner as its opener shows it.
    void showList(const std::function<void(records::AttachmentListForm*)>& act, bool addRight = true)
    {
        records::AttachmentListForm list(GetParam().list(), window.get());
        list.OwnerDataSet = owners();
        list.OwnerClassName = u"一班"_s;
        list.Rights.AddRight = addRight;
        // Registered before ShowModal, which does not return until the window is closed. The close
        // click follows act, so a failed ASSERT inside act leaves only act and the window still
        // closes.
        test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* shown) {
            act(shown);
            shown->button_close->click();
        });
        list.ShowModal();
    }

    TZWQuery* teachers = nullptr;
};

// Compares the kind's data without opening a window. The title is left to the tests that show the
// list, since it is built from the owner's row.
TEST_P(StudentSideAttachments, KindRowMatchesItsTableAndTexts)
{
    const KindCase& c = GetParam();
    const AttachmentListKind& list = c.list();
    EXPECT_EQ(list.Kind->Table, QString::fromUtf8(c.table));
    EXPECT_EQ(list.Kind->IdPrefix, QString::fromUtf8(c.prefix));
    EXPECT_EQ(list.Kind->OwnerField, QString::fromUtf8(c.ownerKey));
    EXPECT_EQ(list.Caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(list.Kind->WindowCaption, QString::fromUtf8(c.editorCaption));
    EXPECT_EQ(list.EmptyEditMessage, QString::fromUtf8(c.emptyEdit));
    EXPECT_EQ(list.StepsOwners, c.steps);
}

TEST_P(StudentSideAttachments, KindRowNamesColumnsAndALayoutTableTheDatabaseHas)
{
    const AttachmentListKind& list = GetParam().list();
    const AttachmentKind& kind = *list.Kind;
    const QStringList columns =
        rows(u"SELECT name FROM pragma_table_info('"_s + kind.Table + u"')"_s);
    // Four names come from the kind, while NOTE is the same fixed name for each of them.
    for (const QString& column : {kind.KeyField, kind.OwnerField, kind.TitleField, kind.OrderField, u"NOTE"_s})
        EXPECT_TRUE(columns.contains(column)) << column.toStdString();
    EXPECT_FALSE(rows(u"SELECT name FROM pragma_table_info('"_s + list.LayoutTable + u"')"_s).isEmpty())
        << list.LayoutTable.toStdString();
}

// A cancelled file choice leaves no row; a replacement that cannot be copied keeps the row's
// title and its old file.
TEST_P(StudentSideAttachments, ACancelledChoiceLeavesNoRowAndAFailedReplacementKeepsTheOldFile)
{
    const AttachmentKind& kind = *GetParam().list().Kind;
    attach(ownerKey(), u"K1"_s, 1);
    // Row and file are made separately and are tied together by the id K1. The known content lets
    // the end of the test tell the old file from a replaced one.
    ASSERT_TRUE(test::writeFile(storedFile(u"K1"_s), "old"));
    showList([&](records::AttachmentListForm* list) {
        // The callback for the editor is registered before the click that opens it. It runs inside
        // the list's own callback, so two windows are open at this point.
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            // An empty path stands for a file choice that was cancelled. The answer is scripted
            // before ChooseFile, because the test cannot step in while that call is running.
            dialogs.answerPath({});
            editor->ChooseFile();
            editor->button_cancelClick();
            editor->button_closeClick();
        });
        list->button_add->click();
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            dialogs.answerYes();
            // No file of this name is created, so the path is accepted as a choice but the copy
            // has nothing to read.
            dialogs.answerPath(installed.scratchPath(u"missing.jpg"_s));
            editor->ChooseFile();
            editor->button_cancelClick();
            editor->button_closeClick();
        });
        list->button_edit->click();
    });
    // One comparison covers both halves: a row left by the cancelled add would be a second entry,
    // and a title taken from the failed replacement would differ from tK1.
    EXPECT_EQ(rows(u"SELECT %1, %2 FROM %3"_s.arg(kind.KeyField, kind.TitleField, kind.Table)),
              QStringList{u"K1|tK1"_s});
    QFile kept(storedFile(u"K1"_s));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    // Looks for the message among the boxes instead of comparing the whole list, so other boxes
    // shown on the way do not matter.
    EXPECT_TRUE(dialogs.boxTexts().contains(kind.SaveError)) << dialogs.boxTexts().join(u"/"_s).toStdString();
}

// Rows 1, 2 and 5 of the owner and a row of another owner: the next is 6, its id the kind's
// prefix and a time code, its owner the current one; the title line names the owner.
TEST_P(StudentSideAttachments, ListsTheOwnersRowsAndNumbersNewOnesWithinTheOwner)
{
    const KindCase& c = GetParam();
    const AttachmentKind& kind = *c.list().Kind;
    // The gap tells two ways of numbering apart: counting the rows would give 4, the highest
    // number plus one gives 6. The other owner's row with 9 would lead to 10 if numbers ran over
    // the whole table.
    for (const auto& [id, order] : {std::pair{u"A1"_s, 1}, {u"A2"_s, 2}, {u"A5"_s, 5}})
        attach(ownerKey(), id, order);
    attach(otherKey(), u"B9"_s, 9);
    QStringList seen;
    showList([&](records::AttachmentListForm* list) {
        // The count is taken before a row is appended, so 3 means that B9 is not listed.
        seen << list->windowTitle() << list->Label240->text() << QString::number(list->Query->RecordCount());
        EXPECT_EQ(list->button1_next->isVisibleTo(list), c.steps);
        // The order number, owner and id are read from the new row before it is posted, so they
        // must be filled in by the append itself.
        list->Query->AppendRow();
        seen << list->Query->FieldByName(kind.OrderField)->AsString() << list->Query->FieldByName(kind.OwnerField)->AsString();
        const QString id = list->Query->FieldByName(kind.KeyField)->AsString();
        EXPECT_TRUE(id.startsWith(kind.IdPrefix)) << id.toStdString();
        // The 12 characters after the prefix are two digits each for year, month, day, hour,
        // minute and second, as in C080305140709.
        EXPECT_EQ(id.size(), kind.IdPrefix.size() + 12);
        // Drops the appended row, so that no unfinished row is pending when showList clicks close.
        list->Query->CancelRow();
    });
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8(c.caption), QString::fromUtf8(c.title), u"3"_s, u"6"_s, ownerKey()}));
}

// Nothing is attached, so the list opens empty. Comparing the complete list of box texts also
// proves that the message came once and alone.
TEST_P(StudentSideAttachments, EditOnAnEmptyListSaysSoAndOpensNoEditor)
{
    showList([&](records::AttachmentListForm* list) { list->button_edit->click(); });
    EXPECT_EQ(dialogs.boxTexts(), QStringList{QString::fromUtf8(GetParam().emptyEdit)});
}

// Without the add right a student list shows only view, steps and close; the others keep their
// editing buttons, disabled.
TEST_P(StudentSideAttachments, WithoutTheAddRightOnlyStudentListsHideTheirEditingButtons)
{
    const bool student = GetParam().owner == Owner::Student;
    showList(
        [&](records::AttachmentListForm* list) {
            EXPECT_EQ(list->button_add->isVisibleTo(list), !student);
            // Written as a pair because the two outcomes differ: a student list hides the button,
            // the others show it disabled. The check fails only when the button is both visible
            // and usable.
            EXPECT_FALSE(list->button_add->isEnabled() && list->button_add->isVisibleTo(list));
            EXPECT_FALSE(list->button_delete->isEnabled() && list->button_delete->isVisibleTo(list));
            EXPECT_TRUE(list->button_find->isVisibleTo(list));
            if (student) {
                // With the editing buttons hidden, the ones that remain have their own places. The
                // other lists keep their buttons, so the positions are checked in this branch
                // only.
                EXPECT_EQ(list->button_find->x(), 315);
                EXPECT_EQ(list->button_close->x(), 391);
            }
        },
        false);
}

// The list is 790 by 450 under its owner's line; the editor it opens says whose file it holds,
// over the title, the note at Top 28 and the order number at Top 48, with two rows of buttons.
TEST_P(StudentSideAttachments, TheEditorNamesTheOwnerWhoseFileItHolds)
{
    const KindCase& c = GetParam();
    // Picture and document editors differ in height, 185 against 177, so the flag is taken from
    // the kind and not from the owner.
    const bool pictures = c.list().Kind->Pictures;
    showList([&](records::AttachmentListForm* list) {
        EXPECT_EQ(list->size(), QSize(790, 450));
        EXPECT_EQ(list->Label240->width(), c.owner == Owner::Teacher ? 769 : 775);
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            EXPECT_EQ(editor->Label24->text(), QString::fromUtf8(c.title));
            EXPECT_EQ(editor->size(), QSize(807, pictures ? 185 : 177));
            EXPECT_EQ(editor->ZWDBEdit2->y(), 28);
            EXPECT_EQ(editor->ZWDBEdit1->y(), 48);
            EXPECT_EQ(editor->button_close->y(), editor->button1_last->y());
            EXPECT_GT(editor->button1_first->y(), editor->Button_add->y());
            // Just one of the six runs meets this condition, so the fixed file name is written
            // once and not overwritten by another kind.
            if (c.owner == Owner::Student && pictures) {
                EXPECT_TRUE(editor->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_picture_editor.png")));
            }
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
            editor->close();
        });
        QTest::mouseClick(list->button_add, Qt::LeftButton);
    });
}

// The row's name becomes the last part of the test name. GoogleTest requires these to be unique
// and made of letters, digits and underscores, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(SixKinds, StudentSideAttachments, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Class and teaching-teacher documents share the prefix "C" with archive details: an id whose
// file lies in the store already, for whichever kind, is renewed with the next second.
TEST_F(StudentSideFixture, KindsSharingAPrefixNeverShareAStoredFile)
{
    // A fixed time makes the ids predictable: 2008-03-05 14:07:09 becomes 080305140709 behind the
    // prefix.
    const QDateTime at(QDate(2008, 3, 5), QTime(14, 7, 9));
    const AttachmentKind& classes = *records::attachmentLists::ClassDocuments().Kind;
    const AttachmentKind& teachers = *records::attachmentLists::TeacherDocuments().Kind;
    const QString first = attachments::NewRecordId(database(), classes, at);
    EXPECT_EQ(first, u"C080305140709"_s);
    QFile file(storedFile(first));
    // An empty file is enough, and no table row is added. The second call must therefore notice
    // the file itself, and it moves from second 09 to second 10.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(attachments::NewRecordId(database(), teachers, at), u"C080305140710"_s);
    QStringList prefixes;
    for (const AttachmentKind& kind : attachments::Kinds())
        prefixes << kind.IdPrefix;
    EXPECT_GT(prefixes.count(u"C"_s), 1); // why the store's files are checked, not the tables alone
}

} // namespace
