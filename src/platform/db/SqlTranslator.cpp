// The local-SQL translator: a tokenizer, a table of function forms SQLite lacks with
// their rewrites, the quoted table file names, a fast path and a cache.
#include "SqlTranslator.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/db/SqlScanner.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {

using namespace sqlscan;

bool same(QStringView a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

template <typename Words>
bool oneOf(QStringView word, const Words& words)
{
    for (QLatin1StringView w : words)
        if (!w.isEmpty() && same(word, w))
            return true;
    return false;
}

// A clause of a call's arguments, opened by one of the call's keywords (none for the first).
struct Clause {
    QStringView keyword;
    QString text; // translated and trimmed
};
using Clauses = std::vector<Clause>;

// Whether the clauses are opened by these keywords, in this order.
bool shape(const Clauses& clauses, std::initializer_list<QLatin1StringView> keywords)
{
    if (clauses.size() != keywords.size())
        return false;
    size_t k = 0;
    for (QLatin1StringView keyword : keywords) {
        const Clause& clause = clauses[k++];
        if (!same(clause.keyword, keyword))
            return false;
    }
    return true;
}

bool filled(const Clauses& clauses)
{
    return std::all_of(clauses.begin(), clauses.end(), [](const Clause& clause) { return !clause.text.isEmpty(); });
}

std::optional<QString> substringCall(const Clauses& p)
{
    if ((!shape(p, {{}, "FROM"_L1}) && !shape(p, {{}, "FROM"_L1, "FOR"_L1})) || !filled(p))
        return {};
    QString out = u"substr("_s + p[0].text + u", "_s + p[1].text;
    if (p.size() == 3)
        out += u", "_s + p[2].text;
    return out + u')';
}

std::optional<QString> extractCall(const Clauses& p)
{
    static const QHash<QString, QString> formats = {
        {u"YEAR"_s, u"%Y"_s}, {u"MONTH"_s, u"%m"_s}, {u"DAY"_s, u"%d"_s},
        {u"HOUR"_s, u"%H"_s}, {u"MINUTE"_s, u"%M"_s}, {u"SECOND"_s, u"%S"_s},
    };
    if (!shape(p, {{}, "FROM"_L1}) || !filled(p))
        return {};
    const QString format = formats.value(p[0].text.toUpper());
    if (format.isEmpty())
        return {};
    return u"CAST(strftime('"_s + format + u"', "_s + p[1].text + u") AS INTEGER)"_s;
}

struct CallRule {
    QLatin1StringView name;
    std::array<QLatin1StringView, 4> keywords; // the words that split the arguments
    std::optional<QString> (*rewrite)(const Clauses&);
};

const CallRule callRules[] = {
    {"SUBSTRING"_L1, {"FROM"_L1, "FOR"_L1}, substringCall},
    {"EXTRACT"_L1, {"FROM"_L1}, extractCall},
};

const CallRule* callRule(QStringView word)
{
    for (const CallRule& rule : callRules)
        if (word.size() == rule.name.size() && same(word, rule.name))
            return &rule;
    return nullptr;
}

bool isPlainName(QStringView name)
{
    if (name.isEmpty() || isAsciiDigit(name[0].unicode()))
        return false;
    for (QChar c : name)
        if (!(isAsciiDigit(c.unicode()) || isAsciiLetter(c.unicode()) || c == u'_'))
            return false;
    return true;
}

// "NAME.DB" → NAME: the original engine's tables were files.
std::optional<QString> bareTableName(QStringView inner)
{
    const qsizetype dot = inner.lastIndexOf(u'.');
    if (dot < 0 || !oneOf(inner.sliced(dot + 1), std::array{"DB"_L1, "DBF"_L1}) || !isPlainName(inner.first(dot)))
        return {};
    return inner.first(dot).toString();
}

const std::array tableKeywords = {"FROM"_L1, "INTO"_L1, "UPDATE"_L1, "JOIN"_L1, "TABLE"_L1};

class Translator {
public:
    explicit Translator(QStringView sql) : sql_(sql), tokens_(tokenize(sql)), refused_(tokens_.size()) {}

    QString run()
    {
        QString out;
        out.reserve(sql_.size() + 32);
        write(0, tokens_.size(), out);
        return out;
    }

private:
    QStringView view(const Token& t) const { return sql_.sliced(t.begin, t.end - t.begin); }
    QStringView view(size_t i) const { return view(tokens_[i]); }
    bool isPunct(size_t i, QChar c) const { return tokens_[i].kind == Kind::Punct && sql_[tokens_[i].begin] == c; }

    size_t nextSignificant(size_t i, size_t end) const
    {
        while (i < end && (tokens_[i].kind == Kind::Space || tokens_[i].kind == Kind::Comment))
            ++i;
        return i;
    }

    std::optional<size_t> previousSignificant(size_t i) const
    {
        while (i-- > 0)
            if (tokens_[i].kind != Kind::Space && tokens_[i].kind != Kind::Comment)
                return i;
        return {};
    }

    // Index of the ")" that closes the "(" at open, or end when there is none.
    size_t matchingClose(size_t open, size_t end) const
    {
        int depth = 0;
        for (size_t i = open; i < end; ++i) {
            if (isPunct(i, u'('))
                ++depth;
            else if (isPunct(i, u')') && --depth == 0)
                return i;
        }
        return end;
    }

    void write(size_t begin, size_t end, QString& out) const
    {
        for (size_t i = begin; i < end; ++i) {
            if (tokens_[i].kind == Kind::Word)
                if (const auto close = rewriteCall(i, end, out)) {
                    i = *close;
                    continue;
                }
            if (const auto literal = rewriteQuoted(i)) {
                out += *literal;
                continue;
            }
            out += view(i);
        }
    }

    QString translated(size_t begin, size_t end) const
    {
        QString text;
        write(begin, end, text);
        text = text.trimmed();
        // A line comment at the end keeps its line end, or it would swallow the rest of the call.
        size_t last = end;
        while (last > begin && tokens_[last - 1].kind == Kind::Space)
            --last;
        if (last > begin && tokens_[last - 1].kind == Kind::Comment && view(last - 1).startsWith(u"--"))
            text += u'\n';
        return text;
    }

    // Splits the argument tokens (open, close) at the rule's keywords outside nested parentheses.
    Clauses split(const CallRule& rule, size_t open, size_t close) const
    {
        Clauses clauses;
        QStringView keyword;
        size_t start = open + 1;
        int depth = 0;
        for (size_t i = open + 1; i < close; ++i) {
            depth += isPunct(i, u'(') ? 1 : isPunct(i, u')') ? -1 : 0;
            const bool splits = depth == 0 && tokens_[i].kind == Kind::Word && oneOf(view(i), rule.keywords);
            if (!splits)
                continue;
            clauses.push_back({keyword, translated(start, i)});
            keyword = view(i);
            start = i + 1;
        }
        clauses.push_back({keyword, translated(start, close)});
        return clauses;
    }

    // A call the rules rewrite: appends its translation and returns the index of its ")".
    std::optional<size_t> rewriteCall(size_t i, size_t end, QString& out) const
    {
        const CallRule* rule = callRule(view(i));
        if (!rule || refused_[i])
            return {};
        const size_t open = nextSignificant(i + 1, end);
        if (open >= end || !isPunct(open, u'('))
            return {};
        const size_t close = matchingClose(open, end);
        if (close >= end)
            return {};
        const auto rewritten = rule->rewrite(split(*rule, open, close));
        if (!rewritten) {
            // Its arguments are copied token by token now; nested calls must not be split again.
            refused_[i] = true;
            return {};
        }
        out += *rewritten;
        return close;
    }

    // A quoted table file name, rewritten; nothing for any other token.
    std::optional<QString> rewriteQuoted(size_t i) const
    {
        const Token& t = tokens_[i];
        const bool literal = t.kind == Kind::Literal;
        if ((!literal && t.kind != Kind::Identifier) || t.end - t.begin < 2 || sql_[t.end - 1] != sql_[t.begin])
            return {};
        const QStringView inner = sql_.sliced(t.begin + 1, t.end - t.begin - 2);
        if (literal && !followsTableKeyword(i))
            return {};
        return bareTableName(inner);
    }

    bool followsTableKeyword(size_t i) const
    {
        const auto previous = previousSignificant(i);
        return previous && tokens_[*previous].kind == Kind::Word &&
               oneOf(view(*previous), tableKeywords);
    }

    QStringView sql_;
    std::vector<Token> tokens_;
    mutable std::vector<bool> refused_; // calls whose form no rule rewrites
};

// False only when no rule can apply: no rewritten function name, and no quoted text that
// could hold a file name (".").
bool needsTranslation(QStringView sql)
{
    bool quote = false;
    bool mark = false;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (isWordStart(c)) {
            const qsizetype end = runEnd(sql, i, isWordChar);
            if (callRule(sql.sliced(i, end - i)))
                return true;
            i = end;
            continue;
        }
        quote = quote || c == u'\'' || c == u'"';
        mark = mark || c == u'.';
        ++i;
    }
    return quote && mark;
}

} // namespace

QString translateSql(const QString& localSql)
{
    if (!needsTranslation(localSql))
        return localSql;
    // The program runs the same statements again and again (layouts, lookups, counters).
    constexpr qsizetype CachedLength = 4096;
    constexpr qsizetype CacheSize = 512;
    thread_local QHash<QString, QString> cache;
    if (localSql.size() > CachedLength)
        return Translator(localSql).run();
    if (const auto hit = cache.constFind(localSql); hit != cache.cend())
        return *hit;
    if (cache.size() >= CacheSize)
        cache.clear();
    return *cache.insert(localSql, Translator(localSql).run());
}

} // namespace db
