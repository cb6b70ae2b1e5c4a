// What local-SQL translation adds to a one-row SELECT by key: the round trip (prepare, bind,
// step, finalize) through db::Statement against the same through raw sqlite3 calls, the
// translator's own share of it, and the translator on a statement its fast path cannot pass.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/Statement.h"

#include "BenchDatabase.h"

namespace {

constexpr int Rows = 10000;
constexpr int Iterations = 30000;
constexpr int Rounds = 9;

const char* const selectByKey = "SELECT NAME, N FROM T WHERE ID = :ID";

QByteArray key(int i) { return QByteArray::number(100000 + i * 7 % Rows); }

// Nanoseconds per iteration, the best of the rounds (the rounds of all variants interleave).
struct Timer {
    const char* name;
    std::function<void(int)> body;
    double best = 1e300;

    void round()
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Iterations; ++i)
            body(i);
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / Iterations);
    }
};

void rawSelect(sqlite3* handle, const char* sql, int i)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    const QByteArray k = key(i);
    sqlite3_bind_text(stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchDatabase scratch("BenchBase");
    db::Database& database = *scratch.database;
    database.exec("CREATE TABLE T (ID VARCHAR(10) COLLATE GBK, NAME VARCHAR(20) COLLATE GBK, N INTEGER, PRIMARY KEY (ID));"
                  "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 9999) "
                  "INSERT INTO T SELECT 100000 + i, '学生' || i, i FROM c");
    sqlite3* handle = database.handle();
    const QString localSql = QString::fromUtf8(selectByKey);
    // A statement the fast path cannot pass: an aliased column and a literal, as the find
    // conditions write them (served from the cache after the first time).
    const QString literalSql = QStringLiteral("SELECT A.NAME, A.N FROM T A WHERE A.ID = '100007' AND A.N >= 0");

    Timer raw{"raw sqlite3", [&](int i) { rawSelect(handle, selectByKey, i); }};
    Timer ours{"db::Statement", [&](int i) {
                   db::Statement statement(database, localSql);
                   statement.bind(0, QString::fromLatin1(key(i)));
                   if (statement.step())
                       statement.text(0);
               }};
    Timer translation{"translateSql of that statement", [&](int) { db::translateSql(localSql); }};
    Timer literalCached{"translateSql, literal statement (cached)", [&](int) { db::translateSql(literalSql); }};
    Timer literalFresh{"translateSql, literal statement (tokenized)", [&](int i) {
                           db::translateSql(literalSql + QString::number(i));
                       }};
    Timer* timers[] = {&raw, &ours, &translation, &literalCached, &literalFresh};
    for (int r = 0; r < Rounds; ++r)
        for (Timer* timer : timers)
            timer->round();

    for (const Timer* timer : timers)
        std::printf("%-45s %9.1f ns\n", timer->name, timer->best);
    std::printf("db::Statement / raw sqlite3 (wrapper and translation): %.3f\n", ours.best / raw.best);
    // The figure printed last is the translator's share: db::Statement with translation against
    // db::Statement with the measured translation taken out. The wrapper's own QString and
    // QVariant work, shown in the line above, is no part of translation.
    std::printf("ratio: %.4f\n", ours.best / (ours.best - translation.best));
    return 0;
}
