// The print selection window against an installed database: the catalogue list, every
// refusal of the print flow, deleting by template id, the whole-page setting, the rights
// that guard shared templates, and a print to PDF through a template made by the list
// template maker. Also what that maker writes.
#include <QBuffer>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "WindowPicture.h"

#include <map>
#include <memory>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Installer.h"
#include "platform/excel/XlsReader.h"
#include "platform/db/Statement.h"
#include "printing/ListTemplate.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/ReportRunTime.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// The third field has no caption, and a template made from this list leaves it out: the last test
// expects two columns, 编号 and 姓名.
const TPrintFieldsArray Fields{{"USE_ID", "编号", "M", true, true}, {"USE_NAME", "姓名", "M", true, true},
                               {"HIDDEN", "", "M", true, true}};

// Gives a test three users as the caller's records, the template file T1, a path for the PDF and
// scripted answers to dialogs. The catalogue starts without a row of the test's own: a test adds
// rows with addRow, then opens the window with show, or builds the window itself where it needs
// other fields.
class SelectPrintTableFormTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // The page source gives no size, so the grid's page does not depend on a printer of the
        // machine. The setting is static and outlives the test, which is why TearDown resets it.
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        printing::setPdfOutputFileName(output.filePath("report.pdf"));
        // The table is emptied first, so that the record numbers are known: U1 is record 1 and U3
        // is record 3, the last.
        database().exec("DELETE FROM SYS_USER_TABLE;"
                        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('U1', '张三');"
                        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('U2', '李四');"
                        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('U3', '王五');");
        users.SetDatabaseName(db::MainDatabaseName);
        users.SQL() << "SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID";
        users.Open();
        QFile file(QDir(installed.dataFolder()).filePath("T1"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file's name is the template id that addRow("T1", ...) puts into the catalogue. The
        // bytes are flushed when the local file object is destroyed at the end of SetUp, before
        // the test prints.
        file.write(printing::MakeListTemplate("用户名单", Fields));
    }
    void TearDown() override
    {
        // The window goes first, while the data set it points to and the settings it prints with
        // are still in place.
        form.reset();
        printing::setPdfOutputFileName({});
        TReportControl::setPrinterPageSource(nullptr);
    }

    void addRow(const QString& id, const QString& name, const QString& type = "M", const QString& key = "UserForm")
    {
        // The table takes key, id, type and name in this order, which is not the order of the
        // parameters. A row shows in the window when its key equals the window's PrintIndex.
        database().exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('%1', '%2', '%3', '%4')")
                            .arg(key, id, type, name));
    }

    TSelectPrintTableForm& show(bool addRight = true)
    {
        // A second call replaces the window, so a reference returned by an earlier call is no
        // longer valid. Tests use this to see what a newly opened window reads from the database.
        form = std::make_unique<TSelectPrintTableForm>();
        form->PrintIndex = printIndex;
        form->TemplateKind = 1;
        form->MasterFields = Fields;
        form->TemplateFolder = installed.dataFolder();
        form->BookmarkDataSet = &users;
        form->Rights.PrintRight = true;
        form->Rights.AddRight = addRight;
        // The fields are filled before the window opens. Some are read again at a click, so a test
        // may still change TemplateFolder, TemplateTable or PrintIndex after this.
        form->show();
        return *form;
    }

    // Copied into the window by show, so a test that needs another key must change it before that
    // call.
    QString printIndex = "UserForm";
    QTemporaryDir output;
    ScriptedDialogs dialogs;
    db::DataSet users;
    std::unique_ptr<TSelectPrintTableForm> form;
};

TEST_F(SelectPrintTableFormTest, WithoutAPrintKeyTheListStaysEmpty)
{
    printIndex.clear();
    // The row exists under the key UserForm, so the empty list comes from the missing key and not
    // from an empty catalogue.
    addRow("T1", "用户名单");
    show().Button_PrintClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"没有GPRINT_INDEX", "没有报表模版记录,不能打印报表"}));
    EXPECT_TRUE(form->TemplateNames().isEmpty());
}

TEST_F(SelectPrintTableFormTest, TenRowsListTheFirstEightSingleTableTemplatesFirst)
{
    // Rows 0 and 1 are of type MD and rows 2 to 9 of type M. The eight M rows fill the list, so
    // 报表2 comes first although it was inserted third.
    for (int i = 0; i < 10; ++i)
        addRow(QString("ID%1").arg(i), QString("报表%1").arg(i), i < 2 ? "MD" : "M");
    // This row belongs to another window's key and must not take a place in the list.
    addRow("OTHER", "别的窗口", "M", "OtherForm");
    show();
    const QStringList names = form->TemplateNames();
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(names.first(), "报表2");
    EXPECT_FALSE(names.contains("别的窗口"));
    EXPECT_EQ(form->ItemIndex(), 0);
    // The list is full: adding is refused before the designer opens.
    form->button_AddClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"不能超过8个报表"});
}

TEST_F(SelectPrintTableFormTest, EveryRefusalOfThePrintFlowSaysWhy)
{
    addRow("T1", "用户名单");
    // X is not a type with a field list, so this row reaches the check of the fields. The next row
    // has a valid type but no file, so it gets as far as the check of the file.
    addRow("BAD", "坏类型", "X");
    addRow("GONE", "没有文件");
    struct Case {
        std::function<void(TSelectPrintTableForm&)> act;
        QString message;
    };
    // The message shows the path with the platform's own separators, so the expected text is built
    // the same way.
    const QString missing = QDir::toNativeSeparators(QDir(installed.dataFolder()).filePath("GONE"));
    // Index -1 means that no template is chosen. In the fifth case the list is already filled when
    // PrintIndex changes, so a row is chosen but the search under the new key finds nothing. The
    // last case looks in the template table, where no body has been stored for T1.
    const std::vector<Case> cases{
        {[](auto& f) { f.SetItemIndex(-1); f.Button_PrintClick(); }, "请选择要打印的报表模版"},
        {[](auto& f) { f.SetItemIndex(-1); f.Button_PreClick(); }, "请选择要预览的报表模版"},
        {[](auto& f) { f.SetItemIndex(-1); f.button_EditClick(); }, "请选择要修改的报表模版"},
        {[](auto& f) { f.SetItemIndex(-1); f.Button_DeleteClick(); }, "请选择要删除的报表模版"},
        {[](auto& f) { f.TemplateNames(); f.PrintIndex = "Elsewhere"; f.Button_PreClick(); }, "没有找到报表模版,不能预览报表"},
        {[](auto& f) { f.SetItemIndex(f.TemplateNames().indexOf("坏类型")); f.Button_PrintClick(); }, "没有打印字段列表"},
        {[](auto& f) { f.SetItemIndex(f.TemplateNames().indexOf("没有文件")); f.Button_PrintClick(); },
         "报表模版文件:" + missing + "\r\n没有找到报表模版文件"},
        {[](auto& f) { f.TemplateFolder.clear(); f.TemplateTable = "SYS_PRINT_DATA_TABLE"; f.Button_PrintClick(); },
         "数据库里没有找到报表模版文件"},
    };
    for (const Case& c : cases) {
        // A case may change the window's fields, so the next one starts with a new window. The
        // texts are cleared after it opens, so that what is compared comes from the action alone.
        show();
        dialogs.clear();
        c.act(*form);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    }
}

TEST_F(SelectPrintTableFormTest, ATemplateThatDoesNotLoadStopsThePrint)
{
    addRow("T1", "用户名单");
    QFile file(QDir(installed.dataFolder()).filePath("T1"));
    // WriteOnly truncates the file, so the good template from SetUp is gone.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no report template");
    // Closed by hand because the print below reads the file while this object still exists.
    file.close();
    show();
    // The print must leave the caller on this record even when it stops early.
    users.SetRecNo(3);
    form->Button_PrintClick();
    // One message is required, but its wording is left open.
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_FALSE(QFile::exists(output.filePath("report.pdf")));
    EXPECT_EQ(users.RecNo(), 3);
}

TEST_F(SelectPrintTableFormTest, ABodyFromTheTemplateTableIsPrintedLikeAFile)
{
    addRow("T1", "用户名单");
    QFile file(QDir(installed.dataFolder()).filePath("T1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The body is the same bytes as the file T1, stored under the same id as the catalogue row.
    db::Statement statement(database(), "INSERT INTO SYS_PRINT_DATA_TABLE VALUES ('T1', :BODY)");
    statement.bind("BODY", file.readAll());
    statement.step();
    show();
    // With no folder and a table named, the body comes from the database. The file T1 still
    // exists, but the window no longer knows where it lies.
    form->TemplateFolder.clear();
    form->TemplateTable = "SYS_PRINT_DATA_TABLE";
    form->Button_PrintClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(output.filePath("report.pdf")));
}

TEST_F(SelectPrintTableFormTest, DeletingRemovesOnlyTheChosenRowByItsIdAndKeepsTheFile)
{
    addRow("T1", "用户名单");
    // Both rows have the same name, so a delete by name would remove both. T1 is the one selected
    // when the window opens.
    addRow("T2", "用户名单");
    show();
    // The answer must be ready before the click, because the question is asked inside
    // Button_DeleteClick.
    dialogs.answerYes();
    form->Button_DeleteClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(test::rowTexts(database(), "SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE"), QStringList{"T2"});
    EXPECT_EQ(form->TemplateNames(), QStringList{"用户名单"});
    EXPECT_TRUE(QFile::exists(QDir(installed.dataFolder()).filePath("T1")));
}

TEST_F(SelectPrintTableFormTest, TheWholePageSettingIsWrittenAtOnceAndShownByTheNextWindow)
{
    addRow("T1", "用户名单");
    show().CheckBox1->click();
    // The setting is read while the window is still open, so it cannot have been saved by closing
    // it.
    EXPECT_EQ(GetSetting("整页打印"), "是");
    // A new window has to take the state of its box from the stored setting.
    show();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    form->CheckBox1->click();
    EXPECT_EQ(GetSetting("整页打印"), "否");
}

TEST_F(SelectPrintTableFormTest, OnlyTheAddRightOrTheAdministratorChangesSharedTemplates)
{
    addRow("T1", "用户名单");
    show(false);
    for (QPushButton* button : {form->button_Add, form->button_Edit, form->Button_Delete})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(form->Button_Print->isEnabled());
    EXPECT_TRUE(form->Button_Pre->isEnabled());
    // The handler is called directly, since a disabled button would swallow a click. The row must
    // survive, so the handler has to check the right itself.
    form->Button_DeleteClick();
    EXPECT_EQ(test::rowTexts(database(), "SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE"), QStringList{"T1"});
    // The preview's page set-up may rewrite the shared template only with the same right.
    form->Button_PrintClick();
    EXPECT_FALSE(form->ReportRunTime1->SaveTemplateChanges);
    // This flag is global, so it is put back right after the print and does not reach other tests.
    // AddRight stays false in the second window, which leaves the flag as the reason for the
    // changed results.
    IsAdministrator = true;
    show(false);
    form->Button_PrintClick();
    IsAdministrator = false;
    EXPECT_TRUE(form->button_Add->isEnabled());
    EXPECT_TRUE(form->ReportRunTime1->SaveTemplateChanges);
}

TEST_F(SelectPrintTableFormTest, PrintingKeepsTheCallersRowAndTheWindowAndWritesTheList)
{
    addRow("T1", "用户名单");
    show();
    // The middle record is neither the first nor the last, so a print that leaves the data set at
    // either end is noticed.
    users.SetRecNo(2);
    form->Button_PrintClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(users.RecNo(), 2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(printing::currentPrinter().docName(), "用户名单") << "the print job is named after the report";
    ASSERT_TRUE(QFile::exists(output.filePath("report.pdf")));
    QProcess text;
    // pdftotext must be installed and found on the path; the last argument "-" sends the text to
    // standard output. If the program cannot start, the wait below fails and the test stops there.
    text.start("pdftotext", {"-layout", output.filePath("report.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // The first and the last user show that the whole list was printed, although the caller stood
    // on record 2. The page text is what the template's <PageNum/> cell turned into.
    for (const char* expected : {"用户名单", "编号", "姓名", "U1", "张三", "王五", "第 1/1 页"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    // The same template prints again at once.
    QFile::remove(output.filePath("report.pdf"));
    form->Button_PrintClick();
    EXPECT_TRUE(QFile::exists(output.filePath("report.pdf")));
    windowPicture(form.get(), "select_print_window");
    expectWholeCaptions(form.get());
}

// Every catalogue row the set-up seeds has its template installed: the title on top, then its
// master fields as "caption | {caption}" lines and its list of detail fields.
TEST_F(SelectPrintTableFormTest, EverySeededCatalogueTemplateIsInstalled)
{
    const struct {
        const char* id;
        const char* title;
        const char* firstField;
    } shipped[] = {
        {"200700000007", "学生资料报表", "[班级]"},       {"200700000008", "学生登记表", "{班级}"},
        {"200700000009", "教师登记表", "{部门名称}"},     {"200700000010", "教师资料", "[部门名称]"},
        {"200700000011", "教师保险及薪金资料", "[部门名称]"}, {"200700000012", "学生考试成绩", "[班级]"},
        {"200700000013", "学生考试成绩统计", "[班级]"},   {"200700000014", "学生考试成绩通知单", "{班级}"},
        {"200700000015", "学生考试成绩单", "{班级}"},
        {"200800000007", "档案资料", "[档案类别]"},       {"200800000008", "档案明细资料查询报表", "[资料编号]"},
        {"200800000009", "档案明细资料报表", "{档案类别}"}, {"200800000010", "档案借阅单", "{档案编号}"},
        {"200800000011", "档案借阅资料查询报表", "[借阅编号]"}, {"200800000012", "临时档案资料报表", "[档案类别]"},
    };
    // The counts must match, so a template added to the installer needs a row in the table above.
    EXPECT_EQ(db::Installer::templateIds().size(), std::size(shipped));
    for (const auto& [id, title, firstField] : shipped) {
        TReportControl grid;
        ASSERT_TRUE(grid.LoadFromFile(QDir(installed.dataFolder()).filePath(id))) << id;
        EXPECT_EQ(grid.line(0)->cell(0)->Text, title) << id;
        const bool form = firstField[0] == '{';
        EXPECT_EQ(grid.line(form ? 1 : 2)->cell(form ? 1 : 0)->Text, firstField) << id;
    }
}

// A template of master and detail fields prints the master row once and every detail row.
TEST_F(SelectPrintTableFormTest, TheShippedMasterDetailTemplatePrintsItsMasterAndItsDetails)
{
    const QString id = "200800000009";
    database().exec("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('SelectArchivesDetailForm', '200800000009', 'MD', "
                    "'档案明细资料报表')");
    db::DataSet master;
    master.SetDatabaseName(db::MainDatabaseName);
    // A SELECT without a table gives exactly one row, so the master's values are fixed here and
    // need no records.
    master.SQL() << "SELECT 'A-01' AS ARCHIVE_ID, '校史' AS ARCHIVE_NAME, '综合类' AS ARCHIVE_TYPE_NAME";
    master.Open();
    master.setObjectName("Query");
    QWidget archiveWindow;
    // The two object names together form the "ArchiveForm.Query" that MasterDataSet asks for
    // below, and the data set has to be a child of this widget.
    archiveWindow.setObjectName("ArchiveForm");
    master.setParent(&archiveWindow);
    printIndex = "SelectArchivesDetailForm";
    // The window is built here because show sets TemplateKind 1 and MasterFields, while this
    // template needs kind 2 and one list holding both M and D fields.
    form = std::make_unique<TSelectPrintTableForm>();
    form->PrintIndex = printIndex;
    form->TemplateKind = 2;
    form->MasterDetailFields = {{"ARCHIVE_TYPE_NAME", "档案类别", "M", true, false},
                                {"ARCHIVE_ID", "档案编号", "M", true, false},
                                {"ARCHIVE_NAME", "档案名称", "M", true, false},
                                {"USE_ID", "资料编号", "D", false, true},
                                {"USE_NAME", "资料名称", "D", false, true}};
    form->MasterDataSet = "M,ArchiveForm.Query";
    form->TemplateFolder = installed.dataFolder();
    form->BookmarkDataSet = &users;
    form->Rights.PrintRight = true;
    form->show();
    form->Button_PrintClick();
    // A QObject deletes its children. archiveWindow was declared later and so is destroyed first,
    // and it would delete master, which lives on the stack; taking the parent away prevents that.
    master.setParent(nullptr);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", output.filePath("report.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"档案明细资料报表", "综合类", "A-01", "校史", "资料编号", "U1", "张三", "王五"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    // The detail has three rows, so a master value repeated with each of them would be counted
    // three times.
    EXPECT_EQ(page.count("A-01"), 1);
    if (const QString keep = qEnvironmentVariable("ZW_KEEP_PICTURES"); !keep.isEmpty()) {
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
        QFile::remove(QDir(keep).filePath("master_detail.pdf"));
        QFile::copy(output.filePath("report.pdf"), QDir(keep).filePath("master_detail.pdf"));
    }
}

TEST_F(SelectPrintTableFormTest, TheExportToAFileWritesTheCallersListAsAWorksheet)
{
    addRow("T1", "用户名单");
    // Built without show, because the export button and its data have to be set before the window
    // opens.
    form = std::make_unique<TSelectPrintTableForm>();
    form->PrintIndex = printIndex;
    form->Button_Excel->setEnabled(true);
    form->ZWExcel->DataSet = &users;
    form->ZWExcel->ReportName = "用户";
    form->ExcelFields = {{"USE_ID", "", "编号"}, {"USE_NAME", "", "姓名"}};
    form->ExcelID = true;
    form->show();
    EXPECT_TRUE(form->Button_Excel->isVisible());
    const QString file = output.filePath("users");
    // The path is given without an extension; the message and the file read below carry the added
    // ".XLS".
    dialogs.answerPath(file);
    // Must be registered before Button_ExcelClick, since the window it answers opens during that
    // call.
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) {
        window->RadioGroup->SetItemIndex(0);
        window->Button_ok->click();
    });
    form->Button_ExcelClick();
    EXPECT_EQ(dialogs.texts().last(), "数据成功导出到：" + file + ".XLS");
    std::map<std::pair<int, int>, QString> cells;
    excel::visitXlsFirstSheet(file + ".XLS", [&](const excel::Cell& cell) {
        cells[{cell.row, cell.column}] = cell.text.toString();
    }, 936);
    // Row 0 holds the captions, so record 3 is found in row 3. Column 0 is the running number,
    // which moves USE_ID to column 1 and USE_NAME to column 2.
    EXPECT_EQ(cells.at({0, 0}), "序号");
    EXPECT_EQ(cells.at({0, 2}), "姓名");
    EXPECT_EQ(cells.at({3, 0}), "3");
    EXPECT_EQ(cells.at({3, 2}), "王五");
}

TEST_F(SelectPrintTableFormTest, WithoutTheExportTheCloseButtonTakesItsPlace)
{
    show();
    // show leaves the export button as the window made it; the test above had to enable it before
    // it became visible.
    EXPECT_FALSE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Close->x(), 155);
}

TEST_F(SelectPrintTableFormTest, AddingAndChangingOpenTheDesignerAndRefillTheList)
{
    addRow("T1", "用户名单");
    std::vector<TSelectPrintTableForm::DesignerRequest> requests;
    // Stands in for the designer: it records the request and adds a catalogue row, BX1 for the
    // first call and BX2 for the second. The new names can reach the list only if the window reads
    // the catalogue again.
    TSelectPrintTableForm::setDesignerOpener([&](TSelectPrintTableForm&, const auto& request) {
        requests.push_back(request);
        addRow(QString("BX%1").arg(requests.size()), "新的");
    });
    show();
    form->button_AddClick();
    form->button_EditClick();
    // The opener is static and holds references to this test's locals, so it must be removed
    // before they go out of scope.
    TSelectPrintTableForm::setDesignerOpener(nullptr);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].Adding);
    EXPECT_EQ(requests[0].PrintType, "M");
    EXPECT_FALSE(requests[1].Adding);
    // The edit request still names T1, so the row added by the first call did not take over the
    // selection.
    EXPECT_EQ(requests[1].PrintId, "T1");
    EXPECT_EQ(form->TemplateNames(), (QStringList{"用户名单", "新的", "新的"}));
}

TEST(ListTemplateTest, ATemplateNeedsAFieldWithACaption)
{
    // A caption of one blank counts as none, just like an empty one, so no usable field is left.
    EXPECT_THROW(printing::MakeListTemplate("空", {{"A", "", "M", true, true}, {"B", " ", "M", true, false}}),
                 std::invalid_argument);
}

// The lines of the grid, cells joined by "|".
QStringList lineTexts(QByteArray bytes)
{
    // The array is taken by value because QBuffer needs one it may modify.
    TReportControl grid;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // EXPECT is used because ASSERT needs a function that returns void. After a failed load the
    // lines are still read, and the caller's comparison shows what was found.
    EXPECT_TRUE(grid.LoadFromStream(buffer, 0));
    QStringList texts;
    for (int l = 0; l < grid.lineCount(); ++l) {
        QStringList cells;
        for (int c = 0; c < grid.line(l)->cellCount(); ++c)
            cells << grid.line(l)->cell(c)->Text;
        texts << cells.join('|');
    }
    return texts;
}

TEST(ListTemplateTest, MasterFieldsGetALineEachAboveTheList)
{
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    // 甲 gets a line of its own with its value in braces, while the three D fields share one line
    // of captions and one detail line in square brackets.
    EXPECT_EQ(lineTexts(printing::MakeListTemplate(
                  "单", {{"A", "甲", "M", true, false}, {"B", "乙", "D", false, true}, {"C", "丙", "D", false, true},
                        {"D", "丁", "D", false, true}})),
              (QStringList{"单", "甲|{甲}", "乙|丙|丁", "[乙]|[丙]|[丁]", "<PageNum/>"}));
    // Without a list field, both the captions and the detail line are left out, and the page
    // number follows the master lines directly.
    EXPECT_EQ(lineTexts(printing::MakeListTemplate("表", {{"A", "甲", "M", true, false}, {"B", "乙", "M", true, false}})),
              (QStringList{"表", "甲|{甲}", "乙|{乙}", "<PageNum/>"}));
    TReportControl::setPrinterPageSource(nullptr);
}

TEST(ListTemplateTest, TitleCaptionsDetailLineAndPageNumbers)
{
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    // These fields are of type M too, but their last flag is true, and they become columns of the
    // list. In the test above, M fields with that flag false got lines of their own.
    EXPECT_EQ(lineTexts(printing::MakeListTemplate("名单", Fields)),
              (QStringList{"名单", "编号|姓名", "[编号]|[姓名]", "<PageNum/>"}));
    TReportControl::setPrinterPageSource(nullptr);
}

} // namespace
