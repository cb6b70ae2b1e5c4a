// The tokens of local SQL text, shared by the translator and the update-SQL scanning:
// literals with doubled quotes, quoted names, comments, words, numbers, parameters.
#pragma once

#include <QStringView>
#include <vector>

namespace db::sqlscan {

enum class Kind { Space, Comment, Literal, Identifier, Word, Number, Parameter, Punct };

struct Token {
    Kind kind;
    qsizetype begin;
    qsizetype end;
};

// Plain comparisons, no Unicode tables: every statement passes through here.
inline bool isAsciiLetter(char16_t u) { return char16_t((u | 0x20) - u'a') < 26; }
inline bool isAsciiDigit(char16_t u) { return char16_t(u - u'0') < 10; }
inline bool isWordStart(QChar c) { return isAsciiLetter(c.unicode()) || c == u'_' || c.unicode() >= 0x80; }
inline bool isWordChar(QChar c) { return isWordStart(c) || isAsciiDigit(c.unicode()) || c == u'$'; }

// The end of the run of characters from i that belong; inline, so that the test is too.
inline qsizetype runEnd(QStringView sql, qsizetype i, bool (*belongs)(QChar))
{
    while (i < sql.size() && belongs(sql[i]))
        ++i;
    return i;
}
// One token starting at i.
Token nextToken(QStringView sql, qsizetype i);
// Every token of the text, blanks and comments included, so the text can be rebuilt.
std::vector<Token> tokenize(QStringView sql);

inline QStringView textOf(QStringView sql, const Token& t) { return sql.mid(t.begin, t.end - t.begin); }

} // namespace db::sqlscan
