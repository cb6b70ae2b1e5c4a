/*
 * Turns values compared in a WHERE into parameters and, in inlineLiterals, writes such values back
 * into the text. liftLiterals walks the tokens twice: the first pass finds out whether the
 * statement qualifies, the second copies the text in stretches and puts a "?" where a value stood.
 * The order of the values is their only link to the "?" marks, so both functions go strictly from
 * left to right.
 */
#include "LiteralLift.h"

#include "SqlScanner.h"

namespace db {

namespace {

using sqlscan::Kind;
using sqlscan::Token;

bool isKeyword(QStringView sql, const Token& token, QLatin1StringView word)
{
    return token.kind == Kind::Word && token.end - token.begin == word.size()
        && sqlscan::textOf(sql, token).compare(word, Qt::CaseInsensitive) == 0;
}

bool isStatementWord(QStringView sql, const Token& token)
{
    for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "REPLACE"})
        if (isKeyword(sql, token, QLatin1StringView(word)))
            return true;
    return false;
}

bool isComparison(QStringView sql, const Token& token)
{
    if (token.kind != Kind::Punct)
        return false;
    const QChar c = sql[token.begin];
    return c == u'=' || c == u'<' || c == u'>';
}

// The scanner makes a Parameter only of a mark with a name or number behind it, as in ":ID" or
// "?1"; a bare "?" comes as Punct and has to be tested apart.
bool ownParameter(QStringView sql, const Token& token)
{
    return token.kind == Kind::Parameter || (token.kind == Kind::Punct && sql[token.begin] == u'?');
}

// A plain decimal integer that fits: bound as an integer it is what SQLite reads the literal as.
bool plainInteger(QStringView text, qint64* value)
{
    // 18 digits fit a qint64 whatever they are, 19 may not. "1.5", "0x1F" and "1e5" fail the digit
    // test below and stay in the text.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const QChar c : text)
        if (!sqlscan::isAsciiDigit(c.unicode()))
            return false;
    *value = text.toLongLong();
    return true;
}

QByteArray literalText(QStringView literal)
{
    QString text = literal.mid(1, literal.size() - 2).toString();
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    return text.toUtf8();
}

} // namespace

LiftedSql liftLiterals(const QString& translatedSql)
{
    LiftedSql lifted{translatedSql, {}};
    const QStringView sql(translatedSql);
    const std::vector<Token> tokens = sqlscan::tokenize(sql);
    const Token* first = nullptr;
    for (const Token& token : tokens) {
        if (ownParameter(sql, token))
            return lifted;
        if (!first && token.kind != Kind::Space && token.kind != Kind::Comment)
            first = &token;
    }
    if (!first || !isStatementWord(sql, *first))
        return lifted;
    QString text;
    std::vector<LiftedValue> values;
    // Only a WHERE outside parentheses starts the lifting, so one in a subquery of the select list
    // does not; once it is met, comparisons inside parentheses are lifted too.
    int depth = 0;
    bool afterWhere = false;
    const Token* previous = nullptr;
    qsizetype copied = 0;
    for (const Token& token : tokens) {
        if (token.kind == Kind::Space || token.kind == Kind::Comment)
            continue;
        if (token.kind == Kind::Punct && sql[token.begin] == u'(')
            ++depth;
        else if (token.kind == Kind::Punct && sql[token.begin] == u')')
            --depth;
        else if (token.kind == Kind::Punct && sql[token.begin] == u';')
            return {translatedSql, {}}; // more than one statement
        else if (depth == 0 && isKeyword(sql, token, QLatin1StringView("WHERE")))
            afterWhere = true;
        LiftedValue value;
        // The scanner gives "<=" as two tokens, so a look at the operator's last character covers
        // it, "<>" and "!=" alike. In "N = -5" the token before 5 is the minus, and the number
        // stays.
        const bool liftable = afterWhere && previous && isComparison(sql, *previous)
            && ((token.kind == Kind::Literal && token.end - token.begin >= 2 && sql[token.end - 1] == u'\'')
                || (token.kind == Kind::Number && (value.integer = plainInteger(sqlscan::textOf(sql, token), &value.number))));
        if (liftable) {
            if (token.kind == Kind::Literal)
                value.text = literalText(sqlscan::textOf(sql, token));
            text += sql.mid(copied, token.begin - copied);
            text += u'?';
            copied = token.end;
            values.push_back(std::move(value));
        }
        previous = &token;
    }
    if (values.empty())
        return lifted;
    text += sql.mid(copied);
    return {text, std::move(values)};
}

QString inlineLiterals(const QString& text, const std::vector<LiftedValue>& values)
{
    if (values.empty())
        return text;
    const QStringView sql(text);
    QString inlined;
    size_t next = 0;
    qsizetype copied = 0;
    for (const Token& token : sqlscan::tokenize(sql)) {
        // A "?" inside quotes is part of a Literal token and is passed over; one beyond the last
        // value stays. "ID = ? AND N > ?" with A17 and 5 becomes "ID = 'A17' AND N > 5".
        if (token.kind != Kind::Punct || sql[token.begin] != u'?' || next >= values.size())
            continue;
        const LiftedValue& value = values[next++];
        inlined += sql.mid(copied, token.begin - copied);
        if (value.integer) {
            inlined += QString::number(value.number);
        } else {
            QString quoted = QString::fromUtf8(value.text);
            quoted.replace(u'\'', QStringLiteral("''"));
            inlined += u'\'' + quoted + u'\'';
        }
        copied = token.end;
    }
    inlined += sql.mid(copied);
    return inlined;
}

} // namespace db
