// The prepared statements of one connection, kept by their SQLite text once their Statement
// is done with them, so that a statement run again is not parsed and planned again. Emptied
// when the schema changes and when the connection closes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

// What a result column is, as read once from a prepared statement.
struct ColumnInfo {
    QString name, declType, table, origin;
};
using ColumnInfos = std::shared_ptr<const std::vector<ColumnInfo>>;
using ParameterNames = std::shared_ptr<const std::vector<QString>>;

// A prepared statement and its columns and parameter names once read.
struct PreparedForm {
    sqlite3_stmt* statement = nullptr;
    ColumnInfos columns;
    ParameterNames parameters;
};

class StatementCache {
public:
    static constexpr int Capacity = 200;

    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A kept statement of that text, reset and unbound, or none; the caller owns it then.
    PreparedForm take(const QByteArray& text);
    // Keeps a statement the caller is done with; the least recently kept go past the capacity.
    void keep(const QByteArray& text, PreparedForm form);
    void clear();
    int size() const { return count_; }

    // The SQLite text of a local text already seen that has no literal to lift (its
    // translation is then all there is to it), or nullptr.
    const QByteArray* knownText(const QString& localSql) const;
    void noteText(const QString& localSql, const QByteArray& text);

private:
    struct Entry {
        std::vector<PreparedForm> statements;
        quint64 lastUse = 0;
    };
    void dropOldest();

    QHash<QByteArray, Entry> entries_;
    QHash<QString, QByteArray> texts_;
    quint64 uses_ = 0;
    int count_ = 0;
};

} // namespace db
