// The text-building rules of TZWQuery that need no data set: SQL literals, the MAX queries
// and counters of the running numbers, validation-query texts, key conditions read from a
// modify statement, and the field checks made before a post.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/data/ZWFun.h"
#include "platform/db/LiteralLift.h"
#include "framework/data/ZWStateUnit.h"

// A text as a quoted SQL literal, single quotes doubled.
QString SqlQuoted(const QString& text);
// A date text as the dialect's date literal (db::dateLiteral); any other text quoted.
QString SqlDateLiteral(const QString& text, TSqlType dialect = urStandard);

// ---- insert rules and running numbers

enum class InsertKind { Constant, TimeCode, Logical, Copied, Counter, YearCounter, MonthCounter, DayCounter, Unknown };

// The kind of a rule's letter, compared after upper-casing.
InsertKind InsertKindOf(const QString& kind);
bool IsRunningNumber(InsertKind kind);
// Kinds that a duplicate key draws anew (time codes and running numbers).
bool AppliesWhenRenumbering(InsertKind kind);
// The date part written between prefix and counter: the year, "YYYYMM" or "YYYYMMDD".
QString NumberDatePart(InsertKind kind, const QString& stampYearMonth, const QString& stampDay);
// The next counter after the stored maximum (empty when the rule leaves no counter digits).
QString NextCounterText(InsertKind kind, int digits, const QString& storedMax);

// The MAX query of a running number in a dialect, with the rule's Where joined in.
QString MaxQuerySql(const TInsertData& rule, InsertKind kind, const QString& table, const QString& datePart,
                    TSqlType dialect);

// The query actually run for a running number, and how to read its result. In the standard
// dialect a prefix becomes a key range on the numbered column, so an index answers the MAX
// without a scan; the counter digits are then cut from the maximum here.
// A typed number that is not of the counter's own form (prefix, date part, then only digits,
// as many as the counter has) can sort above every counted one ("2026AB" above
// "202600000005"): formSql then gives the maximum of the numbers of that form only.
struct NumberQuery {
    QString sql;
    int tailFrom = 0;    // characters to skip in the result
    int tailLength = -1; // characters to keep (-1: all)
    int counterWidth = 0; // digits of the counter after the skipped characters
    QString formSql;     // empty where the dialect or the rule has no such query
    QString storedMax(const QString& result) const;
    // Whether a result of sql is of the counter's form, so that formSql need not run.
    bool ofForm(const QString& result) const;
};
NumberQuery BuildNumberQuery(const TInsertData& rule, InsertKind kind, const QString& table, const QString& datePart,
                             TSqlType dialect);

// ---- validation queries

// column=value by the type letter ("N" bare number, "C" quoted text, "D" date literal); empty
// for any other letter. With bound (the engine's own dialect only), a text, date or integer
// value is written as "?" and its literal taken into *bound, as the statement's literal lifting
// would take it: the text then stays the same from row to row.
QString TypedCondition(const QString& column, const QString& type, const QString& value, TSqlType dialect = urStandard,
                       std::vector<db::LiftedValue>* bound = nullptr);

struct CheckSql {
    QString sql;          // empty: the rule does not run
    bool changed = false; // a compared value differs from its remembered one, or the row is new
    std::vector<db::LiftedValue> values; // of the "?" in sql, when built bound
    // The query and its values as one text (a question answered for it is not asked again).
    QString Identity() const;
};

// The text of one validation query. fieldText gives the current text of a query field, or
// nullopt when the query has no field of that name. bound: the compared values as "?" in
// sql and their literals in values (see TypedCondition).
CheckSql BuildCheckSqlText(const TCheckData& rule, bool inserting,
                           const std::function<std::optional<QString>(const QString&)>& fieldText,
                           TSqlType dialect = urStandard, bool bound = false);
// Appends a refusal to the collected text unless it holds it already.
void CollectMessage(QString& collected, const QString& message);

// ---- key conditions

enum class KeyValueKind { Number, Date, Text };
struct KeyFieldValue {
    KeyValueKind kind = KeyValueKind::Text;
    QString text;
};

// The key condition read from a modify statement: every "column =" after its first WHERE
// followed by that field's value, joined by " AND ". keyValue gives the value of a field, or
// nullopt when there is none (a db::Error is raised then). Empty for a statement without WHERE.
QString BuildKeyCondition(const QString& modifySql, const std::function<std::optional<KeyFieldValue>(const QString&)>& keyValue,
                          TSqlType dialect = urStandard);
// The same in two steps, so that a statement read once serves every row: its terms ("COLUMN ="
// as written, upper-cased, and the column), then the condition of the values.
struct KeyTerm {
    QString head;
    QString column;
};
std::vector<KeyTerm> KeyTermsOf(const QString& modifySql);
QString BuildKeyCondition(const std::vector<KeyTerm>& terms, const QString& modifySql,
                          const std::function<std::optional<KeyFieldValue>(const QString&)>& keyValue, TSqlType dialect,
                          std::vector<db::LiftedValue>* bound = nullptr);
// The first line of an update statement aimed at another table ("insert into", "update",
// "delete from", in lower case).
QString RetargetStatementLine(const QString& line, const QString& tableName);

// ---- field checks

// The refusal of one described field for its text, or empty when it passes; a valid date is
// rewritten as "YYYY-MM-DD" in text. focusShowsText: the field's FocusControl shows a text.
QString FieldCheckMessage(const TFieldsData& field, QString& text, bool focusShowsText);
