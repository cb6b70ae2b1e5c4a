// The employee tests' fixture.
#include "EmployeeFixture.h"

#include <QImage>
#include <QTreeWidgetItem>

#include "support/CodeTreeNodes.h"
#include "employees/EmployeeFormUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

namespace test {

// Puts a known school, logon and rights in the database, then gives the employee tests short calls
// for adding rows, making pictures, opening the window and reading its list. SetUp runs first, and
// both add helpers write through exec, whose SQL is put together as text, so their arguments must
// be free of single quotes. A test then calls openForm, moves with select and reads the outcome
// with listed.
void EmployeeFixture::SetUp()
{
    logOnAs(u"U01"_s, true);
    CompanyName = u"示范学校"_s;
    TodayText = u"2026-12-27"_s;
    exec(u"UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = '示范学校' WHERE COMPANY_ID = 'G001'"_s);
    // The rights of both windows of the group "基本资料录入编辑".
    for (int program : {1, 2})
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('U01', 3, %1, '是', '是', '是', '是', '是', "
             "'是', '是')"_s.arg(program));
}

void EmployeeFixture::exec(const QString& sql) { db::Statement(database(), sql).execute(); }

void EmployeeFixture::addDept(const QString& code, const QString& name, int order)
{
    // A code grows by three characters a level: 001 hangs under G001, while 001002 hangs under
    // 001.
    const QString parent = code.size() <= 3 ? u"G001"_s : code.left(code.size() - 3);
    exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES ('%1', '%2', '%3', %4)"_s
             .arg(code, name, parent)
             .arg(order));
}

void EmployeeFixture::addEmployee(const QString& number, const QString& name, const QString& dept, const QString& status)
{
    // The number fills three columns: 1 gives record id E1, employee id 1 and order id 1.
    exec(u"INSERT INTO ZW_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TYPE, "
         "EMPLOYEE_ORDER_ID) VALUES ('%1', 'E%2', '%2', '%3', '%4', '%2')"_s.arg(dept, number, name, status));
}

QString EmployeeFixture::pictureFile(const QString& name, const QColor& colour, const char* format) const
{
    QImage picture(90, 120, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = installed.scratchPath(name);
    picture.save(path, format);
    return path;
}

std::unique_ptr<TEmployeeForm> EmployeeFixture::openForm()
{
    auto form = std::make_unique<TEmployeeForm>();
    // Set before show, because the first show asks for the sort order and would wait for an
    // answer.
    form->List().AskSort = [](const QStringList&, const QStringList&) { return u"EMPLOYEE_ID"_s; };
    form->show();
    return form;
}

QTreeWidgetItem* EmployeeFixture::select(TZWTreeView& tree, const QString& code)
{
    if (code != tree.RootID)
        return test::SelectCodeNode(tree, code);
    // The root is taken by position; an empty tree gives null.
    QTreeWidgetItem* root = tree.topLevelItem(0);
    if (root)
        tree.setCurrentItem(root);
    return root;
}

QStringList EmployeeFixture::listed(TEmployeeForm& form, const QString& column)
{
    QStringList values;
    if (!form.Query->Active())
        return values;
    for (form.Query->First(); !form.Query->Eof(); form.Query->Next())
        values << form.Query->FieldByName(column)->AsString();
    // The walk ends behind the last row, so a test needing a particular row must locate it after
    // this call.
    form.Query->First();
    return values;
}

} // namespace test
