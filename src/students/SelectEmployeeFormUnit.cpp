// The teacher picker.
#include "SelectEmployeeFormUnit.h"

#include <QKeyEvent>
#include <QPushButton>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

namespace {

// The employee window publishes its captions once it has run; until then the seed's own.
QString captionOf(const QString& column, const QString& fallback)
{
    // A column the employee window has not published, or has published as empty text, keeps the
    // fallback.
    const QString published = EmployeeFieldCaptions.value(column);
    return published.isEmpty() ? fallback : published;
}

// One field list serves both the query and the grid, and its five names follow the column order of
// TeacherSql, so a change to either belongs in both. Captions are read while the constructor runs,
// so captions published later do not reach a picker that already exists.
TFieldsDataArray teacherFields()
{
    return {FieldEntry(u"COMPANY_ID"_s, u"选择"_s, u"C"_s).Shown(false),
            FieldEntry(u"EMPLOYEE_ID"_s, captionOf(u"EMPLOYEE_ID"_s, u"教师编号"_s), u"C"_s).Width(10),
            FieldEntry(u"EMPLOYEE_NAME"_s, captionOf(u"EMPLOYEE_NAME"_s, u"教师姓名"_s), u"C"_s).Find(u"T"_s).Width(12),
            FieldEntry(u"COMPANY_NAME"_s, u"部门名称"_s, u"C"_s).Width(16),
            FieldEntry(u"EMPLOYEE_RECORD_ID"_s, u"EMPLOYEE_RECORD_ID"_s, u"C"_s).Shown(false)};
}

const QString ServingTeacher = u"在职教师"_s;

} // namespace

// Builds the tree on the left and the grid on the right, then wires tree choice to query to grid.
// No teacher is read here: FormShow builds the root and runs the first query. The tree ends at 272
// and the grid runs from 274 to 274 + 426 = 700, the full width.
TSelectEmployeeForm::TSelectEmployeeForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"SelectEmployeeForm"_s);
    setWindowTitle(u"教师选择窗口"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(700, 450);
    ZWTreeView = ui::placed<TZWTreeView>(this, "ZWTreeView", {0, 0, 272, 405});
    DBGrid = ui::placed<TZWNDBGrid>(this, "DBGrid", {274, 0, 426, 405});
    Button_OK = ui::placed<QPushButton>(this, "Button_OK", {230, 414, 100, 27});
    Button_OK->setText(u"确认[F3]"_s);
    Button_OK->setDefault(true);
    Button_Cancel = ui::placed<QPushButton>(this, "Button_Cancel", {370, 414, 100, 27});
    Button_Cancel->setText(u"关闭[F12]"_s);
    // A focused auto-default button would take Enter itself. Without it the key reaches
    // keyPressEvent, so Enter confirms even while 关闭 has the focus.
    Button_Cancel->setAutoDefault(false);

    Query = new TZWQuery(this);
    Query->SetDatabaseName(db::MainDatabaseName);
    Query->SetFieldsData(teacherFields());
    DS = new TZWDataSource(this);
    DS->SetDataSet(Query);
    DBGrid->SetFieldsData(teacherFields());
    DBGrid->SetDataSource(DS);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click confirms the teacher, so it must not open a cell editor.
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QWidget* browsed : {static_cast<QWidget*>(ZWTreeView), static_cast<QWidget*>(DBGrid)}) {
        QPalette palette = browsed->palette();
        palette.setColor(QPalette::Base, BrowseColor);
        browsed->setPalette(palette);
    }

    const records::CodeTreeSpec& tree = records::DepartmentTree();
    records::PrepareTree(*ZWTreeView, tree, db::MainDatabaseName);
    // The root carries the company's name, or the tree's own root name when there is none. It is
    // set before FormShow builds the root.
    ZWTreeView->RootName = CompanyName.isEmpty() ? tree.RootName : CompanyName;
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { treeExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { treeChange(node); };
    SelectedCode = tree.RootId;
    SelectedName = ZWTreeView->RootName;

    ui::connectGuarded(Button_OK, &QPushButton::clicked, this, &TSelectEmployeeForm::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { Button_OKClick(); });
}

// The body runs before Qt deletes the child objects, so Query still exists when it is closed.
TSelectEmployeeForm::~TSelectEmployeeForm() { Query->CloseQuery(); }

QString TSelectEmployeeForm::TeacherSql(const QString& code)
{
    // The left join keeps a teacher whose department has no row in SYS_COMPANY_TABLE, with an
    // empty COMPANY_NAME. An empty subtree condition adds no AND, which leaves the teacher type as
    // the sole filter.
    const records::CodeTreeSpec& tree = records::DepartmentTree();
    QString sql = u"SELECT A.COMPANY_ID,A.EMPLOYEE_ID,A.EMPLOYEE_NAME,B.COMPANY_NAME,A.EMPLOYEE_RECORD_ID FROM "
                  u"ZW_EMPLOYEE_TABLE A LEFT JOIN SYS_COMPANY_TABLE B ON B.COMPANY_ID = A.COMPANY_ID WHERE "
                  u"A.EMPLOYEE_TYPE = "_s +
                  SqlQuoted(ServingTeacher);
    const QString subtree = records::SubtreeCondition(tree, code, u"A"_s);
    if (!subtree.isEmpty())
        sql += u" AND "_s + subtree;
    return sql + u" ORDER BY A.EMPLOYEE_ID"_s;
}

QString TSelectEmployeeForm::ChosenName() const
{
    if (!Query->Active() || Query->IsEmpty())
        return {};
    return Query->FieldByName(u"EMPLOYEE_NAME"_s)->AsString();
}

bool TSelectEmployeeForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        suppressQuery_ = false;
    return QDialog::event(event);
}

void TSelectEmployeeForm::FormShow()
{
    ui::guarded([this] {
        // On the first show, choosing the root sets the selected code while suppressQuery_ still
        // holds the query back, and QueryTeachers below then lists once. On later shows the tree
        // and its chosen node are kept.
        if (ZWTreeView->topLevelItemCount() == 0) {
            ZWTreeView->BuildRoot();
            ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
        }
        QueryTeachers();
        DBGrid->setFocus();
    });
}

// Enter anywhere confirms, as F3 does; F12 closes.
void TSelectEmployeeForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter: ui::guarded([this] { Button_OKClick(); }); return;
    case Qt::Key_F12: reject(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TSelectEmployeeForm::treeExpanding(QTreeWidgetItem* node)
{
    // The queries depend on the level of the opening node, so they are set anew on every
    // expansion.
    records::SetNodeQueries(*ZWTreeView, records::DepartmentTree(), records::ItemLevel(node));
}

void TSelectEmployeeForm::treeChange(QTreeWidgetItem* node)
{
    // With no node the list is closed and the code returns to the root. The closed query also
    // makes the next QueryTeachers read again, even for the code listed last.
    if (!node) {
        Query->CloseQuery();
        SelectedCode = records::DepartmentTree().RootId;
        SelectedName.clear();
        return;
    }
    SelectedCode = ZWTreeView->GetNodeID(node);
    SelectedName = ZWTreeView->GetNodeName(node);
    if (!suppressQuery_)
        QueryTeachers();
}

void TSelectEmployeeForm::QueryTeachers()
{
    if (Query->State() == db::DataSetState::Insert || Query->State() == db::DataSetState::Edit)
        return;
    // Choosing the listed department again, or showing the window again, costs no query. The list
    // must still be open for this shortcut.
    if (Query->Active() && SelectedCode == lastListedCode_)
        return;
    lastListedCode_ = SelectedCode;
    Query->CloseQuery();
    Query->SQL() = QStringList{TeacherSql(SelectedCode)};
    Query->OpenQuery();
}

// A teacher is always required: a department alone would hand the caller an empty name.
void TSelectEmployeeForm::Button_OKClick()
{
    // Both refusals warn and leave the dialog open. After accept the query stays open on the
    // chosen row, where ChosenName reads it.
    if (DepartmentCheck && !ZWTreeView->currentItem()) {
        ShowWarningBoxFor(this, u"必须选择一个部门[节点]"_s);
        return;
    }
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBoxFor(this, u"必须选择一个人员记录"_s);
        return;
    }
    accept();
}
