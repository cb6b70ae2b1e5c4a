// A school with departments on an installed data folder, an administrator logged on, and the
// employee window opened on it with its sort choice answered.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

#include "ShellTestBase.h"

#include <ostream>

// Readable texts in the test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class QTreeWidgetItem;
class TEmployeeForm;
class TZWTreeView;

namespace test {

class EmployeeFixture : public ShellDatabaseTest {
protected:
    void SetUp() override;

    void exec(const QString& sql);
    QStringList rows(const QString& sql) { return rowTexts(database(), sql, QStringLiteral("NULL")); }
    // A department row under its parent (the school for a three-character code).
    void addDept(const QString& code, const QString& name, int order);
    // An employee row; the record id is "E" + number.
    void addEmployee(const QString& number, const QString& name, const QString& dept,
                     const QString& status = QStringLiteral("在职教师"));
    // A picture file of one colour in the scratch folder.
    QString pictureFile(const QString& name, const QColor& colour, const char* format) const;

    // The window shown; a sort choice answers the default order.
    std::unique_ptr<TEmployeeForm> openForm();
    // Expands the tree down to the code and selects its node.
    static QTreeWidgetItem* select(TZWTreeView& tree, const QString& code);
    static QStringList listed(TEmployeeForm& form, const QString& column = QStringLiteral("EMPLOYEE_NAME"));
};

} // namespace test
