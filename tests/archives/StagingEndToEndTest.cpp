// Archives from Excel into the archive, as the archive office does it, through the windows the
// main menu opens: a workbook of 200 archives made here is imported into the staging store
// (one of them without its name), that one is corrected on the staging card, all are verified,
// and the archive window finds them.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/ArchiveWindowsUnit.h"
#include "archives/EditIntoArchivesFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "platform/db/Field.h"
#include "platform/excel/WorkbookWriter.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "shell/MainFormUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

using records::FindChoice;

// Plays one scenario from a single test body, in which each stage works on the rows the stage
// before it left behind. Windows that block are scripted before the click that opens them, so
// callbacks stand above their trigger and nest as the windows do. The remaining questions are
// answered through the AskSort, AskFind and AskBatch hooks. This constant and the next tie the
// generated workbook to the later checks: the row count expected after the import and in the
// archive, and the row left without a name.
constexpr int Archives = 200;
// Padded to six digits, row 57 becomes number 2019000057. The checks below spell out that number
// and 2019000200, so they must change together with these constants.
constexpr int Nameless = 57;


class StagingEndToEndTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        RefreshToday();
        // The setting is global and outlives the fixture, so its value is kept here for TearDown.
        keptSetting_ = ArchiveTypeCodeSetting;
        ArchiveTypeCodeSetting = 0;
        // A clerk of the archive office with the rights of both windows.
        CurrentUserId = u"U01"_s;
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
             "VERIFY_RIGHT) VALUES ('U01', 2, 6, '是', '是', '是', '是'), ('U01', 2, 2, '是', '是', '是', '是')"_s);
    }
    void TearDown() override
    {
        // The user is set to a fixed id, while the setting gets back the value kept in SetUp.
        CurrentUserId = u"G001"_s;
        ArchiveTypeCodeSetting = keptSetting_;
    }

    QString workbook()
    {
        const QString path = installed.dataFolder() + u"/旧档案目录.xlsx"_s;
        excel::WorkbookWriter writer(path, u"目录"_s);
        const QString titles[] = {u"档案编号"_s, u"档案名称"_s, u"保密等级"_s};
        // Titles take sheet row 1, so archive n stands in sheet row n + 1.
        for (int column = 0; column < 3; ++column)
            writer.writeText(1, column + 1, titles[column]);
        for (int row = 1; row <= Archives; ++row) {
            writer.writeText(row + 1, 1, u"2019%1"_s.arg(row, 6, 10, QChar(u'0')));
            // For the nameless row the cell is not written at all, rather than written as an empty
            // text.
            if (row != Nameless)
                writer.writeText(row + 1, 2, u"旧档案%1"_s.arg(row));
            // Odd rows are 公开 and even ones 秘密; the last checks rely on this for rows 57 and 200.
            writer.writeText(row + 1, 3, row % 2 ? u"公开"_s : u"秘密"_s);
        }
        writer.close();
        return path;
    }
    // A failing ASSERT returns from this helper only; the calling test records the failure and
    // goes on.
    static void select(TZWTreeView& tree, const QString& code) { ASSERT_TRUE(test::SelectTypeNode(tree, code)); }
    // The find is cancelled and then the order too, as a user who only wants the window.
    static void cancelFindAndOrder()
    {
        // The order window follows the cancelled find, so its callback is queued before the find
        // is rejected. The qualified call runs QDialog's own reject, past any override in the
        // form.
        test::whenShown<TZWFindForm>([](TZWFindForm* find) {
            test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->QDialog::reject(); });
            find->reject();
        });
    }
    static void pair(records::ColumnMapForm* map, const QString& title, const QString& caption)
    {
        map->ZWComboBox1->setCurrentText(title);
        map->ZWComboBox2->setCurrentText(caption);
        map->Button_Right1->click();
    }

    ScriptedDialogs dialogs;
    int keptSetting_ = 0;
};

TEST_F(StagingEndToEndTest, TwoHundredArchivesFromAWorkbookReachTheArchiveThroughTheStagingStore)
{
    const QString path = workbook();
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // The makers are stored under their form names before an action is triggered, so that the main
    // window can make the archive windows.
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;

    cancelFindAndOrder();
    main.Action(u"Excel1"_s)->trigger();
    TIntoArchiveForm* browser = test::shownWindow<TIntoArchiveForm>();
    ASSERT_TRUE(browser);
    browser->List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
    select(*browser->ZWTreeView, u"001002"_s);

    // The import: the workbook, the map of three columns, Yes to the question.
    test::onceShown<records::ImportForm>([&](records::ImportForm* import) {
        dialogs.answerPath(path);
        import->ZWComboEdit1Button->click();
        // Queued, like the Yes below, before the import's own Button_ok is clicked, because the
        // map and the question come up during that click.
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) {
            pair(map, u"档案编号"_s, u"档案编号"_s);
            pair(map, u"档案名称"_s, u"档案名称"_s);
            pair(map, u"保密等级"_s, u"保密等级"_s);
            map->Button_ok->click();
        });
        dialogs.answerYes();
        import->Button_ok->click();
    });
    // The whole import runs inside this click, through the callback above; the result can be read
    // once it returns.
    browser->button_add->click();
    ASSERT_FALSE(dialogs.boxTexts().isEmpty());
    EXPECT_TRUE(dialogs.boxTexts().last().startsWith(u"档案资料导入完成"_s)) << qPrintable(dialogs.boxTexts().last());
    // The nameless row is counted too: a missing name does not keep a row out of staging.
    ASSERT_EQ(rows(u"SELECT COUNT(*) FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = '001002'"_s),
              QStringList{QString::number(Archives)});

    // The nameless one is corrected on the card, opened by "编辑F6" on its row.
    ASSERT_TRUE(browser->Query->Locate(u"ARCHIVE_ID"_s, u"2019%1"_s.arg(Nameless, 6, 10, QChar(u'0'))));
    // An ASSERT inside the callback would leave only the callback, so success is carried out in
    // this flag. It also stays false if the card never opens.
    bool corrected = false;
    test::onceShown<TEditIntoArchivesForm>([&](TEditIntoArchivesForm* card) {
        QWidget* name = card->PlacedControl(u"ARCHIVE_NAME"_s);
        ASSERT_TRUE(name);
        name->setFocus();
        test::typeText(name, u"补名档案"_s);
        card->button_save->click();
        // The data set is back in Browse only when the save was accepted; a refused one would
        // leave it editing.
        corrected = card->EditDataSet->State() == db::DataSetState::Browse;
        card->button_close->click();
    });
    browser->button_edit->click();
    ASSERT_TRUE(corrected);
    EXPECT_EQ(rows(u"SELECT ARCHIVE_NAME FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_ID = '2019000057'"_s),
              QStringList{u"补名档案"_s});

    // Every listed row verified in one batch.
    dialogs.clear();
    browser->AskBatch = [] { return 1; };
    browser->Button_Other->click();
    // The bare text means that no row was refused; a refusal would add its reason and the counts.
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"数据导入审核完成"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_TARCHIVE_MASTER_TABLE"_s), QStringList{u"0"_s});
    browser->close();

    // The archive window finds them.
    cancelFindAndOrder();
    main.Action(u"N15"_s)->trigger();
    TArchiveForm* archive = test::shownWindow<TArchiveForm>();
    ASSERT_TRUE(archive);
    // The hook returns the condition as SQL together with its caption, in place of the find
    // window. The prefix 2019 covers all the generated numbers.
    archive->List().AskFind = [] {
        return FindChoice{FindChoice::Conditions, {u"ARCHIVE_ID LIKE '2019%'"_s}, u"档案编号 开头是 2019"_s};
    };
    archive->List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
    select(*archive->ZWTreeView, u"001002"_s);
    archive->button_find->click();
    ASSERT_EQ(archive->Query->RecordCount(), Archives);
    ASSERT_TRUE(archive->Query->Locate(u"ARCHIVE_ID"_s, u"2019000057"_s));
    EXPECT_EQ(archive->Query->FieldByName(u"ARCHIVE_NAME"_s)->AsString(), u"补名档案"_s);
    EXPECT_EQ(archive->Query->FieldByName(u"TEXT_FIELD1"_s)->AsString(), u"公开"_s);
    // The workbook has no column for the type's name, so this one follows from type 001002, under
    // which the rows were imported.
    EXPECT_EQ(archive->Query->FieldByName(u"ARCHIVE_TYPE_NAME"_s)->AsString(), u"教学"_s);
    // The last row shows that the sheet was read to its end.
    ASSERT_TRUE(archive->Query->Locate(u"ARCHIVE_ID"_s, u"2019000200"_s));
    EXPECT_EQ(archive->Query->FieldByName(u"ARCHIVE_NAME"_s)->AsString(), u"旧档案200"_s);
    EXPECT_EQ(archive->Query->FieldByName(u"TEXT_FIELD1"_s)->AsString(), u"秘密"_s);
    archive->close();
}

} // namespace
