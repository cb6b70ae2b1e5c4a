// The copy source window.
#include "students/SelectStudentsFormUnit.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Placed.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/FieldLists.h"
#include "records/lists/ListKinds.h"
#include "records/lists/ListRules.h"
#include "students/SelectStudentsYearClassFormUnit.h"
#include "students/StudentListLooks.h"

using namespace Qt::StringLiterals;

// Shows the students of another class so that the opener can copy them. Each show rebuilds the
// fields from the layout of SchoolYearId, then asks for a class and a find, and statement_ turns
// both answers into the SQL that OpenList runs. The find button repeats the two questions.
// Confirming needs a non-empty list, and the opener then takes the ids from ListedIds or
// CurrentId. SchoolYearId and ClassPicker must be set before the window is shown.
TSelectStudentsForm::TSelectStudentsForm(QWidget* owner)
    : TZWAppPopForm(owner), statement_(records::StudentList())
{
    setObjectName(u"SelectStudentsForm"_s);
    setFixedSize(900, 520);
    // The grid fills the window above the button panel, which is high enough for its find line.
    Panel2->setGeometry(0, height() - 62, width(), 62);
    // With a window 520 high the panel starts at 520 - 62 = 458, which is also the grid's height.
    DBGrid->setGeometry(0, 0, width(), Panel2->y());
    for (QPushButton* hidden : {button_add, button_edit, button_delete, button_save, button_cancel})
        if (hidden) {
            hidden->hide();
            hidden->setEnabled(false);
        }
    button_find->setText(u"查找"_s);
    button_Ok->setText(u"确定"_s);
    Label1 = ui::placed<QLabel>(Panel2, "Label1", {4, 36, 600, 20});
    Label1->setText(u"查找条件："_s);
    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->Caption = u"学生资料"_s;
    FindFormDialog->AllDataSql = u"SELECT * FROM ZW_STUDENTS_TABLE"_s;
    PickStudentFindValues(*FindFormDialog);
    MarkUnverifiedStudents(*DBGrid, *Query);
    // The grid itself offers its default layout again on a right click.
    QyFieldName = new TZWQuery(this);
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyYearClass = new db::DataSet(this);
    QyYearClass->SetDatabaseName(db::MainDatabaseName);
    Query->SetDatabaseName(db::MainDatabaseName);
    Query->SetTableName(u"ZW_STUDENTS_TABLE"_s);
    // The picker is looked up when the question is asked, so the opener can set it after
    // construction. No picker counts as a cancelled one.
    AskClass = [this]() -> std::optional<QString> {
        if (!ClassPicker || ClassPicker->exec() != QDialog::Accepted)
            return std::nullopt;
        return ClassPicker->ChosenId;
    };
    AskFind = [this] { return records::RunFindDialog(*FindFormDialog); };
    FormCreate();
}

// The school year's layout, seeded when it has none; the list carries no table alias.
void TSelectStudentsForm::setupLayout()
{
    const records::ListKind& kind = records::StudentList();
    db::Database& database = db::Database::named(db::MainDatabaseName);
    const records::FieldDefinitions definitions(database, *kind.Catalogue, SchoolYearId);
    definitions.SeedDefault();
    const records::FieldLists lists = records::BuildFieldLists(kind, definitions.Read());
    // Reopened on each show, so the lookup added below works on the current classes.
    QyYearClass->Close();
    QyYearClass->SQL() = QStringList{u"SELECT * FROM ZW_YEAR_CLASS_TABLE"_s};
    QyYearClass->Open();
    // School years can differ in their fields, so the old ones are cleared and made again. The
    // statement that finds nothing supplies the columns for CreateFields without loading students,
    // and the lookup is added after the stored fields exist.
    Query->CloseQuery();
    Query->ClearFields();
    statement_.FindNothing();
    Query->SQL() = QStringList{statement_.Sql()};
    Query->CreateFields();
    records::AddLookup(kind, *Query, *QyYearClass);
    Query->SetFieldsData(lists.Fields);
    DBGrid->SetFieldsData(lists.Fields);
    FindFormDialog->SetFieldsData(lists.Fields);
    DBGrid->LayoutTable = u"SYS_SELECT_STUDENTS_TABLE"_s;
    DBGrid->LayoutFormName = u"SelectStudentsForm"_s;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->LayoutDatabase = db::MainDatabaseName;
}

void TSelectStudentsForm::FormShow()
{
    // Comes before the base class's show, so that the grid already has its fields and the names
    // under which its layout is kept.
    setupLayout();
    TZWAppPopForm::FormShow();
    ChooseSourceAndFind();
}

void TSelectStudentsForm::button_findClick()
{
    ChooseSourceAndFind();
}

// The students list's own statement, narrowed to the chosen class: the find's conditions, or
// none for "全部数据", or no rows when the find was cancelled; ordered by number and name.
void TSelectStudentsForm::ChooseSourceAndFind()
{
    const std::optional<QString> source = AskClass();
    // A cancelled class choice returns before anything changes, so the previous class, caption and
    // list remain. A cancelled find differs: the class is already taken, and the list then opens
    // without rows.
    if (!source)
        return;
    SourceClassId = *source;
    statement_.SetNode(SourceClassId);
    statement_.Find(AskFind());
    Label1->setText(statement_.FindCaption());
    OpenList();
}

void TSelectStudentsForm::OpenList()
{
    Query->CloseQuery();
    Query->SQL() = QStringList{statement_.Sql()};
    Query->OpenQuery();
}

void TSelectStudentsForm::button_OkClick()
{
    // A double click in the grid takes this path too, so it is refused in the same way on an empty
    // list.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(u"必须选择一个学生"_s);
        return;
    }
    CloseWith(mrOk);
}

QStringList TSelectStudentsForm::ListedIds() const
{
    // Walks the query itself, so the current row moves to the end although the method is const.
    // Read CurrentId first if the user's row is still needed. A closed list gives no ids.
    QStringList ids;
    if (!Query->Active())
        return ids;
    for (Query->First(); !Query->Eof(); Query->Next())
        ids << Query->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString();
    return ids;
}

QString TSelectStudentsForm::CurrentId() const
{
    // Gives an empty string when the list is closed or has no rows, so the field is not read
    // without a current row.
    return Query->Active() && !Query->IsEmpty() ? Query->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString() : QString();
}
