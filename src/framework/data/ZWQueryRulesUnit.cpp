// The text-building rules of TZWQuery: literals, running numbers, validation queries,
// key conditions and field checks.
#include "framework/data/ZWQueryRulesUnit.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DateLiteral.h"
#include "platform/db/Error.h"
#include "platform/ui/Locale.h"

// Builds SQL text from rules and field values and judges field input, but runs no query itself.
// Values pass through the operand helpers, which either write a literal or append the value to a
// caller's vector and write "?", so the vector's order has to match the placeholders. For a
// running number, BuildNumberQuery comes first, storedMax cuts the result, and NextCounterText
// counts on from it; when ofForm rejects the result, formSql supplies the maximum instead. Key
// conditions take two steps: the terms are read from a modify statement, then filled with one
// row's values.
QString SqlQuoted(const QString& text)
{
    QString doubled = text;
    if (text.contains(u'\''))
        doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString quoted;
    quoted.reserve(doubled.size() + 2);
    quoted += u'\'';
    quoted += doubled;
    quoted += u'\'';
    return quoted;
}

QString SqlDateLiteral(const QString& text, TSqlType dialect)
{
    // A stored date may carry a time part; only the date counts in a comparison.
    const auto date = ui::toDate(text.section(QLatin1Char(' '), 0, 0));
    // The fallback quotes the whole text, including whatever followed the first space, so the
    // caller gets a complete literal even for text that is no date.
    if (!date)
        return SqlQuoted(text);
    return db::dateLiteral(*date, dialect == urStandard ? db::DateStyle::Iso : db::DateStyle::MonthDayYear);
}

namespace {

// A number text as a bare SQL literal (kept as typed), or nullopt when it is no number.
std::optional<QString> numberLiteral(const QString& text)
{
    // Accepts "12", "5.", ".5" and "-1e3", but not "1,000" or a lone ".". The anchors matter
    // because an accepted text goes into the SQL without quotes.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

// The operands of conditions: a literal in the text, or "?" with the literal's value taken
// into *bound (a null bound keeps every literal in the text).
QString textOperand(const QString& text, std::vector<db::LiftedValue>* bound)
{
    if (!bound)
        return SqlQuoted(text);
    bound->push_back({false, 0, text.toUtf8()});
    return QStringLiteral("?");
}

// Only a plain integer literal is bound: a decimal or exponent one stays as SQLite reads it.
QString numberOperand(const QString& literal, std::vector<db::LiftedValue>* bound)
{
    // Eighteen digits stay below the 64-bit limit (19 digits), so toLongLong cannot overflow. A
    // sign is no digit, so "-5" stays in the text. The empty test is needed because all_of is true
    // for an empty literal.
    const bool plain = literal.size() <= 18
        && std::all_of(literal.begin(), literal.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; })
        && !literal.isEmpty();
    if (!bound || !plain)
        return literal;
    bound->push_back({true, literal.toLongLong(), {}});
    return QStringLiteral("?");
}

QString dateOperand(const QString& text, TSqlType dialect, std::vector<db::LiftedValue>* bound)
{
    // Only a value bound in the standard dialect goes past this line, as ISO text. In the other
    // cases the literal is spelled out by SqlDateLiteral.
    if (!bound || dialect != urStandard)
        return SqlDateLiteral(text, dialect);
    const auto date = ui::toDate(text.section(QLatin1Char(' '), 0, 0));
    return textOperand(date ? db::isoDateText(*date) : text, bound);
}

QString roundedText(double value)
{
    // Going through an integer keeps every digit: QString::number on the double itself would give
    // "1.23457e+06" for 1234567.
    return QString::number(static_cast<qint64>(std::nearbyint(value)));
}

} // namespace

// ---- insert rules and running numbers

InsertKind InsertKindOf(const QString& kind)
{
    static const struct {
        const char* letter;
        InsertKind kind;
    } kinds[] = {
        {"A", InsertKind::Constant},     {"T", InsertKind::TimeCode},     {"L", InsertKind::Logical},
        {"B", InsertKind::Copied},       {"C", InsertKind::Counter},      {"Y", InsertKind::YearCounter},
        {"M", InsertKind::MonthCounter}, {"D", InsertKind::DayCounter},
    };
    // The whole text is compared, so an empty kind or one of several letters ends as Unknown.
    for (const auto& k : kinds)
        if (kind.compare(QLatin1String(k.letter), Qt::CaseInsensitive) == 0)
            return k.kind;
    return InsertKind::Unknown;
}

bool IsRunningNumber(InsertKind kind)
{
    return kind == InsertKind::Counter || kind == InsertKind::YearCounter || kind == InsertKind::MonthCounter
        || kind == InsertKind::DayCounter;
}

bool AppliesWhenRenumbering(InsertKind kind)
{
    return kind == InsertKind::TimeCode || IsRunningNumber(kind);
}

QString NumberDatePart(InsertKind kind, const QString& stampYearMonth, const QString& stampDay)
{
    // With the stamps "202603" and "20260315" the parts are "2026", "202603" and "20260315". A
    // plain Counter has no date part and gets an empty text.
    switch (kind) {
    case InsertKind::YearCounter: return stampYearMonth.left(4);
    case InsertKind::MonthCounter: return stampYearMonth;
    case InsertKind::DayCounter: return stampDay;
    default: return {};
    }
}

namespace {

// Characters of the date part that the kind puts between prefix and counter.
int datePartWidth(InsertKind kind)
{
    // These widths must equal the lengths of the texts from NumberDatePart: MaxQuerySql finds the
    // counter by width, while BuildNumberQuery skips the actual length of prefix and date part.
    switch (kind) {
    case InsertKind::YearCounter: return 4;
    case InsertKind::MonthCounter: return 6;
    case InsertKind::DayCounter: return 8;
    default: return 0;
    }
}

bool plainCounter(const TInsertData& rule, InsertKind kind)
{
    // Zero digits means the column holds a bare number: its MAX is taken over the whole value, and
    // the prefix plays no part in the query.
    return kind == InsertKind::Counter && rule.Digits == 0;
}

QString joinWhere(QString sql, const QString& where)
{
    if (where.isEmpty())
        return sql;
    // The first condition opens the WHERE and later ones are joined by AND, so calls can be
    // nested. The search is case-sensitive and relies on the upper-case WHERE that the builders
    // here write.
    return sql + (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + where;
}

// SubString(F FROM a FOR b) in the dialect's spelling.
QString subString(const QString& field, int from, int length, TSqlType dialect)
{
    const QString a = QString::number(from), b = QString::number(length);
    switch (dialect) {
    case urSql_Server: return QStringLiteral("SubString(") + field + ',' + a + ',' + b + ')';
    case urAccess: return QStringLiteral("MID(") + field + ',' + a + ',' + b + ')';
    default: return QStringLiteral("SubString(") + field + " FROM " + a + " FOR " + b + ')';
    }
}

} // namespace

QString NextCounterText(InsertKind kind, int digits, const QString& storedMax)
{
    if (kind == InsertKind::Counter && digits == 0)
        return roundedText(ParseMoneyText(storedMax) + 1);
    // Digits counts the date part as well: a YearCounter with 10 digits leaves 6 for the counter
    // itself.
    const int width = digits - datePartWidth(kind);
    if (width <= 0)
        return {};
    // Padding on the right turns an empty maximum into all zeros, so with width 4 the first number
    // is "0001". The cut also drops surplus characters, since the queries read rule.Digits
    // characters, more than a dated counter has. A stored "0041" gives "0042".
    const QString head = (storedMax + QStringLiteral("000000000")).left(width);
    return PadLeftZeros(roundedText(ParseMoneyText(head) + 1), width);
}

QString MaxQuerySql(const TInsertData& rule, InsertKind kind, const QString& table, const QString& datePart,
                    TSqlType dialect)
{
    const QString& f = rule.FieldName;
    // SQL counts characters from 1, hence the "+ 1" in the positions below. With prefix "A" and a
    // YearCounter, the year is read from position 2 for 4 characters and the counter from position
    // 6.
    const int p = int(rule.Prefix.size());
    QString sql;
    if (plainCounter(rule, kind)) {
        sql = QStringLiteral("SELECT MAX(") + f + QStringLiteral(") From ") + table;
    } else if (kind == InsertKind::Counter) {
        sql = QStringLiteral("SELECT MAX(") + subString(f, p + 1, rule.Digits, dialect) + QStringLiteral(") From ") + table;
        if (p > 0)
            sql += QStringLiteral(" WHERE ") + subString(f, 1, p, dialect) + QStringLiteral(" = ") + SqlQuoted(rule.Prefix);
    } else {
        const int width = datePartWidth(kind);
        sql = QStringLiteral("SELECT MAX(") + subString(f, p + width + 1, rule.Digits, dialect) + QStringLiteral(") From ")
            + table + QStringLiteral(" WHERE ") + subString(f, p + 1, width, dialect) + QStringLiteral("= ")
            + SqlQuoted(datePart);
        if (p > 0)
            sql += QStringLiteral(" AND  ") + subString(f, 1, p, dialect) + QStringLiteral(" = ") + SqlQuoted(rule.Prefix);
    }
    return joinWhere(sql, rule.Where);
}

QString NumberQuery::storedMax(const QString& result) const
{
    // With the default members the result passes through unchanged, which suits queries that
    // already cut the counter out in SQL. For the lead "A2026", tailFrom is 5 and "A2026000005"
    // yields "000005".
    return result.mid(tailFrom, tailLength);
}

bool NumberQuery::ofForm(const QString& result) const
{
    // An empty result or a missing formSql counts as being of the form, as there is nothing
    // further to ask. The digit test compares with '0' to '9' because QChar::isDigit also accepts
    // other scripts' digits, which GLOB's [0-9] does not.
    const QString tail = result.mid(tailFrom);
    return result.isEmpty() || formSql.isEmpty()
        || (tail.size() == counterWidth && std::all_of(tail.begin(), tail.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
}

namespace {

// A text matched by itself in a GLOB pattern: its wildcard characters bracketed.
QString globEscaped(const QString& text)
{
    QString escaped;
    // "A*1" becomes "A[*]1". A closing bracket needs no escape, as it has a meaning only after an
    // opening one.
    for (const QChar c : text)
        escaped += (c == u'*' || c == u'?' || c == u'[') ? QStringLiteral("[") + c + u']' : QString(c);
    return escaped;
}

// The condition that the numbered column holds the lead, then exactly width digits.
QString formCondition(const QString& field, const QString& lead, int width)
{
    // GLOB matches the whole value, so the pattern fixes the length too: lead "A2026" and width 3
    // give 'A2026[0-9][0-9][0-9]'. The lead is escaped before quoting, so each layer handles its
    // own special characters.
    QString pattern = globEscaped(lead);
    for (int i = 0; i < width; ++i)
        pattern += QStringLiteral("[0-9]");
    return field + QStringLiteral(" GLOB ") + SqlQuoted(pattern);
}

} // namespace

NumberQuery BuildNumberQuery(const TInsertData& rule, InsertKind kind, const QString& table, const QString& datePart,
                             TSqlType dialect)
{
    NumberQuery query;
    const QString lead = rule.Prefix + datePart;
    const QString& f = rule.FieldName;
    query.counterWidth = kind == InsertKind::Counter ? rule.Digits : rule.Digits - datePartWidth(kind);
    // Only the engine's own dialect knows GLOB; a rule without counter digits has no form.
    const bool formed = dialect == urStandard && !plainCounter(rule, kind) && query.counterWidth > 0;
    const auto withForm = [&](const QString& sql) {
        return joinWhere(joinWhere(sql, formCondition(f, lead, query.counterWidth)), rule.Where);
    };
    // The key range [lead, lead with its last character raised) holds exactly the values
    // that begin with lead, as long as that character is plain ASCII.
    const bool ranged = !lead.isEmpty() && lead.back().unicode() < 0x7F;
    // Without a usable key range the counter is cut out in SQL, and tailFrom and tailLength keep
    // their defaults. In the standard dialect this is the way for a plain counter or a lead that
    // ends in a non-ASCII character.
    if (dialect != urStandard || plainCounter(rule, kind) || !(lead.isEmpty() || ranged)) {
        query.sql = MaxQuerySql(rule, kind, table, datePart, dialect);
        if (formed) {
            // The rule's Where is cleared in the copy because withForm joins it in itself;
            // otherwise it would stand twice in formSql.
            TInsertData unnarrowed = rule;
            unnarrowed.Where.clear();
            query.formSql = withForm(MaxQuerySql(unnarrowed, kind, table, datePart, dialect));
        }
        return query;
    }
    QString sql = QStringLiteral("SELECT MAX(") + f + QStringLiteral(") From ") + table;
    // An empty lead needs no range: the MAX then runs over the whole column, narrowed only by the
    // rule's Where.
    if (ranged) {
        // For the lead "A2026" the range is >= 'A2026' and < 'A2027', which takes in "A2026000005"
        // and leaves out "A2027000001".
        QString upper = lead;
        upper.back() = QChar(upper.back().unicode() + 1);
        sql += QStringLiteral(" WHERE ") + f + QStringLiteral(" >= ") + SqlQuoted(lead) + QStringLiteral(" AND ") + f
            + QStringLiteral(" < ") + SqlQuoted(upper);
    }
    query.sql = joinWhere(sql, rule.Where);
    if (formed)
        query.formSql = withForm(sql);
    // This query returns the whole column value, so the lead has to be skipped when the result is
    // read.
    query.tailFrom = int(lead.size());
    query.tailLength = rule.Digits;
    return query;
}

// ---- validation queries

QString TypedCondition(const QString& column, const QString& type, const QString& value, TSqlType dialect,
                       std::vector<db::LiftedValue>* bound)
{
    // Dropping the vector here makes the operand helpers write literals, so a caller may pass one
    // for any dialect.
    if (dialect != urStandard)
        bound = nullptr;
    // A type of several letters becomes the null character and so, like an unknown letter, yields
    // an empty condition. Lower-case letters count as upper-case ones.
    const char16_t letter = type.size() == 1 ? QChar::toUpper(type[0].unicode()) : u'\0';
    if (letter == u'N') {
        // A value that is no number is compared as text: it finds nothing and changes no SQL.
        const auto number = numberLiteral(value);
        // A blank number gives "column=NULL", which is true for no row, so the query stays valid
        // SQL but finds nothing.
        return column + '='
            + (number ? numberOperand(*number, bound) : value.trimmed().isEmpty() ? QStringLiteral("NULL") : textOperand(value, bound));
    }
    if (letter == u'C')
        return column + '=' + textOperand(value, bound);
    if (letter == u'D')
        return column + '=' + dateOperand(value, dialect, bound);
    return {};
}

QString CheckSql::Identity() const
{
    // In a bound query the text is the same for each row, so the values must be part of the
    // identity; otherwise one row's answer would serve for another.
    QString identity = sql;
    for (const db::LiftedValue& value : values)
        identity += u'\n' + (value.integer ? QString::number(value.number) : QString::fromUtf8(value.text));
    return identity;
}

CheckSql BuildCheckSqlText(const TCheckData& rule, bool inserting,
                           const std::function<std::optional<QString>(const QString&)>& fieldText, TSqlType dialect,
                           bool bound)
{
    CheckSql result;
    // When the query lacks the rule's key field, the result goes back with an empty sql, which
    // means that the rule does not run.
    if (!fieldText(rule.KeyField))
        return result;
    QStringList conditions;
    bool first = true;
    for (const TCheckFieldsData& item : rule.Items) {
        if (item.FieldName.isEmpty() || item.SqlField.isEmpty())
            continue;
        const QString current = fieldText(item.FieldName).value_or(QString());
        // The change is judged by the field's own text even where a ConstValue is compared in its
        // place. One changed item is enough to set the flag.
        if (inserting || item.LastValue != current)
            result.changed = true;
        const QString value = item.ConstValue.isEmpty() ? current : item.ConstValue;
        // Only the rule's own value (its first compared item) being empty skips it; an empty
        // further value is compared like any other.
        if (rule.SkipWhenEmpty && first && value.trimmed().isEmpty())
            return {};
        // Reached only by items that name both fields, so an incomplete item at the front does not
        // use up the role of first value.
        first = false;
        // An unknown type letter adds neither a condition nor a value, so the "?" marks and the
        // values stay in step.
        const QString condition = TypedCondition(item.SqlField, item.DataType, value, dialect, bound ? &result.values : nullptr);
        if (!condition.isEmpty())
            conditions << condition;
    }
    // A head without any condition would end in a bare WHERE.
    if (conditions.isEmpty())
        return {};
    result.sql = rule.SqlHead + conditions.join(QStringLiteral(" and ")) + rule.ExtraWhere;
    return result;
}

void CollectMessage(QString& collected, const QString& message)
{
    // This is a substring test: a message contained in a longer collected one is not added again,
    // and an empty message changes nothing.
    if (collected.contains(message))
        return;
    if (!collected.isEmpty())
        collected += QStringLiteral("\n\r");
    collected += message;
}

// ---- key conditions

namespace {

QString keyCondition(const QString& head, const QString& column, const KeyFieldValue& value, TSqlType dialect,
                     std::vector<db::LiftedValue>* bound)
{
    // An empty key is stored as NULL, which "=" never finds.
    if (value.text.isEmpty())
        return column + QStringLiteral(" IS NULL");
    if (dialect != urStandard)
        bound = nullptr;
    switch (value.kind) {
    case KeyValueKind::Number: {
        const auto number = numberLiteral(value.text);
        // Text that is no number is compared as quoted or bound text, so it never enters the SQL
        // bare.
        return head + (number ? numberOperand(*number, bound) : textOperand(value.text, bound));
    }
    case KeyValueKind::Date: return head + dateOperand(value.text, dialect, bound);
    default: return head + textOperand(value.text, bound);
    }
}

} // namespace

std::vector<KeyTerm> KeyTermsOf(const QString& modifySql)
{
    // Upper-casing lets the keywords be found in any spelling; it also means that keyValue is
    // asked for upper-case column names.
    const QString text = modifySql.toUpper();
    const int where = text.indexOf(QLatin1String(" WHERE "));
    if (where < 0)
        return {};
    const QString rest = text.mid(where + 7);
    std::vector<KeyTerm> terms;
    int pos = 0;
    for (;;) {
        const int eq = rest.indexOf(QLatin1Char('='), pos);
        if (eq < 0)
            break;
        // From "update T set A=1 where ID=:ID and NO=:NO" come the terms "ID=" with column "ID"
        // and "NO=" with column "NO". The old value after "=" is passed over.
        terms.push_back({rest.mid(pos, eq - pos + 1), rest.mid(pos, eq - pos).trimmed()});
        const int andAt = rest.indexOf(QLatin1String(" AND "), eq);
        const int orAt = rest.indexOf(QLatin1String(" OR "), eq);
        if (andAt < 0 && orAt < 0)
            break;
        // Continues after whichever of AND and OR comes first; 5 and 4 are the lengths of the two
        // words with their spaces.
        pos = (orAt < 0 || (andAt >= 0 && andAt < orAt)) ? andAt + 5 : orAt + 4;
    }
    return terms;
}

QString BuildKeyCondition(const std::vector<KeyTerm>& terms, const QString& modifySql,
                          const std::function<std::optional<KeyFieldValue>(const QString&)>& keyValue, TSqlType dialect,
                          std::vector<db::LiftedValue>* bound)
{
    QStringList conditions;
    for (const KeyTerm& term : terms) {
        const auto value = keyValue(term.column);
        // Raising an error is needed here: leaving the term out would widen the condition to more
        // rows than the one meant.
        if (!value)
            throw db::Error(db::InvalidSql, QStringLiteral("Key column %1 is no field of the query").arg(term.column), modifySql);
        conditions << keyCondition(term.head, term.column, *value, dialect, bound);
    }
    // The terms are joined by AND even where the statement had OR between them.
    return conditions.join(QStringLiteral(" AND "));
}

QString BuildKeyCondition(const QString& modifySql, const std::function<std::optional<KeyFieldValue>(const QString&)>& keyValue,
                          TSqlType dialect)
{
    return BuildKeyCondition(KeyTermsOf(modifySql), modifySql, keyValue, dialect);
}

QString RetargetStatementLine(const QString& line, const QString& tableName)
{
    // The keywords are tried in this order, and the first one found anywhere in the line decides.
    for (const char* keyword : {"insert into", "update", "delete from"}) {
        const int at = line.indexOf(QLatin1String(keyword), 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // Keep what follows the old table name, so a line that goes on after it stays whole.
        const int end = at + int(qstrlen(keyword));
        // Takes the old name with the blanks around it: "update ORDERS set" aimed at ORDERS2
        // leaves "set" and becomes "update ORDERS2 set". Each part of the pattern may be empty, so
        // it also matches when nothing follows the keyword.
        static const QRegularExpression tableToken(QStringLiteral("^\\s*\\S*\\s*"));
        const QString after = line.mid(end);
        const QString remainder = after.mid(tableToken.match(after).capturedLength());
        return line.left(end) + QLatin1Char(' ') + tableName + QLatin1Char(' ') + remainder;
    }
    return line;
}

// ---- field checks

QString FieldCheckMessage(const TFieldsData& field, QString& text, bool focusShowsText)
{
    // A focus control that shows a text excuses an empty field. The blank test below then lets it
    // pass without a type check.
    if (field.Required && text.isEmpty() && !focusShowsText)
        return field.Caption + QStringLiteral("必须有一个值");
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // This is the same test that the SQL builders use, so a number accepted here is later written
    // as a number and not as text.
    if (field.DataType == QLatin1String("N") && !numberLiteral(trimmed))
        return field.Caption + QStringLiteral("是错误的数据");
    if (field.DataType == QLatin1String("D")) {
        const auto date = ui::toDate(trimmed);
        if (!date)
            return field.Caption + QStringLiteral("是错误的数据");
        // The caller's text is changed only once the date has been read; a refused field keeps
        // what was typed.
        text = db::isoDateText(*date);
    }
    return {};
}
