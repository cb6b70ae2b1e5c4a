// The teaching teachers of a class with their card.
#include "SelectStudentsEmployeeFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Error.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/cards/CardPanel.h"
#include "records/layout/CardKinds.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/Cascade.h"
#include "records/lists/RecordList.h"
#include "records/lists/FieldLists.h"
#include "records/lists/ListKinds.h"
#include "records/lists/OwnerSteps.h"
#include "students/SelectEmployeeFormUnit.h"
#include "students/SetStudentsEmployeeFieldFormUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Edits the teaching teachers of one class in a grid with a card above it, both described by the
// rows of LayoutQuery. The constructor builds the controls and FormCreate sets up table, key check
// and hooks. The opener then sets the class dataset, picker and add right, and FormShow turns the
// layout into fields and card before it loads the teachers. Query is shared by grid, card and
// attachment windows, and its state decides which buttons are enabled. After a redesign the same
// layout and load steps run again on the reopened LayoutQuery.
const int TitleHeight = 26;
const int ButtonPanelHeight = 62;
const int WindowWidth = 813;
const int WindowHeight = 460;
// FIELD_ORDER fixes the order in which the rows reach the field lists and the card. The text never
// changes, so closing and reopening LayoutQuery is enough to read a new layout.
const QString LayoutSql = u"SELECT  *  FROM  SYS_STUDENTS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s;
// The same column is the key of the generated updates, of the duplicate check and of the cascade
// on delete.
const QString TeacherKey = u"STUDENTS_EMPLOYEE_ID"_s;
const QString TeacherName = u"STUDENTS_EMPLOYEE_NAME"_s;

// Every stored column of a teaching teacher, written on insert and modify.
QStringList writtenColumns()
{
    QStringList columns{TeacherKey, u"YEAR_CLASS_ID"_s, TeacherName, u"STUDENTS_E_TEXT_NOTE"_s};
    // Appends the stem with 1 to count: the date stem with 3 gives STUDENTS_E_DATE_FIELD1 to
    // STUDENTS_E_DATE_FIELD3. With 4 fixed columns, 3 + 8 + 4 numbered ones and 4 stamps the list
    // holds 23. A column left out here would not be among those handed to the update generator.
    const auto numbered = [&columns](const QString& stem, int count) {
        for (int n = 1; n <= count; ++n)
            columns << stem + QString::number(n);
    };
    numbered(u"STUDENTS_E_DATE_FIELD"_s, 3);
    numbered(u"STUDENTS_E_TEXT_FIELD"_s, 8);
    numbered(u"STUDENTS_E_NUMBER_FIELD"_s, 4);
    return columns << u"EDIT_NAME"_s << u"EDIT_DATE"_s << u"CREATE_NAME"_s << u"CREATE_DATE"_s;
}

} // namespace

TSelectStudentsEmployeeForm::TSelectStudentsEmployeeForm(QWidget* owner) : TZWAppPopForm(owner)
{
    setObjectName(u"SelectStudentsEmployeeForm"_s);
    setWindowTitle(u"授课教师资料录入编辑窗口"_s);
    setMinimumSize(WindowWidth, WindowHeight);
    setMaximumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);
    Label_Title = ui::placed<QLabel>(this, "Label_Title", {0, 0, WindowWidth, TitleHeight});
    Label_Title->setText(u"查找条件："_s);
    Label_Title->setAlignment(Qt::AlignCenter);
    Panel_Card = ui::placed<QWidget>(this, "Panel_Card", {0, TitleHeight, WindowWidth, 130});
    Panel_Busy = ui::placed<QLabel>(this, "Panel_Busy", {0, 0, WindowWidth, 100});
    Panel_Busy->setText(u"正在处理数据......"_s);
    Panel_Busy->setAlignment(Qt::AlignCenter);
    Panel_Busy->setAutoFillBackground(true);
    Panel_Busy->hide();
    // The panel starts at 460 - 62 = 398, and placeBelowCard takes that as the lower edge of the
    // grid.
    Panel2->setGeometry(0, WindowHeight - ButtonPanelHeight, WindowWidth, ButtonPanelHeight);

    button_find->hide();
    button_Ok->hide();
    records::PlaceButtonRow({button_add, button_edit, button_delete, button_save, button_cancel}, 99, 4);
    Button_Print->setGeometry(479, 4, 76, 27);
    button_close->setGeometry(555, 4, 76, 27);
    // This button spans 288 to 364 and so covers part of button_File's first place at 327.
    // FormShow settles it: either this button is hidden or the two attachment buttons move right.
    Button_Set = ui::placed<QPushButton>(Panel2, "Button_Set", {288, 31, 76, 27});
    Button_Set->setText(u"设置"_s);
    button_File = ui::placed<QPushButton>(Panel2, "button_File", {327, 31, 76, 27});
    button_File->setText(u"电子文档"_s);
    button_Picture = ui::placed<QPushButton>(Panel2, "button_Picture", {403, 31, 76, 27});
    button_Picture->setText(u"电子图片"_s);
    ui::connectGuarded(Button_Set, &QPushButton::clicked, this, &TSelectStudentsEmployeeForm::Button_SetClick);
    ui::connectGuarded(button_File, &QPushButton::clicked, this, &TSelectStudentsEmployeeForm::button_FileClick);
    ui::connectGuarded(button_Picture, &QPushButton::clicked, this, &TSelectStudentsEmployeeForm::button_PictureClick);

    // The card asks for Query through the function instead of holding the pointer itself. It must
    // exist before FormCreate, which looks up one of its controls.
    card_ = std::make_unique<records::CardPanel>(Panel_Card, records::TeachingTeacherCard(), DS,
                                                 [this] { return Query; });
    LayoutQuery = new TZWQuery(this);
    LayoutQuery->SetDatabaseName(db::MainDatabaseName);
    Query->SetDatabaseName(db::MainDatabaseName);
    // Comes last because FormCreate uses card_ and LayoutQuery. Called from a constructor, it runs
    // this class's version even if a derived class overrides it.
    FormCreate();
}

// Defined here, where CardPanel is a complete type: the header merely forward-declares it, and the
// unique_ptr needs the full type to delete it.
TSelectStudentsEmployeeForm::~TSelectStudentsEmployeeForm() = default;

void TSelectStudentsEmployeeForm::FormCreate()
{
    TZWAppPopForm::FormCreate();
    // A starting value; ShowClassTeachers replaces it with the opener's right before the window is
    // shown.
    Rights.AddRight = true;
    const records::FieldCatalogue& catalogue = records::TeachingTeacherCatalogue();
    Query->SetTableName(catalogue.RecordTable);
    UpdateSQL1->Generate(catalogue.RecordTable, writtenColumns(), {TeacherKey});
    DBGrid->LayoutTable = u"SYS_STUDENTS_EMPLOYEE_TABLE"_s;
    DBGrid->LayoutFormName = records::TeachingTeacherList().FormName;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->LayoutDatabase = db::MainDatabaseName;
    DBGrid->SetSaveColumnOrder(true);
    // A key taken by a teacher added within the same second is refused with its own message,
    // not a database error.
    checkData_ = {DuplicateCheck(catalogue.RecordTable, TeacherKey, u"纪录编号重复"_s)};
    Query->SetCheckData(checkData_);
    Query->DBNGride = DBGrid;
    // The delete hook runs while the row can still be read, since it needs the key to find the
    // dependents. The insert hook fills in the class.
    Query->BeforeDelete = [this](db::DataSet&) { QueryBeforeDelete(); };
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    DS->OnStateChange = [this] { ui::guarded([this] { stateChange(); }); };
    // Seeding comes before LayoutQuery opens, so that the first read already finds the default
    // rows.
    records::FieldDefinitions(db::Database::named(db::MainDatabaseName), catalogue).SeedDefault();
    LayoutQuery->SQL() = QStringList{LayoutSql};
    LayoutQuery->OpenQuery();
    // The lookup name is the prefix plus the column, ZWDBComboEdit_STUDENTS_EMPLOYEE_NAME. If the
    // card has no such control, or one of another type, the cast gives null and no pick button is
    // wired.
    if (auto* name = qobject_cast<TZWDBComboEdit*>(card_->Control(u"ZWDBComboEdit_"_s + TeacherName)))
        name->OnButtonClick = [this] { ui::guarded([this] { PickTeacherForCard(); }); };
}

QString TSelectStudentsEmployeeForm::ownerField(const QString& name) const
{
    return records::OwnerField(OwnerDataSet, name);
}

// The order matters: the field lists go to Query and the grid first, then the card is laid and the
// grid placed below it, and the teachers are loaded last. OwnerDataSet must be set by now, as both
// the title and the load read the class from it. The closing stateChange gives the buttons their
// first enabled state.
void TSelectStudentsEmployeeForm::FormShow()
{
    TZWAppPopForm::FormShow();
    Label_Title->setText(ownerField(u"CLASS_NAME"_s));
    SetupFieldLists();
    LoadFieldLayout();
    insertData_ = {{TeacherKey, u"纪录编号"_s, {}, 12, {}, nullptr, u"T"_s, u"SE"_s},
                   {u"CREATE_NAME"_s, u"建档人员"_s, {}, 0, CurrentUserName, nullptr, u"A"_s, {}},
                   {u"CREATE_DATE"_s, u"建档日期"_s, {}, 0, TodayText, nullptr, u"A"_s, {}}};
    editData_ = {{u"EDIT_NAME"_s, {}, CurrentUserName}, {u"EDIT_DATE"_s, {}, TodayText}};
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
    // "设置" stands between the record buttons and the attachment buttons, for administrators.
    Button_Set->setVisible(IsAdministrator);
    // For an administrator Button_Set ends at 288 + 76 = 364, so the files button starts there and
    // the pictures button at 364 + 76 = 440. Otherwise the pair closes the gap and starts at 327.
    button_File->move(IsAdministrator ? 364 : 327, button_File->y());
    button_Picture->move(IsAdministrator ? 440 : 403, button_Picture->y());
    LoadTeachers();
    stateChange();
}

// LayoutQuery must be open, since the definitions are read from its rows. The result is kept in
// FieldsData and PrintFields and given to both Query and the grid, which have to agree on the
// fields.
void TSelectStudentsEmployeeForm::SetupFieldLists()
{
    const std::vector<records::FieldDefinition> rows =
        records::DefinitionRows(*LayoutQuery, records::TeachingTeacherCatalogue());
    records::FieldLists lists = records::BuildFieldLists(records::TeachingTeacherList(), rows);
    // The list has no footers.
    for (TFieldsData& field : lists.Fields) {
        field.FooterKind.clear();
        if (!field.FieldName.isEmpty())
            field.TableAlias = u"A"_s;
    }
    FieldsData = lists.Fields;
    PrintFields = lists.PrintFields;
    records::StoreCaptions(records::TeachingTeacherList(), rows);
    Query->SetFieldsData(FieldsData);
    DBGrid->SetFieldsData(FieldsData);
}

// The card's height follows its labels; the grid takes the rest above the buttons.
void TSelectStudentsEmployeeForm::LoadFieldLayout()
{
    card_->Lay(LayoutQuery);
    placeBelowCard();
}

void TSelectStudentsEmployeeForm::placeBelowCard()
{
    // A card 130 high puts the grid at 26 + 130 = 156 with a height of 398 - 156 = 242. The busy
    // label takes the same rectangle, so it covers the grid and leaves the card visible.
    const int gridTop = TitleHeight + Panel_Card->height();
    DBGrid->setGeometry(0, gridTop, WindowWidth, Panel2->y() - gridTop);
    Panel_Busy->setGeometry(DBGrid->geometry());
}

void TSelectStudentsEmployeeForm::ResetCardSlots() { card_->Reset(); }

void TSelectStudentsEmployeeForm::LoadTeachers()
{
    // The class is read from the opener's dataset at this moment and quoted into the statement.
    // The query is closed before its text is replaced.
    Query->CloseQuery();
    Query->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_EMPLOYEE_TABLE WHERE YEAR_CLASS_ID = "_s +
                               SqlQuoted(ownerField(u"YEAR_CLASS_ID"_s)) + u"  ORDER BY STUDENTS_EMPLOYEE_ID"_s};
    Query->OpenQuery();
}

void TSelectStudentsEmployeeForm::QueryAfterInsert()
{
    // The list is filtered by this column, so a new teacher without it would be missing from the
    // class at the next load.
    Query->FieldByName(u"YEAR_CLASS_ID"_s)->SetAsString(ownerField(u"YEAR_CLASS_ID"_s));
}

// Inside the delete's transaction: a failure keeps the teacher with every attachment and file.
void TSelectStudentsEmployeeForm::QueryBeforeDelete()
{
    const QString id = Query->FieldByName(TeacherKey)->AsString();
    db::Database& database = db::Database::named(Query->DatabaseName());
    records::DeleteDependentsOfRow(
        database, [&] { return records::DeleteDependents(database, records::TeachingTeacherCascade(), id); });
}

bool TSelectStudentsEmployeeForm::editing() const
{
    return Query->State() == db::DataSetState::Insert || Query->State() == db::DataSetState::Edit;
}

// "设置", close and both attachment buttons only while browsing: a teacher not saved yet has
// no attachments.
void TSelectStudentsEmployeeForm::stateChange()
{
    // Called from the data source on a change of state and once from FormShow.
    for (QPushButton* button : {Button_Set, button_close, button_File, button_Picture})
        button->setEnabled(!editing());
}

void TSelectStudentsEmployeeForm::Button_SetClick()
{
    // Without a confirmed redesign nothing is touched. Otherwise LayoutQuery is reopened first,
    // because the field lists and the card are built from its rows, and Query stays closed while
    // its fields are replaced. The saved grid columns are dropped as well, since they describe the
    // old fields. LoadTeachers opens the list again at the end.
    if (!ShowStudentsEmployeeDesigner(this))
        return;
    Panel_Busy->show();
    Panel_Busy->raise();
    LayoutQuery->CloseQuery();
    LayoutQuery->OpenQuery();
    Query->CloseQuery();
    DBGrid->ResetLayoutAllUsers();
    try {
        db::Database::named(db::MainDatabaseName).exec(u"DELETE FROM SYS_STUDENTS_EMPLOYEE_TABLE"_s);
    } catch (const db::Error&) {
        // Every user's columns are gone already through the grid; this only tidies.
    }
    DBGrid->SetLayoutApplied(false);
    ResetCardSlots();
    SetupFieldLists();
    LoadFieldLayout();
    LoadTeachers();
    Panel_Busy->hide();
}

void TSelectStudentsEmployeeForm::button_FileClick()
{
    showAttachments(button_File, records::attachmentLists::TeacherDocuments());
}

void TSelectStudentsEmployeeForm::button_PictureClick()
{
    showAttachments(button_Picture, records::attachmentLists::TeacherPictures());
}

void TSelectStudentsEmployeeForm::showAttachments(QPushButton* button, const records::AttachmentListKind& kind)
{
    // Attachments belong to a teacher, so an empty list is refused. The button's text completes
    // the message: for button_File it ends in 电子文档.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBoxFor(this, u"没有授课教师资料,不能有授课教师相关"_s + button->text());
        return;
    }
    // The button stays disabled while the modal list runs. The list takes Query as its owner
    // dataset, so it works on the current teacher, and the window's own rights.
    ui::whileDisabled(button, [&] {
        records::AttachmentListForm list(kind, this);
        list.OwnerDataSet = Query;
        list.OwnerClassName = ownerField(u"CLASS_NAME"_s);
        list.Rights = Rights;
        ForceForegroundFocus(&list);
        list.ShowModal();
    });
}

void TSelectStudentsEmployeeForm::PickTeacherForCard()
{
    // The name can be set only on a row being inserted or edited, and a picker that was never lent
    // or has since been deleted reads as null. A cancelled pick leaves the old name. Just the name
    // is stored, not the employee's number.
    if (!editing() || !TeacherPicker)
        return;
    TeacherPicker->DepartmentCheck = true;
    ForceForegroundFocus(TeacherPicker);
    if (TeacherPicker->exec() != QDialog::Accepted)
        return;
    Query->FieldByName(TeacherName)->SetAsString(TeacherPicker->ChosenName());
}

void ShowClassTeachers(QWidget* owner, db::DataSet& classRows, const TProgramRights& rights,
                       TSelectEmployeeForm* picker)
{
    // The window lives for this one modal call. Its owner fields are set after construction but
    // before ShowModal, because FormShow reads them; of the rights, the add right alone is passed
    // on.
    TSelectStudentsEmployeeForm window(owner);
    window.OwnerDataSet = &classRows;
    window.TeacherPicker = picker;
    window.Rights.AddRight = rights.AddRight;
    ForceForegroundFocus(&window);
    window.ShowModal();
}
