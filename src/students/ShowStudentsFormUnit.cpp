// The stand-alone student card.
#include "ShowStudentsFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "records/layout/CardKinds.h"
#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

namespace {

// Shows one student for viewing and walks through the opener's rows. Two data sets work together:
// StudentRows belongs to the opener and tells which student is current, while QyStudents is the
// card's own query and fetches that student's record by id. A step moves StudentRows, and
// RefreshCard then reads QyStudents again and redraws title and photo. StudentRows and
// FieldDefinitions are lent by the opener and must be set before the form is shown.
const QString RecordIdColumn = u"STUDENTS_RECORD_ID"_s;
const int ButtonTop = 36;
const int StepLeft = 288;
const int ButtonStep = 75;
const int OffWindow = 32767;

} // namespace

TShowStudentsForm::TShowStudentsForm(QWidget* owner)
    : RecordCardForm(records::ShowStudentsCard(), owner), QyStudents(new TZWQuery(this))
{
    setWindowTitle(u"学生资料录入编辑窗口"_s);
    const StudentCardFrame frame = FrameStudentCard(*this);
    Label2400 = frame.Title;
    Image = frame.Image;
    QyStudents->SetTableName(u"ZW_STUDENTS_TABLE"_s);
    QyStudents->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = :ID"_s};
    QyStudents->ActiveStatus = true;
    // The data source and EditDataSet both get the card's own query, so the opener's rows are not
    // what the card's fields work on.
    QyStudents->ZWDS = DS;
    EditDataSet = QyStudents;
    for (QPushButton* button : {Button_add, button_edit, button_delete, button_save, button_cancel}) {
        button->hide();
        // Besides being hidden, the edit buttons go far below the panel, so one that is made
        // visible again still stays out of sight.
        button->move(button->x(), OffWindow);
    }
    // Five buttons of width 75 stand edge to edge from 288: 288, 363, 438, 513 and 588, ending at
    // 663.
    int left = StepLeft;
    for (QPushButton* button : {button1_first, button1_prior, button1_next, button1_last, button_close}) {
        button->setGeometry(left, ButtonTop, ButtonStep, 27);
        left += ButtonStep;
    }
    // Each entry pairs the member to fill with its object name, caption, left edge and handler.
    // The lefts 315, 422 and 529 lie one button width of 107 apart.
    const struct {
        QPushButton** button;
        const char* name;
        const char16_t* caption;
        int left;
        void (TShowStudentsForm::*click)();
    } buttons[] = {{&button_Note, "button_Note", u"学生附注", 315, &TShowStudentsForm::button_NoteClick},
                   {&Button_Picture, "Button_Picture", u"学生图片资料", 422, &TShowStudentsForm::Button_PictureClick},
                   {&Button_File, "Button_File", u"学生电子文档", 529, &TShowStudentsForm::Button_FileClick}};
    for (const auto& b : buttons) {
        *b.button = ui::placed<QPushButton>(Panel2, b.name, {b.left, 9, 107, 27});
        (*b.button)->setText(QString::fromUtf16(b.caption));
        (*b.button)->setAutoDefault(false);
        ui::connectGuarded(*b.button, &QPushButton::clicked, this, b.click);
    }
    // Nothing is ever edited here: the sex is always shown as its text.
    DS->OnStateChange = [this] { Guarded([this] { RaiseStudentSex(*this, false); }); };
    // Comes last, when the query, the data source and the buttons exist. Called from a
    // constructor, it runs this class's FormCreate even if a derived class overrides it.
    FormCreate();
}

void TShowStudentsForm::FormCreate()
{
    RecordCardForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

// StudentRows may be null, closed or empty; the steps and the attachment buttons ask here before
// they touch it.
bool TShowStudentsForm::hasRows() const { return StudentRows && StudentRows->Active() && !StudentRows->IsEmpty(); }

// By a bound id: the id comes from another table's rows and is never part of the statement.
void TShowStudentsForm::readStudent()
{
    // The id is bound between close and open, because a query left open would go on showing the
    // previous student.
    QyStudents->CloseQuery();
    QyStudents->ParamByName(u"ID"_s).SetAsString(StudentField(StudentRows, RecordIdColumn));
    QyStudents->OpenQuery();
}

void TShowStudentsForm::FormShow()
{
    // The student is read first so that the base finds the query open when it fills the card; sex,
    // title and photo are set over the base's result.
    readStudent();
    RecordCardForm::FormShow();
    RaiseStudentSex(*this, false);
    ShowStudentTitle(Label2400, StudentRows, {});
    ShowStudentPhoto(Image, QyStudents);
}

void TShowStudentsForm::RefreshCard()
{
    // The title needs only the opener's row, but the photo is taken from QyStudents and has to
    // wait for readStudent.
    ShowStudentTitle(Label2400, StudentRows, {});
    readStudent();
    ShowStudentPhoto(Image, QyStudents);
}

// First and last pass no end test, since a jump to an end cannot run past it.
void TShowStudentsForm::button1_firstClick() { step(&db::DataSet::First, nullptr, {}); }

void TShowStudentsForm::button1_priorClick() { step(&db::DataSet::Prior, &db::DataSet::Bof, u"已到第一个纪录"_s); }

void TShowStudentsForm::button1_nextClick() { step(&db::DataSet::Next, &db::DataSet::Eof, u"已到最后一个纪录"_s); }

void TShowStudentsForm::button1_lastClick() { step(&db::DataSet::Last, nullptr, {}); }

// The opener's rows move, as the record card's base moves its data set; the card follows.
void TShowStudentsForm::step(void (db::DataSet::*move)(), bool (db::DataSet::*passedEnd)() const,
                             const QString& endText)
{
    if (!hasRows())
        return;
    (StudentRows->*move)();
    // Tested after the move, because only the move shows that there was no further row. The card
    // is refreshed in either case.
    if (passedEnd && (StudentRows->*passedEnd)())
        ShowWarningBox(endText);
    RefreshCard();
}

void TShowStudentsForm::button_NoteClick()
{
    showAttachments(button_Note, StudentAttachments::Note, u"没有学生记录,不能有学生附注资料"_s);
}

void TShowStudentsForm::Button_PictureClick()
{
    showAttachments(Button_Picture, StudentAttachments::Pictures, u"没有学生记录,不能有学生图片资料"_s);
}

void TShowStudentsForm::Button_FileClick()
{
    showAttachments(Button_File, StudentAttachments::Documents, u"没有学生记录,不能有学生电子文档"_s);
}

// The button stays disabled while its window is open, and comes back also when that fails.
void TShowStudentsForm::showAttachments(QPushButton* button, StudentAttachments kind, const QString& noStudent)
{
    // This test must precede the opening below, which dereferences StudentRows without asking
    // again.
    if (!hasRows()) {
        ShowWarningBox(noStudent);
        return;
    }
    ui::whileDisabled(button, [&] {
        // A handler set by the opener replaces the standard windows and is not given Rights;
        // otherwise Rights decides what they allow.
        if (OpenAttachments)
            OpenAttachments(*StudentRows, kind);
        else
            ShowStudentAttachments(this, *StudentRows, kind, Rights);
    });
}

void ShowStudentRecord(QWidget* owner, db::DataSet& studentRows, db::DataSet& definitions)
{
    // The card holds plain pointers to the caller's data sets. They stay valid because ShowModal
    // returns only after the card is closed, and they are set before it because FormShow already
    // reads the current row.
    TShowStudentsForm card(owner);
    card.StudentRows = &studentRows;
    card.FieldDefinitions = &definitions;
    ForceForegroundFocus(&card);
    card.ShowModal();
}
