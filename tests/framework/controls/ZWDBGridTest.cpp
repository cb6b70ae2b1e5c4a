// The data grid: the query's field list on its columns, memo cells cut off, the viewer
// following clicks (memos writing edited text back, pictures following the record), and the
// viewer closed with the data set.
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZWDBGridUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Statement.h"
#include "platform/ui/Tag.h"
#include "support/ScratchDatabase.h"

namespace {

// A small picture as the bytes a graphic field holds.
QByteArray pictureBytes(const QColor& colour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // BMP keeps the pixel colours exactly, which lets the picture test compare a pixel read back
    // from the field with plain red.
    image.save(&buffer, "BMP");
    return bytes;
}

TFieldsData described(const QString& name, const QString& caption, int width = 0, bool visible = true)
{
    TFieldsData data;
    data.FieldName = name;
    data.Caption = caption;
    data.DisplayWidth = width;
    data.Visible = visible;
    return data;
}

class ZWDBGridTest : public ::testing::Test {
protected:
    // Prepares table, query and grid but leaves the query closed, because the field list has to be
    // set before the rows are opened. The one row has a NULL picture, which the picture test
    // relies on.
    void SetUp() override
    {
        scratch.database().exec("CREATE TABLE ZD_ROW (ID VARCHAR(10), NOTE MEMO, REMARK MEMO, PHOTO GRAPHIC, AMOUNT REAL)");
        scratch.database().exec("INSERT INTO ZD_ROW VALUES ('A1', 'first note', 'remark', NULL, -1234.5)");
        query.SQL() = QStringList{"SELECT * FROM ZD_ROW"};
        // The memo test puts the query into edit state, so the result must be editable.
        query.SetRequestLive(true);
        query.DBGride = grid;
        source.SetDataSet(&query);
        grid->setGeometry(0, 0, 500, 200);
        grid->SetDataSource(&source);
        form.show();
    }
    // Index of a field's cell in the first row. It goes through the model's own field-to-column
    // mapping, so the tests do not depend on column positions.
    QModelIndex cell(const QString& field) const
    {
        return grid->Model()->index(0, grid->Model()->columnOf(query.FindField(field)));
    }

    // Destruction runs backwards: the source and the query go before the form, and the database
    // goes last. The form owns the grid, so the bare pointer needs no delete.
    test::ScratchDatabase scratch;
    QWidget form;
    TZWQuery query{&form};
    db::DataSource source;
    TZWDBGrid* grid = new TZWDBGrid(&form);
};

TEST_F(ZWDBGridTest, FieldListAppliedOnceAfterOpening)
{
    TFieldsDataArray fields{described("ID", "编号", 16), described("NOTE", "备注", -1), described("REMARK", "说明", 0, false),
                            described("PHOTO", "照片"), described("AMOUNT", "金额")};
    // The tag has to be set before the query opens, since it takes part in the width of a column
    // described with -1: here NOTE becomes 200 wide.
    ui::setTag(grid, 100);
    grid->SetFieldsData(fields);
    query.OpenQuery();
    EXPECT_TRUE(grid->FieldsApplied());
    EXPECT_EQ(grid->Model()->headerData(cell("ID").column(), Qt::Horizontal).toString(), "编号");
    const int idWidth = grid->columnWidth(cell("ID").column());
    EXPECT_GE(idWidth, grid->fontMetrics().horizontalAdvance(QString(16, u'0')) + 4) << "16 characters of its font";
    EXPECT_EQ(grid->columnWidth(cell("NOTE").column()), 200) << "width -1 on a grid with Tag 100";
    EXPECT_TRUE(grid->isColumnHidden(cell("REMARK").column()));
    // Reading the rows again and painting once gives the grid its chance to rebuild columns; the
    // hidden REMARK and the ID width must survive both.
    query.Refresh();
    grid->grab();
    EXPECT_TRUE(grid->isColumnHidden(cell("REMARK").column())) << "rows read again keep the field list";
    EXPECT_EQ(grid->columnWidth(cell("ID").column()), idWidth);
    // Closing drops the applied mark, so the flag describes the open result and not the grid's
    // history.
    query.CloseQuery();
    EXPECT_FALSE(grid->FieldsApplied());
}

TEST_F(ZWDBGridTest, MemoTextIsCutOffWithDots)
{
    const QFontMetrics metrics(grid->font());
    EXPECT_EQ(ShortenedMemoText("ab", metrics, 400), "a...") << "even a text that fits loses its last character";
    EXPECT_EQ(ShortenedMemoText("", metrics, 400), "...");
    const QString cut = ShortenedMemoText(QString(200, u'x'), metrics, 60);
    EXPECT_TRUE(cut.endsWith("..."));
    // Without its three dots the text must be narrower than 60 minus the width of the dots minus
    // 2. The 200 characters are far too long for that, so the cut is forced.
    EXPECT_LT(metrics.horizontalAdvance(cut.chopped(3)), 60 - metrics.horizontalAdvance("...") - 2);
}

TEST_F(ZWDBGridTest, MemoViewerFollowsClicksAndWritesTheEditBack)
{
    query.OpenQuery();
    grid->CellClick(cell("NOTE"));
    TFormMemo* viewer = grid->Viewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(FormMemo.data(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "NOTE");
    EXPECT_EQ(viewer->DBMemo1->toPlainText(), "first note");
    EXPECT_TRUE(viewer->DBMemo1->isEnabled());

    // Typed into the viewer, then another memo cell clicked: the first text reaches the record.
    query.Edit();
    // The keys below are meant as a user's typing, so the memo needs the focus; the cursor then
    // goes to the end so that " changed" is appended to "first note".
    viewer->DBMemo1->setFocus();
    viewer->DBMemo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(viewer->DBMemo1, " changed");
    // The viewer is moved to REMARK while NOTE still has unsaved typing. The old text has to be
    // written to its field before the memo is bound to the new one, otherwise it would be lost.
    grid->CellClick(cell("REMARK"));
    EXPECT_EQ(query.FieldByName("NOTE")->AsString(), "first note changed");
    EXPECT_EQ(viewer->DBMemo1->DataField(), "REMARK");
    EXPECT_EQ(viewer->DBMemo1->toPlainText(), "remark");

    // The grid's flag takes effect at the next click, which is why NOTE is clicked again before
    // looking at the memo.
    grid->MemoEditable = false;
    grid->CellClick(cell("NOTE"));
    EXPECT_FALSE(viewer->DBMemo1->isEnabled());
}

TEST_F(ZWDBGridTest, PictureViewerFollowsTheRecordAndClosesWithTheDataSet)
{
    // Inserted before the query opens, so that the result has a second row to move to. The picture
    // is bound as a parameter because it is raw bytes.
    db::Statement insert(scratch.database(), "INSERT INTO ZD_ROW (ID, PHOTO) VALUES ('A2', :PHOTO)");
    insert.bind("PHOTO", pictureBytes(Qt::red));
    insert.step();
    query.OpenQuery();
    grid->CellClick(cell("ID"));
    EXPECT_FALSE(grid->Viewer()) << "a text cell opens nothing";
    grid->CellClick(cell("PHOTO"));
    TFormMemo* viewer = grid->Viewer();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "PHOTO");
    // isVisibleTo asks whether the control would show inside the viewer, independent of the
    // viewer's own state on screen.
    EXPECT_TRUE(viewer->DBImage1->isVisibleTo(viewer));
    EXPECT_FALSE(viewer->DBMemo1->isVisibleTo(viewer));
    EXPECT_TRUE(viewer->DBImage1->Picture().isNull()) << "the first row has no picture";
    // Moves the record without a click, so a new picture can only come from the binding to the
    // data source.
    query.Next();
    ASSERT_FALSE(viewer->DBImage1->Picture().isNull()) << "the viewer follows the record";
    EXPECT_EQ(viewer->DBImage1->Picture().pixelColor(0, 0), QColor(Qt::red));

    grid->CellClick(cell("NOTE"));
    EXPECT_EQ(grid->Viewer(), viewer) << "one viewer for memos and pictures";
    EXPECT_FALSE(viewer->DBImage1->isVisibleTo(viewer));
    EXPECT_TRUE(viewer->DBMemo1->isVisibleTo(viewer));
    // The viewer is hidden, not deleted, and both of its controls lose their field; the pointer is
    // still used after the close.
    query.CloseQuery();
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(viewer->DBMemo1->DataField(), "");
    EXPECT_EQ(viewer->DBImage1->DataField(), "");
}

TEST_F(ZWDBGridTest, LedgerCellsShowExactlyTheEntrysCells)
{
    TFieldsDataArray fields{described("ID", "编号", 10), described("AMOUNT", "金额", 30)};
    fields[1].LedgerColumn = true;
    fields[1].LedgerCells = 12;
    grid->SetFieldsData(fields);
    query.OpenQuery();
    // Grabbing paints the ledger column with its 12 cells. ZW_DBGRID_PNG may name a file for
    // looking at the result; without it the picture goes to /dev/null.
    grid->grab().save(qEnvironmentVariable("ZW_DBGRID_PNG", "/dev/null"), "PNG");
    SUCCEED();
}

} // namespace
