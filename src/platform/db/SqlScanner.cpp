/*
 * Cuts SQL text into tokens that lie end to end with no gap. tokenize calls nextToken where the
 * token before ended; nextToken picks the kind from one or two characters, then finds the end of
 * the run or of the quotes. Nothing is refused: a character that fits nowhere becomes a Punct of
 * its own, and quotes or block comments left open run to the end of the text.
 */
#include "SqlScanner.h"

namespace db::sqlscan {

namespace {

// End of a quoted token starting at i; a doubled closing quote is an escaped one.
qsizetype quotedEnd(QStringView sql, qsizetype i, QChar close)
{
    // Square brackets know no doubling: "[a]]" ends at its first "]", while 'it''s' is one
    // literal.
    const bool doubles = close != u']';
    for (qsizetype j = i + 1; j < sql.size(); ++j)
        if (sql[j] == close) {
            if (doubles && j + 1 < sql.size() && sql[j + 1] == close)
                ++j;
            else
                return j + 1;
        }
    return sql.size();
}

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u < 0x80 ? (u >= u'\t' && u <= u'\r') : c.isSpace());
}
bool isNumberChar(QChar c) { return isWordChar(c) || c == u'.'; }

} // namespace

Token nextToken(QStringView sql, qsizetype i)
{
    const QChar c = sql[i];
    const QChar n = i + 1 < sql.size() ? sql[i + 1] : QChar();
    // Blanks are tested before words, because isWordStart takes everything from 0x80 on and a
    // no-break space would otherwise start a word.
    if (isSpace(c))
        return {Kind::Space, i, runEnd(sql, i, isSpace)};
    if (c == u'-' && n == u'-') {
        const qsizetype eol = sql.indexOf(u'\n', i);
        // The line end is left out of the comment and starts the Space token that follows.
        return {Kind::Comment, i, eol < 0 ? sql.size() : eol};
    }
    if (c == u'/' && n == u'*') {
        const qsizetype close = sql.indexOf(u"*/", i + 2);
        return {Kind::Comment, i, close < 0 ? sql.size() : close + 2};
    }
    if (c == u'\'')
        return {Kind::Literal, i, quotedEnd(sql, i, c)};
    if (c == u'"' || c == u'`')
        return {Kind::Identifier, i, quotedEnd(sql, i, c)};
    if (c == u'[')
        return {Kind::Identifier, i, quotedEnd(sql, i, u']')};
    if (isAsciiDigit(c.unicode()) || (c == u'.' && isAsciiDigit(n.unicode())))
        return {Kind::Number, i, runEnd(sql, i, isNumberChar)};
    if (isWordStart(c))
        return {Kind::Word, i, runEnd(sql, i, isWordChar)};
    if ((c == u':' || c == u'@' || c == u'$' || c == u'?') && isWordChar(n))
        return {Kind::Parameter, i, runEnd(sql, i + 1, isWordChar)};
    return {Kind::Punct, i, i + 1};
}

std::vector<Token> tokenize(QStringView sql)
{
    std::vector<Token> tokens;
    tokens.reserve(size_t(sql.size() / 3 + 1));
    for (qsizetype i = 0; i < sql.size();) {
        tokens.push_back(nextToken(sql, i));
        i = tokens.back().end;
    }
    return tokens;
}

} // namespace db::sqlscan
