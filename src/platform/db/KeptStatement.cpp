/*
 * Keeps one statement for reuse across calls; use() makes a new one once the connection, its
 * opening, the schema generation or the SQL text differs.
 */
#include "KeptStatement.h"

#include "Database.h"

namespace db {

KeptStatement& KeptStatement::operator=(const KeptStatement&)
{
    // The source is ignored: a statement is not shared, and the target makes its own at its next
    // use.
    statement_.reset();
    database_ = nullptr;
    return *this;
}

KeptStatement::~KeptStatement() = default;

// The connection's statement cache is made anew for each opening, so it names the opening.
bool KeptStatement::holds(Database& database, const QString& sql) const
{
    // The expired() test matters because lock() on a dead opening gives null, which would equal a
    // null statement cache.
    return statement_ && database_ == &database && !opening_.expired() && opening_.lock() == database.statementCache()
        && schemaGeneration_ == database.schemaGeneration() && statement_->sql() == sql;
}

KeptStatement::Use KeptStatement::use(Database& database, const QString& sql)
{
    if (!holds(database, sql)) {
        // Released first, so if making the new statement throws, holds() stays false.
        statement_.reset();
        statement_ = std::make_unique<Statement>(database, sql);
        database_ = &database;
        opening_ = database.statementCache();
        schemaGeneration_ = database.schemaGeneration();
    }
    return Use(*statement_);
}

} // namespace db
