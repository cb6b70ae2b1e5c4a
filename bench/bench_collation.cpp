// Cost of the "GBK" collation: a 100,000-row table of Chinese names sorted with ORDER BY
// ... COLLATE GBK against COLLATE BINARY, in the same run. A collation that only calls
// memcmp is timed beside them: SQLite's sorter takes any collation other than BINARY
// through its general record comparison, so that one is the floor of any callback.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <sqlite3.h>

#include "platform/db/GbkCodec.h"

namespace {

constexpr int Rows = 100000;
constexpr int Rounds = 15;

// A name of 2 to 4 common hanzi: GBK codes of the first level of GB2312 (lead B0-D7).
QByteArray randomName(std::mt19937& random)
{
    std::uniform_int_distribution<int> length(2, 4), lead(0xB0, 0xD7), trail(0xA1, 0xFE);
    QByteArray gbk;
    for (int n = length(random); n > 0; --n) {
        const int l = lead(random);
        const int t = l == 0xD7 ? std::min(trail(random), 0xF9) : trail(random); // D7FA-D7FE are unused
        gbk.append(char(l)).append(char(t));
    }
    return db::gbk::decode(gbk).toUtf8();
}

int memcmpOnly(void*, int aLength, const void* a, int bLength, const void* b)
{
    const int r = std::memcmp(a, b, size_t(std::min(aLength, bLength)));
    return r ? r : aLength - bLength;
}

void exec(sqlite3* handle, const char* sql) { sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

// Milliseconds for stepping through the whole sorted result.
double sortedScan(sqlite3* handle, const char* sql)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows += sqlite3_column_bytes(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (rows != Rows)
        std::printf("unexpected row count %d\n", rows);
    return spent.count();
}

} // namespace

int main()
{
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    db::gbk::registerCollation(handle);
    sqlite3_create_collation_v2(handle, "MEMCMP", SQLITE_UTF8, nullptr, memcmpOnly, nullptr);
    exec(handle, "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(8) COLLATE GBK)");
    exec(handle, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO T (NAME) VALUES (?)", -1, &insert, nullptr);
    std::mt19937 random(20240506);
    for (int i = 0; i < Rows; ++i) {
        const QByteArray name = randomName(random);
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(handle, "COMMIT");

    double gbk = 1e300, binary = 1e300, floor = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        gbk = std::min(gbk, sortedScan(handle, "SELECT NAME FROM T ORDER BY NAME COLLATE GBK"));
        binary = std::min(binary, sortedScan(handle, "SELECT NAME FROM T ORDER BY NAME COLLATE BINARY"));
        floor = std::min(floor, sortedScan(handle, "SELECT NAME FROM T ORDER BY NAME COLLATE MEMCMP"));
    }
    sqlite3_close(handle);
    std::printf("%d rows, best of %d rounds\n", Rows, Rounds);
    std::printf("ORDER BY ... COLLATE GBK    %8.1f ms\n", gbk);
    std::printf("ORDER BY ... COLLATE BINARY %8.1f ms\n", binary);
    std::printf("ORDER BY ... COLLATE MEMCMP %8.1f ms (floor of a collation: %.3f)\n", floor, floor / binary);
    std::printf("ratio: %.3f\n", gbk / binary);
    return 0;
}
