// The writer: what it stores reads back with its kinds and formats, Chinese included.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "WorkbookCells.h"
#include "platform/excel/Error.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/WorkbookWriter.h"

namespace {

using fixtures::StoredCell;

TEST(WorkbookWriter, CellsReadBackWithKindAndFormat)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("out.xlsx");
    excel::WorkbookWriter writer(fileName, "学生/名单");
    writer.writeText(1, 1, "序号");
    // An 18-digit number goes in as text, since a number cell would keep only 15 of its digits.
    writer.writeText(1, 3, "110101199001011234", excel::WorkbookWriter::TextFormat);
    writer.writeNumber(2, 1, 1);
    writer.writeText(2, 2, "王五 😀");
    // Longer than a cell may be: the writer cuts the 40000 characters to MaxTextLength and raises
    // no error.
    writer.writeText(3, 2, QString(40000, QChar(u'长')));
    writer.close();

    const auto cells = fixtures::readCells(fileName);
    EXPECT_EQ(cells.at({1, 1}), (StoredCell{"序号", excel::CellType::Text, "General"}));
    EXPECT_EQ(cells.at({1, 3}), (StoredCell{"110101199001011234", excel::CellType::Text, "@"}));
    EXPECT_EQ(cells.at({2, 1}), (StoredCell{"1", excel::CellType::Number, "General"}));
    EXPECT_EQ(cells.at({2, 2}).text, "王五 😀");
    EXPECT_EQ(cells.at({3, 2}).text.size(), excel::WorkbookWriter::MaxTextLength);
    // Five writes give five cells, so a gap such as row 1, column 2 must not be stored.
    EXPECT_EQ(cells.size(), 5u);
}

TEST(WorkbookWriter, SheetNamesAreMadeAcceptable)
{
    // Slashes and brackets each become an underscore, outer apostrophes go, an empty name turns
    // into Sheet1, and 40 characters are cut to 31.
    const struct { QString wanted; QString name; } cases[] = {
        {"档案资料", "档案资料"},
        {"2023/2024学年[上]", "2023_2024学年_上_"},
        {"'引号'", "引号"},
        {"", "Sheet1"},
        {QString(40, QChar(u'表')), QString(31, QChar(u'表'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excel::WorkbookWriter::sheetName(c.wanted), c.name) << c.wanted.toStdString();
}

TEST(WorkbookWriter, UnwritableFileIsAnError)
{
    // The constructor and writeText stand outside EXPECT_THROW, so a bad path must pass through
    // both and fail in close().
    excel::WorkbookWriter writer("/nonexistent-folder/out.xlsx", "表");
    writer.writeText(1, 1, "x");
    EXPECT_THROW(writer.close(), excel::Error);
}

} // namespace
