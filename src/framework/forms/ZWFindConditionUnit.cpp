// The find conditions by kind, in the three dialects.
#include "ZWFindConditionUnit.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "platform/ui/Locale.h"

namespace {

// Turns one find request into a piece of an SQL condition, or into an error text and the editor to
// focus. BuildFindCondition runs a Builder over the request: check() tests the typed values by
// kind, condition() writes the SQL for that kind and dialect, and build() stores the outcome. The
// order matters, because condition() dereferences dates that check() has already parsed. From
// condition(), no value means refused with the error stored, while an empty string means the kind
// yields no condition. The functions at the end clean a find text and word a condition for
// display.
const QString NoValue = QStringLiteral("必须有一个查找的值");
const QString BadDate = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
const QString BadYear = QStringLiteral("错误的年份,正确的年份如2000年是:“2000”");
const QString BadMonth = QStringLiteral("错误的月份,正确的月份如8月是:“08”");
const QString NotNumber = QStringLiteral("查找的值必须是一个数字");
const QString ControlCharacter = QStringLiteral("查找的值不能含有控制字符");
const QString MustPick = QStringLiteral("必须从弹出的窗口里选择一个值");

QString qualified(const QString& alias, const QString& name) { return alias.isEmpty() ? name : alias + u'.' + name; }

// A number as typed (trimmed), or nullopt when the text is none.
std::optional<QString> numberText(const QString& text)
{
    // The number goes into the statement unquoted, so this pattern decides what may stand there:
    // "+3", "12." and ".5" pass, "1e3", "1,000" and a lone "." do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

// A date typed exactly as "yyyy-mm-dd".
std::optional<QDate> strictDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // "2000-8-8" has 8 characters and is refused here; "2001-02-29" has 10 but fails as a date
    // below.
    if (trimmed.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

bool digitsOnly(const QString& text)
{
    // Compares with the ASCII digits, so full-width digits are refused. An empty text passes,
    // which is why check() tests the length first.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Holds the request by reference, so the request must outlive the builder. Errors and SQL both
// collect in result.
struct Builder {
    const TFindRequest& r;
    TFindCondition result;

    bool like() const { return r.Operator.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0; }
    QString f() const { return qualified(r.TableAlias, r.FieldName); }
    QString p() const { return qualified(r.TableAlias, r.FindCaption); }

    // Returns false so that check() and build() can refuse in one statement; the functions that
    // return an optional call it and then return nullopt themselves.
    bool refuse(const QString& message, TFindEditor editor)
    {
        result.Error = message;
        result.Focus = editor;
        return false;
    }

    // The value compared without LIKE, by data type: a quoted text, a date literal, a number.
    std::optional<QString> operand(const QString& value, TFindEditor editor)
    {
        if (r.DataType == QLatin1String("C"))
            return SqlQuoted(value);
        // Date columns are parsed by ui::toDate and rewritten as a literal of the dialect, so
        // strictDate's fixed format is not demanded here.
        if (r.DataType == QLatin1String("D")) {
            if (const auto date = ui::toDate(value))
                return SqlDateLiteral(ui::dateText(*date), r.Dialect);
            refuse(BadDate, editor);
            return std::nullopt;
        }
        if (const auto number = numberText(value))
            return *number;
        refuse(NotNumber, editor);
        return std::nullopt;
    }

    // Like: F OP '%V%'; text: F OP 'V'; otherwise F OP V (ISNULL(F,0) on the server when asked).
    std::optional<QString> plain(TFindEditor editor, bool nullAsZero)
    {
        // LIKE compares a text pattern whatever the data type, so the value skips the number and
        // date checks of operand().
        if (like())
            return f() + u' ' + r.Operator + u' ' + SqlContainsPattern(r.Value);
        const auto value = operand(r.Value, editor);
        if (!value)
            return std::nullopt;
        const bool server = nullAsZero && r.Dialect == urSql_Server && r.DataType != QLatin1String("C")
                            && r.DataType != QLatin1String("D");
        const QString field = server ? QStringLiteral("ISNULL(") + f() + QStringLiteral(",0)") : f();
        return field + u' ' + r.Operator + u' ' + *value;
    }

    // Builds year, month and day into one number that sorts like the date. SQL Server has no
    // branch because both callers quote the date for it before they get here.
    QString dateNumber(const QString& field, TSqlType dialect) const
    {
        if (dialect == urAccess)
            return QStringLiteral("(10000 * YEAR(%1) +100 * MONTH(%1)) + DAY(%1)").arg(field);
        return QStringLiteral("(10000 * EXTRACT(YEAR FROM %1) +100 * EXTRACT(Month FROM %1)) + EXTRACT(DAY FROM %1)")
            .arg(field);
    }

    QString yearMonthNumber(const QString& field) const
    {
        switch (r.Dialect) {
        case urSql_Server:
            return QStringLiteral("(100 * Datepart(yy,%1) + Datepart(mm,%1))").arg(field);
        case urAccess:
            return QStringLiteral("(100 * YEAR(%1) + MONTH(%1))").arg(field);
        default:
            return QStringLiteral("(100 * EXTRACT(YEAR FROM %1) + EXTRACT(MONTH FROM %1))").arg(field);
        }
    }

    bool check();
    bool build();
    std::optional<QString> condition();
};

// Tests the values of the request by kind and names the editor at fault. The groups match those of
// FindEditorOf, so a control character found at the end sends the focus to the same editor.
bool Builder::check()
{
    const QString& k = r.Kind;
    const QString trimmed = r.Value.trimmed();
    if (IsFindKindOf(k, {"T", "LS", "LT"})) {
        if (trimmed.isEmpty())
            return refuse(NoValue, TFindEditor::Text);
    } else if (IsFindKindOf(k, {"B", "BLS", "S"})) {
        if (trimmed.isEmpty())
            return refuse(NoValue, TFindEditor::Combo);
    } else if (k == QLatin1String("Y")) {
        const QString year = r.Year.trimmed(), month = r.Month.trimmed();
        if (year.isEmpty())
            return refuse(QStringLiteral("必须有一个查找的年份"), TFindEditor::Year);
        if (year.size() != 4 || !digitsOnly(year))
            return refuse(BadYear, TFindEditor::Year);
        if (month.isEmpty())
            return refuse(QStringLiteral("必须有一个查找的月份"), TFindEditor::Month);
        if (month.size() != 2 || !digitsOnly(month))
            return refuse(BadMonth, TFindEditor::Month);
    } else if (IsFindKindOf(k, {"D", "DLS"})) {
        if (trimmed.isEmpty())
            return refuse(QStringLiteral("必须有一个查找的日期"), TFindEditor::Date);
        if (!strictDate(trimmed))
            return refuse(BadDate, TFindEditor::Date);
    } else if (IsFindKindOf(k, {"ES", "ESB", "ELS"})) {
        if (trimmed.isEmpty())
            return refuse(NoValue, TFindEditor::Date);
        if (r.PopupId.isEmpty())
            return refuse(MustPick, TFindEditor::Date);
        // The SQL searches for PopupId, not for the text, so an edited text would no longer
        // describe what is searched. The comparison is untrimmed: even an added space is refused.
        if (r.Value != r.PopupValue)
            return refuse(QStringLiteral("选择出来的值不能改变"), TFindEditor::Date);
    } else if (trimmed.isEmpty()) {
        return refuse(NoValue, TFindEditor::Date);
    }
    // No stored text holds a control character, and a NUL would end the statement's text.
    if (hasControlCharacter(r.Value) || hasControlCharacter(r.Year) || hasControlCharacter(r.Month))
        return refuse(ControlCharacter, FindEditorOf(k));
    return true;
}

std::optional<QString> Builder::condition()
{
    const QString& k = r.Kind;
    const TFindEditor editor = FindEditorOf(k);
    const bool text = r.DataType == QLatin1String("C");
    // These kinds yield an empty condition in simple mode, with no error; build() lets that pass
    // because its own test for empty SQL skips simple requests.
    if (r.Simple && IsFindKindOf(k, {"LT", "LDT", "LBS", "ESB", "BT", "BLS"}))
        return QString();
    if (IsFindKindOf(k, {"T", "B", "S", "LT"}))
        return plain(editor, !r.Simple);
    if (IsFindKindOf(k, {"LS", "BLS"})) {
        const auto c = plain(editor, !r.Simple);
        // The field text has to contain the opening parenthesis that this one closes; LDT, DLS,
        // ELS and LBS close theirs in the same way.
        return c ? std::optional(*c + (r.Simple ? QStringLiteral(")") : QStringLiteral(") "))) : c;
    }
    if (IsFindKindOf(k, {"DSF", "DT"}))
        return plain(editor, false);
    if (k == QLatin1String("LDT")) {
        const auto c = plain(editor, false);
        return c ? std::optional(*c + u')') : c;
    }
    const QString value = r.Value.trimmed();
    if (k == QLatin1String("D")) {
        if (r.DataType != QLatin1String("D") || r.Dialect == urSql_Server)
            return f() + u' ' + r.Operator + u' ' + SqlQuoted(value);
        // Outside SQL Server a date column is compared as a number: 2000-08-08 gives 10000 * 2000
        // + 100 * 8 + 8 = 20000808, the same sum dateNumber() writes for the column.
        const QDate date = *strictDate(value);
        const int n = 10000 * date.year() + 100 * date.month() + date.day();
        return dateNumber(f(), r.Dialect) + u' ' + r.Operator + u' ' + QString::number(n);
    }
    if (k == QLatin1String("DLS")) {
        // Simple mode takes the standard dialect whatever the request says, so it gets the EXTRACT
        // form.
        const TSqlType dialect = r.Simple ? urStandard : r.Dialect;
        if (dialect == urSql_Server)
            return f() + u' ' + r.FindCaption + u' ' + r.Operator + u' ' + SqlQuoted(value) + u')';
        const QDate date = *strictDate(value);
        const int n = 10000 * date.year() + 100 * date.month() + date.day();
        return f() + u' ' + dateNumber(r.FindCaption, dialect) + u' ' + r.Operator + u' ' + QString::number(n) + u')';
    }
    if (k == QLatin1String("Y")) {
        const QString year = r.Year.trimmed(), month = r.Month.trimmed();
        if (text)
            return f() + u' ' + r.Operator + u' ' + SqlQuoted(year + QStringLiteral("年") + month + QStringLiteral("月"));
        // Year 2000 and month 08 give 200008, matching yearMonthNumber(); a text column is
        // compared with "2000年08月" instead.
        return yearMonthNumber(f()) + u' ' + r.Operator + u' ' + QString::number(100 * year.toInt() + month.toInt());
    }
    if (k == QLatin1String("DS")) {
        // The typed value is matched inside the subquery against SubKeyField, and the outer column
        // only has to be among the SubResultField values found.
        const auto x = like() ? std::optional(SqlContainsPattern(r.Value)) : operand(r.Value, editor);
        if (!x)
            return x;
        return p() + QStringLiteral(" IN (SELECT ") + r.SubResultField + QStringLiteral(" FROM ") + r.SubTable
               + QStringLiteral(" WHERE ") + r.SubKeyField + u' ' + r.Operator + u' ' + *x + QStringLiteral(") ");
    }
    if (IsFindKindOf(k, {"ES", "ESB", "ELS"})) {
        std::optional<QString> id;
        // LIKE on a picked id matches from its start, so id 12 also finds 120 but not 312.
        if (like())
            id = SqlStartsPattern(r.PopupId);
        else if (text)
            id = SqlQuoted(r.PopupId);
        else if (!(id = numberText(r.PopupId)))
            refuse(NotNumber, editor);
        if (!id)
            return id;
        return p() + u' ' + r.Operator + u' ' + *id + (k == QLatin1String("ELS") ? QStringLiteral(")") : QString());
    }
    if (k == QLatin1String("BS"))
        return r.PopupId;
    // An empty pick returns an empty string here, which build() turns into the request to pick a
    // value.
    if (k == QLatin1String("LBS"))
        return r.PopupId.isEmpty() ? QString() : r.FieldName + r.PopupId + u')';
    if (k == QLatin1String("BT"))
        return f() + QStringLiteral(" LIKE ") + SqlContainsPattern(value);
    // The picked text is a template: what follows "@" is cut off and its presence sets
    // LockRelation, then the first "*" gives way to the plain condition. "X IN (SELECT Y FROM Z
    // WHERE *)@1" thus becomes "X IN (SELECT Y FROM Z WHERE F = 5)" for field F, operator = and
    // number 5. At most 255 characters after the star are kept.
    if (k == QLatin1String("BF")) {
        QString id = r.PopupId;
        const qsizetype at = id.indexOf(u'@');
        result.LockRelation = at >= 0;
        if (at >= 0)
            id = id.left(at);
        result.PopupId = id;
        const qsizetype star = id.indexOf(u'*');
        if (star < 0)
            return id;
        const auto c = plain(editor, false);
        return c ? std::optional((id.left(star) + *c + id.mid(star + 1, 255)).trimmed()) : c;
    }
    return QString();
}

bool Builder::build()
{
    result.PopupId = r.PopupId;
    if (!check())
        return false;
    const auto sql = condition();
    // The refusing function has already stored the error and the focus, so nothing is added here.
    if (!sql)
        return false;
    // A ready-made condition comes only from the pop-up.
    if (sql->trimmed().isEmpty() && IsFindKindOf(r.Kind, {"BS", "LBS", "BF"}) && !r.Simple)
        return refuse(MustPick, TFindEditor::Date);
    result.Sql = *sql;
    result.DisplayValue = r.Kind == QLatin1String("Y") ? r.Year.trimmed() + QStringLiteral("年") + r.Month.trimmed() + QStringLiteral("月") : r.Value;
    return true;
}

QString cutBefore(const QString& text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? text : text.left(at);
}

QString dropThrough(const QString& text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? text : text.mid(at + 1, 200).trimmed();
}

} // namespace

TFindCondition BuildFindCondition(const TFindRequest& request)
{
    Builder builder{request, {}};
    // The returned flag can be dropped because a refusal shows in result.Error.
    builder.build();
    return builder.result;
}

bool IsFindKindOf(const QString& kind, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

// Kinds not named here, unknown ones included, fall to the date editor, as they do in the last
// branch of check().
TFindEditor FindEditorOf(const QString& kind)
{
    if (IsFindKindOf(kind, {"T", "LS", "LT"}))
        return TFindEditor::Text;
    if (IsFindKindOf(kind, {"B", "BLS", "S"}))
        return TFindEditor::Combo;
    if (kind == QLatin1String("Y"))
        return TFindEditor::Year;
    return TFindEditor::Date;
}

// Keeps what follows the leading parts and precedes the question mark: "a;b;c?d" is cut to
// "a;b;c", then loses "a;" and "b;" and leaves "c". The third pass finds no mark and changes
// nothing. Full-width marks are handled before the ASCII ones, and "？" cuts only in simple mode.
QString CleanFindText(const QString& text, bool simple)
{
    QString t = text.trimmed();
    if (simple)
        t = cutBefore(t, u'？');
    for (int i = 0; i < 2; ++i)
        t = dropThrough(t, u'；');
    t = cutBefore(t, u'?');
    for (int i = 0; i < 3; ++i)
        t = dropThrough(t, u';');
    return t.trimmed();
}

QString FindConditionLine(TFindConnector connector, const QString& fieldText, const QString& relationText,
                          bool relationEnabled, const QString& displayValue)
{
    QString line;
    switch (connector) {
    case TFindConnector::First:
        line = QStringLiteral(" ");
        break;
    case TFindConnector::And:
        line = QStringLiteral(" 并且 ");
        break;
    case TFindConnector::Or:
        line = QStringLiteral(" 或着 ");
        break;
    }
    // With the relation disabled, relationText is ignored and the line says "等于": a first
    // condition reads " F 等于 5".
    if (!relationEnabled)
        return line + (connector == TFindConnector::First ? QString() : QStringLiteral(" ")) + fieldText
               + QStringLiteral(" 等于 ") + displayValue;
    return line + fieldText + u' ' + relationText + u' ' + displayValue;
}

QString SqlStartsPattern(const QString& text)
{
    // The contains pattern "'%…%' ESCAPE '\\'" without its leading wildcard.
    QString pattern = SqlContainsPattern(text);
    // Position 0 is the opening quote and position 1 the wildcard, so '%12%' becomes '12%'. This
    // relies on SqlContainsPattern putting nothing before the quote.
    pattern.remove(1, 1);
    return pattern;
}
