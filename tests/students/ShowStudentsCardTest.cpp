// The stand-alone student card, opened as the score statistics window will open it: on rows that
// name students (score rows here), with the school year's layout. It reads each row's student by
// a bound record id, steps the opener's rows, only shows, and opens the note, pictures and
// documents read-only.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "StudentCardFixture.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/forms/ZWBasePopFormUnit.h"
#include "platform/db/Field.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/notes/MemoNoteForm.h"
#include "students/ShowStudentsFormUnit.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

class ShowStudentsCardTest : public StudentCardFixture {
protected:
    void SetUp() override
    {
        StudentCardFixture::SetUp();
        // S1 and S2 name the same student, S3 another. The id of S4 is the text 9' OR '1'='1, its
        // quotes doubled for the literal, and belongs to no student.
        database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID) VALUES "
                        "('S1', '1'), ('S2', '1'), ('S3', '3'), ('S4', '9'' OR ''1''=''1')");
        openList();
        scores = new TZWQuery(window.get());
        // The left joins keep S4 among the rows although it has no student; an inner join would
        // drop it. The ordering fixes the sequence S1 to S4 that the steps count on.
        scores->SQL() = QStringList{
            u"SELECT S.SUBJECT_RECORD_ID, S.STUDENTS_RECORD_ID, A.STUDENTS_NAME, B.YEAR_CLASS_NAME AS CLASS_NAME "
            "FROM ZW_STUDENTS_SUBJECT_TABLE S LEFT JOIN ZW_STUDENTS_TABLE A ON A.STUDENTS_RECORD_ID = "
            "S.STUDENTS_RECORD_ID LEFT JOIN ZW_YEAR_CLASS_TABLE B ON B.YEAR_CLASS_ID = A.YEAR_CLASS_ID "
            "ORDER BY S.SUBJECT_RECORD_ID"_s};
        scores->OpenQuery();
    }

    // Rows and definitions are set before show(), so the card has both when it first appears. It
    // is shown without a modal loop, so a test can go on clicking and checking while it stands
    // open.
    std::unique_ptr<TShowStudentsForm> card()
    {
        auto form = std::make_unique<TShowStudentsForm>();
        form->StudentRows = scores;
        form->FieldDefinitions = definitions;
        form->show();
        return form;
    }

    static QString text(TShowStudentsForm& form, const char* name)
    {
        auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        return edit ? edit->text() : u"<none>"_s;
    }

    // The opener's rows. The card gets the pointer and not a copy, so its steps move this cursor
    // and the tests can read the position here.
    TZWQuery* scores = nullptr;
};

TEST_F(ShowStudentsCardTest, ShowsTheRowsStudentLaidOutByTheYearOnlyToView)
{
    // The extension is in capitals, so the photo must be found and shown whatever the case of its
    // extension.
    givePhoto(u"1"_s, u".JPEG"_s, "JPEG", Qt::red);
    auto form = card();
    EXPECT_EQ(form->windowTitle(), u"学生资料录入编辑窗口"_s);
    EXPECT_EQ(form->Label2400->Caption(), u"一班"_s);
    EXPECT_EQ(text(*form, "ZWDBEdit41"), u"00001"_s);
    EXPECT_EQ(text(*form, "ZWDBEdit_STUDENTS_SEX"), u"男"_s);
    EXPECT_EQ(form->findChild<QWidget*>(u"ZWDBComboEdit_STUDENTS_BIRTHDAY"_s)->pos(), QPoint(666, 10));
    EXPECT_FALSE(form->SlotLabel(8)->isVisibleTo(form.get()));
    EXPECT_TRUE(form->Image->isVisibleTo(form.get()));
    for (QPushButton* hidden : {form->Button_add, form->button_edit, form->button_delete, form->button_save,
                                form->button_cancel, form->Button_Print, form->button_Ok})
        EXPECT_FALSE(hidden->isVisibleTo(form.get())) << hidden->objectName().toStdString();
    EXPECT_EQ(form->button1_first->x(), 288);
    EXPECT_EQ(form->button_close->x(), 588);
    // None of these keys may start an edit, move either query out of Browse or raise a dialog, and
    // none may close the card. Only F12 does that.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11})
        QTest::keyClick(form.get(), key);
    EXPECT_EQ(form->QyStudents->State(), db::DataSetState::Browse);
    EXPECT_EQ(scores->State(), db::DataSetState::Browse);
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
}

// The steps move the opener's rows; each shows its student, read again by its bound id: an id
// that is no student's, even one written as SQL, shows an empty card.
TEST_F(ShowStudentsCardTest, StepsFollowTheOpenersRowsAndReadEachStudentByItsId)
{
    auto form = card();
    EXPECT_TRUE(form->QyStudents->SQL().join(u" "_s).contains(u":ID"_s));
    // The cursor already stands on S1, so the step back gives the message and leaves the row as it
    // is.
    form->button1_prior->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"已到第一个纪录"_s});
    form->button1_next->click();
    // S1 and S2 share the student 张三, so the name cannot show that the step was taken. The record
    // id does.
    EXPECT_EQ(scores->FieldByName(u"SUBJECT_RECORD_ID"_s)->AsString(), u"S2"_s);
    EXPECT_EQ(text(*form, "ZWDBEdit5"), u"张三"_s);
    form->button1_next->click();
    EXPECT_EQ(text(*form, "ZWDBEdit5"), u"王五"_s);
    EXPECT_EQ(form->Label2400->Caption(), u"二班"_s);
    // Goes to S4. Pasted into the statement its id would make the condition true for every
    // student; bound to :ID it is one value that matches none, so name, class and photo must all
    // be empty.
    form->button1_last->click();
    EXPECT_TRUE(form->QyStudents->IsEmpty());
    EXPECT_EQ(text(*form, "ZWDBEdit5"), u""_s);
    EXPECT_EQ(form->Label2400->Caption(), u""_s);
    EXPECT_FALSE(form->Image->isVisibleTo(form.get()));
    // Drops the message of the first step, so that the comparison below sees only the one from the
    // last row.
    dialogs.clear();
    form->button1_next->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"已到最后一个纪录"_s});
    // After the empty card the fields must fill again, so nothing of the failed lookup may remain.
    form->button1_first->click();
    EXPECT_EQ(text(*form, "ZWDBEdit5"), u"张三"_s);
}

TEST_F(ShowStudentsCardTest, WithoutRowsTheAttachmentButtonsSaySo)
{
    scores->CloseQuery();
    // The text has a single ORDER BY, so the condition lands just before it, after the joins. 1 =
    // 0 is true for no row: the query opens with all its columns but without records.
    scores->SQL() = QStringList{scores->SQL().join(u" "_s).replace(u"ORDER BY"_s, u"WHERE 1 = 0 ORDER BY"_s)};
    scores->OpenQuery();
    auto form = card();
    EXPECT_EQ(form->Label2400->Caption(), u""_s);
    EXPECT_FALSE(form->Image->isVisibleTo(form.get()));
    form->button_Note->click();
    form->Button_Picture->click();
    form->Button_File->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"没有学生记录,不能有学生附注资料"_s, u"没有学生记录,不能有学生图片资料"_s,
                                               u"没有学生记录,不能有学生电子文档"_s}));
}

// The note, pictures and documents open in their windows on the opener's rows, only to view.
TEST_F(ShowStudentsCardTest, TheStudentsAttachmentWindowsOpenReadOnly)
{
    database().exec("INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('1', '好学')");
    // Student 1 gets one picture and no document, so the two lists opened below must count 1 and
    // 0.
    database().exec("INSERT INTO ZW_STUDENTS_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, STUDENTS_RECORD_ID, "
                    "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('X1', '1', '合影.jpg', 1)");
    auto form = card();
    QStringList seen;
    test::whenShown<records::MemoNoteForm>([&](records::MemoNoteForm* note) {
        seen << note->Label24->Caption() << note->windowTitle();
        EXPECT_FALSE(note->button_edit->isVisibleTo(note));
        EXPECT_FALSE(note->button_delete->isVisibleTo(note));
        // While the note is open its button on the card is disabled; the check after the click
        // sees it enabled again.
        EXPECT_FALSE(form->button_Note->isEnabled());
        note->button_close->click();
    });
    form->button_Note->click();
    EXPECT_TRUE(form->button_Note->isEnabled());
    test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
        seen << list->Label240->text() << QString::number(list->Query->RecordCount());
        // Hiding the button or disabling it is enough; the check fails only when it is both
        // visible and enabled.
        EXPECT_FALSE(list->button_add->isEnabled() && list->button_add->isVisibleTo(list));
        EXPECT_FALSE(list->button_delete->isEnabled() && list->button_delete->isVisibleTo(list));
        list->button_close->click();
    });
    form->Button_Picture->click();
    test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
        // The table name tells that this is the list of documents and not the pictures again. It
        // opens empty and without a message, since the refusal concerns a missing student and not
        // missing documents.
        seen << list->Kind().Kind->Table << QString::number(list->Query->RecordCount());
        list->button_close->click();
    });
    form->Button_File->click();
    EXPECT_EQ(seen, (QStringList{u"一班  张三"_s, u"学生附注录入编辑窗口"_s, u"一班  张三"_s, u"1"_s,
                                 u"ZW_STUDENTS_MASTER_FILE_TABLE"_s, u"0"_s}));
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u"/"_s).toStdString();
}

// The score window's call: modal on its rows, the rows standing where the card left them.
TEST_F(ShowStudentsCardTest, TheOpenersCallShowsTheCardOnItsRows)
{
    QString name;
    test::whenShown<TShowStudentsForm>([&](TShowStudentsForm* shown) {
        // Two steps lead from S1 over S2 to S3, the first row of another student.
        shown->button1_next->click();
        shown->button1_next->click();
        name = text(*shown, "ZWDBEdit5");
        shown->button_close->click();
    });
    // Returns only after the card has closed, so name is filled by the next line.
    ShowStudentRecord(window.get(), *scores, *definitions);
    EXPECT_EQ(name, u"王五"_s);
    // Closing the card does not put the cursor back: the opener goes on from S3, the row last
    // shown.
    EXPECT_EQ(scores->FieldByName(u"SUBJECT_RECORD_ID"_s)->AsString(), u"S3"_s);
}

} // namespace
