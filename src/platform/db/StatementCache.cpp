/*
 * Hands prepared statements out by text and takes them back reset, so that a statement is held
 * either by the cache or by its taker. Taking and keeping both stamp the text's entry from one
 * rising counter, and the lowest stamp decides which text loses its statements once more than 200
 * are held.
 */
#include "StatementCache.h"

#include <sqlite3.h>

namespace db {

PreparedForm StatementCache::take(const QByteArray& text)
{
    const auto it = entries_.find(text);
    if (it == entries_.end() || it->statements.empty())
        return {};
    PreparedForm statement = std::move(it->statements.back());
    it->statements.pop_back();
    it->lastUse = ++uses_;
    --count_;
    return statement;
}

void StatementCache::keep(const QByteArray& text, PreparedForm form)
{
    sqlite3_reset(form.statement);
    sqlite3_clear_bindings(form.statement);
    Entry& entry = entries_[text];
    entry.statements.push_back(std::move(form));
    entry.lastUse = ++uses_;
    if (++count_ > Capacity)
        dropOldest();
}

void StatementCache::dropOldest()
{
    auto oldest = entries_.end();
    // Entries emptied by take stay in the hash and are passed over, since dropping one would free
    // no statement.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (!it->statements.empty() && (oldest == entries_.end() || it->lastUse < oldest->lastUse))
            oldest = it;
    if (oldest == entries_.end())
        return;
    for (const PreparedForm& form : oldest->statements)
        sqlite3_finalize(form.statement);
    count_ -= int(oldest->statements.size());
    entries_.erase(oldest);
}

void StatementCache::clear()
{
    for (const Entry& entry : entries_)
        for (const PreparedForm& form : entry.statements)
            sqlite3_finalize(form.statement);
    entries_.clear();
    texts_.clear();
    count_ = 0;
}

const QByteArray* StatementCache::knownText(const QString& localSql) const
{
    const auto it = texts_.constFind(localSql);
    return it == texts_.constEnd() ? nullptr : &*it;
}

void StatementCache::noteText(const QString& localSql, const QByteArray& text)
{
    // A pointer from knownText holds only until the next noteText or clear, as either may empty or
    // rehash the map.
    if (texts_.size() >= 4 * Capacity)
        texts_.clear();
    texts_.insert(localSql, text);
}

} // namespace db
