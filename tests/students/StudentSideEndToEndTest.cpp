// From the students window's calls: a class of 150 students imported from a workbook made
// here, a document attached to one of them, a teaching teacher picked from a department; the
// teaching-teacher window and the picker saved as pictures beside the test.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "platform/db/Field.h"
#include "platform/excel/WorkbookWriter.h"
#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/cards/CardPanel.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "students/SelectEmployeeFormUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "students/SelectStudentsExcelIntoFormUnit.h"
#include "students/StudentAttachments.h"
#include "StudentSideFixture.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the import, attachment and teacher windows through their own buttons, then checks the
// tables and the stored file. Each window's script is registered with whenShown before the call or
// click that opens it, and a window opened from another has its script registered inside the outer
// one. File paths and answers to questions are likewise queued before the click that asks for
// them. The three parts share one database and run in order: the document goes to a student the
// import has just created.
const int Students = 150;

class StudentSideEndToEnd : public StudentSideFixture {
protected:
    // Writes titles in row 1 and student n in row n + 1, with rows and columns counted from 1.
    // Student 7 becomes 2024007, 学生7, 男, 2012-8-8.
    QString classWorkbook()
    {
        const QString path = installed.scratchPath(u"一班学生.xlsx"_s);
        excel::WorkbookWriter writer(path, u"一班"_s);
        const QStringList titles{u"学号"_s, u"姓名"_s, u"性别"_s, u"出生日期"_s};
        for (int column = 0; column < titles.size(); ++column)
            writer.writeText(1, column + 1, titles[column]);
        for (int n = 1; n <= Students; ++n) {
            // Padded to three digits, so all the numbers have the same length, 2024001 to 2024150.
            writer.writeText(n + 1, 1, u"2024%1"_s.arg(n, 3, 10, QChar(u'0')));
            writer.writeText(n + 1, 2, u"学生%1"_s.arg(n));
            writer.writeText(n + 1, 3, n % 2 ? u"男"_s : u"女"_s);
            // The remainders keep the month within 1 to 12 and the day within 1 to 28, so every
            // date exists. They are written without leading zeros, which leaves the import to turn
            // 2012-8-8 into 2012-08-08.
            writer.writeText(n + 1, 4, u"2012-%1-%2"_s.arg(n % 12 + 1).arg(n % 28 + 1));
        }
        // Closed before the path is handed out, as the import opens the file by that path.
        writer.close();
        return path;
    }

    // Pairs each workbook title with the field of the same caption, then accepts. This works
    // because the titles in classWorkbook are spelled like the field captions.
    static void pairAll(records::ColumnMapForm* dialog)
    {
        for (int title = 0; title < dialog->ZWComboBox1->count(); ++title) {
            dialog->ZWComboBox1->setCurrentIndex(title);
            const QString caption = dialog->ZWComboBox1->currentText() == u"性别"_s ? u"性别"_s
                                                                                     : dialog->ZWComboBox1->currentText();
            // findText gives -1 for a caption that is not offered, which clears the choice instead
            // of pairing the title with a wrong field.
            dialog->ZWComboBox2->setCurrentIndex(dialog->ZWComboBox2->findText(caption));
            dialog->Button_Right1->click();
        }
        dialog->Button_ok->click();
    }

    // Searches the tree at every depth for a node id; null when no item has it.
    static QTreeWidgetItem* node(TSelectEmployeeForm& picker, const QString& id)
    {
        for (QTreeWidgetItemIterator it(picker.ZWTreeView); *it; ++it)
            if (picker.ZWTreeView->GetNodeID(*it) == id)
                return *it;
        return nullptr;
    }

    // Called from within the window scripts, while the window is still open and can be drawn.
    static void save(QWidget* shown, const char* name)
    {
        QDir().mkpath(ZW_SCREENSHOT_DIR);
        EXPECT_TRUE(shown->grab().save(QString::fromUtf8(ZW_SCREENSHOT_DIR "/") + QString::fromUtf8(name)));
    }
};

TEST_F(StudentSideEndToEnd, ImportsAClassAttachesADocumentAndAddsATeacherPickedFromADepartment)
{
    openStudents(FirstClass);
    openClasses(FirstClass);
    TProgramRights rights;
    rights.AddRight = true;

    // 150 students into 一班.
    const QString workbook = classWorkbook();
    // The column map opens during the import, so its script has to be in place before the OK
    // click, as does the Yes.
    test::whenShown<records::ImportForm>([&](records::ImportForm* form) {
        dialogs.answerPath(workbook);
        form->ZWComboEdit1Button->click();
        test::whenShown<records::ColumnMapForm>(&pairAll);
        dialogs.answerYes();
        form->Button_ok->click();
    });
    ShowStudentImport(window.get(), *students, FirstClass, u"一班"_s);
    // The count is exact, so the class must hold no students before the import.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001'"_s),
              QStringList{QString::number(Students)});
    // Student 7, traced from the workbook: odd, so 男; 7 % 12 + 1 and 7 % 28 + 1 are both 8, so the
    // eighth of August.
    EXPECT_EQ(rows(u"SELECT STUDENTS_NAME, STUDENTS_SEX, STUDENTS_BIRTHDAY FROM ZW_STUDENTS_TABLE WHERE "
                   u"STUDENTS_ID = '2024007'"_s),
              QStringList{u"学生7|男|2012-08-08"_s});
    ASSERT_FALSE(dialogs.boxTexts().isEmpty());
    // Just the last box is compared, because the import also asks a question on the way.
    EXPECT_EQ(dialogs.boxTexts().last(), u"资料资料导入完成\r\n共导入150条,失败0条,跳过0条,空行0条"_s);

    // A document for the first of them.
    students->CloseQuery();
    // The query was opened before the import; it is read again so that its current row is one of
    // the new students.
    students->OpenQuery();
    // Read before the window opens, to compare later with the owner written in the attachment's
    // row.
    const QString owner = students->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString();
    const QString document = scratchFile(u"成绩单.doc"_s, "report card");
    test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
        EXPECT_EQ(list->Label240->text(), u"一班  "_s + students->FieldByName(u"STUDENTS_NAME"_s)->AsString());
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            dialogs.answerPath(document);
            editor->ChooseFile();
            editor->button_saveClick();
            editor->button_closeClick();
        });
        // The click returns once the editor's script has saved and closed it, so the list can be
        // counted on the next line.
        list->button_add->click();
        EXPECT_EQ(list->Query->RecordCount(), 1);
        list->button_close->click();
    });
    ShowStudentAttachments(window.get(), *students, StudentAttachments::Documents, rights);
    const QStringList documents =
        rows(u"SELECT FILE_RECORD_ID, STUDENTS_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER FROM ZW_STUDENTS_MASTER_FILE_TABLE"_s);
    // Stops here on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(documents.size(), 1);
    const QStringList document_ = documents.front().split(u'|');
    EXPECT_TRUE(document_[0].startsWith(u"Y"_s));
    // The title is the bare file name without its folder, and the first document gets order 1.
    EXPECT_EQ(document_.mid(1), (QStringList{owner, u"成绩单.doc"_s, u"1"_s}));
    // The file is found under the record id rather than its title, and its bytes must equal those
    // of the chosen file.
    QFile stored(storedFile(document_[0]));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("report card"));

    // A teaching teacher of 一班 picked from 语文组.
    TSelectEmployeeForm picker;
    // The picker is created outside and passed in by pointer, so it has to outlive the teachers'
    // window that uses it.
    test::whenShown<TSelectStudentsEmployeeForm>([&](TSelectStudentsEmployeeForm* form) {
        form->button_add->click();
        save(form, "class_teachers_adding.png");
        // Registered now but run later, when the name field's button is clicked below.
        test::whenShown<TSelectEmployeeForm>([&](TSelectEmployeeForm* shown) {
            shown->ZWTreeView->topLevelItem(0)->setExpanded(true);
            node(*shown, u"001"_s)->setExpanded(true);
            // The tree is opened from the top down to 001001, and that department is made current
            // before its teachers are queried.
            shown->ZWTreeView->setCurrentItem(node(*shown, u"001001"_s));
            shown->QueryTeachers();
            save(shown, "teacher_picker.png");
            shown->Button_OK->click();
        });
        auto* name = qobject_cast<TZWDBComboEdit*>(form->Card().Control(u"ZWDBComboEdit_STUDENTS_EMPLOYEE_NAME"_s));
        ASSERT_NE(name, nullptr);
        name->Button()->click();
        form->Query->FieldByName(u"STUDENTS_E_TEXT_FIELD1"_s)->SetAsString(u"语文"_s);
        form->button_save->click();
        // Back in Browse, the new row is posted; the second picture therefore shows the saved
        // teacher.
        EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
        save(form, "class_teachers.png");
        form->button_close->click();
    });
    ShowClassTeachers(window.get(), *classes, rights, &picker);
    const QStringList teachers = rows(u"SELECT STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, STUDENTS_EMPLOYEE_NAME, "
                                      u"STUDENTS_E_TEXT_FIELD1, CREATE_NAME FROM ZW_STUDENTS_EMPLOYEE_TABLE"_s);
    ASSERT_EQ(teachers.size(), 1);
    const QStringList teacher = teachers.front().split(u'|');
    // SE and twelve more characters make the 14 of a new id.
    EXPECT_TRUE(teacher[0].startsWith(u"SE"_s) && teacher[0].size() == 14) << teacher[0].toStdString();
    // The name comes from the picker and 语文 from the field set above; 王 is not entered by this
    // script but stamped on the row when it is saved.
    EXPECT_EQ(teacher.mid(1), (QStringList{FirstClass, u"钱老师"_s, u"语文"_s, u"王"_s}));
}

} // namespace
