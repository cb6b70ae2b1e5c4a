// When a lending is overdue: while it is out (no return date) and its due date is today or
// earlier. The lending list's colours, the lending query and the reminder at start all ask
// here, so that a lending due today counts as overdue in each of them.
#pragma once

#include <QString>

// Dates as YYYY-MM-DD texts (a time part is ignored); today is TodayText's form.
bool IsLendOverdue(const QString& returnDate, const QString& dueDate, const QString& today);
// The same as an SQL condition on the lending table under alias ("A." or empty), today given
// as a date literal.
QString LendOverdueCondition(const QString& alias, const QString& todayLiteral);
