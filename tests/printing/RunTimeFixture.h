// Shared set-up of the report run time's tests: a small table of records in a scratch
// database, templates made on the grid control, and the texts of the pages built.
#pragma once

#include <QStringList>
#include <memory>

#include "PrintingTest.h"
#include "platform/db/DataSet.h"
#include "printing/ReportRunTime.h"
#include "support/ScratchDatabase.h"

class RunTimeTest : public PrintingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records 1..n: ID "R<i>", NAME, QTY i, AMOUNT i / 10; the NAME of the records listed in
    // `tall` is long enough to make its line taller than a page.
    void addRecords(int n, std::vector<int> tall = {});
    // A template of the lines given (each a list of cell texts, all of one width) on a page
    // of the given height; the header's margins are the grid's defaults (77 and 58 pixels).
    QByteArray makeTemplate(const std::vector<QStringList>& lines, int pageHeight = 375);
    // Loads the template into the run time, with the items as the detail data set.
    void load(const QByteArray& bytes);
    // The non-empty cell texts of page n (from 1), line by line, cells joined by "|".
    QStringList pageTexts(int n);

    test::ScratchDatabase scratch;
    std::unique_ptr<db::DataSet> items;
    std::unique_ptr<TReportRunTime> runTime;
};

// Detail line: 数量, 金额, the running number; short footer: page total of 金额 and both page
// numbers; long footer adds the report total. 10 records fit a page of height 375.
std::vector<QStringList> listTemplate();
