// The staging browser and its card as a user meets them: opened from the main menu, the root
// and an empty tree refusing, "审核" and "批处理" moving staged rows into the archive, "移动"
// and the batch deletion, the card's "审核[F3]" and the focus target it withdraws on closing,
// the import's question answered No and Yes.
#include <QAction>
#include <QDate>
#include <QProgressBar>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <optional>

#include "ArchiveListFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveWindowsUnit.h"
#include "archives/EditIntoArchivesFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "archives/StagingImport.h"
#include "archives/StagingVerification.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/excel/Sheet.h"
#include "support/Workbooks.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "records/imports/ImportRun.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "shell/ErrorMsgUnit.h"
#include "shell/MainFormUnit.h"
#include "support/FullDiskImport.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

using records::CardMode;
using records::FindChoice;

const FindChoice AllData{FindChoice::AllData, {}, {}};


class IntoArchiveFormTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        RefreshToday();
        CurrentUserId = u"U01"_s;
        keptSetting_ = ArchiveTypeCodeSetting;
        ArchiveTypeCodeSetting = 0;
        grant(u"是"_s);
        stage(u"S1"_s, u"001002"_s, u"2025000001"_s, u"待审一"_s);
        stage(u"S2"_s, u"001002001"_s, u"2025000002"_s, u"待审二"_s);
        stage(u"S3"_s, u"001001"_s, u"2025000003"_s, u"待审三"_s);
        stage(u"S4"_s, u"002001"_s, u"2025000004"_s, u"别类"_s);
    }
    void TearDown() override
    {
        CurrentUserId = u"G001"_s;
        ArchiveTypeCodeSetting = keptSetting_;
        StagingCardOpener() = nullptr;
    }
    void grant(const QString& verify)
    {
        exec(u"DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U01'"_s);
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
             "VERIFY_RIGHT) VALUES ('U01', 2, 6, '是', '是', '是', '"_s + verify + u"')"_s);
    }
    void stage(const QString& id, const QString& type, const QString& number, const QString& name)
    {
        exec(u"INSERT INTO ZW_TARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('"_s + id + u"','"_s + type + u"','"_s + number + u"','"_s + name + u"')"_s);
    }
    std::unique_ptr<TIntoArchiveForm> open(FindChoice find = AllData)
    {
        auto form = std::make_unique<TIntoArchiveForm>();
        form->List().AskFind = [find] { return find; };
        form->List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
        form->show();
        return form;
    }
    static QStringList listed(TIntoArchiveForm& form)
    {
        QStringList ids;
        if (!form.Query->Active())
            return ids;
        for (form.Query->First(); !form.Query->Eof(); form.Query->Next())
            ids << form.Query->FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString();
        form.Query->First();
        return ids;
    }
    static QTreeWidgetItem* select(TIntoArchiveForm& form, const QString& code) { return test::SelectTypeNode(*form.ZWTreeView, code); }
    QStringList staged() { return rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_TARCHIVE_MASTER_TABLE ORDER BY 1"_s); }
    QString archived(const QString& name)
    {
        return rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_NAME = '"_s + name + u"'"_s).front();
    }

    ScriptedDialogs dialogs;
    int keptSetting_ = 0;
};

TEST_F(IntoArchiveFormTest, TheMenuOpensItAtTheRootWhichListsNothingAndRefusesTheImport)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;
    const int keptWidth = MainClientWidth, keptHeight = MainClientHeight;
    MainClientWidth = 1024;
    MainClientHeight = 700;
    test::whenShown<TZWFindForm>([](TZWFindForm* find) {
        test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->QDialog::reject(); });
        find->reject();
    });
    main.Action(u"Excel1"_s)->trigger();
    MainClientWidth = keptWidth;
    MainClientHeight = keptHeight;
    TIntoArchiveForm* form = test::shownWindow<TIntoArchiveForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"EXCEL资料导入管理窗口"_s);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    EXPECT_EQ(form->Label1->text(), u"审核后的临时档案数据库中档案将移动到正式的档案数据库中"_s);
    EXPECT_TRUE(listed(*form).isEmpty());
    form->List().AskFind = [] { return AllData; };
    form->List().AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    form->button_find->click();
    EXPECT_TRUE(listed(*form).isEmpty()) << "the root lists nothing whatever the find";
    form->button_add->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"必须选择一个档案类别节点"_s});
    select(*form, u"001"_s);
    EXPECT_EQ(listed(*form), (QStringList{u"S1"_s, u"S2"_s, u"S3"_s}));
    EXPECT_EQ(form->button_add->text(), u"导入F5"_s);
    EXPECT_EQ(form->button_check->text(), u"审核"_s);
    EXPECT_EQ(form->Button_Other->text(), u"批处理"_s);
    EXPECT_EQ(form->button_cancel->text(), u"移动"_s);
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/into_archive_form.png");
    form->close();
}

TEST_F(IntoArchiveFormTest, WithoutArchiveTypesTheImportAndTheCardSayWhatToDoFirst)
{
    exec(u"DELETE FROM ZW_ARCHIVE_TYPE_TABLE"_s);
    auto form = open();
    form->button_add->click();
    form->button_edit->click();
    ASSERT_EQ(dialogs.boxTexts().size(), 2);
    EXPECT_EQ(dialogs.boxTexts()[0], TIntoArchiveForm::NoTypesText);
    EXPECT_TRUE(dialogs.boxTexts()[0].contains(u"\r\n2 必须先关闭这个窗口"_s));
    EXPECT_EQ(dialogs.boxTexts()[1], u"必须先关闭这个窗口，然后打开\u201c档案类别录入编辑\u201d窗口输入档案类别资料"_s);
}

// "审核" moves the current row into the archive and out of the list; without the verify right
// it stays disabled, as does the batch verification.
TEST_F(IntoArchiveFormTest, VerifyMovesTheRowIntoTheArchiveOnlyWithTheVerifyRight)
{
    auto form = open();
    select(*form, u"001002"_s);
    ASSERT_EQ(listed(*form), (QStringList{u"S1"_s, u"S2"_s}));
    ASSERT_TRUE(form->button_check->isEnabled());
    form->button_check->click();
    EXPECT_EQ(listed(*form), QStringList{u"S2"_s});
    EXPECT_EQ(archived(u"待审一"_s), u"1"_s);
    EXPECT_EQ(staged(), (QStringList{u"S2"_s, u"S3"_s, u"S4"_s}));
    EXPECT_TRUE(dialogs.boxTexts().isEmpty());
    form->close();

    grant(u"否"_s);
    form = open();
    select(*form, u"001002"_s);
    EXPECT_FALSE(form->button_check->isEnabled());
    EXPECT_TRUE(form->Button_Other->isEnabled());
    form->AskBatch = [] { return 1; };
    form->Button_Other->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"您没有审核的权限"_s});
    EXPECT_EQ(staged().size(), 3);
}

TEST_F(IntoArchiveFormTest, BatchVerificationListsTheRefusalsOnceAndBatchDeletionExactlyTheListedRows)
{
    exec(u"UPDATE ZW_TARCHIVE_MASTER_TABLE SET ARCHIVE_ID = '2024000003' WHERE ARCHIVE_RECORD_ID = 'S2'"_s);
    auto form = open();
    select(*form, u"001"_s);
    form->AskBatch = [] { return 1; };
    form->Button_Other->click();
    EXPECT_EQ(dialogs.boxTexts(),
              QStringList{u"数据导入审核完成,没导入的资料是下面的原因造成的\n\r档案编号重复"
                          u"\n\r已审核2条,没有审核1条\n\r以下资料没有审核,仍在导入资料中：2024000003"_s});
    EXPECT_EQ(listed(*form), QStringList{u"S2"_s});
    EXPECT_EQ(staged(), (QStringList{u"S2"_s, u"S4"_s}));

    // A find whose value holds " ORDER BY " still deletes exactly what is listed.
    stage(u"S5"_s, u"001001"_s, u"2025000005"_s, u"a ORDER BY b"_s);
    form->List().AskFind = [] {
        return FindChoice{FindChoice::Conditions, {u"ARCHIVE_NAME = 'a ORDER BY b'"_s}, u"名称"_s};
    };
    form->button_find->click();
    ASSERT_EQ(listed(*form), QStringList{u"S5"_s});
    dialogs.clear();
    form->AskBatch = [] { return 2; };
    form->Button_Other->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"数据删除完成"_s});
    EXPECT_EQ(staged(), (QStringList{u"S2"_s, u"S4"_s}));
    EXPECT_TRUE(listed(*form).isEmpty());
}

// "批处理" asks a rule's question once: the first answer No holds for every later row that
// asks it, and those rows stay staged; a row that asks nothing is verified.
TEST_F(IntoArchiveFormTest, ABatchVerificationAsksAQuestionOnceAndItsNoHoldsForTheRest)
{
    records::FieldDefinitions(database(), records::ArchiveCatalogue()).SeedDefault();
    exec(u"UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_ITERATION = 1 WHERE FIELD_NAME = 'TEXT_FIELD1'"_s);
    exec(u"UPDATE ZW_TARCHIVE_MASTER_TABLE SET TEXT_FIELD1 = '公开' WHERE ARCHIVE_RECORD_ID IN ('S1', 'S3')"_s);
    auto form = open();
    select(*form, u"001"_s);
    form->AskBatch = [] { return 1; };
    dialogs.answerNo();
    form->Button_Other->click();
    ASSERT_FALSE(dialogs.boxTexts().isEmpty());
    EXPECT_EQ(dialogs.boxTexts().front(), u"保密等级重复,是否保存 ?"_s);
    EXPECT_EQ(dialogs.boxTexts().size(), 2) << dialogs.boxTexts().join(u" / "_s).toStdString();
    EXPECT_EQ(dialogs.boxTexts().back(),
              u"数据导入审核完成\n\r已审核1条,没有审核2条\n\r以下资料没有审核,仍在导入资料中：2025000001，2025000003"_s);
    EXPECT_EQ(staged(), (QStringList{u"S1"_s, u"S3"_s, u"S4"_s}));
    EXPECT_EQ(archived(u"待审二"_s), u"1"_s);
}

// Another program holds the database, or it cannot be written: "批处理" says so once, in the
// storage error's words, with the rows left staged, and writes nothing; so does "审核".
TEST_F(IntoArchiveFormTest, ABatchVerificationTheDatabaseRefusesSaysSoOnceAndListsTheRowsLeftStaged)
{
    auto form = open();
    select(*form, u"001"_s);
    form->AskBatch = [] { return 1; };
    const QString left = u"\n\r已审核0条,没有审核3条\n\r以下资料没有审核,仍在导入资料中：2025000001，2025000002，2025000003"_s;
    {
        db::Database other(u"OtherProgram"_s, database().aliasName());
        other.open();
        other.exec(u"BEGIN IMMEDIATE"_s);
        form->Button_Other->click();
        other.exec(u"ROLLBACK"_s);
    }
    EXPECT_EQ(dialogs.boxTexts(), QStringList{db::storageErrorText(db::DatabaseBusy) + left});
    dialogs.clear();
    exec(u"PRAGMA query_only = 1"_s);
    form->Button_Other->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{db::storageErrorText(db::ReadOnlyDatabase) + left});
    // "审核" of one row: the one message too.
    dialogs.clear();
    form->button_check->click();
    exec(u"PRAGMA query_only = 0"_s);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{db::storageErrorText(db::ReadOnlyDatabase)});
    EXPECT_EQ(staged(), (QStringList{u"S1"_s, u"S2"_s, u"S3"_s, u"S4"_s}));
    EXPECT_EQ(archived(u"待审一"_s), u"0"_s);
}

TEST_F(IntoArchiveFormTest, MoveGivesTheRowThePickedTypeInPlace)
{
    auto form = open();
    select(*form, u"001002"_s);
    form->PickType = [](QString& id, QString& name) {
        id = u"003"_s;
        name = u"照片档案"_s;
        return true;
    };
    form->button_cancel->click();
    EXPECT_EQ(rows(u"SELECT ARCHIVE_TYPE_ID FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'S1'"_s),
              QStringList{u"003"_s});
    EXPECT_EQ(listed(*form), (QStringList{u"S1"_s, u"S2"_s})) << "the row stays until the list is read again";
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_TYPE_NAME"_s)->AsString(), u"照片档案"_s);
}

// A row verified on the card leaves the list; the footer counts what remains.
TEST_F(IntoArchiveFormTest, TheFooterCountsTheRowsLeftAfterTheCardVerifiesOne)
{
    auto form = open();
    select(*form, u"001002"_s);
    const int before = form->Query->RecordCount();
    ASSERT_EQ(form->DBGrid1->FooterValue(u"ARCHIVE_ID"_s), QString::number(before));
    test::onceShown<TEditIntoArchivesForm>([&](TEditIntoArchivesForm* card) {
        QTest::mouseClick(card->button_Ok, Qt::LeftButton);
        card->close();
    });
    form->DBGrid1DblClick();
    ASSERT_EQ(form->Query->RecordCount(), before - 1);
    EXPECT_EQ(form->DBGrid1->FooterValue(u"ARCHIVE_ID"_s), QString::number(before - 1));
}

// The staging card has its own frame, one pixel lower than the archive card's.
TEST_F(IntoArchiveFormTest, TheCardIsFramedAsTheStagingCard)
{
    auto form = open();
    select(*form, u"001002"_s);
    bool checked = false;
    test::onceShown<TEditIntoArchivesForm>([&](TEditIntoArchivesForm* card) {
        EXPECT_EQ(card->size(), QSize(807, 247));
        EXPECT_EQ(card->Panel1->geometry(), QRect(0, 32, 807, 143));
        EXPECT_EQ(card->Panel2->geometry(), QRect(0, 175, 807, 72));
        checked = true;
        card->close();
    });
    form->DBGrid1DblClick();
    EXPECT_TRUE(checked);
}

// The card's "审核[F3]" verifies the row it shows and stays open on the next one; the number
// rule's focus target the card set on adding is withdrawn when it closes, so a verification
// in the browser afterwards that fails that rule focuses nothing of a card that is gone.
TEST_F(IntoArchiveFormTest, TheCardVerifiesItsRowAndWithdrawsItsFocusTargetOnClosing)
{
    auto form = open();
    select(*form, u"001002"_s);
    bool checked = false;
    test::onceShown<TEditIntoArchivesForm>([&](TEditIntoArchivesForm* card) {
        EXPECT_EQ(card->button_Ok->text(), u"审核[F3]"_s);
        EXPECT_TRUE(card->button_Ok->isVisible());
        EXPECT_FALSE(card->Button_Copy->isVisible());
        EXPECT_TRUE(card->button_Ok->isEnabled());
        card->button_Ok->click();
        EXPECT_EQ(card->EditDataSet->FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString(), u"S2"_s);
        card->Button_add->click();
        EXPECT_TRUE(form->List().CheckRules[0].FocusControl) << "adding sets the number rule's target";
        EXPECT_FALSE(card->button_Ok->isEnabled()) << "no verification while adding";
        card->button_cancel->click();
        checked = true;
        card->button_close->click();
    });
    form->DBGrid1DblClick();
    ASSERT_TRUE(checked);
    EXPECT_EQ(archived(u"待审一"_s), u"1"_s);
    EXPECT_FALSE(form->List().CheckRules[0].FocusControl);
    exec(u"UPDATE ZW_TARCHIVE_MASTER_TABLE SET ARCHIVE_ID = '2024000003' WHERE ARCHIVE_RECORD_ID = 'S2'"_s);
    form->List().Reopen();
    form->button_check->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"档案编号重复"_s, u"数据保存过程发生错误"_s}));
}

// "档案类别: " + the first-level type's name: No leaves the staged rows and the window open;
// Yes replaces the staged rows of that first-level type with the sheet's.
TEST_F(IntoArchiveFormTest, TheImportClearsTheFirstLevelsStagedRowsOnlyAfterYes)
{
    const QString path = installed.dataFolder() + u"/导入.xlsx"_s;
    test::writeWorkbook(path, test::WorkbookRows{{u"编号"_s, u"名称"_s}, {u"2025100001"_s, u"新来的"_s}});
    records::ColumnMap({{u"ARCHIVE_ID"_s, u"编号"_s}, {u"ARCHIVE_NAME"_s, u"名称"_s}}).Replace(database(), records::ArchiveImport());
    auto form = open();
    select(*form, u"001002"_s);
    const QString question = u"档案类别: 文书档案\n\r导入新的EXCEL文件中的资料时档案临时中转库该类别下的档案记录将被删除,是否开始导入 ?"_s;
    test::onceShown<records::ImportForm>([&](records::ImportForm* import) {
        EXPECT_EQ(import->windowTitle(), u"档案资料从Excel文件导入临时中转库窗口"_s);
        ASSERT_TRUE(import->ZWComboEdit2);
        EXPECT_TRUE(import->ZWComboEdit2->text().startsWith(u"文书档案"_s));
        EXPECT_TRUE(import->ZWComboEdit2->text().endsWith(u"教学"_s));
        dialogs.answerPath(path);
        import->ZWComboEdit1Button->click();
        QDir().mkpath(ZW_SCREENSHOT_DIR);
        import->grab().save(QString(ZW_SCREENSHOT_DIR) + "/staging_import_form.png");
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        dialogs.answerNo();
        import->Button_ok->click();
        EXPECT_TRUE(import->isVisible()) << "No keeps the window open";
        EXPECT_EQ(staged().size(), 4);
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        dialogs.answerYes();
        import->Button_ok->click();
    });
    form->button_add->click();
    const QStringList boxes = dialogs.boxTexts();
    ASSERT_GE(boxes.size(), 3);
    EXPECT_EQ(boxes[0], question);
    EXPECT_EQ(boxes[1], question);
    EXPECT_TRUE(boxes[2].startsWith(u"档案资料导入完成"_s)) << qPrintable(boxes[2]);
    EXPECT_EQ(rows(u"SELECT ARCHIVE_TYPE_ID||'|'||ARCHIVE_ID||'|'||ARCHIVE_NAME FROM ZW_TARCHIVE_MASTER_TABLE "
                   "ORDER BY ARCHIVE_ID"_s),
              (QStringList{u"002001|2025000004|别类"_s, u"001002|2025100001|新来的"_s}));
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件："_s);
    EXPECT_EQ(listed(*form).size(), 1);
}

// The import window shows its two boxes under their labels; they, the grids and the map
// dialog's choices and lists are in the edit colour, focused or not.
TEST_F(IntoArchiveFormTest, TheImportWindowsBoxesStandUnderTheirLabelsInTheEditColour)
{
    const QString path = installed.dataFolder() + u"/导入.xlsx"_s;
    test::writeWorkbook(path, test::WorkbookRows{{u"编号"_s, u"名称"_s}, {u"2025100001"_s, u"新来的"_s}});
    const auto base = [](const QWidget* widget) { return widget->palette().color(QPalette::Base); };
    const auto focused = [](QWidget* widget) {
        widget->activateWindow();
        widget->setFocus();
        return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 5000);
    };
    auto form = open();
    select(*form, u"001002"_s);
    bool mapShown = false;
    test::onceShown<records::ImportForm>([&](records::ImportForm* import) {
        ASSERT_TRUE(import->ZWComboEdit2);
        const std::pair<QLabel*, QLineEdit*> boxes[] = {{import->Label56, import->ZWComboEdit1},
                                                       {import->Label5, import->ZWComboEdit2}};
        for (const auto& [label, box] : boxes) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_LE(label->geometry().bottom(), box->y());
            EXPECT_EQ(label->x(), box->x());
            EXPECT_TRUE(focused(box));
            EXPECT_EQ(base(box), EditColor);
        }
        EXPECT_EQ(base(import->DBGridShow), EditColor);
        EXPECT_EQ(base(import->DBGrid1), EditColor);
        dialogs.answerPath(path);
        import->ZWComboEdit1Button->click();
        test::whenShown<records::ColumnMapForm>([&](records::ColumnMapForm* map) {
            mapShown = true;
            for (QWidget* choice : std::initializer_list<QWidget*>{map->ZWComboBox1, map->ZWComboBox2, map->ZWListBox1,
                                                                 map->ZWListBox2}) {
                SCOPED_TRACE(choice->metaObject()->className());
                EXPECT_EQ(base(choice), EditColor);
                EXPECT_TRUE(focused(choice));
                EXPECT_EQ(base(choice), EditColor);
            }
            map->Button_Close->click();
        });
        import->Button_ok->click();
    });
    form->button_add->click();
    EXPECT_TRUE(mapShown);
    EXPECT_EQ(staged().size(), 4) << "a map closed without OK imports nothing";
}

// A sheet column mapped to the number gives the staged row the sheet's number, none for an
// empty cell, in place of the number the import draws. Such a row is staged all the same; a
// verification takes it only once the clerk has given it a number on the staging card (not a
// number the archive has): until then it stays staged, says why and is named among the rows left.
TEST_F(IntoArchiveFormTest, AnEmptyNumberCellStagesTheRowWithoutANumberUntilTheCardGivesItOne)
{
    const QString path = installed.dataFolder() + u"/导入.xlsx"_s;
    test::writeWorkbook(path, std::vector<QStringList>{{u"编号"_s, u"名称"_s},
                                                       {u"2025100001"_s, u"有号"_s},
                                                       {u" "_s, u"无号"_s},
                                                       {u"2025100003"_s, u"也有号"_s}});
    records::ColumnMap({{u"ARCHIVE_ID"_s, u"编号"_s}, {u"ARCHIVE_NAME"_s, u"名称"_s}}).Replace(database(), records::ArchiveImport());
    auto form = open();
    select(*form, u"001002"_s);
    test::EveryShown<TErrorMsgForm> logs([](TErrorMsgForm* log) { log->Button_Close->click(); });
    test::onceShown<records::ImportForm>([&](records::ImportForm* import) {
        dialogs.answerPath(path);
        import->ZWComboEdit1Button->click();
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        dialogs.answerYes();
        import->Button_ok->click();
    });
    form->button_add->click();
    EXPECT_EQ(logs.count(), 0) << "no row failed";
    const QString staging = u"SELECT coalesce(ARCHIVE_ID, '<none>')||'|'||ARCHIVE_NAME FROM ZW_TARCHIVE_MASTER_TABLE "
                            "WHERE ARCHIVE_TYPE_ID = '001002' ORDER BY rowid"_s;
    ASSERT_EQ(rows(staging), (QStringList{u"2025100001|有号"_s, u"<none>|无号"_s, u"2025100003|也有号"_s}));

    // The batch verifies the numbered rows, and says why the other one stays and which it is.
    dialogs.clear();
    form->AskBatch = [] { return 1; };
    form->Button_Other->click();
    EXPECT_EQ(dialogs.boxTexts(),
              QStringList{u"数据导入审核完成,没导入的资料是下面的原因造成的\n\r必须输入档案编号"
                          u"\n\r已审核2条,没有审核1条\n\r以下资料没有审核,仍在导入资料中：（没有档案编号）无号"_s});
    ASSERT_EQ(rows(staging), QStringList{u"<none>|无号"_s});
    EXPECT_EQ(archived(u"无号"_s), u"0"_s);
    dialogs.clear();
    form->button_check->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"必须输入档案编号"_s, u"数据保存过程发生错误"_s}));
    dialogs.clear();

    // On the card: a number the archive has is refused, a free one saved and verified.
    QStringList seen;
    test::onceShown<TEditIntoArchivesForm>([&](TEditIntoArchivesForm* card) {
        QWidget* number = card->PlacedControl(u"ARCHIVE_ID"_s);
        ASSERT_TRUE(number);
        number->setFocus();
        test::typeText(number, u"2025100001"_s);
        card->button_save->click();
        seen << dialogs.boxTexts();
        dialogs.clear();
        number->setFocus();
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        test::typeText(number, u"2025100002"_s);
        card->button_save->click();
        QTest::mouseClick(card->button_Ok, Qt::LeftButton);
        seen << dialogs.boxTexts();
        card->button_close->click();
    });
    form->button_edit->click();
    EXPECT_EQ(seen, QStringList{u"档案编号重复"_s});
    EXPECT_TRUE(rows(staging).isEmpty());
    EXPECT_EQ(rows(u"SELECT ARCHIVE_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_NAME = '无号'"_s),
              QStringList{u"2025100002"_s});
}

// An import onto a disk that fills up: the run ends with the full disk's text in place of the
// done text, and the staging store holds exactly the rows the counts report.
TEST_F(IntoArchiveFormTest, AnImportOntoAFullDiskStoresExactlyTheRowsItReports)
{
    const QString path = installed.dataFolder() + u"/满.xlsx"_s;
    test::writeNumberedWorkbook(path, u"编号"_s, u"名称"_s, 5000, 2025200000, 70);
    records::ColumnMap({{u"ARCHIVE_ID"_s, u"编号"_s}, {u"ARCHIVE_NAME"_s, u"名称"_s}}).Replace(database(), records::ArchiveImport());
    auto form = open();
    select(*form, u"001002"_s);
    const auto result = test::importOntoFullDisk(database(), dialogs, path, 200, [&] { form->button_add->click(); });
    const QString imported = rows(u"SELECT COUNT(*) FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_NAME LIKE '满%'"_s).front();
    test::expectEndedByTheFullDisk(result, imported.toInt(), dialogs.boxTexts().last());
    EXPECT_EQ(rows(u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
}

// Without automatic numbering a staged number goes into the archive as it is: the import's
// counter goes on past the largest number of its form in the staging store and the archive.
TEST_F(IntoArchiveFormTest, StagedNumbersContinuePastTheStagingStoresAndTheArchivesNumbers)
{
    const QString year = QString::number(QDate::currentDate().year());
    const struct {
        const char* name;
        QStringList archived; // numbers in the archive
        QString stagedElsewhere; // S4's number, under another first-level type
        QStringList drawn;
    } cases[] = {
        {"the archive holds the largest", {year + u"000007"_s, u"2025000099"_s}, year + u"000003"_s,
         {year + u"000008"_s, year + u"000009"_s}},
        {"the staging store holds the largest", {year + u"000007"_s}, year + u"000020"_s,
         {year + u"000021"_s, year + u"000022"_s}},
        {"numbers of another form count for nothing", {year + u"AB"_s, year + u"0000009"_s}, u"2025000004"_s,
         {year + u"000001"_s, year + u"000002"_s}},
    };
    excel::Sheet sheet;
    for (const QString& name : {u"名称"_s, u"甲"_s, u"乙"_s}) {
        sheet.beginRow();
        sheet.addCell(0, name);
    }
    sheet.finish();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM ZW_ARCHIVE_MASTER_TABLE"_s);
        int id = 0;
        for (const QString& number : c.archived)
            exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID) VALUES ('M"_s
                 + QString::number(++id) + u"', '001002', '"_s + number + u"')"_s);
        exec(u"UPDATE ZW_TARCHIVE_MASTER_TABLE SET ARCHIVE_ID = '"_s + c.stagedElsewhere + u"' WHERE ARCHIVE_RECORD_ID = 'S4'"_s);
        TZWQuery staging;
        db::UpdateSql update;
        TInsertDataArray inserts;
        TCheckDataArray checks;
        PrepareStagingImport(staging, update, inserts, checks);
        records::ImportRun run(records::ArchiveImport(), sheet, records::ColumnMap({{u"ARCHIVE_NAME"_s, u"名称"_s}}),
                               StagingImportTarget(staging, u"001002"_s));
        EXPECT_EQ(run.Run().Imported, 2);
        EXPECT_EQ(rows(u"SELECT ARCHIVE_ID FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = '001002' ORDER BY rowid"_s),
                  c.drawn);
    }
}

// A clearing that fails imports nothing and keeps the window open for another try; the
// sample rows stand in the sheet's place until a workbook opens.
TEST_F(IntoArchiveFormTest, AFailedClearingSaysSoAndKeepsTheImportWindowOpen)
{
    const QString path = installed.dataFolder() + u"/导入.xlsx"_s;
    test::writeWorkbook(path, test::WorkbookRows{{u"编号"_s, u"名称"_s}, {420112201107059008.0, u"新来的"_s}});
    records::ColumnMap({{u"ARCHIVE_ID"_s, u"编号"_s}, {u"ARCHIVE_NAME"_s, u"名称"_s}}).Replace(database(), records::ArchiveImport());
    exec(u"CREATE TRIGGER KEEP_STAGED BEFORE DELETE ON ZW_TARCHIVE_MASTER_TABLE BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    auto form = open();
    select(*form, u"001002"_s);
    // The 18-digit number is logged as read at 15 digits.
    test::EveryShown<TErrorMsgForm> logs([](TErrorMsgForm* log) { log->Button_Close->click(); });
    bool sampleFirst = false, stillOpen = false;
    int progress = 1;
    test::onceShown<records::ImportForm>([&](records::ImportForm* import) {
        sampleFirst = import->DBGridShow->isVisible() && !import->DBGrid1->isVisible();
        dialogs.answerPath(path);
        import->ZWComboEdit1Button->click();
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        dialogs.answerYes();
        import->Button_ok->click();
        stillOpen = import->isVisible();
        progress = import->ProgressBar1->value();
        // Once the clearing works the same window imports.
        exec(u"DROP TRIGGER KEEP_STAGED"_s);
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        dialogs.answerYes();
        import->Button_ok->click();
    });
    form->button_add->click();
    EXPECT_TRUE(sampleFirst);
    EXPECT_TRUE(stillOpen);
    EXPECT_LE(progress, 0) << "the bar is emptied";
    const QStringList boxes = dialogs.boxTexts();
    ASSERT_GE(boxes.size(), 4);
    EXPECT_EQ(boxes[1], u"档案临时中转库现有的记录删除过程发生错误"_s);
    EXPECT_TRUE(boxes[3].startsWith(u"档案资料导入完成"_s)) << qPrintable(boxes[3]);
    EXPECT_EQ(rows(u"SELECT ARCHIVE_TYPE_ID||'|'||ARCHIVE_ID||'|'||ARCHIVE_NAME FROM ZW_TARCHIVE_MASTER_TABLE "
                   "ORDER BY ARCHIVE_ID"_s),
              (QStringList{u"002001|2025000004|别类"_s, u"001002|420112201107059000|新来的"_s}));
    EXPECT_EQ(logs.count(), 1);
}

// The staging list prints under its own print index, with its Excel export.
TEST_F(IntoArchiveFormTest, PrintHandsTheStagedListToThePrintWindow)
{
    auto form = open();
    select(*form, u"001"_s);
    QString index, binding;
    bool excel = false;
    test::whenShown<TSelectPrintTableForm>([&](TSelectPrintTableForm* window) {
        index = window->PrintIndex;
        binding = window->MasterDataSet;
        excel = window->Button_Excel->isEnabled();
        window->reject();
    });
    form->button_print->click();
    EXPECT_EQ(index, u"IntoArchiveForm"_s);
    EXPECT_EQ(binding, u"M,IntoArchiveForm.Query"_s);
    EXPECT_TRUE(excel);
}

// The staging card as the user sees it, editing a staged row.
TEST_F(IntoArchiveFormTest, TheCardShowsTheRowsTypeAndItsButtons)
{
    auto form = open();
    select(*form, u"001002"_s);
    test::onceShown<TEditIntoArchivesForm>([&](TEditIntoArchivesForm* card) {
        EXPECT_EQ(card->windowTitle(), u"档案资料录入编辑窗口"_s);
        EXPECT_TRUE(card->Label24->text().endsWith(u"教学"_s)) << qPrintable(card->Label24->text());
        EXPECT_TRUE(card->Button_Type->isEnabled());
        EXPECT_FALSE(card->button_Ok->isEnabled()) << "no verification while editing";
        card->grab().save(QString(ZW_SCREENSHOT_DIR) + "/edit_into_archives_form.png");
        card->button_cancel->click();
        card->button_close->click();
    });
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    form->button_edit->click();
}

} // namespace
