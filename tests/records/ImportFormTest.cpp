// The import window and the map dialog over the detail import: a workbook written into the
// installed data folder, a target query with the detail list's record-id rule, the boxes and
// file dialogs answered by the scripted dialogs. Wiring only; the run's rules are ImportRun's.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateSql.h"
#include "support/Workbooks.h"
#include "records/imports/ColumnMapForm.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "shell/ErrorMsgUnit.h"
#include "DetailImportTarget.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

const QString Table = u"ZW_ARCHIVE_DETAIL_TABLE"_s;
const QString LongName = QString(91, u'档'); // 182 GBK bytes in a column of 180

class ImportFormTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        FieldDefinitions(database(), ArchiveDetailCatalogue()).SeedDefault();
        test::PrepareDetailTarget(database(), query, update, u"A1"_s);
        query.SetInsertData({test::DetailRecordIdRule()});
    }

    // Titles in the first row, then the records.
    QString workbook(const std::vector<QStringList>& rows)
    {
        const QString path = installed.dataFolder() + u"/明细.xlsx"_s;
        test::writeWorkbook(path, rows);
        return path;
    }

    std::unique_ptr<ImportForm> openWindow(const QString& path)
    {
        auto form = std::make_unique<ImportForm>(ArchiveDetailImport(), database(),
                                                 ImportTarget{&query, {{u"ARCHIVE_RECORD_ID"_s, u"A1"_s}}});
        form->show();
        if (!path.isEmpty()) {
            dialogs.answerPath(path);
            form->ZWComboEdit1Button->click();
        }
        return form;
    }

    void storeMap(const std::vector<MapPair>& pairs) { ColumnMap(pairs).Replace(database(), ArchiveDetailImport()); }
    std::vector<MapPair> storedMap() { return ColumnMap::Read(database(), ArchiveDetailImport()).Pairs(); }
    QStringList stored()
    {
        return test::rowTexts(database(), u"SELECT DETAIL_ARCHIVE_ID, DETAIL_ARCHIVE_NAME FROM "_s + Table +
                                              u" ORDER BY rowid"_s);
    }

    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    const std::vector<QStringList> Sheet = {
        {u" 编号 "_s, u"名称"_s}, {u"0001"_s, u"甲"_s}, {u"0002"_s, LongName}, {u"0003"_s, u"丙"_s}};
    const std::vector<MapPair> Map = {{u"DETAIL_ARCHIVE_ID"_s, u"编号"_s}, {u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s}};

    ScriptedDialogs dialogs;
    db::UpdateSql update;
    TZWQuery query;
};

TEST_F(ImportFormTest, ShowsTheKindsTextsUnderTheProgramsDetailTitle)
{
    const QString previous = ArchiveDetailTitle;
    ArchiveDetailTitle = u"卷内文件"_s;
    const auto form = openWindow({});
    ArchiveDetailTitle = previous;
    EXPECT_EQ(form->windowTitle(), u"卷内文件从Excel文件导入窗口"_s);
    EXPECT_EQ(form->Label56->text(), u"选择卷内文件的Excel文件"_s);
    form->Button_ok->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"必须选择要导入卷内文件的Excel文件"_s});
}

TEST_F(ImportFormTest, ChoosesTheWorkbookWithTheKindsFilterAndShowsItsFirstSheet)
{
    const auto form = openWindow(workbook(Sheet));
    ASSERT_EQ(dialogs.calls().front().kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dialogs.calls().front().filter, u"Excel|*.doc;*.xls;*.docx;*.xlsx"_s);
    EXPECT_EQ(form->ZWComboEdit1->text(), installed.dataFolder() + u"/明细.xlsx"_s);
    ASSERT_NE(form->OpenSheet(), nullptr);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), u" 编号 "_s);
    EXPECT_EQ(form->DBGrid1->model()->index(1, 1).data().toString(), LongName);
}

// The picture of a workbook stands where the sheet will be, without titles and without the
// column that selects its rows; a workbook that fails to open brings it back.
TEST_F(ImportFormTest, TheSampleRowsStandInTheSheetsPlaceUntilAWorkbookOpens)
{
    const auto form = openWindow({});
    EXPECT_TRUE(form->DBGridShow->isVisible());
    EXPECT_FALSE(form->DBGrid1->isVisible());
    EXPECT_TRUE(form->DBGridShow->horizontalHeader()->isHidden());
    const QAbstractItemModel* sample = form->DBGridShow->model();
    ASSERT_EQ(sample->rowCount(), 3);
    EXPECT_EQ(sample->index(0, 0).data().toString(), u"Excel第1行: 列标题"_s);
    EXPECT_EQ(sample->index(1, 1).data().toString(), u"0001"_s);

    dialogs.answerPath(workbook(Sheet));
    form->ZWComboEdit1Button->click();
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_FALSE(form->DBGridShow->isVisible());

    const QString broken = installed.dataFolder() + u"/broken.xlsx"_s;
    ASSERT_TRUE(test::writeFile(broken, "not a workbook"));
    dialogs.answerPath(broken);
    form->ZWComboEdit1Button->click();
    EXPECT_TRUE(form->DBGridShow->isVisible());
    EXPECT_FALSE(form->DBGrid1->isVisible());
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"Excel文件:"_s + broken + u"\r\n"_s + ImportForm::OpenFailedText});
}

// A number cell of 16 or more digits is stored as the spreadsheet shows it, in 15 significant
// digits, and the log says so for that cell, so the clerk stores such numbers as text; a
// number of 15 digits and the same digits as text go in whole and unnoted.
TEST_F(ImportFormTest, ALongNumberCellIsStoredAsTheSpreadsheetShowsItAndTheLogSaysSo)
{
    storeMap(Map);
    const QString path = installed.dataFolder() + u"/数字.xlsx"_s;
    test::writeWorkbook(path, test::WorkbookRows{{u"编号"_s, u"名称"_s},
                                                 {420112201107059008.0, u"甲"_s},
                                                 {999999999999999.0, u"乙"_s},
                                                 {u"420112201107059008"_s, u"丙"_s},
                                                 {1234567890123450.0, u"丁"_s}});
    const auto form = openWindow(path);
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) { map->Button_ok->click(); });
    dialogs.answerYes();
    QStringList logLines;
    test::onceShown<TErrorMsgForm>([&](TErrorMsgForm* log) {
        logLines = log->Memo1->toPlainText().split(u'\n');
        log->Button_Close->click();
    });
    form->Button_ok->click();
    EXPECT_EQ(stored(), (QStringList{u"420112201107059000|甲"_s, u"999999999999999|乙"_s, u"420112201107059008|丙"_s,
                                     u"1234567890123450|丁"_s}));
    EXPECT_EQ(logLines, (QStringList{u"第2行 “编号”列的数字超过15位有效数字,已按15位读入,请在Excel中把该列存为文本"_s,
                                     u"第5行 “编号”列的数字超过15位有效数字,已按15位读入,请在Excel中把该列存为文本"_s}));
    EXPECT_EQ(form->Result()->Imported, 4);
}

// Each refusal in the kind's order; the window stays open with the focus on the file name.
TEST_F(ImportFormTest, RefusesToStartInTheKindsOrder)
{
    const QString broken = installed.dataFolder() + u"/broken.xlsx"_s;
    ASSERT_TRUE(test::writeFile(broken, "not a workbook"));
    struct Case {
        QString path;
        QStringList boxes;
    };
    const Case cases[] = {
        {{}, {u"必须选择要导入档案明细的Excel文件"_s}},
        {broken, {u"Excel文件:"_s + broken + u"\r\n该文件打开过程发生错误,数据不能导入"_s, u"没有打开Excel文件"_s}},
        {workbook({{u"编号"_s, u"名称"_s}}), {u"Excel文件里没有档案明细"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.last().toStdString());
        dialogs.clear();
        const auto form = openWindow(c.path);
        form->Button_ok->click();
        EXPECT_EQ(dialogs.boxTexts(), c.boxes);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->ZWComboEdit1->text(), c.path);
    }
}

// A kind that needs a target refuses to start without one, after the sheet checks.
TEST_F(ImportFormTest, AKindWithATypeCheckRefusesToStartWithoutTheTargetsName)
{
    ImportForm form(ArchiveImport(), database(), ImportTarget{&query, {}});
    form.show();
    form.Button_ok->click();
    dialogs.answerPath(workbook(Sheet));
    form.ZWComboEdit1Button->click();
    form.Button_ok->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"必须选择要导入档案资料的Excel文件"_s, u"必须选择档案类别"_s}));
    EXPECT_TRUE(form.isVisible());
}

// The stored pairs are shown, and one for a definition removed since is neither shown nor kept.
TEST_F(ImportFormTest, MapDialogShowsTheStoredPairsOfDefinedColumnsAndReplacesThemOnOk)
{
    storeMap({{u"DETAIL_TEXT_FIELD9"_s, u"旧列"_s}, {u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s}});
    ColumnMapForm dialog(ArchiveDetailImport(), database(), {u" 编号 "_s, u"名称"_s, u"名称"_s});
    EXPECT_EQ(dialog.windowTitle(), u"EXCEL导入字段设置窗口"_s);
    EXPECT_EQ(items(dialog.ZWListBox1), QStringList{u"名称"_s});
    EXPECT_EQ(items(dialog.ZWListBox2), QStringList{u"资料名称"_s});
    EXPECT_EQ(dialog.ZWComboBox1->count(), 3);
    EXPECT_EQ(dialog.ZWComboBox2->count(), 3);
    dialog.ZWComboBox1->setCurrentIndex(0);
    dialog.ZWComboBox2->setCurrentText(u"资料编号"_s);
    dialog.Button_Right1->click();
    dialog.Button_ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(storedMap(), (std::vector<MapPair>{{u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s},
                                                  {u"DETAIL_ARCHIVE_ID"_s, u" 编号 "_s}}));
    EXPECT_TRUE(dialogs.boxTexts().isEmpty());
}

TEST_F(ImportFormTest, MapDialogRefusesRepeatsLongTitlesAndAnEmptyList)
{
    const QString longTitle = QString(16, u'题'); // 32 GBK bytes in a name column of 30
    ColumnMapForm dialog(ArchiveDetailImport(), database(), {u"编号"_s, u"名称"_s, longTitle});
    const auto add = [&](int title, const QString& caption) {
        dialog.ZWComboBox1->setCurrentIndex(title);
        dialog.ZWComboBox2->setCurrentText(caption);
        dialog.Button_Right1->click();
    };
    dialog.Button_ok->click();
    add(0, u"资料编号"_s);
    add(0, u"资料名称"_s);
    add(1, u"资料编号"_s);
    add(2, u"资料名称"_s);
    EXPECT_EQ(dialogs.boxTexts(),
              (QStringList{u"没有设置要导入的字段"_s, u"已有此项EXCEL导入字段"_s, u"已有此项档案明细资料导入字段"_s,
                           ColumnMap::LongTitleText(longTitle, 30)}));
    EXPECT_EQ(items(dialog.ZWListBox1), QStringList{u"编号"_s});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(storedMap().empty());
    // Removing a pair removes both sides.
    dialog.ZWListBox1->setCurrentRow(0);
    dialog.SpeedButton1->click();
    EXPECT_EQ(dialog.ZWListBox1->count() + dialog.ZWListBox2->count(), 0);
}

// The whole start: map, question, run, the list (saved as UTF-8 text), the done text.
TEST_F(ImportFormTest, RunsTheImportShowsTheLogAndTheDoneTextWithTheCounts)
{
    storeMap(Map);
    const auto form = openWindow(workbook(Sheet));
    const QString logPath = installed.scratchPath(u"失败.txt"_s);
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) { map->Button_ok->click(); });
    dialogs.answerYes();
    QStringList logLines;
    test::onceShown<TErrorMsgForm>([&](TErrorMsgForm* log) {
        logLines = log->Memo1->toPlainText().split(u'\n');
        dialogs.answerPath(logPath);
        log->Button_Save->click();
        log->Button_Close->click();
    });
    form->Button_ok->click();

    EXPECT_EQ(stored(), (QStringList{u"0001|甲"_s, u"0002|"_s + QString(90, u'档'), u"0003|丙"_s}));
    ASSERT_TRUE(form->Result().has_value());
    EXPECT_EQ(form->Result()->Imported, 3);
    EXPECT_EQ(logLines, QStringList{u"第3行 “名称”列超过180个字节,已截断导入"_s});
    QFile saved(logPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).trimmed(), logLines.join(u'\n'));
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"是否开始导入 ?"_s, u"档案明细资料导入完成\r\n"_s +
                                                                     form->Result()->Summary()}));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

// The list names a column by the caption of its layout, never by its field name: a name
// with a control character refuses its row, a name of two lines is stored as it is. (A
// workbook cannot carry half of a surrogate pair; the run's own test gives one.)
TEST_F(ImportFormTest, ARefusedTextIsListedByTheCaptionOfItsColumn)
{
    storeMap(Map);
    const QString twoLines = u"父母在外务工\n由祖母照看"_s;
    const auto form = openWindow(workbook({{u"编号"_s, u"名称"_s},
                                           {u"0001"_s, u"甲\u0001乙"_s},
                                           {u"0003"_s, twoLines}}));
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) { map->Button_ok->click(); });
    dialogs.answerYes();
    QString log;
    test::onceShown<TErrorMsgForm>([&](TErrorMsgForm* shown) {
        log = shown->Memo1->toPlainText();
        shown->Button_Close->click();
    });
    form->Button_ok->click();

    EXPECT_EQ(stored(), QStringList{u"0003|"_s + twoLines});
    EXPECT_TRUE(log.contains(u"资料名称含有不能保存的控制字符(#1)，请删除后再保存"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"DETAIL_"_s)) << log.toStdString();
}

// A target that cannot be written ends the run without the done text, saying why.
TEST_F(ImportFormTest, ARunThatFailsSaysWhyInPlaceOfTheDoneText)
{
    storeMap(Map);
    query.SQL() = QStringList{u"SELECT * FROM NO_SUCH_TABLE"_s};
    const auto form = openWindow(workbook(Sheet));
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) { map->Button_ok->click(); });
    dialogs.answerYes();
    test::onceShown<TErrorMsgForm>([](TErrorMsgForm* log) { log->Button_Close->click(); });
    form->Button_ok->click();
    ASSERT_TRUE(form->Result().has_value());
    EXPECT_EQ(form->Result()->Stop, ImportStop::Failed);
    EXPECT_FALSE(dialogs.boxTexts().last().contains(u"导入完成"_s));
    EXPECT_TRUE(dialogs.boxTexts().last().startsWith(form->Result()->Summary()));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ImportFormTest, NoToTheQuestionKeepsTheNewMapAndTheWindowAndImportsNothing)
{
    const auto form = openWindow(workbook(Sheet));
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) {
        map->ZWComboBox1->setCurrentIndex(1);
        map->ZWComboBox2->setCurrentText(u"资料名称"_s);
        map->Button_Right1->click();
        map->Button_ok->click();
    });
    dialogs.answerNo();
    form->Button_ok->click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(storedMap(), (std::vector<MapPair>{{u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s}}));
    EXPECT_TRUE(form->isVisible());
}

// Esc cancels both windows: the map as stored, nothing imported, the import window closed.
TEST_F(ImportFormTest, EscCancelsTheMapDialogAndClosesTheImportWindow)
{
    storeMap(Map);
    const auto form = openWindow(workbook(Sheet));
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(map, &escape);
    });
    form->Button_ok->click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(storedMap(), Map);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.boxTexts().isEmpty());

    const auto again = openWindow({});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(again.get(), &escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(dialogs.boxTexts().isEmpty());
}

// Stop in the progress window ends the run after the row it is on; the done text says where.
TEST_F(ImportFormTest, StopInTheProgressWindowEndsTheRunAndSaysWhere)
{
    storeMap(Map);
    std::vector<QStringList> rows = {{u"编号"_s, u"名称"_s}};
    for (int row = 1; row <= 400; ++row)
        rows.push_back({QString::number(row), u"名"_s});
    const auto form = openWindow(workbook(rows));
    test::whenShown<ColumnMapForm>([](ColumnMapForm* map) { map->Button_ok->click(); });
    dialogs.answerYes();
    test::onceShown<TThreadForm>([](TThreadForm* progress) { progress->button_close->click(); });
    test::onceShown<TErrorMsgForm>([](TErrorMsgForm* log) { log->Button_Close->click(); });
    form->Button_ok->click();
    ASSERT_TRUE(form->Result().has_value());
    EXPECT_EQ(form->Result()->Stop, ImportStop::Stopped);
    EXPECT_LT(form->Result()->Imported, 400);
    EXPECT_EQ(stored().size(), form->Result()->Imported);
    EXPECT_TRUE(dialogs.boxTexts().last().endsWith(form->Result()->StopText));
}

} // namespace
