// The report run time: translation, references, bindings, variables, cell functions and the
// pages it builds.
#include <QBuffer>
#include <QWidget>
#include <gtest/gtest.h>

#include "RunTimeFixture.h"
#include "TemplateBytes.h"
#include "platform/db/Statement.h"

namespace {

// Translated functions start with this prefix: the cell text <b> becomes M + "b".
const QString M = QString(FunctionMarker);

// Braces look a field up by its caption and give @, data set and field name; text around the match
// is dropped. An unknown caption or empty angle brackets leave the cell text exactly as it was.
// Square brackets match just fields flagged as detail fields, so the same text stays plain at
// first and turns into a # reference once the flag is set.
TEST_F(RunTimeTest, CellTextsTranslateToReferencesAndFunctions)
{
    runTime->PrintFields = {{"ARCHIVE_ID", "档案编号", "M", true, false}};
    const struct {
        const char* text;
        QString translated;
    } cases[] = {
        {"{档案编号}", "@M.ARCHIVE_ID"},       {" { 档案编号 } ", "@M.ARCHIVE_ID"},
        {"合计{档案编号}", "@M.ARCHIVE_ID"},   {"{不存在}", "{不存在}"},
        {"{档案编号}[档案名称]", "@M.ARCHIVE_ID"}, {"[档案编号]", "[档案编号]"},
        {"<>", "<>"},                          {"< >", "< >"},
        {"a<b>c", M + "b"},                    {"<PageNum/>", M + "PageNum/"},
        {"<Sum(3)>", M + "Sum(3)"},            {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runTime->TranslateCellText(QString::fromUtf8(c.text)), c.translated) << c.text;
    runTime->PrintFields[0].DetailField = true;
    EXPECT_EQ(runTime->TranslateCellText("[档案编号]"), "#M.ARCHIVE_ID");
}

// Blanks are removed and the data set name is raised to upper case, while the field name keeps its
// case. Dots after the first are dropped, so A.B becomes AB. Without a leading @ or # there is no
// data set name, and without a dot no field name.
TEST_F(RunTimeTest, ReferencesSplitIntoDataSetAndFieldNames)
{
    EXPECT_EQ(TReportRunTime::ReferenceDataSetName("@ m . archive_id"), "M");
    EXPECT_EQ(TReportRunTime::ReferenceFieldName("@ m . archive_id"), "archive_id");
    EXPECT_EQ(TReportRunTime::ReferenceFieldName("#D.A.B"), "AB");
    EXPECT_EQ(TReportRunTime::ReferenceDataSetName("M.X"), "");
    EXPECT_EQ(TReportRunTime::ReferenceFieldName("@M"), "");
}

TEST_F(RunTimeTest, BindingLinesFindDataSetsOfOpenWindowsByName)
{
    addRecords(2);
    QWidget window;
    window.setObjectName("ArchiveForm");
    // Owned by the window as its Qt child, and found by the object names of both:
    // ArchiveForm.Query.
    auto* query = new db::DataSet(&window);
    query->setObjectName("Query");
    query->SQL() << "SELECT * FROM ITEM";
    // A closed window binds nothing and says nothing.
    runTime->RunScriptLine(false, true, "SetDataSet(M,ClosedForm.Query);");
    EXPECT_TRUE(runTime->DataSets().empty());
    // Command and alias may be in any case; the alias is stored in upper case, so M and m find the
    // same binding.
    runTime->RunScriptLine(false, true, "setdataset(m,ArchiveForm.Query);");
    ASSERT_EQ(runTime->DataSets().size(), 1u);
    EXPECT_EQ(runTime->DataSets()[0].Name, "M");
    EXPECT_EQ(runTime->FindDataSet("M"), query);
    EXPECT_TRUE(query->Active()); // opened on binding
    EXPECT_FALSE(query->ControlsDisabled());
    EXPECT_EQ(runTime->FindBoundField("@m.ID")->AsString(), "R1");
    EXPECT_EQ(runTime->FindBoundField("@X.ID"), nullptr);
    // An alias without a binding gave nothing before. With a default data set it falls back to
    // that one, so X now reads the fixture's records.
    runTime->DefaultDataSet = items.get();
    EXPECT_EQ(runTime->FindBoundField("@X.NAME")->AsString(), "N1");
    EXPECT_TRUE(dialogs.calls().empty());
    // The unbinding pass of the stand-alone preview, which needs a file or bindings.
    query->DisableControls();
    runTime->RunScriptLine(false, false, "SetDataSet(M,ArchiveForm.Query);");
    EXPECT_FALSE(query->ControlsDisabled());
    TReportRunTime unset;
    unset.PreviewEditable();
    EXPECT_EQ(dialogs.texts(), QStringList({"ReportFile或SetData属性未填列，不能预览"}));
}

// Setting a name again replaces its value, and lookup ignores case, for script lines as well as
// for direct calls. A variable also takes precedence over the built-in function of the same name,
// as date shows. Names that have no value here evaluate to an empty text.
TEST_F(RunTimeTest, VariablesKeepOneValuePerNameAndOverrideTheDate)
{
    runTime->SetVarValue("单位名称", "一中");
    runTime->SetVarValue("单位名称", "二中");
    runTime->SetSetData({"SETVARVALUE(title,报表);"});
    EXPECT_EQ(*runTime->FindVariable("单位名称"), "二中");
    EXPECT_EQ(*runTime->FindVariable("TITLE"), "报表");
    TReportRunTime::setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    EXPECT_EQ(runTime->EvaluateFunction(M + "Date"), "2026-03-04");
    EXPECT_EQ(runTime->EvaluateFunction(M + "time"), "05:06:07");
    EXPECT_EQ(runTime->EvaluateFunction(M + "DateTime"), "2026-03-04 05:06:07");
    EXPECT_EQ(runTime->EvaluateFunction(M + "序号"), "");
    EXPECT_EQ(runTime->EvaluateFunction(M + "未定义"), "");
    runTime->SetVarValue("date", "二〇二六年");
    EXPECT_EQ(runTime->EvaluateFunction(M + "Date"), "二〇二六年");
    // The clock is static and outlives this fixture, so a later test would otherwise run at the
    // fixed time.
    TReportRunTime::setClock(nullptr);
}

TEST_F(RunTimeTest, SumExpressionsAndTheirErrors)
{
    runTime->TotalSums[0] = printing::Decimal::fromText("10");
    runTime->TotalSums[1] = printing::Decimal::fromText("0.2");
    runTime->TotalSums[2] = printing::Decimal::fromText("0.1");
    // The numbers in the brackets count totals from 1, so 1+2-3 reads entries 0, 1 and 2: 10 + 0.2
    // - 0.1 = 10.1.
    EXPECT_EQ(runTime->EvaluateSum("", M + "SUM(1+2-3)"), "10.1");
    EXPECT_EQ(runTime->EvaluateSum("0.00", M + "SUM(2+3)"), "0.30");
    EXPECT_EQ(runTime->EvaluateSum("大写金额", M + "SUM(1)"), "壹拾元整");
    EXPECT_EQ(runTime->EvaluateSum("", M + "SUM(42)"), "0");
    EXPECT_EQ(runTime->EvaluatePageSum("0.00", M + "SUMPAGE(2)"), ""); // a page total of 0
    EXPECT_TRUE(dialogs.calls().empty());
    // Blanks inside the brackets, a missing bracket and an empty list each report an error; the
    // report total then falls back to 0 and the page total to an empty text. A zero term is
    // reported too, but the remaining terms still count, hence 10.
    EXPECT_EQ(runTime->EvaluateSum("", M + "SUM(1 + 2)"), "0");
    EXPECT_EQ(runTime->EvaluateSum("", M + "SUM(1"), "0");
    EXPECT_EQ(runTime->EvaluatePageSum("", M + "SUMPAGE()"), "");
    EXPECT_EQ(runTime->EvaluateSum("", M + "SUM(0+1)"), "10");
    EXPECT_EQ(dialogs.texts(), QStringList({"统计时发生错误，请检查`SumAll()设置是否正确",
                                            "统计时发生错误，请检查`SumAll()设置是否正确",
                                            "统计时发生错误，请检查`Sumpage()设置是否正确",
                                            "模板中`SumAll()括号内参数不应为零"}));
}

// A page holds a header, ten records and the short footer. The quantities are a tenth of the
// record number, so page 2 adds 1.1 to 2.0 and gets 15.5, page 3 gets 11.5, and the report total
// is 32.5.
TEST_F(RunTimeTest, PagesBreakWithTotalsAndPageNumbers)
{
    addRecords(25);
    load(makeTemplate(listTemplate()));
    runTime->SetVarValue("单位名称", "一中");
    // The first pass just counts; its result goes into the second, which builds the pages and
    // needs the total for texts such as 2/3.
    EXPECT_EQ(runTime->Paginate(false, 0), 3);
    EXPECT_EQ(runTime->Paginate(true, 3), 3);
    ASSERT_EQ(runTime->PageCount(), 3);
    QStringList page2 = pageTexts(2);
    ASSERT_EQ(page2.size(), 12);
    EXPECT_EQ(page2[0], "一中||");
    EXPECT_EQ(page2[1], "11|1.1|11"); // numbering runs on across pages
    EXPECT_EQ(page2[10], "20|2|20");
    EXPECT_EQ(page2[11], "15.5|第 2/3 页|第 3-2 页");
    const QStringList page3 = pageTexts(3);
    ASSERT_EQ(page3.size(), 8);
    EXPECT_EQ(page3[6], "11.5|第 3/3 页|第 3-3 页");
    EXPECT_EQ(page3[7], "32.5|合计|"); // the report total only on the last page
    EXPECT_EQ(pageTexts(1).last(), "5.5|第 1/3 页|第 3-1 页");
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(RunTimeTest, TheLastRecordCarriesTheLongFooterToANewPage)
{
    addRecords(20);
    load(makeTemplate(listTemplate()));
    ASSERT_EQ(runTime->Paginate(true, 3), 3);
    const QStringList page2 = pageTexts(2);
    EXPECT_EQ(page2.size(), 11); // records 11 to 19 and the short footer
    EXPECT_EQ(page2.last(), "13.5|第 2/3 页|第 3-2 页");
    const QStringList page3 = pageTexts(3);
    EXPECT_EQ(page3, QStringList({"||", "20|2|20", "2|第 3/3 页|第 3-3 页", "21|合计|"}));
}

TEST_F(RunTimeTest, WithoutADetailLineTheTemplateIsOnePageOfCurrentRecords)
{
    addRecords(3);
    load(makeTemplate({{"{名称}", "<单位名称>", "<序号>"}, {"<PageNum/>", "", ""}}));
    // Moves to the second record. The page shows N2, so without a detail line the data set is read
    // where it stands and is not rewound.
    items->Next();
    runTime->SetVarValue("单位名称", "一中");
    ASSERT_EQ(runTime->Paginate(false, 0), 1);
    runTime->Paginate(true, 1);
    EXPECT_EQ(pageTexts(1), QStringList({"N2|一中|", "第 1/1 页||"}));
}

TEST_F(RunTimeTest, NoRecordsGiveNoPageUnlessEmptyLinesFillOne)
{
    addRecords(3);
    load(makeTemplate(listTemplate()));
    // Cleared after loading, so the template itself is accepted and it is the pagination that
    // finds no records.
    runTime->DefaultDataSet = nullptr; // the detail name is bound to nothing
    EXPECT_EQ(runTime->Paginate(false, 0), 0);
    EXPECT_EQ(dialogs.texts(), QStringList({"没有数据记录"}));
    dialogs.clear();
    scratch.database().exec("DELETE FROM ITEM");
    addRecords(0);
    load(makeTemplate(listTemplate()));
    EXPECT_EQ(runTime->Paginate(false, 0), 0);
    EXPECT_EQ(dialogs.texts(), QStringList({"没有数据记录"}));
    dialogs.clear();
    // Empty detail lines fill the page up to the point where both footer lines still fit, nine
    // instead of the usual ten. A page total of zero prints as blank, whereas the report total
    // prints as 0.
    runTime->AddSpace = true;
    ASSERT_EQ(runTime->Paginate(true, 1), 1);
    const QStringList page = pageTexts(1);
    EXPECT_EQ(page.size(), 12); // header, 9 empty detail lines, both footer lines
    EXPECT_EQ(page[1], "||");
    EXPECT_EQ(page[10], "|第 1/1 页|第 1-1 页");
    EXPECT_EQ(page[11], "0|合计|");
    EXPECT_TRUE(dialogs.calls().empty());
}

// Record 2 holds the long text. Page 1 ends after the first record although there is room left,
// the tall one gets a page with header and footer to itself, and records 3 and 4 share the next.
// Without its slash <PageNum> prints the page number alone, and <PageNumX> comes out as its
// translated text.
TEST_F(RunTimeTest, ARecordTallerThanAPageGoesAloneAndTheRestStillPrint)
{
    addRecords(4, {2});
    load(makeTemplate({{"<单位名称>", "", ""}, {"[数量]", "[名称]", "<序号>"}, {"<PageNum>", "<PageNumX>", ""}}));
    ASSERT_EQ(runTime->Paginate(false, 0), 3);
    runTime->Paginate(true, 3);
    EXPECT_EQ(pageTexts(1), QStringList({"||", "1|N1|1", "第 1 页|`PageNumX|"}));
    const QStringList page2 = pageTexts(2);
    ASSERT_EQ(page2.size(), 3);
    EXPECT_TRUE(page2[1].startsWith("2|长长"));
    EXPECT_EQ(pageTexts(3), QStringList({"||", "3|N3|3", "4|N4|4", "第 3 页|`PageNumX|"}));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(RunTimeTest, FieldValuesFollowTheCellFormat)
{
    scratch.database().exec("CREATE TABLE PAY (AMOUNT REAL, NOTE TEXT)");
    scratch.database().exec("INSERT INTO PAY VALUES (1000.5, 'a'), (NULL, 'b'), (0.1, 'c')");
    items = std::make_unique<db::DataSet>();
    items->SQL() << "SELECT * FROM PAY";
    items->Open();
    runTime->PrintFields = {{"AMOUNT", "金额", "D", false, true}, {"NOTE", "备注", "D", false, true}};
    // Both amount columns show the same field, one in capital amounts and one with digit grouping,
    // and each is totalled by its own number. The NULL prints as blank instead of zero and adds
    // nothing: 1000.5 + 0.1 = 1000.6.
    makeTemplate({{"[金额]", "[金额]", "[备注]"}, {"<Sum(1)>", "<Sum(2)>", ""}});
    grid->line(0)->cell(0)->SetDisplayFormat("大写金额");
    grid->line(0)->cell(1)->SetDisplayFormat("0,.00");
    grid->line(1)->cell(1)->SetDisplayFormat("0.00");
    // The formats were set on the grid after makeTemplate returned its bytes, so the grid is saved
    // again; the earlier bytes would lack them.
    load(save());
    ASSERT_EQ(runTime->Paginate(true, 1), 1);
    EXPECT_EQ(pageTexts(1), QStringList({"壹仟元伍角整|1,000.50|a", "||b", "壹角整|0.10|c", "1000.6|1000.60|"}));
}

TEST_F(RunTimeTest, ARefusedTemplateLeavesNothingToPrint)
{
    addRecords(3);
    // A good template comes first, so the checks below show that the failed load discards it
    // instead of leaving it ready to print.
    load(makeTemplate(listTemplate()));
    QByteArray damaged = "not a template";
    QBuffer buffer(&damaged);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(runTime->LoadFromStream(buffer, 0));
    EXPECT_EQ(dialogs.texts(), QStringList({"格式不正确..."}));
    EXPECT_FALSE(runTime->TemplateLoaded());
    EXPECT_TRUE(runTime->TemplateLines.empty());
    EXPECT_FALSE(runTime->Print(true));
    EXPECT_EQ(runTime->PageCount(), 0);
}

} // namespace

namespace {

TEST_F(RunTimeTest, MergedAreasOfTheTemplateAreRebuiltOnThePage)
{
    addRecords(2);
    makeTemplate({{"A", "B"}, {"C", "D"}, {"[编号]", "[名称]"}});
    grid->SelectCell(cell(0, 1));
    grid->SelectCell(cell(1, 1));
    grid->CombineCells();
    // Saved again, because the merge was made after the template bytes were returned.
    load(save());
    ASSERT_EQ(runTime->Paginate(true, 1), 1);
    // Reads the finished page back into PageLines, which the checks then walk.
    runTime->LoadPageStream(1);
    const auto& lines = runTime->PageLines;
    // Two header lines and one line for each of the two records.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->cell(1)->Text, "BD");
    ASSERT_EQ(lines[0]->cell(1)->SlaveCells.size(), 1u);
    // The links must join the page's own cells. The area's rectangle reaches down to the end of
    // the second line, and the detail lines below it stay outside.
    EXPECT_EQ(lines[1]->cell(1)->OwnerCell, lines[0]->cell(1));
    EXPECT_EQ(lines[0]->cell(1)->CellRect.Bottom, lines[1]->LineRect.Bottom);
    EXPECT_EQ(lines[3]->cell(0)->Text, "R2");
    EXPECT_EQ(lines[3]->cell(0)->OwnerCell, nullptr);
}

TEST_F(RunTimeTest, PictureFieldsPutTheirPictureIntoThePageCell)
{
    scratch.database().exec("CREATE TABLE PHOTO (NAME TEXT, PIC GRAPHIC)");
    db::Statement insert(scratch.database(), "INSERT INTO PHOTO VALUES ('a', ?), ('b', NULL)");
    // Parameters are numbered from 0, and the row is written when the statement is stepped. The
    // second row has a NULL picture.
    insert.bind(0, twoByTwoBitmap());
    insert.step();
    items = std::make_unique<db::DataSet>();
    items->SQL() << "SELECT * FROM PHOTO";
    items->Open();
    runTime->PrintFields = {{"NAME", "名称", "D", false, true}, {"PIC", "照片", "D", false, true}};
    load(makeTemplate({{"[名称]", "[照片]"}}));
    ASSERT_EQ(runTime->Paginate(true, 1), 1);
    runTime->LoadPageStream(1);
    const TReportCell* photo = runTime->PageLines[0]->cell(1);
    // The picture takes the place of the text, so the cell's text stays empty. The NULL of the
    // second record leaves its cell without a picture and raises no error.
    EXPECT_EQ(photo->Picture.size(), QSize(2, 2));
    EXPECT_EQ(photo->Picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(photo->Text.isEmpty());
    EXPECT_TRUE(runTime->PageLines[1]->cell(1)->Picture.isNull());
}

} // namespace
