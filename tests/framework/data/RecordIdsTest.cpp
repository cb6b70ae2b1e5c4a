// Record ids drawn over a small table: within the column's width for any number of rows in a
// second, never one the table holds or one drawn before, never back in time.
#include <QSet>
#include <gtest/gtest.h>

#include "framework/data/RecordIds.h"
#include "support/ScratchDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Draws ids at fixed times, so that the expected ids can be written out in full. An id is a
// prefix, a time code and, when numbered, a running number: at this noon E gives E261227120000
// bare and E2612271200000 with number 0. The table holds the taken ids, and a drawer also
// remembers its own last draw, so the order of the Next calls within a test matters.
const QDateTime Noon(QDate(2026, 12, 27), QTime(12, 0, 0));

class RecordIdsTest : public ::testing::Test {
protected:
    void SetUp() override { scratch.database().exec(u"CREATE TABLE T (ID VARCHAR(16) PRIMARY KEY)"_s); }
    // The id goes into the SQL text as it stands, so it must hold no quote.
    void store(const QString& id) { scratch.database().exec(u"INSERT INTO T VALUES ('"_s + id + u"')"_s); }
    RecordIds ids(const QString& prefix, bool numbered)
    {
        RecordIds made(db::MainDatabaseName, u"T"_s, u"ID"_s, prefix);
        made.SetNumbered(numbered);
        return made;
    }

    test::ScratchDatabase scratch;
};

TEST_F(RecordIdsTest, TheRunningNumberIsBoundedByTheColumnsWidth)
{
    // The number gets what the width leaves after the prefix and a 12-digit time code. E in 16
    // leaves three digits, so 999; SA in 15 leaves one, so 9. E in 13 and ABCD in 16 leave none,
    // which gives -1.
    const struct {
        const char16_t* prefix;
        int width;
        int last;
    } cases[] = {{u"E", 16, 999}, {u"SE", 16, 99}, {u"SA", 15, 9}, {u"E", 13, -1}, {u"ABCD", 16, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordIds::LastNumber(QString::fromUtf16(c.prefix), c.width), c.last)
            << QString::fromUtf16(c.prefix).toStdString() << " " << c.width;
}

TEST_F(RecordIdsTest, ThreeThousandNumberedIdsInOneSecondAreDistinctAndFitTheColumn)
{
    for (const QString& prefix : {u"E"_s, u"SE"_s}) {
        RecordIds drawn = ids(prefix, true);
        QSet<QString> seen;
        // More draws than one second has numbers for: E has 1000 a second and SE has 100. The time
        // code must move on by itself, yet it stays within the hour checked below.
        for (int i = 0; i < 3000; ++i) {
            const QString id = drawn.Next(Noon);
            ASSERT_LE(id.size(), 16) << id.toStdString();
            ASSERT_TRUE(id.startsWith(prefix + u"26122712"_s)) << id.toStdString();
            seen.insert(id);
        }
        EXPECT_EQ(seen.size(), 3000) << prefix.toStdString();
    }
}

TEST_F(RecordIdsTest, ATakenIdMovesTheTimeCodeOnAndTimeNeverGoesBack)
{
    store(u"E2612271200000"_s);
    store(u"E261227120000"_s);
    RecordIds numbered = ids(u"E"_s, true);
    EXPECT_EQ(numbered.Next(Noon), u"E2612271200010"_s) << "number 0 is taken at noon";
    EXPECT_EQ(numbered.Next(Noon), u"E2612271200011"_s) << "the time stays where it moved";
    RecordIds bare = ids(u"E"_s, false);
    EXPECT_EQ(bare.Next(Noon), u"E261227120001"_s);
    EXPECT_EQ(bare.Next(Noon), u"E261227120002"_s) << "one bare id a second";
    EXPECT_EQ(bare.Next(Noon.addSecs(-60)), u"E261227120003"_s) << "a clock set back draws no earlier id";
    EXPECT_EQ(bare.Next(Noon.addSecs(60)), u"E261227120100"_s);
    // Refuses an id the table does not hold; the drawer passes over it to the next second, just as
    // for a stored one.
    bare.AlsoTaken = [](const QString& id) { return id == u"E261227120200"_s; };
    EXPECT_EQ(bare.Next(Noon.addSecs(120)), u"E261227120201"_s);
}

TEST_F(RecordIdsTest, InsideATransactionTheIdsATimeCodeTakesAreFoundAtOnce)
{
    db::Database& database = scratch.database();
    database.exec(u"CREATE TABLE G (ID VARCHAR(16) COLLATE GBK PRIMARY KEY)"_s);
    db::Transaction transaction(database);
    for (const QString& id : {u"E2612271200001"_s, u"E2612271200012"_s, u"E261227120002"_s, u"E2612271200"_s})
        database.exec(u"INSERT INTO G VALUES ('"_s + id + u"')"_s);
    RecordIds numbered(db::MainDatabaseName, u"G"_s, u"ID"_s, u"E"_s);
    numbered.SetNumbered(true);
    EXPECT_EQ(numbered.Next(Noon), u"E2612271200000"_s);
    // A taken id moves the time code, while the number keeps counting. Number 1 is taken at second
    // 00 and is drawn at 01; number 2 is then taken at 01 and is drawn at 02.
    EXPECT_EQ(numbered.Next(Noon), u"E2612271200011"_s) << "number 1 is taken at noon";
    EXPECT_EQ(numbered.Next(Noon), u"E2612271200022"_s) << "and number 2 a second later";
    RecordIds bare(db::MainDatabaseName, u"G"_s, u"ID"_s, u"E"_s);
    // Second 02 is stored as a bare id, so the draw moves on to 03.
    EXPECT_EQ(bare.Next(Noon.addSecs(2)), u"E261227120003"_s);
    transaction.commit();
}

} // namespace
