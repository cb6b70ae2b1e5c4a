// The template designer against an installed database: new, save and Save As into the
// catalogue and to free files, loads that change nothing when they fail, the close question,
// the field, function and format commands, pictures, and printing the grid as it stands.
#include <QBuffer>
#include <QDate>
#include <QComboBox>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QFontComboBox>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "WindowPicture.h"

#include "framework/data/ZWStateUnit.h"

#include "framework/data/ZWStateUnit.h"

#include <memory>

#include "framework/controls/ZWEditUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "printing/Border.h"
#include "printing/ListTemplate.h"
#include "printing/NewDialog.h"
#include "printing/diagonal.h"
#include "printing/PrinterDevMode.h"
#include "printing/SavePrintTableFormUnit.h"
#include "printing/creport.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

namespace {

// The first member is the column name in SYS_USER_TABLE, the second the caption that ends up
// inside a cell. The order matters, as the tests choose fields by list row: row 0 gives 编号 and row
// 1 gives 姓名.
const TPrintFieldsArray Fields{{"USE_ID", "编号", "M", true, true}, {"USE_NAME", "姓名", "M", true, true}};

// Holds one shown designer per test, on a database whose catalogue has the single template T1.
// Commands are called directly on the form, and the windows they open are answered by handlers or
// replies arranged beforehand.
class DesignerTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // An empty optional means no printer page size is supplied. This and the PDF name are
        // static settings that outlive the fixture, so TearDown has to put both back.
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        printing::setPdfOutputFileName(output.filePath("report.pdf"));
        // A catalogue template has two halves that share an id: this row, which gives its name,
        // and a file called T1 in the data folder, which gives its contents. Loading needs the
        // file, listing needs the row.
        database().exec("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('UserForm', 'T1', 'M', '用户名单');");
        write(folder("T1"), printing::MakeListTemplate("用户名单", Fields));
        newDesigner();
    }
    // Replaces the current designer, if there is one, with a fresh one set up as a calling form
    // would do it. It can be called repeatedly within a test.
    void newDesigner()
    {
        // Saved is the flag behind the question about unsaved changes. Setting it lets a window
        // that still holds changes go without leaving a question open.
        if (designer)
            designer->Saved = true;
        // The new form is constructed before the old one is destroyed, so for a moment two
        // designers exist.
        designer = std::make_unique<TCreportForm>();
        designer->PrintFields = Fields;
        designer->PrintIndex = "UserForm";
        designer->PrintType = "M";
        designer->TemplateFolder = installed.dataFolder();
        designer->show();
    }
    void TearDown() override
    {
        // The designer goes first, while the PDF name and page source it was working with are
        // still in force.
        designer->Saved = true;
        designer.reset();
        printing::setPdfOutputFileName({});
        TReportControl::setPrinterPageSource(nullptr);
    }

    // Gives the path of an entry inside the data folder, despite the name: folder("T1") is the
    // template file T1, not a directory.
    QString folder(const QString& name) const { return QDir(installed.dataFolder()).filePath(name); }
    // The ASSERT leaves this helper and not the test that called it; the failure is recorded and
    // the caller runs on. The file is flushed and closed when the QFile goes out of scope.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& path) { return test::fileBytes(path); }
    // One "id:name" text per catalogue row, ordered by id. Generated ids start with BX, so they
    // are listed before T1 in the expected lists.
    QStringList catalogue()
    {
        return test::rowTexts(database(), "SELECT PRINT_ID || ':' || PRINT_NAME FROM SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID");
    }
    TReportCell* cell(int line, int index) { return designer->ReportControl1->line(line)->cell(index); }
    // Replaces the whole selection with the given {line, cell} pairs. It selects through the
    // grid's own call, without mouse events, so it works at whatever zoom the window has.
    void select(std::initializer_list<std::pair<int, int>> cells)
    {
        designer->ReportControl1->ClearSelection();
        for (const auto& [l, c] : cells)
            designer->ReportControl1->SelectCell(cell(l, c));
    }
    // Chooses the option, then (once that window is gone) runs the next action.
    static void chooseOption(int index, std::function<void()> next = {})
    {
        // This must be called before the command that opens the window, since it only registers a
        // handler. The index and the next action are captured by value because this function has
        // returned long before the handler runs.
        test::whenShown<TSelectItemQueryForm>([index, next](TSelectItemQueryForm* window) {
            window->RadioGroup->SetItemIndex(index);
            window->Button_ok->click();
            // The next action usually registers the handler for a following window. It runs before
            // control is back in the designer's command, so that handler is in place when the
            // command opens its second window.
            if (next)
                next();
        });
    }

    // Free template files, pictures and the PDF go here, away from the data folder that holds the
    // catalogue's files.
    QTemporaryDir output;
    ScriptedDialogs dialogs;
    std::unique_ptr<TCreportForm> designer;
};

TEST_F(DesignerTest, ANewReportIsSavedThroughSaveAsAndASecondCatalogueSaveAsRenamesTheSameRow)
{
    designer->MakeNewTable(2, 3);
    select({{0, 0}});
    // Puts an entry of the function list into the selected cell, which makes the new table an
    // unsaved change.
    designer->LsumChange(0);
    EXPECT_FALSE(designer->Saved);
    // A new report has no place to be saved to yet, so the save command goes through two windows:
    // the choice of destination, where option 0 is the catalogue, and then the prompt for a name.
    // Both handlers are arranged before the command starts.
    chooseOption(0, [] {
        test::whenShown<TSavePrintTableForm>([](TSavePrintTableForm* prompt) {
            prompt->ZWEdit1->setText("新报表");
            prompt->Button_ok->click();
        });
    });
    designer->N29Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(catalogue().size(), 2);
    const QString id = designer->TemplateId;
    // The length is 2 for "BX", 8 for the day as yyyyMMdd and 4 for the running number, 14 in all.
    EXPECT_TRUE(id.startsWith("BX") && id.size() == 14) << id.toStdString();
    EXPECT_TRUE(designer->Saved && designer->CatalogueMode);
    ASSERT_GT(QFileInfo(folder(id)).size(), 0);

    designer->LsumChange(1);
    // The report already has a catalogue row, so saving under another name changes that row's name
    // and keeps the id. A second row would make the list below three entries long.
    ASSERT_TRUE(designer->SaveAsCatalogue("改名"));
    EXPECT_EQ(catalogue(), (QStringList{id + ":改名", "T1:用户名单"}));
    EXPECT_EQ(designer->TemplateId, id);
    EXPECT_EQ(designer->TemplateName, "改名");
}

TEST_F(DesignerTest, ACatalogueTemplateSavedKeepsItsIdAndAFreeFileSaveAsTakesOverSave)
{
    // LoadCatalogueTemplate takes no argument and reads TemplateId, so the id has to be set first.
    designer->TemplateId = "T1";
    ASSERT_TRUE(designer->LoadCatalogueTemplate());
    EXPECT_TRUE(designer->CatalogueMode);
    select({{1, 0}});
    designer->LsumChange(3);
    designer->N29Click();
    EXPECT_EQ(catalogue(), QStringList{"T1:用户名单"});
    // Taken after the save above, so it holds the edited template. It is the yardstick for both
    // checks at the end: T1 must still equal it, and the free file must not.
    const QByteArray catalogued = read(folder("T1"));

    const QString free = output.filePath("mine.rep");
    ASSERT_TRUE(designer->SaveAsFile(free));
    EXPECT_FALSE(designer->CatalogueMode);
    EXPECT_EQ(designer->FileName, free);
    // Another edit after Save As is needed to tell the two files apart. Without it the free file
    // could equal the catalogued one, and the last save would prove nothing about where it went.
    select({{1, 1}});
    designer->LsumChange(4);
    designer->N29Click();
    EXPECT_EQ(read(folder("T1")), catalogued);
    EXPECT_NE(read(free), catalogued);
    EXPECT_TRUE(designer->Saved);
}

TEST_F(DesignerTest, OpeningAFreeFileTakesItsTitleAndAFailedLoadChangesNothing)
{
    const QString sales = output.filePath("Sales.REP");
    write(sales, printing::MakeListTemplate("销售", Fields));
    ASSERT_TRUE(designer->OpenFreeFile(sales));
    // The name comes from the file name without its suffix, upper case or not, and not from the
    // title 销售 stored in the template.
    EXPECT_EQ(designer->TemplateName, "Sales");
    EXPECT_EQ(designer->windowTitle(), sales);
    EXPECT_TRUE(designer->FileMode && designer->Saved && !designer->CatalogueMode);

    const QString junk = output.filePath("junk.rep");
    write(junk, "not a template at all, not at all");
    // The designer takes over a file's name and title only once its contents have been read, so a
    // file in the wrong format leaves Sales.REP as the open template.
    EXPECT_FALSE(designer->OpenFreeFile(junk));
    EXPECT_EQ(designer->FileName, sales);
    EXPECT_EQ(designer->windowTitle(), sales);
    EXPECT_EQ(designer->TemplateName, "Sales");

    dialogs.clear();
    EXPECT_FALSE(designer->OpenCatalogueTemplate("GONE", "没有"));
    EXPECT_EQ(dialogs.texts(), QStringList{"报表模版文件:" + QDir::toNativeSeparators(folder("GONE"))
                                           + "\r\n没有找到报表模版文件"});
    // The failed id is not kept either. TemplateId was empty while the free file was open and has
    // to be empty again, or a later save could be aimed at GONE.
    EXPECT_TRUE(designer->TemplateId.isEmpty());
    EXPECT_FALSE(designer->CatalogueMode);
}

TEST_F(DesignerTest, EveryNewDesignerOpensTheProgramsArgumentFirst)
{
    const QString sales = output.filePath("Sales.REP");
    write(sales, printing::MakeListTemplate("销售", Fields));
    // The constructor reads this global, so it must be set before the form is declared. The file
    // is loaded before a caller can assign fields or a folder.
    ProgramArgument = sales;
    TCreportForm opened;
    // Cleared at once, because each designer constructed while it is set would open the file,
    // including those of later tests.
    ProgramArgument.clear();
    EXPECT_EQ(opened.FileName, sales);
    EXPECT_TRUE(opened.FileMode && opened.Saved);
    EXPECT_EQ(opened.windowTitle(), sales);
    TCreportForm plain;
    EXPECT_TRUE(plain.FileName.isEmpty()) << "without an argument nothing is opened";
}

TEST_F(DesignerTest, AnArgumentThatCannotBeOpenedIsReportedOnceAndTheDesignersOpenEmpty)
{
    const QString junk = output.filePath("junk.rep");
    write(junk, "not a template");
    const QString missing = output.filePath("missing.rep");
    // Two different failures with two messages: a path that cannot be opened is named in full with
    // native separators, while a file that opens but is no template is reported by its format
    // alone.
    const std::pair<QString, QString> cases[] = {
        {missing, "不能打开报表模板文件:" + QDir::toNativeSeparators(missing)}, {junk, "格式不正确"}};
    for (const auto& [argument, message] : cases) {
        dialogs.clear();
        ProgramArgument = argument;
        // Two designers are constructed with the same argument and one message is expected in
        // total, so the second constructor stays silent. The next argument is a different one and
        // is reported again.
        for (int n = 0; n < 2; ++n) {
            TCreportForm opened;
            EXPECT_TRUE(opened.FileName.isEmpty());
            EXPECT_EQ(opened.windowTitle(), "[无报表]");
            EXPECT_EQ(opened.ReportControl1->lineCount(), 0);
        }
        ProgramArgument.clear();
        EXPECT_EQ(dialogs.texts(), QStringList{message});
    }
}

// Ids are the day and a running number: new templates saved in the same second, in two
// windows, get ids of their own, and a row taken by someone else is not overwritten.
TEST_F(DesignerTest, TemplatesSavedInOneSecondGetIdsOfTheirOwn)
{
    const QString today = "BX" + QDate::currentDate().toString("yyyyMMdd");
    // Numbering continues after the highest number of the day: with 0007 taken, the next ids are
    // 0008 and 0009, although 0001 to 0006 are free.
    database().exec("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('UserForm', '" + today + "0007', 'M', '别人的')");
    designer->MakeNewTable(1, 1);
    ASSERT_TRUE(designer->SaveAsCatalogue("甲"));
    TCreportForm second;
    // Saving into the catalogue needs the index, the type and the folder. The field list is not
    // required, so this second window goes without it.
    second.PrintIndex = "UserForm";
    second.PrintType = "M";
    second.TemplateFolder = installed.dataFolder();
    // Two columns here against one in the first designer make the two files differ, so the byte
    // comparison below shows that each template was written to its own file.
    second.MakeNewTable(2, 1);
    ASSERT_TRUE(second.SaveAsCatalogue("乙"));
    EXPECT_EQ(designer->TemplateId, today + "0008");
    EXPECT_EQ(second.TemplateId, today + "0009");
    EXPECT_EQ(catalogue(), (QStringList{today + "0007:别人的", today + "0008:甲", today + "0009:乙", "T1:用户名单"}));
    EXPECT_NE(read(folder(today + "0008")), read(folder(today + "0009")));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(DesignerTest, TheFileAndTableMenusAndTheirShortcutsOpenTheirCommands)
{
    auto* bar = designer->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (QAction* menu : bar->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"文件(&F)", "表格(&T)"}));
    bool chosen = false, made = false;
    // Shortcuts are matched against the active window, so the designer is made active before the
    // key is sent. The modifier turns Qt::Key_O into Ctrl+O.
    const auto press = [this](Qt::Key key) {
        QApplication::setActiveWindow(designer.get());
        QTest::keyClick(designer.get(), key, Qt::ControlModifier);
    };
    // Registered before the key press, which does not come back until the window it opens is
    // closed. Rejecting it ends the command without opening a template, and the flag can be
    // checked right after the press.
    test::whenShown<TSelectItemQueryForm>([&](TSelectItemQueryForm* choice) {
        chosen = true;
        choice->reject();
    });
    press(Qt::Key_O);
    EXPECT_TRUE(chosen) << "Ctrl+O opens a template";
    test::whenShown<TfrmNewTable>([&](TfrmNewTable* dialog) {
        made = true;
        dialog->reject();
    });
    press(Qt::Key_N);
    EXPECT_TRUE(made) << "Ctrl+N makes a new table";
}

// A field or function put into a cell takes the tool bar's font; the font dialog also sets
// strike-out and the text colour.
TEST_F(DesignerTest, InsertedFieldsTakeTheToolBarsFontAndTheFontDialogItsEffects)
{
    designer->MakeNewTable(2, 1);
    designer->fontsize->setCurrentText("14");
    designer->bold->setChecked(true);
    select({{0, 0}});
    designer->MasterListBox->setCurrentRow(1);
    designer->SpeedButton18Click();
    EXPECT_EQ(cell(0, 0)->Text, "{姓名}");
    // A negative height is a character height in pixels: 14 points at 96 dpi are 14 * 96 / 72 =
    // 18.67, rounded to 19. The weight 700 is bold.
    EXPECT_EQ(cell(0, 0)->Font.lfHeight, -19);
    EXPECT_EQ(cell(0, 0)->Font.lfWeight, 700);
    select({{0, 1}});
    designer->LsumChange(1);
    EXPECT_EQ(cell(0, 1)->Text, "<序号>");
    EXPECT_EQ(cell(0, 1)->Font.lfHeight, -19);

    QFont struck(designer->fontbox->currentFont().family());
    struck.setPointSize(12);
    struck.setStrikeOut(true);
    // The command shows two dialogs, the font and then the colour, and both answers must be
    // waiting before it is called.
    dialogs.answerFont(struck);
    dialogs.answerColour(QColor(255, 0, 0));
    designer->CellFontClick();
    EXPECT_EQ(cell(0, 1)->Font.lfStrikeOut, 1);
    // 12 points give 12 * 96 / 72 = 16 pixels. The colour below is stored with red in the lowest
    // byte, so RGB(255, 0, 0) becomes 0x0000FF.
    EXPECT_EQ(cell(0, 1)->Font.lfHeight, -16);
    EXPECT_EQ(cell(0, 1)->TextColor, 0x0000FFu);
}

TEST_F(DesignerTest, TheZoomFitsTheWindowWhenItIsResizedAndAfterClosingTheTemplate)
{
    designer->TemplateId = "T1";
    ASSERT_TRUE(designer->LoadCatalogueTemplate());
    EXPECT_EQ(designer->Zoom, 100);
    designer->resize(500, 400);
    // The zoom is the smaller of two whole percentages, so the page fits both ways. For a page of
    // 800 by 1000 the height gives 240 * 100 / 1000 = 24 and the width 329 * 100 / 800 = 41, and
    // 24 is used.
    const int fitted = (400 - 160) * 100 / designer->ReportControl1->SavedPageHeight;
    EXPECT_EQ(designer->Zoom, std::min(fitted, (500 - 171) * 100 / designer->ReportControl1->SavedPageWidth));
    // Back to full size first; otherwise a zoom below 100 after closing could simply be left over
    // from the resize.
    designer->SetZoom(100);
    dialogs.answerYes();
    designer->FileCloseClick();
    EXPECT_LT(designer->Zoom, 100);
    EXPECT_EQ(designer->ReportControl1->Scale, designer->Zoom);
}

TEST_F(DesignerTest, ChangesAreAskedAboutBeforeClosingAndBeforeOpeningAnother)
{
    designer->TemplateId = "T1";
    ASSERT_TRUE(designer->LoadCatalogueTemplate());
    // Grid commands are looked up by their menu text, so the text has to match in full, with the &
    // and the key letter.
    designer->RunGridCommand("插入行(&I)");
    EXPECT_FALSE(designer->Saved);
    dialogs.answerCancel();
    designer->reject();
    EXPECT_TRUE(designer->isVisible());
    const QString question = "保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”";
    EXPECT_EQ(dialogs.texts(), QStringList{question});

    const QString other = output.filePath("other.rep");
    write(other, printing::MakeListTemplate("别的", Fields));
    // The same question guards opening another file. Cancel makes the call return false and keeps
    // T1 loaded with its inserted line; No drops that change and lets the file load.
    dialogs.answerCancel();
    EXPECT_FALSE(designer->OpenFreeFile(other));
    EXPECT_EQ(designer->TemplateId, "T1");
    dialogs.answerNo();
    EXPECT_TRUE(designer->OpenFreeFile(other));

    designer->RunGridCommand("插入行(&I)");
    // Yes saves before closing. The open template is now the free file, so that is where the
    // inserted line goes, and Saved is true once the window is gone.
    dialogs.answerYes();
    designer->reject();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_TRUE(designer->Saved);
}

TEST_F(DesignerTest, FieldButtonsFunctionsAndFormatsWriteIntoEverySelectedCell)
{
    designer->MakeNewTable(3, 2);
    select({{0, 0}, {0, 2}});
    designer->SpeedButton18Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"没有选择数据字段"});
    designer->MasterListBox->setCurrentRow(0);
    designer->SpeedButton18Click();
    designer->ReportControl1->ClearSelection();
    // With neither a selection nor a focus cell the command has nothing to write into and says so.
    // Both are cleared to reach that state.
    designer->ReportControl1->FocusCell = nullptr;
    dialogs.clear();
    designer->SpeedButton9Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"请先选择单元格!!!"});
    select({{1, 0}, {1, 1}, {1, 2}});
    designer->DetailListBox->setCurrentRow(1);
    designer->SpeedButton9Click();
    // The brackets tell where a value comes from: {编号} is a master field, [姓名] a detail field, and
    // <Sum()> a function. Cell (0, 1) lay between the two selected cells and must stay empty.
    EXPECT_EQ(cell(0, 0)->Text, "{编号}");
    EXPECT_EQ(cell(0, 1)->Text, "");
    EXPECT_EQ(cell(0, 2)->Text, "{编号}");
    EXPECT_EQ(cell(1, 1)->Text, "[姓名]");
    designer->LsumChange(designer->Lsum->findText("Sum()"));
    designer->CellDispFormtChange(designer->CellDispFormt->findText("0.00"));
    // The function replaces the field text in all three cells, while the display format is kept
    // beside the text and does not alter it.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(cell(1, c)->Text, "<Sum()>");
        EXPECT_EQ(cell(1, c)->DisplayFormat, "0.00");
    }
    // A zoom below the lower limit is raised to it instead of being refused.
    designer->SetZoom(5);
    EXPECT_EQ(designer->Zoom, TCreportForm::MinZoom);
}

TEST_F(DesignerTest, TheFontBarAlignmentAndCellDialogsActOnTheSelectedCells)
{
    designer->MakeNewTable(2, 2);
    designer->CellBorderLineClick();
    designer->CellColorClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"请选择单元格!!!", "请选择单元格!!!"}));
    // Holds for two reasons: making a new table does not count as a change, and a command refused
    // for want of a selection does not either.
    EXPECT_TRUE(designer->Saved);

    select({{0, 0}, {1, 1}});
    designer->center1->click();
    // One button sets the horizontal and the vertical alignment together. The unselected cell (0,
    // 1) keeps its 0.
    EXPECT_EQ(cell(0, 0)->HorzAlign, 1);
    EXPECT_EQ(cell(0, 0)->VertAlign, 3);
    EXPECT_EQ(cell(1, 1)->HorzAlign, 1);
    EXPECT_EQ(cell(0, 1)->HorzAlign, 0);
    designer->bold->click();
    EXPECT_EQ(cell(1, 1)->Font.lfWeight, 700);
    // Compared with a default cell, so the check holds whatever the default weight is.
    EXPECT_EQ(cell(0, 1)->Font.lfWeight, TReportCell().Font.lfWeight);
    designer->fontsize->setCurrentText("20");
    // 20 points are 20 * 96 / 72 = 26.67 pixels, rounded to 27.
    EXPECT_EQ(cell(0, 0)->Font.lfHeight, -27);

    // The edits above have already cleared the flag. It is set again so that what follows shows
    // the effect of each dialog by itself.
    designer->Saved = true;
    test::whenShown<TDiagonalForm>([](TDiagonalForm* dialog) { dialog->reject(); });
    designer->CellDiagonalLineClick();
    EXPECT_TRUE(designer->Saved); // cancelled
    test::whenShown<TBorderForm>([](TBorderForm* dialog) { dialog->reject(); });
    designer->CellBorderLineClick();
    EXPECT_FALSE(designer->Saved); // the border command counts a cancel as a change too
}

TEST_F(DesignerTest, ATemplateFromThePreviewIsSavedBackIntoItsStreamAndStillAsksOnClosing)
{
    QByteArray bytes = printing::MakeListTemplate("预览", Fields);
    // The buffer works directly on the byte array, so a save through it shows up in bytes. It also
    // has to stay open after loading, since the save command writes to this same stream.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(designer->LoadTemplateStream(stream));
    EXPECT_TRUE(designer->StreamMode && !designer->FileMode);
    select({{0, 0}});
    designer->LsumChange(designer->Lsum->findText("Date"));
    designer->N29Click();
    EXPECT_TRUE(bytes.contains("<Date>"));
    // Writing into the stream does not count as saved. The flag stays false after the save
    // command, and closing still asks.
    EXPECT_FALSE(designer->Saved);
    dialogs.answerNo();
    designer->reject();
    EXPECT_FALSE(designer->isVisible());
}

TEST_F(DesignerTest, ClosingAChangedTemplateStillAsksOnExit)
{
    designer->TemplateId = "T1";
    ASSERT_TRUE(designer->LoadCatalogueTemplate());
    designer->RunGridCommand("删除行(&D)");
    dialogs.answerYes();
    designer->FileCloseClick();
    EXPECT_EQ(designer->ReportControl1->lineCount(), 0);
    EXPECT_EQ(designer->windowTitle(), "[无报表]");
    EXPECT_FALSE(designer->CatalogueMode);
    // The grid is empty and the catalogue mode is off, yet the deleted line still counts as a
    // change. The question comes up once more, and Cancel keeps the window open.
    dialogs.answerCancel();
    designer->reject();
    EXPECT_TRUE(designer->isVisible());
}

TEST_F(DesignerTest, PicturesComeFromBitmapsJpegsAndIcons)
{
    designer->MakeNewTable(1, 1);
    for (const char* format : {"bmp", "jpg", "ico"}) {
        const QString path = output.filePath(QString("picture.") + format);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The format name serves as suffix and as writer. A Qt installation that cannot write one
        // of them stops the test here instead of failing later on the loading.
        ASSERT_TRUE(image.save(path, format)) << format;
        select({{0, 0}});
        dialogs.answerPath(path);
        designer->SpeedButton10Click();
        EXPECT_FALSE(cell(0, 0)->Picture.isNull()) << format;
        // The picture is removed in each round, so the next format cannot pass on the picture left
        // by the one before.
        designer->SpeedButton16Click();
        EXPECT_TRUE(cell(0, 0)->Picture.isNull()) << format;
    }
}

TEST_F(DesignerTest, PrintingTheGridReadsTheCallersDataAndLeavesTheGridAlone)
{
    database().exec("DELETE FROM SYS_USER_TABLE; INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('U9', '赵六');");
    db::DataSet users;
    users.SetDatabaseName(db::MainDatabaseName);
    // The column names match those in the field list, which is how the template's fields find
    // their values in this open query.
    users.SQL() << "SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE";
    users.Open();
    designer->BookmarkDataSet = &users;
    designer->TemplateId = "T1";
    ASSERT_TRUE(designer->LoadCatalogueTemplate());
    // Prints the template in the grid and writes to the PDF name given in SetUp. An empty message
    // list, the file's existence and an unchanged Saved flag together show a quiet, complete run.
    designer->SpeedButton11Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(output.filePath("report.pdf")));
    EXPECT_TRUE(designer->Saved);
    // The page shows white with the template's text on it, and the tool bars' captions are whole.
    const QImage picture = windowPicture(designer.get(), "designer");
    QWidget* viewport = designer->ScrollBox1->viewport();
    // The page can be larger than the scroll area showing it. Both rectangles are brought into the
    // designer's coordinates and intersected, which leaves the part of the page that is really in
    // the picture.
    const QRect page(designer->ReportControl1->mapTo(designer.get(), QPoint(0, 0)), designer->ReportControl1->size());
    const QRect visible = page & QRect(viewport->mapTo(designer.get(), QPoint(0, 0)), viewport->size());
    ASSERT_FALSE(visible.isEmpty());
    // Two pixels in from the bottom right corner keeps clear of the edge; QRect's right() and
    // bottom() already name the last pixel inside.
    EXPECT_EQ(picture.pixel(visible.right() - 2, visible.bottom() - 2), qRgb(255, 255, 255));
    // More than 0.05 % dark pixels is enough to tell drawn text from a blank white page.
    EXPECT_GT(darkShare(picture, visible), 0.0005);
    expectWholeCaptions(designer.get());
}

// The designer on the catalogue template T1 as a user meets it: the page is clicked first
// (which brings the grid back to 100 %), then the grid is worked with the mouse and keys.
class DesignerMouseTest : public DesignerTest {
protected:
    // Starts each round from the same state. T1 is written anew because an earlier round may have
    // saved changes into it, and the designer is new because the earlier one may be closed. The
    // messages are cleared last, so later checks see what the round itself caused.
    void openT1()
    {
        write(folder("T1"), printing::MakeListTemplate("用户名单", Fields));
        newDesigner();
        designer->TemplateId = "T1";
        ASSERT_TRUE(designer->LoadCatalogueTemplate());
        QTest::mouseClick(&grid(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        ASSERT_EQ(grid().Scale, 100);
        dialogs.clear();
    }
    TReportControl& grid() { return *designer->ReportControl1; }
    // Cell rectangles are used as widget positions, which holds at 100 %. These helpers therefore
    // need openT1 first, and must be called again after anything that moves the cells.
    QPoint centre(int line, int index) { return cell(line, index)->CellRect.toQRect().center(); }
    // One pixel inside the cell's right side, close enough for a press to take hold of the column
    // border rather than the cell. bottomEdge does the same for the line's lower border.
    QPoint rightEdge(int line, int index) { return {cell(line, index)->CellRect.Right - 1, centre(line, index).y()}; }
    QPoint bottomEdge(int line, int index) { return {centre(line, index).x(), cell(line, index)->CellRect.Bottom - 1}; }
    void click(QPoint at) { QTest::mouseClick(&grid(), Qt::LeftButton, Qt::NoModifier, at); }
    // A double click as the window system gives it.
    void doubleClick(QPoint at)
    {
        QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(&grid(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void drag(QPoint from, QPoint to)
    {
        // The move between press and release is what shifts a border; a press and release in the
        // same place leave it where it is.
        QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&grid(), to);
        QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, to);
    }
    void typeInTitle(const QString& typed)
    {
        // A double click on the title cell opens the in-place editor, and the keys go to that
        // editor rather than to the grid. It is still open on return, so a caller that needs the
        // edit finished follows with leaveEditor.
        doubleClick(centre(0, 0));
        ASSERT_NE(grid().editor(), nullptr);
        QTest::keyClicks(grid().editor(), typed);
    }
    // Typed into the title, then erased key by key: the title shows what it held.
    void typeAndEraseInTitle(const QString& typed)
    {
        typeInTitle(typed);
        // One Backspace for each typed character restores the title because typing adds to the
        // existing text instead of replacing it.
        for (qsizetype i = 0; i < typed.size(); ++i)
            QTest::keyClick(grid().editor(), Qt::Key_Backspace);
    }
    // A click on another cell ends the in-place edit.
    void leaveEditor(QPoint at)
    {
        click(at);
        ASSERT_EQ(grid().editor(), nullptr);
    }
    QToolButton* toolButton(const QString& hint)
    {
        // Buttons are found by tooltip across all tool bars, since an action's button exists only
        // as the widget its bar made for it. An unknown hint records a failure and gives a null
        // pointer.
        for (auto* bar : designer->findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (action->toolTip() == hint)
                    return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ADD_FAILURE() << "no tool button " << hint.toStdString();
        return nullptr;
    }
    // The line's cell widths joined by commas, such as "120,80", so a moved column border shows as
    // a different text.
    static QString widths(const TReportLine& line)
    {
        QStringList result;
        for (const auto& c : line.Cells)
            result << QString::number(c->Width);
        return result.join(',');
    }
    QByteArray t1() { return read(folder("T1")); }
    // The grid as it would be saved, taken from memory. Comparing it before and after an action
    // catches changes in everything that is stored, not just in what a test looks at.
    QByteArray gridBytes()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        grid().SaveToStream(buffer, 0);
        return bytes;
    }

    const QString question = "保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”";
};

// Each way a user changes the template is an unsaved change: the close box asks once; 取消
// keeps the window and the file, 否 closes and keeps the file, 是 writes what the grid shows.
TEST_F(DesignerMouseTest, EveryChangeIsAskedAboutOnceWhenTheCloseBoxIsPressed)
{
    struct Change {
        const char* name;
        std::function<void()> make;
        // What the change altered, as a grid shows it.
        std::function<QString(TReportControl&)> look;
    };
    const auto title = [](TReportControl& g) { return g.line(0)->cell(0)->Text; };
    // Positions are worked out inside the lambdas, when make runs. The grid they refer to is
    // created by openT1 in each round, so points computed here would belong to an earlier
    // designer.
    const Change changes[] = {
        {"text typed in place",
         [this] {
             typeInTitle("XYZ");
             leaveEditor(centre(1, 0));
         },
         title},
        {"text typed, the editor still open", [this] { typeInTitle("Q"); }, title},
        {"column border dragged",
         [this] { drag(rightEdge(1, 0), rightEdge(1, 0) + QPoint(40, 0)); },
         [](TReportControl& g) { return widths(*g.line(1)) + "|" + widths(*g.line(2)); }},
        {"line bottom dragged",
         [this] { drag(bottomEdge(1, 0), bottomEdge(1, 0) + QPoint(0, 30)); },
         [](TReportControl& g) { return QString::number(g.line(1)->Height()); }},
        {"插入一行表格",
         [this] {
             // The insert command works from the current cell, so a cell is clicked before the
             // tool button.
             click(centre(1, 0));
             QTest::mouseClick(toolButton("插入一行表格"), Qt::LeftButton);
         },
         [](TReportControl& g) { return QString::number(g.lineCount()); }},
    };
    enum class Answer { Cancel, No, Yes };
    // Five changes with three answers each give 15 rounds, each on a fresh T1 and a new designer.
    // A window kept open by Cancel is replaced at the start of the next round.
    for (const Change& change : changes)
        for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(change.name) + " / " + (answer == Answer::Cancel ? "取消" : answer == Answer::No ? "否" : "是"));
            openT1();
            const QByteArray before = t1();
            const QString was = change.look(grid());
            change.make();
            // Also read while the editor is still open in one case, so typed text has to reach the
            // cell key by key and not only when the edit ends.
            const QString changed = change.look(grid());
            ASSERT_NE(changed, was);
            // The change itself must not have asked anything; the one question counted below then
            // belongs to the closing.
            ASSERT_TRUE(dialogs.texts().isEmpty());
            switch (answer) {
            case Answer::Cancel: dialogs.answerCancel(); break;
            case Answer::No: dialogs.answerNo(); break;
            case Answer::Yes: dialogs.answerYes(); break;
            }
            designer->close();
            EXPECT_EQ(dialogs.texts(), QStringList{question});
            EXPECT_EQ(designer->isVisible(), answer == Answer::Cancel);
            if (answer != Answer::Yes) {
                EXPECT_EQ(t1(), before);
                continue;
            }
            EXPECT_NE(t1(), before);
            // A separate grid read from disk, viewed with the same function as the one on screen.
            // Equal texts show that the file holds this very change, where differing bytes alone
            // would show only that something was written.
            TReportControl reloaded;
            ASSERT_TRUE(reloaded.LoadFromFile(folder("T1")));
            EXPECT_EQ(change.look(reloaded), changed);
        }
}

// A look that changes nothing asks nothing: the editor opened and left as it was (a text
// typed and erased again included), a border pressed and let go where it stands.
TEST_F(DesignerMouseTest, WhatChangesNothingAsksNothing)
{
    const std::pair<const char*, std::function<void()>> looks[] = {
        {"editor opened and left",
         [this] {
             doubleClick(centre(0, 0));
             ASSERT_NE(grid().editor(), nullptr);
             leaveEditor(centre(1, 1));
         }},
        {"text typed and erased again",
         [this] {
             typeAndEraseInTitle("XY");
             leaveEditor(centre(1, 1));
         }},
        {"text typed and erased, the editor still open", [this] { typeAndEraseInTitle("X"); }},
        {"column border pressed and let go", [this] { click(rightEdge(1, 0)); }},
        {"line bottom pressed and let go", [this] { click(bottomEdge(1, 0)); }},
        {"column border dragged and brought back",
         [this] {
             // The border really moves 30 pixels before it comes back. Only the place where it is
             // let go decides whether there is a change.
             QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, rightEdge(1, 0));
             QTest::mouseMove(&grid(), rightEdge(1, 0) + QPoint(30, 0));
             QTest::mouseMove(&grid(), rightEdge(1, 0));
             QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, rightEdge(1, 0));
         }},
    };
    for (const auto& [name, look] : looks) {
        SCOPED_TRACE(name);
        openT1();
        const QByteArray before = t1();
        // Taken after openT1, whose click and return to 100 % are thereby part of the starting
        // state.
        const QByteArray shown = gridBytes();
        look();
        EXPECT_EQ(gridBytes(), shown);
        // No answer is prepared, as no question is expected; one that did come up would be listed
        // in the dialog texts.
        designer->close();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(designer->isVisible());
        EXPECT_EQ(t1(), before);
    }
}

// Esc, the tool bar's 退出 and Alt+F4 (退出(&X)) ask once too; 否 then closes.
TEST_F(DesignerMouseTest, EveryWayOutAsksOnce)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Esc",
         [this] {
             QApplication::setActiveWindow(designer.get());
             // Esc is sent to the widget that has the focus, as a real key press would be, and
             // from there has to find its way to the window. Without a focus widget the designer
             // receives it directly.
             QWidget* focused = QApplication::focusWidget();
             QTest::keyClick(focused ? focused : designer.get(), Qt::Key_Escape);
         }},
        {"退出", [this] { QTest::mouseClick(toolButton("退出"), Qt::LeftButton); }},
        {"Alt+F4",
         [this] {
             QApplication::setActiveWindow(designer.get());
             // The key event goes straight to the designer, so it is the menu's own shortcut that
             // answers and not the window system.
             QTest::keyClick(designer.get(), Qt::Key_F4, Qt::AltModifier);
         }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        openT1();
        const QByteArray before = t1();
        typeInTitle("XYZ");
        // Ends the in-place edit first, so that Esc reaches the window and is not spent on an open
        // editor. The typed text stays as the unsaved change.
        click(centre(1, 0));
        dialogs.answerNo();
        leave();
        EXPECT_EQ(dialogs.texts(), QStringList{question});
        EXPECT_FALSE(designer->isVisible());
        EXPECT_EQ(t1(), before);
    }
}

} // namespace
