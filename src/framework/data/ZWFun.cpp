// The rule records are plain data; this file holds the one rule most windows build alike.
#include "framework/data/ZWFun.h"

TCheckData DuplicateCheck(const QString& table, const QString& column, const QString& message)
{
    TCheckData rule;
    rule.SqlHead = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    rule.KeyField = column;
    rule.FailWhenFound = true;
    rule.Message = message;
    rule.Items[0] = {column, column, {}, {}, QStringLiteral("C")};
    return rule;
}
