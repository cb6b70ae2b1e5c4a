// The pick lists.
#include "PickListUnit.h"

#include <QRegularExpression>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/forms/FindStatusFormUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/SelectFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"

namespace {

// Lets the user pick a search value in a modal window and hands it back through Value and ID.
// Numbered fields are described by families, a column prefix and a count, and the field-number
// functions and PickByFieldName all lead through pickMember to PickValueList, which queries the
// list table and shows the picker. The archive-type and lending-status picks use their own dialogs
// and return a ready SQL condition in ID instead. When the user cancels, Value and ID stay as they
// were.
struct PickFamily {
    const char* column; // the column of field n is column + n
    int count;
};

constexpr PickFamily EmployeeText{"EMPLOYEE_TEXT_FIELD", 16};
constexpr PickFamily StudentsText{"STUDENTS_TEXT_FIELD", 12};
constexpr PickFamily StudentsEText{"STUDENTS_E_TEXT_FIELD", 8};
constexpr PickFamily DetailText{"DETAIL_TEXT_FIELD", 12};
constexpr PickFamily ArchiveText{"TEXT_FIELD", 12};
// PickByFieldName compares the whole prefix, so the order does not matter: TEXT_FIELD does not
// catch EMPLOYEE_TEXT_FIELD3.
constexpr PickFamily Families[] = {EmployeeText, StudentsText, StudentsEText, DetailText, ArchiveText};

// A number outside the family returns without a query; for StudentsEText 8 is the last one that
// runs.
void pickMember(const PickFamily& family, int number, QString& Value, QString& ID, const QString& Caption)
{
    if (number < 1 || number > family.count)
        return;
    PickValueList(QLatin1String(family.column) + QString::number(number), Value, ID, Caption);
}

} // namespace

// The column name becomes part of the SQL text, since identifiers cannot be bound, so it must be a
// fixed, known name and never typed text. TEXT_FIELD3 reads the column TEXT_FIELD3 from
// ZW_TEXT_FIELD3_TABLE.
void PickValueList(const QString& column, QString& Value, QString& ID, const QString& Caption)
{
    TSelectForm picker;
    db::DataSet& query = *picker.Query_Select;
    query.SetDatabaseName(db::MainDatabaseName);
    // "%" and "_" typed by the user keep their wildcard meaning; the text is a bound value.
    query.SQL() = QStringList{QStringLiteral("SELECT %1 FROM ZW_%1_TABLE WHERE %1 LIKE :VALUE ORDER BY %1").arg(column)};
    // Typed "ab" is searched as "%ab%"; an empty text gives "%%", which matches every value that
    // is not NULL.
    query.ParamByName(QStringLiteral("VALUE")).SetAsString(u'%' + Value + u'%');
    query.Open();
    query.Fields(0)->SetDisplayLabel(Caption);
    // Without a match the picker is not shown at all, only the warning.
    if (query.IsEmpty()) {
        ShowWarningBox(QStringLiteral("不能找到符合查找条件的") + Caption);
        return;
    }
    ForceForegroundFocus(&picker);
    if (picker.exec() != QDialog::Accepted)
        return;
    ID = QStringLiteral("0");
    // The query is reached through the local picker, so the value is copied out before the picker
    // is destroyed.
    Value = query.Fields(0)->AsString();
}

void PickEmployeeTextField(int number, QString& Value, QString& ID, const QString& Caption)
{
    pickMember(EmployeeText, number, Value, ID, Caption);
}

void PickStudentsTextField(int number, QString& Value, QString& ID, const QString& Caption)
{
    pickMember(StudentsText, number, Value, ID, Caption);
}

void PickStudentsETextField(int number, QString& Value, QString& ID, const QString& Caption)
{
    pickMember(StudentsEText, number, Value, ID, Caption);
}

void PickDetailTextField(int number, QString& Value, QString& ID, const QString& Caption)
{
    pickMember(DetailText, number, Value, ID, Caption);
}

void PickTextField(int number, QString& Value, QString& ID, const QString& Caption)
{
    pickMember(ArchiveText, number, Value, ID, Caption);
}

void PickArchiveName(QString& Value, QString& ID, const QString& Caption)
{
    PickValueList(QStringLiteral("ARCHIVE_NAME"), Value, ID, Caption);
}

// The result tells whether the field has a value list, not whether something was chosen: it is
// true after a cancelled pick too.
bool PickByFieldName(const QString& fieldName, QString& Value, QString& ID, const QString& Caption)
{
    if (fieldName == QStringLiteral("ARCHIVE_NAME")) {
        PickArchiveName(Value, ID, Caption);
        return true;
    }
    // The prefix admits no digits, so STUDENTS_E_TEXT_FIELD8 splits into STUDENTS_E_TEXT_FIELD and
    // 8.
    static const QRegularExpression numbered(QStringLiteral("^([A-Z_]+?)([0-9]+)$"));
    const QRegularExpressionMatch match = numbered.match(fieldName);
    if (!match.hasMatch())
        return false;
    // A number too large for int becomes 0 and fails the range test below.
    const int number = match.captured(2).toInt();
    // The range is tested here as well as in pickMember, so that TEXT_FIELD13 yields false instead
    // of a silent true.
    for (const PickFamily& family : Families)
        if (match.captured(1) == QLatin1String(family.column) && number >= 1 && number <= family.count) {
            pickMember(family, number, Value, ID, Caption);
            return true;
        }
    return false;
}

// The result runs against that of PickByFieldName: false means a type was picked and Value and ID
// are set. The picker belongs to the caller and is not deleted here.
bool PickArchiveType(TSelectArchivesTypeForm* picker, QString& Value, QString& ID, const QString& alias)
{
    ForceForegroundFocus(picker);
    if (picker->exec() != QDialog::Accepted)
        return true;
    ID = ArchiveTypeCodePrefixSql(picker->ChosenTypeId, alias);
    Value = picker->ChosenTypeName;
    return false;
}

void PickLendStatusFilter(QString& Value, QString& ID, const QString& alias)
{
    TFindStatusForm chooser;
    ForceForegroundFocus(&chooser);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // A query without a table alias needs the bare column name, without a leading dot.
    const QString column = alias.isEmpty() ? QStringLiteral("RETURN_DATE") : alias + QStringLiteral(".RETURN_DATE");
    const QString choice = chooser.ZWComboBox1->currentText();
    // The text must equal the entry that TFindStatusForm adds; anything else counts as returned.
    // With the alias L, "未归还" gives " (L.RETURN_DATE IS NULL)@".
    ID = choice == QStringLiteral("未归还") ? QStringLiteral(" (%1 IS NULL)@").arg(column)
                                            : QStringLiteral(" (NOT(%1 IS NULL))@").arg(column);
    Value = choice;
}
