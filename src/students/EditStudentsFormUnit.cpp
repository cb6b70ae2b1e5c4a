// The student record card.
#include "EditStudentsFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/Tag.h"
#include "records/attachments/CardPhoto.h"
#include "records/layout/CardKinds.h"
#include "students/StudentBatch.h"
#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

namespace {

const QString RecordIdColumn = u"STUDENTS_RECORD_ID"_s;
const QString NumberColumn = u"STUDENTS_ID"_s;
const QString NoClass = u"先关闭此窗口,必须在大窗口里选择学年班级树节点的第三级节点,就是选择班级节点,"
                        u"就是要先选择录入的学生是哪个班的"_s;

const int ButtonTop = 36;
const int ButtonLeft = 100;
const int ButtonStep = 75;
const int LookSkippedTag = 100; // the data source leaves the control's look alone

const records::PhotoSpec& photo() { return records::StudentPhoto(); }

// The card's data source takes its look back however the change it was muted for ends.
struct ActiveAgain {
    TZWDataSource* source;
    ~ActiveAgain() { source->ActiveColor = true; }
};

} // namespace

TEditStudentsForm::TEditStudentsForm(QWidget* owner) : RecordCardForm(records::EditStudentsCard(), owner)
{
    setWindowTitle(u"学生资料录入编辑窗口"_s);
    const StudentCardFrame frame = FrameStudentCard(*this);
    Label2400 = frame.Title;
    Image = frame.Image;
    photo_ = std::make_unique<records::CardPhoto>(photo(), this, Image, EditDataSet, DS);
    int left = ButtonLeft;
    for (QPushButton* button : {Button_add, button_edit, button_delete, button_save, button_cancel, button1_first,
                                button1_prior, button1_next, button1_last, button_close}) {
        button->setGeometry(left, ButtonTop, ButtonStep, 27);
        left += ButtonStep;
    }
    button_photo = ui::placed<QPushButton>(Panel2, "button_photo", {368, 9, 107, 27});
    button_photo->setText(u"照片选择"_s);
    Button_Copy = ui::placed<QPushButton>(Panel2, "Button_Copy", {475, 9, 107, 27});
    Button_Copy->setText(u"学生资料复制"_s);
    for (QPushButton* button : {button_photo, Button_Copy})
        button->setAutoDefault(false);
    ui::connectGuarded(button_photo, &QPushButton::clicked, this, &TEditStudentsForm::button_photoClick);
    ui::connectGuarded(Button_Copy, &QPushButton::clicked, this, &TEditStudentsForm::Button_CopyClick);
    ui::placed<QLabel>(Panel2, "Label220", {12, 2, 50, 20})->setText(u"排列序号"_s);
    // The order number is the insert rules' (class path and a counter): shown, never typed.
    ZWDBEdit1 = ui::placed<TZWDBEdit>(Panel2, "ZWDBEdit1", {62, 2, 135, 20});
    ZWDBEdit1->SetDataSource(DS);
    ZWDBEdit1->SetDataField(u"STUDENTS_ORDER_ID"_s);
    ZWDBEdit1->SetReadOnly(true);
    ZWDBEdit1->setReadOnly(true);
    ZWDBEdit1->setFocusPolicy(Qt::NoFocus);
    ui::setTag(ZWDBEdit1, LookSkippedTag);
    DS->OnStateChange = [this] { Guarded([this] { DSStateChange(); }); };
    FormCreate();
}

TEditStudentsForm::~TEditStudentsForm() = default;

void TEditStudentsForm::FormCreate()
{
    RecordCardForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

void TEditStudentsForm::FormLaidOut()
{
    RefreshCard();
    DSStateChange();
}

bool TEditStudentsForm::hasRows() const { return EditDataSet && EditDataSet->Active() && !EditDataSet->IsEmpty(); }

QString TEditStudentsForm::field(const QString& name) const { return StudentField(EditDataSet, name); }

void TEditStudentsForm::RefreshCard()
{
    ShowStudentTitle(Label2400, EditDataSet, SelectedClassName);
    ShowStudentPhoto(Image, EditDataSet);
}

void TEditStudentsForm::DSStateChange()
{
    button_photo->setEnabled(!editing());
    Button_Copy->setEnabled(!editing());
    button_close->setEnabled(!editing()); // the close box is refused meanwhile too
    RaiseStudentSex(*this, editing());
}

void TEditStudentsForm::focusNumber()
{
    if (QWidget* number = PlacedControl(NumberColumn); number && number->isVisible() && number->isEnabled())
        number->setFocus();
}

// A duplicate record id found on save puts the focus on the student number, until the card closes.
void TEditStudentsForm::armRecordIdCheck()
{
    for (std::size_t i = 0; i < CheckRules.size(); ++i)
        if (CheckRules[i].KeyField == RecordIdColumn || CheckRules[i].Items[0].FieldName == RecordIdColumn) {
            SetRuleFocus(i, NumberColumn);
            return;
        }
    SetRuleFocus(0, NumberColumn);
}

// Automatic numbering is on when the list's insert rules number the student.
bool TEditStudentsForm::autoNumbered() const
{
    if (!EditDataSet)
        return false;
    for (const TInsertData& rule : EditDataSet->InsertData())
        if (rule.FieldName == NumberColumn)
            return true;
    return false;
}

// Both data sources of the list take back their looks before a save or cancel.
void TEditStudentsForm::activateLooks()
{
    EditDataSet->SilentMode = false;
    DS->ActiveColor = true;
    if (EditDataSet->ZWDS)
        EditDataSet->ZWDS->ActiveColor = true;
}

void TEditStudentsForm::Button_addClick()
{
    if (SelectedClassName.isEmpty()) {
        ShowWarningBox(NoClass);
        return;
    }
    RecordCardForm::Button_addClick();
    RefreshCard();
    armRecordIdCheck();
    focusNumber();
}

void TEditStudentsForm::button_editClick()
{
    RecordCardForm::button_editClick();
    focusNumber();
}

void TEditStudentsForm::button_saveClick()
{
    if (!RequiredFilled() || !EditDataSet)
        return;
    activateLooks();
    TZWBasePopEditShowForm::button_saveClick();
}

void TEditStudentsForm::button_cancelClick()
{
    if (EditDataSet)
        activateLooks();
    RecordCardForm::button_cancelClick();
    RefreshCard();
}

// The row's photo goes once its delete has committed; a refused or unanswered delete ends in
// the base's silent abort, keeping both.
void TEditStudentsForm::button_deleteClick()
{
    const QString key = field(RecordIdColumn);
    const QString extension = field(photo().ExtensionColumn());
    RecordCardForm::button_deleteClick();
    if (!extension.isEmpty() && !key.isEmpty())
        records::PhotoStore(photo()).RemoveFile(key);
    RefreshCard();
}

void TEditStudentsForm::button1_firstClick()
{
    RecordCardForm::button1_firstClick();
    RefreshCard();
}

void TEditStudentsForm::button1_priorClick()
{
    RecordCardForm::button1_priorClick();
    RefreshCard();
}

void TEditStudentsForm::button1_nextClick()
{
    RecordCardForm::button1_nextClick();
    RefreshCard();
}

void TEditStudentsForm::button1_lastClick()
{
    RecordCardForm::button1_lastClick();
    RefreshCard();
}

// A new student from the current one. Under automatic numbering the copy keeps the number the
// insert rules drew; otherwise it takes its source's, for the user to change.
void TEditStudentsForm::Button_CopyClick()
{
    if (!Rights.AddRight || !hasRows() || editing())
        return;
    const ActiveAgain activeAgain{DS};
    CopyRecord(autoNumbered() ? QStringList{NumberColumn} : QStringList{});
    Image->clear();
    Image->hide();
    if (!editing())
        return;
    // The copy stays in its source's class, so its place follows that class's series, not the
    // node the insert rules drew it for (a school year or grade gives a number of no class).
    const QString yearClass = field(u"YEAR_CLASS_ID"_s);
    if (!yearClass.isEmpty())
        EditDataSet->FieldByName(u"STUDENTS_ORDER_ID"_s)
            ->SetAsString(NextStudentOrderId(db::Database::named(db::MainDatabaseName), yearClass));
    armRecordIdCheck();
    focusNumber();
}

void TEditStudentsForm::button_photoClick() { photo_->ButtonClick(Rights.AddRight); }

void TEditStudentsForm::LoadPhoto() { photo_->Load(); }

void TEditStudentsForm::DeletePhoto() { photo_->Delete(); }

void TEditStudentsForm::ExportPhoto() { photo_->Export(); }

void ShowStudentCard(QWidget* owner, const StudentCardOpening& opening)
{
    TEditStudentsForm card(owner);
    card.EditDataSet = opening.Students;
    card.FieldDefinitions = opening.Definitions;
    card.CheckRules = opening.CheckRules;
    card.Rights = opening.Rights;
    card.SelectedClassName = opening.SelectedClassName;
    card.AddOnShow = opening.Adding;
    ForceForegroundFocus(&card);
    card.ShowModal();
}
