// The list grid over a real query: columns from the field list, layouts stored per user,
// window and grid, the width thresholds, restoring the default layout, footers and ledger
// cells, and the empty rows.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Tag.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

const QString LayoutTable = QStringLiteral("SYS_STUDENTS_DBGRID_TABLE");

// The footer argument is either a command, @Sum or @Count, or plain text that is shown as it
// stands. Members not set here keep their defaults.
TFieldsData described(const QString& name, const QString& caption, const QString& type = "C",
                      const QString& footer = {})
{
    TFieldsData data;
    data.FieldName = name;
    data.Caption = caption;
    data.DataType = type;
    data.FooterKind = footer;
    data.Visible = true;
    return data;
}

// One window: its query, its data source and its grid, keyed by user.
struct ListWindow {
    // Each window has its own field list (the query writes stored widths into it).
    ListWindow(const QString& user, const TFieldsDataArray& shared, bool saveOrder = true)
    {
        for (const TFieldsData& entry : shared)
            fields.push_back(entry);
        form.resize(600, 400);
        grid = new TZWNDBGrid(&form);
        // The object name, LayoutFormName and LayoutUserId make up the key of a stored layout.
        // stored() and store() below spell out the same DBGrid1 and TestForm, so a change here has
        // to be made there too.
        grid->setObjectName("DBGrid1");
        grid->setGeometry(0, 0, 600, 400);
        grid->LayoutFormName = "TestForm";
        grid->LayoutUserId = user;
        grid->LayoutTable = LayoutTable;
        grid->SetSaveColumnOrder(saveOrder);
        grid->FillRows = true;
        grid->SetFieldsData(fields);
        query.SetName("Query");
        query.SQL() = QStringList{"SELECT * FROM ZG_ROW ORDER BY ID"};
        query.SetFieldsData(fields);
        query.DBNGride = grid;
        source.SetDataSet(&query);
        grid->SetDataSource(&source);
        form.show();
    }
    // Kept apart from the constructor so that a test can still change the SQL, the font, the
    // layout key or the callbacks before the columns are built.
    void open() { query.OpenQuery(); }
    // Gives the model column, which stays the same when sections are dragged; the place on screen
    // comes from the header's visualIndex.
    int column(const QString& field) const { return grid->Model()->columnOf(query.FindField(field)); }
    int width(const QString& field) const { return grid->columnWidth(column(field)); }

    TFieldsDataArray fields;
    QWidget form;
    // Takes the form's address, so it has to be declared after form; destruction runs in reverse,
    // and the query is gone before the form.
    TZWQuery query{&form};
    db::DataSource source;
    TZWNDBGrid* grid;
};

class ZWNDBGridTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        database().exec("CREATE TABLE ZG_ROW (ID VARCHAR(10) COLLATE GBK PRIMARY KEY, NAME VARCHAR(20) COLLATE GBK, "
                        "AMOUNT REAL, QTY INTEGER)");
        database().exec("INSERT INTO ZG_ROW VALUES ('A1', 'Ann', 0.1, 1); INSERT INTO ZG_ROW VALUES ('A2', 'Bob', 0.2, 2); "
                        "INSERT INTO ZG_ROW VALUES ('A3', 'Cy', 0.3, NULL)");
        fields = TFieldsDataArray{described("ID", "编号"), described("NAME", "姓名"),
                                  described("AMOUNT", "金额", "N", "@Sum"), described("QTY", "数量", "N")};
    }

    QStringList stored(const QString& user)
    {
        // Yields one text per column as field|width|order, sorted by field name and not by
        // position. The casts make the numbers print whole, and a missing order appears as the
        // word null.
        return test::rowTexts(database(),
                              "SELECT FIELD_NAME, CAST(FIELD_WIDTH AS INTEGER), CAST(FIELD_ORDER AS INTEGER) FROM " + LayoutTable + " WHERE USE_ID = '"
                                  + user + "' AND FORM_NAME = 'TestForm' AND DBGRID_NAME = 'DBGrid1' ORDER BY FIELD_NAME",
                              "null");
    }
    void store(const QString& user, const QString& field, int width, int order)
    {
        // The values go in by position, so they depend on the table's column order: user, form,
        // grid, field, width, order.
        database().exec(QString("INSERT INTO %1 VALUES ('%2', 'TestForm', 'DBGrid1', '%3', %4, %5)")
                            .arg(LayoutTable, user, field)
                            .arg(width)
                            .arg(order));
    }

    ScriptedDialogs dialogs;
    TFieldsDataArray fields;
};

TEST_F(ZWNDBGridTest, ColumnsFollowTheFieldList)
{
    // A DisplayWidth of -2 hides the column without removing it: the model still has four. It has
    // to be set before the window is built, since the window copies the list.
    fields[3].DisplayWidth = -2;
    ListWindow window("U1", fields);
    window.open();
    ASSERT_EQ(window.grid->Model()->columnCount(), 4);
    EXPECT_EQ(window.grid->Model()->headerData(window.column("NAME"), Qt::Horizontal).toString(), "姓名");
    EXPECT_TRUE(window.grid->isColumnHidden(window.column("QTY")));
    EXPECT_FALSE(window.grid->isColumnHidden(window.column("ID")));
    EXPECT_TRUE(window.grid->LayoutApplied());
    EXPECT_TRUE(window.grid->ColWidthTracking());
}

// The window colours single cells by the values of the row being painted.
TEST_F(ZWNDBGridTest, WindowColoursCellsByThePaintedRow)
{
    ListWindow window("U1", fields);
    window.grid->LayoutFormName.clear();
    QStringList seen;
    // Runs while a cell is painted. FieldByName then has to answer for the painted row and not for
    // the current one: Bob must come with 0.2 although the query stands on record 1, whose amount
    // is 0.1.
    window.grid->OnApplyCellAttr = [&](QWidget* sender, db::Field* field, ZWCellAttr& attr, QStyle::State) {
        EXPECT_EQ(sender, window.grid);
        if (field->FieldName() != "NAME")
            return;
        seen << field->AsString() + "=" + window.query.FieldByName("AMOUNT")->AsString();
        if (window.query.FieldByName("AMOUNT")->AsFloat() > 0.15)
            attr.brush = QColor(Qt::red);
    };
    window.open();
    // A selected or current cell may be drawn in the highlight colour and hide the brush under
    // test.
    window.grid->clearSelection();
    window.grid->setCurrentIndex({});
    const QImage image = window.grid->viewport()->grab().toImage();
    // Samples a spot 4 pixels in from the cell's right edge and 3 below its top, to read
    // background rather than a letter.
    const int x = window.grid->columnViewportPosition(window.column("NAME")) + window.grid->columnWidth(window.column("NAME")) - 4;
    const auto colourOfRow = [&](int row) { return image.pixelColor(x, window.grid->rowViewportPosition(row) + 3); };
    EXPECT_NE(colourOfRow(0), QColor(Qt::red));
    EXPECT_EQ(colourOfRow(1), QColor(Qt::red));
    EXPECT_EQ(colourOfRow(2), QColor(Qt::red));
    EXPECT_TRUE(seen.contains("Bob=0.2")) << seen.join(",").toStdString();
    EXPECT_EQ(window.query.RecNo(), 1) << "painting leaves the current row alone";

    // The grid's focus colour while it has the focus.
    window.grid->FocusColorChange = true;
    window.grid->ColorOnFocus = Qt::yellow;
    auto* other = new QLineEdit(&window.form);
    other->show();
    // setFocus takes effect at once only in the active window, so the form is made active first.
    QApplication::setActiveWindow(&window.form);
    window.grid->setFocus();
    EXPECT_EQ(window.grid->palette().color(QPalette::Base), QColor(Qt::yellow));
    other->setFocus();
    EXPECT_NE(window.grid->palette().color(QPalette::Base), QColor(Qt::yellow));
}

// A column of n characters holds n characters of the grid's own font, and its caption.
TEST_F(ZWNDBGridTest, DefaultWidthsHoldTheirCharactersAndCaptionInTheGridsFont)
{
    database().exec("CREATE TABLE ZG_DATED (USE_ID VARCHAR(4) COLLATE GBK, BORN DATE, STUDENT_NO VARCHAR(10) COLLATE GBK)");
    database().exec("INSERT INTO ZG_DATED VALUES ('U001', '2026-12-27', '2023070330')");
    const TFieldsDataArray dated{described("USE_ID", "用户编号"), described("BORN", "出生日期", "D"),
                                 described("STUDENT_NO", "学号")};
    // Two sizes show that the widths follow the grid's font, which is therefore set before open().
    for (const int points : {9, 14}) {
        SCOPED_TRACE(points);
        ListWindow window("U1", dated);
        window.grid->LayoutFormName.clear();
        window.grid->setFont(QFont("宋体", points));
        window.query.SQL() = QStringList{"SELECT * FROM ZG_DATED"};
        window.open();
        const QFontMetrics cells(window.grid->font());
        const QFontMetrics titles(window.grid->horizontalHeader()->font());
        const int headerMargins = 2 * window.grid->style()->pixelMetric(QStyle::PM_HeaderMargin);
        // What the cells' painter leaves beside the text: a ten-digit number is seen whole.
        const int cellMargins = 2 * (window.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (const char* name : {"USE_ID", "BORN", "STUDENT_NO"}) {
            const db::Field* field = window.query.FieldByName(name);
            // Both lower bounds must hold, and different columns put them to the test: STUDENT_NO
            // needs room for ten digits under a two-character caption, while the four-character
            // caption of USE_ID is wider than its value U001.
            EXPECT_GE(window.width(name), cells.horizontalAdvance(field->DisplayText()) + cellMargins) << name;
            EXPECT_GE(window.width(name), titles.horizontalAdvance(field->DisplayLabel()) + headerMargins) << name;
        }
        EXPECT_EQ(window.query.FieldByName("BORN")->DisplayText(), "2026-12-27");
    }
}

// A column wider than the grid shows its caption in the part that is in sight.
TEST_F(ZWNDBGridTest, AWideColumnsCaptionIsCentredInItsShownPart)
{
    ListWindow window("U1", fields);
    window.grid->LayoutFormName.clear();
    window.open();
    QHeaderView* header = window.grid->horizontalHeader();
    const int column = window.column("NAME");
    // Centred over the full 3000 pixels, the caption would sit near pixel 1500, far outside a
    // window 600 wide.
    header->resizeSection(column, 3000);
    window.grid->horizontalScrollBar()->setValue(0);
    const QImage shown = header->grab().toImage();
    const int from = header->sectionViewportPosition(column) + 2;
    int ink = 0;
    for (int x = std::max(0, from); x < std::min(shown.width(), header->viewport()->width()); ++x)
        for (int y = 0; y < shown.height(); ++y)
            ink += qGray(shown.pixel(x, y)) < 96;
    EXPECT_GT(ink, 10) << "the caption is drawn where it can be seen";
}

TEST_F(ZWNDBGridTest, RefreshKeepsHiddenColumnsAndTheUsersWidths)
{
    fields[3].DisplayWidth = -2;
    ListWindow window("U1", fields);
    window.open();
    window.grid->horizontalHeader()->resizeSection(window.column("NAME"), 150);
    window.query.Refresh();
    EXPECT_EQ(window.width("NAME"), 150);
    EXPECT_TRUE(window.grid->isColumnHidden(window.column("QTY")));
    EXPECT_FALSE(window.grid->isColumnHidden(window.column("NAME")));
}

TEST_F(ZWNDBGridTest, LayoutSavedPerUserAndRestoredOnTheNextOpen)
{
    QString amount, id, qty;
    int defaultName = 0;
    {
        ListWindow window("U1", fields);
        window.open();
        // Read before the layout is changed: these defaults are the expected values for the
        // columns the user leaves alone, whatever font the machine has.
        amount = QString::number(window.width("AMOUNT"));
        id = QString::number(window.width("ID"));
        qty = QString::number(window.width("QTY"));
        defaultName = window.width("NAME");
        window.grid->horizontalHeader()->resizeSection(window.column("NAME"), 150);
        // moveSection works in visual positions, hence the conversion from the model column.
        window.grid->horizontalHeader()->moveSection(window.grid->horizontalHeader()->visualIndex(window.column("AMOUNT")), 0);
        window.grid->SaveLayout();
    }
    // Every column is written once one was resized, the untouched ones too.
    EXPECT_EQ(stored("U1"), (QStringList{"AMOUNT|" + amount + "|0", "ID|" + id + "|1", "NAME|150|2", "QTY|" + qty + "|3"}));
    EXPECT_TRUE(stored("U2").isEmpty());

    ListWindow again("U1", fields);
    again.open();
    EXPECT_EQ(again.width("NAME"), 150);
    EXPECT_EQ(again.grid->horizontalHeader()->visualIndex(again.column("AMOUNT")), 0);
    EXPECT_EQ(again.query.Fields(0)->FieldName(), "AMOUNT");

    // U2 has no rows, so it gets the default width and field order, untouched by what U1 saved.
    ListWindow other("U2", fields);
    other.open();
    EXPECT_EQ(other.width("NAME"), defaultName);
    EXPECT_EQ(other.query.Fields(0)->FieldName(), "ID");
}

TEST_F(ZWNDBGridTest, WidthThresholdsDecideWhatIsWritten)
{
    // Each case starts from a stored width of 100 and gives the new width in pixels and the width
    // expected in the table. The limits work in characters: at 6 pixels a character, 100 is 16,
    // 106 is 17 and 113 is 18, so a growth of one character is dropped and one of two is kept. 60
    // is 10 characters and falls under the separate rule for narrow columns.
    const struct {
        int newWidth;
        QString stored;
    } cases[] = {
        {106, "100"}, // 16 → 17 characters: not recorded
        {113, "113"}, // 18 characters: recorded
        {60, "60"},   // 10 characters or fewer: always recorded
    };
    for (const auto& c : cases) {
        database().exec("DELETE FROM " + LayoutTable);
        for (const auto& [name, order] : {std::pair{"ID", 0}, {"NAME", 1}, {"AMOUNT", 2}, {"QTY", 3}})
            store("U1", name, 100, order);
        ListWindow window("U1", fields);
        window.open();
        ASSERT_EQ(window.width("NAME"), 100);
        window.grid->horizontalHeader()->resizeSection(window.column("NAME"), c.newWidth);
        window.grid->SaveLayout();
        EXPECT_EQ(test::rowTexts(database(), "SELECT CAST(FIELD_WIDTH AS INTEGER) FROM " + LayoutTable + " WHERE FIELD_NAME = 'NAME'"),
                  QStringList{c.stored})
            << c.newWidth;
        EXPECT_FALSE(window.grid->HasLoadedLayout()) << "saving releases the loaded layout";
    }
}

TEST_F(ZWNDBGridTest, NarrowStoredColumnIsHiddenUnlessItHasASumOrCount)
{
    // ID gets an ordinary 100, the others 9, which is narrow enough to be hidden on opening.
    // string_view makes this a comparison of text; two char pointers would compare addresses.
    for (const auto& [name, order] : {std::pair{"ID", 0}, {"NAME", 1}, {"AMOUNT", 2}, {"QTY", 3}})
        store("U1", name, std::string_view(name) == "ID" ? 100 : 9, order);
    ListWindow window("U1", fields);
    window.open();
    // NAME and QTY: hidden, their rows deleted; AMOUNT has a sum: visible with width 0.
    EXPECT_TRUE(window.query.FindField("NAME") == nullptr || window.column("NAME") < 0
                || window.grid->isColumnHidden(window.column("NAME")));
    EXPECT_FALSE(window.grid->isColumnHidden(window.column("AMOUNT")));
    EXPECT_EQ(window.width("AMOUNT"), 0);
    // Opening deletes the rows of the hidden columns, so ID and AMOUNT are left. AMOUNT's row
    // keeps its 9 even though the column is shown with width 0.
    EXPECT_EQ(stored("U1"), (QStringList{"AMOUNT|9|2", "ID|100|0"}));
}

TEST_F(ZWNDBGridTest, RightClickRestoresTheDefaultForThisUserOnly)
{
    for (const QString user : {"U1", "U2"})
        for (const auto& [name, order] : {std::pair{"ID", 0}, {"NAME", 1}, {"AMOUNT", 2}, {"QTY", 3}})
            store(user, name, 100, order);
    ListWindow window("U1", fields);
    window.open();
    // The answer is queued first because the question opens while the click is being handled.
    dialogs.answerYes();
    QTest::mouseClick(window.grid->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.texts(), (QStringList{"是否恢复默认显示设置 ?", "请关闭窗口后再重新打开"}));
    EXPECT_TRUE(window.grid->LayoutReset());
    EXPECT_TRUE(stored("U1").isEmpty());
    EXPECT_EQ(stored("U2").size(), 4);

    // Nothing is written until the window is closed.
    window.grid->horizontalHeader()->resizeSection(window.column("NAME"), 150);
    // After a reset SaveLayout writes nothing; otherwise the widths still on screen would bring
    // back the rows just deleted.
    window.grid->SaveLayout();
    EXPECT_TRUE(stored("U1").isEmpty());

    // Answering No keeps everything.
    ListWindow other("U2", fields);
    other.open();
    dialogs.clear();
    dialogs.answerNo();
    QTest::mouseClick(other.grid->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(stored("U2").size(), 4);
    EXPECT_FALSE(other.grid->LayoutReset());
}

TEST_F(ZWNDBGridTest, ResetForAllUsersAndFailingDeletes)
{
    for (const QString user : {"U1", "U2"})
        store(user, "ID", 100, 0);
    ListWindow window("U1", fields);
    window.open();
    // Unlike the right click this asks nothing: no answer is scripted, and the dialog list stays
    // empty.
    window.grid->ResetLayoutAllUsers();
    EXPECT_TRUE(stored("U1").isEmpty());
    EXPECT_TRUE(stored("U2").isEmpty());
    EXPECT_TRUE(window.grid->LayoutReset());
    EXPECT_FALSE(window.grid->HasLoadedLayout());
    EXPECT_TRUE(dialogs.calls().empty());

    // This window is not opened, as the deletes need no loaded layout. The missing table makes
    // both of them fail, each with its own message, and the failed reset must leave LayoutReset()
    // false.
    ListWindow broken("U1", fields);
    broken.grid->LayoutTable = "NO_SUCH_TABLE";
    broken.grid->DeleteLayoutField("NAME");
    broken.grid->ResetLayoutAllUsers();
    EXPECT_EQ(dialogs.texts(), (QStringList{"隐藏字段删除过程发生错误", "恢复默认显示设置过程发生错误"}));
    EXPECT_FALSE(broken.grid->LayoutReset());
}

TEST_F(ZWNDBGridTest, OrderNotRememberedWithoutOrderSaving)
{
    ListWindow window("U1", fields, false);
    window.open();
    window.grid->horizontalHeader()->moveSection(3, 0);
    window.grid->SaveLayout();
    EXPECT_TRUE(stored("U1").isEmpty()) << "a move alone records nothing";

    // The same setting with a resize added: now the four columns are written, but with null in
    // place of their order.
    ListWindow resized("U1", fields, false);
    resized.open();
    const auto width = [&](const char* field) { return field + QString("|%1|null").arg(resized.width(field)); };
    resized.grid->horizontalHeader()->resizeSection(resized.column("NAME"), 150);
    resized.grid->SaveLayout();
    EXPECT_EQ(stored("U1"), (QStringList{width("AMOUNT"), width("ID"), "NAME|150|null", width("QTY")}));
}

TEST_F(ZWNDBGridTest, SingleColumnGridOnlyMarksTheLayoutApplied)
{
    ListWindow window("U1", TFieldsDataArray{described("ID", "编号")});
    window.query.SQL() = QStringList{"SELECT ID FROM ZG_ROW"};
    window.open();
    EXPECT_TRUE(window.grid->LayoutApplied());
    window.grid->horizontalHeader()->resizeSection(0, 150);
    window.grid->SaveLayout();
    EXPECT_TRUE(stored("U1").isEmpty()) << "a layout of one entry is never saved";
}

// ---- footers

TEST_F(ZWNDBGridTest, FooterSumsCountsTextsAndRounding)
{
    database().exec("CREATE TABLE ZG_SUM (A REAL, B REAL, C REAL, N VARCHAR(4), T VARCHAR(4))");
    // The NULLs matter: sums skip them, so B is 1.005 + 2 = 3.005, while N has one NULL among
    // three records and still counts 3. In A, adding 0.1, 0.2 and 0.3 as doubles gives
    // 0.6000000000000001, which the footer has to show as 0.6.
    database().exec("INSERT INTO ZG_SUM VALUES (0.1, 1.005, 1.25, 'x', 'y'); INSERT INTO ZG_SUM VALUES (0.2, 2, NULL, NULL, 'y'); "
                    "INSERT INTO ZG_SUM VALUES (0.3, NULL, NULL, 'z', 'y')");
    TFieldsDataArray sums{described("A", "A", "N", "@Sum"), described("B", "B", "N", "@Sum"),
                          described("C", "C", "N", "@Sum"), described("N", "N", "N", "@Count"),
                          described("T", "T", "C", "合计")};
    // Decimals and rounding change the text, not the value: FooterValue stays 1.25 while
    // FooterText gives 1.2.
    sums[2].FooterDecimals = "1";
    sums[2].FooterRounding = "五舍六入";
    sums[3].FooterFormat = "0条";
    ListWindow window("U1", sums);
    window.grid->LayoutFormName.clear();
    window.grid->SumListActive = true;
    window.grid->SetFooterRowCount(1);
    window.query.SQL() = QStringList{"SELECT * FROM ZG_SUM"};
    window.open();
    const auto text = [&](const QString& f) { return window.grid->FooterText(window.column(f)); };
    EXPECT_EQ(window.grid->FooterValue("A"), "0.6");
    EXPECT_EQ(window.grid->FooterValue("B"), "3.005");
    EXPECT_EQ(window.grid->FooterValue("C"), "1.25");
    EXPECT_EQ(text("C"), "1.2") << "five rounds down under this mode";
    EXPECT_EQ(text("N"), "3条") << "a count counts every record";
    EXPECT_EQ(text("T"), "合计");

    // Changed through the window's own list with no call to the grid, so the test relies on the
    // footer text being worked out from that list when it is asked for. Without a mode, 1.25
    // rounds up to 1.3.
    window.fields[2].FooterRounding.clear();
    EXPECT_EQ(text("C"), "1.3");
    // A footer summing another field shows blank but keeps its value.
    window.fields[0].FooterField = "B";
    EXPECT_EQ(text("A"), "");
}

TEST_F(ZWNDBGridTest, FootersIncludeASavedRowAndTheGridStaysOnIt)
{
    // Declared before the window, whose query is given its address, so that it is destroyed after
    // the window.
    db::UpdateSql update;
    update.InsertSQL = {"insert into ZG_ROW (ID, NAME, AMOUNT, QTY) values (:ID, :NAME, :AMOUNT, :QTY)"};
    ListWindow window("U1", fields);
    window.grid->LayoutFormName.clear();
    window.grid->SumListActive = true;
    window.query.SetTableName("ZG_ROW");
    window.query.SetCachedUpdates(true);
    window.query.SetUpdateObject(&update);
    window.open();
    window.query.AppendRow();
    EXPECT_FALSE(window.grid->isEnabled()) << "the grid waits while a row is edited";
    window.query.FieldByName("ID")->SetAsString("A4");
    window.query.FieldByName("AMOUNT")->SetAsFloat(0.15);
    window.query.PostRow();
    EXPECT_EQ(window.grid->FooterValue("AMOUNT"), "0.75");
    EXPECT_EQ(window.query.FieldByName("ID")->AsString(), "A4");
    // Model rows count from 0, RecNo from 1.
    EXPECT_EQ(window.grid->currentIndex().row(), window.query.RecNo() - 1);
    EXPECT_TRUE(window.grid->isEnabled());

    ui::setTag(window.grid, 1);
    window.query.EditRow();
    EXPECT_TRUE(window.grid->isEnabled()) << "a grid with Tag 1 stays enabled";
    window.query.CancelRow();
}

// ---- ledger cells and empty rows

TEST(ZWLedgerTest, DigitsAndCellCounts)
{
    // The digits are the amount in hundredths without a point: -1234.5 becomes 123450 with the
    // sign kept apart, and 5 becomes 500. The text form leaves out the ￥ and fills up to two
    // decimals, 12.3 to 1230; empty text gives no digits, not 000.
    const LedgerDigits negative = LedgerDigitsOf(-1234.5);
    EXPECT_EQ(negative.digits, "123450");
    EXPECT_TRUE(negative.negative);
    EXPECT_EQ(LedgerDigitsOf(5).digits, "500");
    EXPECT_EQ(LedgerDigitsOfText(QStringLiteral("￥12.3")).digits, "1230");
    EXPECT_TRUE(LedgerDigitsOfText("").digits.isEmpty());
    // The width sets the count, 88 giving 8, up to the second argument: 400 gives 12. A first
    // argument above that raises the limit, so 14 stays 14.
    EXPECT_EQ(LedgerCellCount(6, 12, 88), 8);
    EXPECT_EQ(LedgerCellCount(6, 12, 400), 12);
    EXPECT_EQ(LedgerCellCount(14, 12, 400), 14);
}

TEST(ZWLedgerTest, RulesAndRedDigitsOfANegativeAmount)
{
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    // Has to match the painter's own cell width, one zero plus 4 pixels; the sample positions
    // below are counted with it.
    const int cellWidth = QFontMetrics(font).horizontalAdvance(u'0') + 4;
    PaintLedgerCells(painter, image.rect(), LedgerDigitsOf(-1234.5), 8, Qt::black);
    painter.end();
    // Cells are counted from the right, starting at 1, and a rule is the last pixel column of its
    // cell: x = 199 for cell 1. Cell 3 ends where the two decimals begin, which is why its rule is
    // red while those of cells 1 and 6 are green.
    const auto ruleColour = [&](int cell) { return image.pixelColor(200 - (cell - 1) * cellWidth - 1, 10); };
    EXPECT_EQ(ruleColour(1), QColor(0, 0x80, 0));
    EXPECT_EQ(ruleColour(3), QColor(0xFF, 0, 0));
    EXPECT_EQ(ruleColour(6), QColor(0, 0x80, 0));
    EXPECT_NE(ruleColour(2), QColor(0xFF, 0, 0));
    // Some digit pixel of cell 4 (the "4") is red.
    bool red = false;
    // The range runs from just after the rule of cell 5 to just before that of cell 4, so a
    // coloured rule cannot be taken for a digit. The colour limits let blended edge pixels count.
    // Black was passed in, so the red comes from the negative sign.
    for (int x = 200 - 4 * cellWidth; x < 200 - 3 * cellWidth - 1; ++x)
        for (int y = 0; y < 20; ++y)
            red = red || (image.pixelColor(x, y).red() > 150 && image.pixelColor(x, y).green() < 100);
    EXPECT_TRUE(red);
}

TEST_F(ZWNDBGridTest, EmptyRowsFillTheGridBelowTheRecords)
{
    fields[2].LedgerColumn = true;
    fields[2].LedgerCells = 12;
    fields[2].DisplayWidth = 20;
    ListWindow window("U1", fields);
    window.grid->LayoutFormName.clear();
    window.grid->SumListActive = true;
    window.grid->SetFooterRowCount(1);
    window.open();
    EXPECT_EQ(window.grid->Model()->rowCount(), 3);
    // The filler rows exist in painting alone: the model keeps its 3 rows, so code that walks the
    // model meets nothing but records.
    EXPECT_EQ(window.grid->PaintedRowCount(), 100);
    const QImage image = window.grid->grab().toImage();
    // Set ZW_GRID_PNG to a path to keep the picture for viewing; otherwise it goes to /dev/null.
    image.save(QString::fromLocal8Bit(qgetenv("ZW_GRID_PNG")).isEmpty() ? "/dev/null"
                                                                          : QString::fromLocal8Bit(qgetenv("ZW_GRID_PNG")),
               "PNG");
    // Below the third record, the ledger column's rules continue.
    const int column = window.column("AMOUNT");
    // The picture is of the whole grid with its headers, while column and row positions are
    // relative to the viewport, so both are mapped. The x lies just inside the column's right
    // edge, where the last cell's rule is drawn.
    const int x = window.grid->viewport()->mapTo(window.grid, QPoint(window.grid->columnViewportPosition(column)
                                                                          + window.grid->columnWidth(column) - 2, 0)).x();
    // 60 pixels below the top of the third record (index 2), far enough to be past it at an
    // ordinary row height.
    const int y = window.grid->viewport()->mapTo(window.grid, QPoint(0, window.grid->rowViewportPosition(2) + 60)).y();
    EXPECT_EQ(image.pixelColor(x, y), QColor(0, 0x80, 0));
}

} // namespace
