// The employee record card.
#include "EditEmployeeFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "employees/SelectDeptFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/attachments/CardPhoto.h"
#include "records/layout/CardKinds.h"

using namespace Qt::StringLiterals;

namespace {

// Extends the general record card with an employee's title line, photo, department picker and copy
// button. The base class does the adding, cancelling and moving; the overrides here call it first
// and then bring the title and photo into line with the row that is now current. The employee list
// sets the data set, department, picker and delete callback after construction and before the card
// is shown. Photo work goes through photo_, and the state of DS decides which of the extra buttons
// can be pressed.
const QString PictureColumn = u"EMPLOYEE_PICTURE"_s;
const QString KeyColumn = u"EMPLOYEE_RECORD_ID"_s;
const QString NumberColumn = u"EMPLOYEE_ID"_s;

QPushButton* cardButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* button = ui::placed<QPushButton>(parent, name, {left, 36, 96, 25});
    button->setText(caption);
    // Qt makes push buttons in a dialog auto-default, so Enter typed in a field could press one;
    // this rules that out.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget* owner) : RecordCardForm(records::EditEmployeeCard(), owner)
{
    setObjectName(u"EditEmployeeForm"_s);
    setWindowTitle(u"员工资料录入编辑窗口"_s);
    // The title line above the slots, the photo frame at the slots' right end.
    QWidget* header = ApplyFrame("Panel4");
    Label2400 = ui::placed<QLabel>(header, "Label2400", {8, 6, header->width() - 16, header->height() - 8});
    Label2400->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image = records::PlacePhotoFrame(Panel1, {{"Panel5", {2, 2, 139, 170}}});
    Panel3 = Panel1->findChild<QWidget*>(u"Panel3"_s, Qt::FindDirectChildrenOnly);
    // Image must be placed before this, because the photo helper is handed the label it works
    // with.
    photo_ = std::make_unique<records::CardPhoto>(records::EmployeePhoto(), this, Image, EditDataSet, DS);
    Button_Print->hide();
    button_Ok->hide();
    int left = 8;
    // Ten buttons, 72 wide at a step of 76, leave gaps of 4: the first starts at 8, the last at 8
    // + 9 * 76 = 692.
    for (QPushButton* button : {Button_add, button_edit, button_delete, button_save, button_cancel, button1_first,
                                button1_prior, button1_next, button1_last, button_close}) {
        button->setGeometry(left, 4, 72, 25);
        left += 76;
    }
    Button_Type = cardButton(Panel2, "Button_Type", u"部门选择"_s, 8);
    button_photo = cardButton(Panel2, "button_photo", u"照片选择"_s, 108);
    Button_Copy = cardButton(Panel2, "Button_Copy", u"员工资料复制"_s, 208);
    ui::placed<QLabel>(Panel2, "Label_ORDER", {320, 40, 60, 20})->setText(u"排列序号"_s);
    ZWDBEdit1 = ui::placed<TZWDBEdit>(Panel2, "ZWDBEdit1", {384, 38, 90, 21});
    ZWDBEdit1->SetDataSource(DS);
    ZWDBEdit1->SetDataField(u"EMPLOYEE_ORDER_ID"_s);
    ZWDBEdit1->EditType = etInteger;
    ZWDBEdit1->SetMaxLength(8);
    // The order number takes no keyboard focus, so neither Tab nor a click leads into it.
    ZWDBEdit1->setFocusPolicy(Qt::NoFocus);
    ui::connectGuarded(Button_Type, &QPushButton::clicked, this, &TEditEmployeeForm::Button_TypeClick);
    ui::connectGuarded(button_photo, &QPushButton::clicked, this, &TEditEmployeeForm::button_photoClick);
    ui::connectGuarded(Button_Copy, &QPushButton::clicked, this, &TEditEmployeeForm::Button_CopyClick);
    DS->OnStateChange = [this] { Guarded([this] { DSStateChange(); }); };
    // Inside a constructor this virtual call reaches this class's FormCreate, never an override in
    // a class derived from it.
    FormCreate();
}

// Defined here because the header only forward-declares CardPhoto, and unique_ptr needs the
// complete type to destroy it.
TEditEmployeeForm::~TEditEmployeeForm() = default;

void TEditEmployeeForm::FormCreate()
{
    RecordCardForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

// Gives an empty string when there is no open data set, no row or no such column, so callers need
// not check first.
QString TEditEmployeeForm::field(const QString& name) const
{
    if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty() || !EditDataSet->HasField(name))
        return {};
    return EditDataSet->FieldByName(name)->AsString();
}

// Shows the path of the row's own department; the fallback is used when the row has no department
// code or the code yields no path.
void TEditEmployeeForm::showTitle(const QString& fallback)
{
    const QString dept = field(u"COMPANY_ID"_s);
    const QString path = dept.isEmpty() ? QString() : GetCompanyPath(dept);
    Label2400->setText(path.isEmpty() ? fallback : path);
    Label2400->resize(940, Label2400->height());
}

void TEditEmployeeForm::FormLaidOut()
{
    showTitle(DeptName);
    DSStateChange();
    ShowPhoto();
}

void TEditEmployeeForm::DSStateChange()
{
    // The department can change only while a row is being edited or added; copying and photo work
    // need the row to be at rest.
    const bool changing = editing();
    Button_Type->setEnabled(changing);
    Button_Copy->setEnabled(!changing);
    button_photo->setEnabled(!changing);
    // Two controls show the sex: the combo box is brought to the front while editing, the plain
    // text otherwise. If either is not on the card, the stacking is left alone.
    QWidget* box = findChild<QWidget*>(u"ZWDBComboBox_EMPLOYEE_SEX"_s);
    QWidget* text = findChild<QWidget*>(u"ZWDBEdit_EMPLOYEE_SEX"_s);
    if (box && text)
        (changing ? box : text)->raise();
}

void TEditEmployeeForm::focusNumber()
{
    if (QWidget* number = PlacedControl(NumberColumn); number && number->isVisible() && number->isEnabled())
        number->setFocus();
}

void TEditEmployeeForm::Button_addClick()
{
    RecordCardForm::Button_addClick();
    // The base class may end without a new row; the title and department must then stay as they
    // are.
    if (!editing())
        return;
    Label2400->setText(DeptName);
    EditDataSet->FieldByName(u"COMPANY_ID"_s)->SetAsString(DeptId);
    ShowPhoto();
    SetRuleFocus(0, NumberColumn);
    focusNumber();
}

void TEditEmployeeForm::button_editClick()
{
    RecordCardForm::button_editClick();
    SetRuleFocus(0, NumberColumn);
    focusNumber();
}

void TEditEmployeeForm::afterMove()
{
    // The empty fallback blanks the title for a row without a department, instead of leaving the
    // previous row's path standing.
    showTitle({});
    ShowPhoto();
}

// Through the list's delete, so documents, pictures, note and photo go with the row.
void TEditEmployeeForm::button_deleteClick()
{
    // The list supplies this callback; a card opened without it falls back on the base delete.
    // Title and photo are refreshed whether or not a row was deleted.
    if (DeleteCurrent)
        DeleteCurrent();
    else
        RecordCardForm::button_deleteClick();
    afterMove();
}

void TEditEmployeeForm::button_cancelClick()
{
    RecordCardForm::button_cancelClick();
    afterMove();
}

void TEditEmployeeForm::button1_firstClick()
{
    RecordCardForm::button1_firstClick();
    afterMove();
}

void TEditEmployeeForm::button1_priorClick()
{
    RecordCardForm::button1_priorClick();
    afterMove();
}

void TEditEmployeeForm::button1_nextClick()
{
    RecordCardForm::button1_nextClick();
    afterMove();
}

void TEditEmployeeForm::button1_lastClick()
{
    RecordCardForm::button1_lastClick();
    afterMove();
}

// The copy is a new employee the user completes and saves under every check: it keeps the
// department and the user's fields, never the id, order number, stamps or photo; under
// automatic numbering it is numbered anew.
void TEditEmployeeForm::Button_CopyClick()
{
    if (!EditDataSet || editing() || EditDataSet->IsEmpty())
        return;
    CopyRecord(AutoNumber ? QStringList{NumberColumn} : QStringList{});
    if (!editing())
        return;
    // The copy has no photo of its own, so the source row's picture must not stay on view.
    Image->hide();
    SetRuleFocus(0, NumberColumn);
    focusNumber();
}

void TEditEmployeeForm::Button_TypeClick()
{
    if (!editing() || !DeptPicker)
        return;
    QString id, name;
    if (!PickDepartment(*DeptPicker, id, name))
        return;
    EditDataSet->FieldByName(u"COMPANY_ID"_s)->SetAsString(id);
    // Remembered as well as written to the row, so the next employee added on this card starts in
    // the department picked last.
    DeptId = id;
    DeptName = name;
    // Runs after COMPANY_ID is written, since showTitle reads the row and uses the picked name
    // only as a fallback.
    showTitle(name);
}

// The photo button is governed by the add right, not the edit right.
void TEditEmployeeForm::button_photoClick() { photo_->ButtonClick(Rights.AddRight); }

void TEditEmployeeForm::LoadPhoto() { photo_->Load(); }

void TEditEmployeeForm::DeletePhoto() { photo_->Delete(); }

void TEditEmployeeForm::ExportPhoto() { photo_->Export(); }

void TEditEmployeeForm::ShowPhoto() { photo_->Show(); }
