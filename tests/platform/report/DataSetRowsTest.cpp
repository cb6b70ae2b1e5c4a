// A list report over an open data set.
#include <gtest/gtest.h>

#include "SampleReport.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/report/DataSetRows.h"
#include "support/InstalledDatabase.h"

namespace {

class ReportDataSetRowsTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        database().exec("CREATE TABLE LIST_T (USE_ID VARCHAR(6), USE_NAME VARCHAR(20))");
        database().startTransaction();
        // The number is padded to two digits, U01 to U40, so that ordering by the text of USE_ID
        // is also numeric order.
        for (int i = 1; i <= 40; ++i)
            database().exec(QStringLiteral("INSERT INTO LIST_T VALUES ('U%1', '用户%2')").arg(i, 2, 10, QChar('0')).arg(i));
        database().commit();
        query.SetDatabaseName(db::MainDatabaseName);
        query.SQL() << "SELECT * FROM LIST_T ORDER BY USE_ID";
        query.Open();
    }
    db::DataSet query;
};

TEST_F(ReportDataSetRowsTest, ListsEveryRowWithoutMovingTheCurrentOne)
{
    query.SetRecNo(5);
    report::DataSetRows rows(query);
    // The sample brings its bands and columns but no rows of its own; the data set's rows replace
    // them.
    sample::Report sample(0);
    sample.list->setRows(&rows);
    // 40 rows make 33 on the first page and 7 on the second. The texts looked up below include
    // those on either side of that break.
    ASSERT_EQ(sample.list->pageCount(), 2);
    const auto has = [&](int page, const QString& text) {
        for (const auto& item : sample.list->page(page))
            if (item.text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(0, "U01"));
    EXPECT_TRUE(has(0, "用户33"));
    EXPECT_TRUE(has(1, "U34"));
    EXPECT_TRUE(has(1, "用户40"));
    EXPECT_EQ(query.RecNo(), 5);
    EXPECT_EQ(rows.text(0, "NO_SUCH_FIELD"), "");

    // The adapter outlives the open state of its query and must then answer as an empty list.
    query.Close();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(rows.text(0, "USE_ID"), "");
}

} // namespace
