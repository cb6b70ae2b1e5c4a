// The overdue rule of lendings.
#include "LendOverdue.h"

using namespace Qt::StringLiterals;

// States the rule twice, once over texts in memory and once as SQL. YYYY-MM-DD texts sort in
// calendar order, so plain comparison is enough.
bool IsLendOverdue(const QString& returnDate, const QString& dueDate, const QString& today)
{
    const QString due = dueDate.trimmed().left(10);
    // With today 2024-05-10, a due date of 2024-05-10 counts and 2024-05-11 does not.
    return returnDate.trimmed().isEmpty() && !due.isEmpty() && due <= today.trimmed().left(10);
}

QString LendOverdueCondition(const QString& alias, const QString& todayLiteral)
{
    return u"("_s + alias + u"RETURN_DATE IS NULL) AND ("_s + alias + u"RETURN_LIMIT_DATE <= "_s + todayLiteral + u')';
}
