// A statement its caller runs once per row of a batch (a check, an insert, a probe), kept
// prepared with the caller instead of being looked up by its text in the connection's cache
// each time: the long text of an insert of every column is then neither hashed nor compared
// per row. Prepared anew for another text, another connection or opening of it, and after the
// schema changed.
#pragma once

#include <QString>
#include <memory>

#include "platform/db/Statement.h"

namespace db {

class Database;
class StatementCache;

class KeptStatement {
public:
    KeptStatement() = default;
    // A copy keeps nothing: each holder prepares its own.
    KeptStatement(const KeptStatement&) {}
    KeptStatement& operator=(const KeptStatement&);
    ~KeptStatement();

    // One run of the statement: rewound when it ends, so that no read of it stays open.
    // Its parameters keep the values of the run before: every run binds each of them.
    class Use {
    public:
        explicit Use(Statement& statement) : statement_(statement) {}
        ~Use() { statement_.rewind(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        Statement* operator->() const { return &statement_; }
        Statement& operator*() const { return statement_; }

    private:
        Statement& statement_;
    };

    // The statement of the text on the connection, ready to be bound and run.
    Use use(Database& database, const QString& sql);

private:
    bool holds(Database& database, const QString& sql) const;

    std::unique_ptr<Statement> statement_;
    Database* database_ = nullptr;
    std::weak_ptr<StatementCache> opening_;
    quint64 schemaGeneration_ = 0;
};

} // namespace db
