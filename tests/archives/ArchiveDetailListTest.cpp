// The details of one archive: the first show (seeded definitions, footers, title line), the
// order asked once, stepping through the opener's archives, deleting one or all with their
// documents and pictures, the empty-list refusals, the rights and the designer's entry, the
// print hand-off, the card's numbers within the archive and the detail's own attachment lists.
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "archives/EditArchivesDetailFormUnit.h"
#include "archives/SelectArchiveDetailPictureFormUnit.h"
#include "archives/SelectArchivesDetailFileFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/SetArchiveDetailFieldFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "shell/ErrorMsgUnit.h"
#include "ArchiveListFixture.h"
#include "support/FullDiskImport.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/Workbooks.h"

using namespace Qt::StringLiterals;

namespace {

// The table of column definitions, joined into SQL text by the tests. Deleting its rows makes the
// next show seed it again, or leaves room for a test's own set.
const QString Definitions = u"SYS_ARCHIVE_DETAIL_FIELD_TABLE"_s;

// State the tests share: the archives data set stands for the opener's, the rights go to each list
// before it shows, and the dialogs record each box. Globals such as IsAdministrator outlive a
// test, so they are set again around each one.
class ArchiveDetailListTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        setListState();
        ArchiveDetailTitle = u"档案明细资料"_s;
        IsAdministrator = false;
        // DT1 and DT2 belong to archive R1, DT3 to R2. DT2 gets number 0002 and a name that sorts
        // before DT1's, so that ordering by number and ordering by name give opposite lists.
        exec(u"UPDATE ZW_ARCHIVE_DETAIL_TABLE SET DETAIL_ARCHIVE_ID = '0002', DETAIL_ARCHIVE_NAME = '保单' "
             "WHERE DETAIL_RECORD_ID = 'DT2'"_s);
        // DT1 and DT3 share number 0001 on purpose: they lie in different archives, and a number
        // has to be unique only within one.
        exec(u"UPDATE ZW_ARCHIVE_DETAIL_TABLE SET DETAIL_ARCHIVE_ID = '0001', DETAIL_ARCHIVE_NAME = '合同' "
             "WHERE DETAIL_RECORD_ID IN ('DT1', 'DT3')"_s);
        // A test that needs other rights changes this member before it calls openList, which hands
        // it to the list ahead of the show.
        rights.AddRight = rights.PrintRight = rights.CurrencyRight = true;
        // The record id order decides what the step buttons reach: R1 comes first, R2 is its next.
        // It is not the order of the archive numbers, as R1 carries 2024000003 and R2 2024000001.
        archives = OpenSql(db::MainDatabaseName, u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s);
    }
    void TearDown() override
    {
        // Both are process-wide, so a test that became administrator would otherwise pass that on
        // to the next one.
        IsAdministrator = false;
        CurrentUserName = u"系统管理员"_s;
    }

    // The list on archive id (the opener's current row), shown.
    TSelectArchivesDetailForm& openList(const QString& archive = u"R1"_s)
    {
        // The list takes its archive from the current row of this data set, so the row has to be
        // found before the show.
        archives->Locate(u"ARCHIVE_RECORD_ID"_s, archive);
        // Assigning a new window destroys the previous one, so a reference from an earlier
        // openList is no longer valid. Tests that open several lists close each one first.
        list = std::make_unique<TSelectArchivesDetailForm>();
        // A plain pointer: the fixture keeps ownership, and stepping in the list moves this same
        // data set.
        list->ArchiveDataSet = archives.get();
        list->Rights = rights;
        // All 110 entries are filled alike, so the print test can see where the opener's fields
        // stop and the details' fields start.
        list->MasterDetailPrintFields = TPrintFieldsArray(110, TPrintFields{u"ARCHIVE_ID"_s, u"档案编号"_s, u"M"_s, true, false});
        // Stands in for the question about the order. It notes the offered captions as one
        // comma-joined entry per question, so the entries count the questions, and returns the
        // prepared answer. An empty answer means that no column was chosen.
        list->AskSortOrder = [this](const QStringList& captions, const QStringList&) {
            sortCaptions << captions.join(u',');
            return sortAnswer;
        };
        // Shown last, because the first load happens here and already needs the archive, the
        // rights and the order callback.
        list->show();
        return *list;
    }
    // Walks the list's own Query and so moves its current row, ending on the first. A test that
    // needs a certain detail afterwards has to Locate it again.
    QStringList listed() const
    {
        QStringList ids;
        for (list->Query->First(); !list->Query->Eof(); list->Query->Next())
            ids << list->Query->FieldByName(u"DETAIL_RECORD_ID"_s)->AsString();
        list->Query->First();
        return ids;
    }
    // Runs act on the card the list opens with button, then closes it.
    void onCard(QPushButton* button, const std::function<void(TEditArchivesDetailForm*)>& act)
    {
        // The hook must be in place before the click, since the card opens and closes while
        // click() is still running. That also lets act refer to the caller's local variables.
        test::whenShown<TEditArchivesDetailForm>([act](TEditArchivesDetailForm* card) {
            act(card);
            // A row still being edited or inserted, for instance after a save refused for a
            // duplicate number, is dropped before the card closes. After a successful save the
            // state is Browse and nothing is cancelled.
            if (card->EditDataSet->State() != db::DataSetState::Browse)
                card->button_cancelClick();
            card->close();
        });
        button->click();
    }
    // Writes four definitions and marks the first count of two columns as sortable: 0 marks none,
    // 1 the number, 2 the number and the name. The pages and note columns are never marked.
    void defineSortable(int count)
    {
        exec(u"DELETE FROM "_s + Definitions);
        // Only the first two rows hold a placeholder. It is filled with replace, which leaves the
        // other two rows unchanged.
        const char* const rows[] = {"('DETAIL_ARCHIVE_ID','资料编号','String','T',1,'%1')",
                                    "('DETAIL_ARCHIVE_NAME','资料名称','String','T',2,'%2')",
                                    "('DETAIL_NUMBER_FIELD1','页数','Float','T',3,'')",
                                    "('DETAIL_TEXT_NOTE','备注','String','T',21,'')"};
        for (const char* row : rows)
            exec(u"INSERT INTO "_s + Definitions + u" (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                                   "FIELD_ORDER, FIELD_ORDER_TYPE) VALUES "_s +
                 QString::fromUtf8(row)
                     .replace(u"%1"_s, count > 0 ? u"是"_s : QString())
                     .replace(u"%2"_s, count > 1 ? u"是"_s : QString()));
    }

    // The card's record ids are the time to the second: a second detail waits for the next one.
    static void nextSecond()
    {
        // Call it before the card opens, not after the save. Entered at 100.3 seconds it returns
        // shortly after 101.0, looking every 20 milliseconds, so the wait is about a second at
        // most.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == now)
            QThread::msleep(20);
    }

    ScriptedDialogs dialogs;
    TProgramRights rights;
    // Declared before list, so it is destroyed after it: the window holds a plain pointer to this
    // data set.
    std::unique_ptr<db::DataSet> archives;
    std::unique_ptr<TSelectArchivesDetailForm> list;
    QStringList sortCaptions;
    QString sortAnswer;
};

TEST_F(ArchiveDetailListTest, TheFirstShowSeedsTheDefinitionsAndListsTheArchivesDetailsUnderItsTitle)
{
    // With the table empty, the show itself has to write the three default columns.
    exec(u"DELETE FROM "_s + Definitions);
    openList();
    EXPECT_EQ(rows(u"SELECT FIELD_NAME FROM "_s + Definitions + u" ORDER BY FIELD_ORDER"_s),
              (QStringList{u"DETAIL_ARCHIVE_ID"_s, u"DETAIL_ARCHIVE_NAME"_s, u"DETAIL_TEXT_NOTE"_s}));
    EXPECT_EQ(list->windowTitle(), u"档案明细资料显示窗口"_s);
    EXPECT_EQ(list->Label240->Caption(), u"档案编号: 2024000003  档案名称: 招生简章"_s);
    EXPECT_EQ(listed(), (QStringList{u"DT1"_s, u"DT2"_s}));
    EXPECT_EQ(GetGridFooterValue(*list->DBGrid, u"DETAIL_ARCHIVE_ID"_s), u"合计"_s);
    // The footer under the name column counts the details listed, here DT1 and DT2.
    EXPECT_EQ(GetGridFooterValue(*list->DBGrid, u"DETAIL_ARCHIVE_NAME"_s), u"2"_s);
    EXPECT_EQ(list->Query->FieldByName(u"DETAIL_ARCHIVE_ID"_s)->DisplayLabel(), u"资料编号"_s);
    EXPECT_TRUE(list->Query->FieldByName(u"CREATE_NAME"_s)->Visible());
    EXPECT_FALSE(list->Query->FieldByName(u"DETAIL_RECORD_ID"_s)->Visible());
    EXPECT_EQ(ArchiveDetailFieldCaptions.value(u"DETAIL_TEXT_NOTE"_s), u"备注"_s);
    EXPECT_EQ(list->List().CheckRules[0].Message, u"资料编号重复"_s);
    // The clause starts with AND because it extends the duplicate check's own condition. It limits
    // that check to the archive on show and has to change with every step.
    EXPECT_EQ(list->List().CheckRules[0].ExtraWhere, u" AND ARCHIVE_RECORD_ID = 'R1'"_s);
    // The seeded definitions do not lead to the question about the order.
    EXPECT_TRUE(sortCaptions.isEmpty());
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
}

// The order is asked at the first load only, and only with two or more sortable columns.
TEST_F(ArchiveDetailListTest, TheOrderIsAskedOncePerWindowWithTwoSortableColumns)
{
    const struct {
        int sortable;
        QString answer;
        QStringList asked;
        QStringList order;
    } cases[] = {
        {0, {}, {}, {u"DT1"_s, u"DT2"_s}},
        {1, {}, {}, {u"DT1"_s, u"DT2"_s}},
        {2, u"DETAIL_ARCHIVE_NAME"_s, {u"资料编号,资料名称"_s}, {u"DT2"_s, u"DT1"_s}}, // 保单 before 合同
        {2, {}, {u"资料编号,资料名称"_s}, {u"DT1"_s, u"DT2"_s}},
    };
    for (const auto& c : cases) {
        defineSortable(c.sortable);
        // The captions pile up over the windows of all cases, so they are emptied to compare one
        // window at a time.
        sortCaptions.clear();
        sortAnswer = c.answer;
        openList();
        // Next and prior lead to R2 and back to R1, loading the list twice more. A list that asked
        // at every load would leave three entries here instead of one.
        list->button1_next->click();
        list->button1_prior->click();
        EXPECT_EQ(sortCaptions, c.asked) << c.sortable;
        // Without an answer the list falls back to the detail's number. With one, the chosen
        // column ends the statement, and it still does after both steps.
        EXPECT_TRUE(list->DetailListSql.endsWith(u" ORDER BY "_s + (c.answer.isEmpty() ? u"DETAIL_ARCHIVE_ID"_s : c.answer)))
            << list->DetailListSql.toStdString();
        list->close();
    }
}

TEST_F(ArchiveDetailListTest, SteppingListsTheOpenersNextArchiveAndSaysWhenItRanOut)
{
    openList();
    list->button1_next->click();
    EXPECT_EQ(list->Label240->Caption(), u"档案编号: 2024000001  档案名称: 课程表"_s);
    EXPECT_EQ(listed(), QStringList{u"DT3"_s});
    EXPECT_EQ(list->List().CheckRules[0].ExtraWhere, u" AND ARCHIVE_RECORD_ID = 'R2'"_s);
    // From R2 this goes back to R1, so the prior after it has nowhere to go and must say so.
    list->button1_first->click();
    list->button1_prior->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"已到第一个纪录"_s});
    // The last archive has no details. Its list is simply empty, and only a further step brings
    // the message.
    list->button1_last->click();
    EXPECT_TRUE(listed().isEmpty());
    list->button1_next->click();
    EXPECT_EQ(dialogs.boxTexts().last(), u"已到最后一个纪录"_s);
}

// From the list and from the card alike: the detail's documents and pictures go with it, and
// their files once that is committed; a failing step keeps the rows and every file.
TEST_F(ArchiveDetailListTest, ADeletedDetailTakesItsDocumentsAndPicturesWithTheirFiles)
{
    // Makes the picture step fail. Whatever the deletion did before it has to be undone, so the
    // document rows checked below must all still be there.
    exec(u"CREATE TRIGGER refuse BEFORE DELETE ON ZW_DARCHIVE_MASTER_PICTURE_TABLE BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END"_s);
    openList();
    ASSERT_TRUE(list->Query->Locate(u"DETAIL_RECORD_ID"_s, u"DT1"_s));
    dialogs.answerYes();
    list->button_delete->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"请确认是否删除 ?"_s, u"该档案明细资料的图片资料删除过程发生错误"_s}));
    EXPECT_EQ(listed(), (QStringList{u"DT1"_s, u"DT2"_s}));
    EXPECT_EQ(rows(u"SELECT FILE_RECORD_ID FROM ZW_DARCHIVE_MASTER_FILE_TABLE ORDER BY 1"_s),
              (QStringList{u"C1"_s, u"C3"_s}));
    // C1 is DT1's document and D1 its picture. Files cannot be rolled back, so they may go only
    // after the rows are committed.
    EXPECT_TRUE(QFile::exists(storedFile(u"C1"_s)));
    EXPECT_TRUE(QFile::exists(storedFile(u"D1"_s)));

    exec(u"DROP TRIGGER refuse"_s);
    // listed() has moved the current row since the last Locate.
    ASSERT_TRUE(list->Query->Locate(u"DETAIL_RECORD_ID"_s, u"DT1"_s));
    dialogs.answerYes();
    onCard(list->button_edit, [&](TEditArchivesDetailForm* card) {
        card->button_cancelClick();
        card->button_delete->click();
    });
    EXPECT_EQ(listed(), QStringList{u"DT2"_s});
    EXPECT_EQ(rows(u"SELECT DETAIL_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE ORDER BY 1"_s),
              (QStringList{u"DT2"_s, u"DT3"_s}));
    // C3 and D3 belong to DT3 in the other archive and have to survive.
    EXPECT_EQ(rows(u"SELECT FILE_RECORD_ID FROM ZW_DARCHIVE_MASTER_FILE_TABLE UNION ALL "
                   "SELECT PICTURE_RECORD_ID FROM ZW_DARCHIVE_MASTER_PICTURE_TABLE"_s),
              (QStringList{u"C3"_s, u"D3"_s}));
    EXPECT_FALSE(QFile::exists(storedFile(u"C1"_s)));
    EXPECT_FALSE(QFile::exists(storedFile(u"D1"_s)));
    EXPECT_TRUE(QFile::exists(storedFile(u"C3"_s)));
}

TEST_F(ArchiveDetailListTest, DeletingAllTakesEveryDetailOfTheArchiveAndNoOther)
{
    // Gives R3 the ids X0 to X119 with numbers padded to four digits: i = 7 becomes X7 with number
    // 0007.
    for (int i = 0; i < 120; ++i)
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, DETAIL_ARCHIVE_ID) "
             "VALUES ('R3', 'X%1', '%2')"_s.arg(i).arg(i, 4, 10, QChar(u'0')));
    openList(u"R3"_s);
    ASSERT_EQ(list->Query->RecordCount(), 120);
    // A refusal first: the question has to come before any row goes.
    dialogs.answerNo();
    list->Button_AllDelete->click();
    EXPECT_EQ(dialogs.boxTexts().last(),
              u"该档案的明细删除时，档案明细的电子文件也同时被删除，是否开始删除该档案的全部档案明细 ?"_s);
    EXPECT_EQ(list->Query->RecordCount(), 120);
    dialogs.answerYes();
    list->Button_AllDelete->click();
    EXPECT_EQ(dialogs.boxTexts().last(), u"数据删除完成"_s);
    EXPECT_TRUE(list->Query->IsEmpty());
    // The three left are DT1, DT2 and DT3 of the other archives.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE"_s), QStringList{u"3"_s});
    // Nothing to delete is done at once.
    dialogs.answerYes();
    list->Button_AllDelete->click();
    EXPECT_EQ(dialogs.boxTexts().last(), u"数据删除完成"_s);
    list->close();

    // Now every detail refuses to go. R1 has two, so the text must report 0 done and 2 left, and
    // the document file stays with its row.
    exec(u"CREATE TRIGGER refuse BEFORE DELETE ON ZW_ARCHIVE_DETAIL_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    openList();
    dialogs.answerYes();
    list->Button_AllDelete->click();
    EXPECT_TRUE(dialogs.boxTexts().last().startsWith(u"已完成0条,未完成2条\r\n"_s)) << dialogs.boxTexts().last().toStdString();
    EXPECT_TRUE(dialogs.boxTexts().last().contains(u"删除过程发生错误"_s)) << dialogs.boxTexts().last().toStdString();
    EXPECT_EQ(listed(), (QStringList{u"DT1"_s, u"DT2"_s}));
    EXPECT_TRUE(QFile::exists(storedFile(u"C1"_s)));
}

// "批量删除" stopped half-way says how many went and how many stayed, never "数据删除完成".
TEST_F(ArchiveDetailListTest, DeletingAllStoppedHalfWayGivesItsTrueCounts)
{
    for (int i = 0; i < 300; ++i)
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, DETAIL_ARCHIVE_ID) "
             "VALUES ('R3', 'X%1', '%2')"_s.arg(i).arg(i, 4, 10, QChar(u'0')));
    openList(u"R3"_s);
    int polls = 0;
    QTimer poll;
    // With an interval of 0 the timer fires on each pass of the event loop. Passes count only
    // while the progress form exists, and the hundredth presses its close button, exactly once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (TThreadForm* form = list->ZWThread->Form(); form && ++polls == 100)
            form->button_close->click();
    });
    poll.start(0);
    dialogs.answerYes();
    list->Button_AllDelete->click();
    poll.stop();
    // Where the stop lands depends on timing, so the rest is read from the database. It must lie
    // strictly between 0 and 300, or nothing was stopped half-way. With 180 left the text has to
    // say 120 done, 180 not done.
    const int left = rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'R3'"_s).front().toInt();
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 300);
    EXPECT_EQ(dialogs.boxTexts().last(), u"已停止\r\n已完成%1条,未完成%2条"_s.arg(300 - left).arg(left));
    EXPECT_EQ(list->Query->RecordCount(), left);
}

// An import onto a disk that fills up: the run ends with the full disk's text in place of the
// done text, and the archive holds exactly the details the counts report.
TEST_F(ArchiveDetailListTest, AnImportOntoAFullDiskStoresExactlyTheRowsItReports)
{
    records::ColumnMap({{u"DETAIL_ARCHIVE_ID"_s, u"编号"_s}, {u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s}})
        .Replace(database(), records::ArchiveDetailImport());
    const QString path = installed.dataFolder() + u"/满.xlsx"_s;
    test::writeNumberedWorkbook(path, u"编号"_s, u"名称"_s, 5000, 100000, 70);
    openList();
    const auto result = test::importOntoFullDisk(database(), dialogs, path, 200, [&] { list->button_find->click(); });
    // The pattern passes over DT1 and DT2, whose names begin otherwise. That is why the list is
    // expected to hold two more than were imported.
    const int imported =
        rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE DETAIL_ARCHIVE_NAME LIKE '满%'"_s).front().toInt();
    test::expectEndedByTheFullDisk(result, imported, dialogs.boxTexts().last());
    EXPECT_EQ(list->Query->RecordCount(), imported + 2);
}

TEST_F(ArchiveDetailListTest, AnEmptyListSaysWhatItCannotHave)
{
    // R4 has no details. The buttons stay enabled all the same, as click() does nothing on a
    // disabled one and no message would come.
    openList(u"R4"_s);
    list->button_edit->click();
    list->button_File->click();
    list->button_Picture->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"没有档案明细资料"_s, u"没有档案明细资料,不能有档案明细资料电子文档"_s,
                                               u"没有档案明细资料,不能有档案明细资料图片资料"_s}));
}

TEST_F(ArchiveDetailListTest, TheButtonsFollowTheOpenersRightsAndTheDesignerIsTheAdministratorsOnly)
{
    // Both rights are withdrawn together, while the print right stays, so only printing remains
    // possible.
    rights.AddRight = false;
    rights.CurrencyRight = false;
    openList();
    for (QPushButton* button : {list->button_add, list->button_edit, list->button_delete, list->button_find,
                                list->Button_AllDelete, list->button_File, list->button_Picture})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(list->Button_Print->isEnabled());
    EXPECT_TRUE(list->button_Ok->isHidden());
    // Calls the handler directly: it has to refuse by itself and not rely on the button being
    // hidden.
    list->button_OkClick();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"只有系统管理员才能设置"_s});
    list->close();

    IsAdministrator = true;
    rights.AddRight = rights.CurrencyRight = true;
    QPushButton title;
    openList();
    list->TitleButton = &title;
    EXPECT_TRUE(list->button_Ok->isVisible());
    // The designer's button starts at 285 and is 76 wide, so it ends at 361, exactly where the
    // first step button then begins.
    EXPECT_EQ(list->button_Ok->geometry(), QRect(285, 31, 76, 27));
    EXPECT_EQ(list->button1_first->x(), 361);
    EXPECT_TRUE(list->button_File->isEnabled());
    // The title changes before the designer opens, and the designer is then rejected. The window
    // and the opener's button must still show the new title afterwards.
    ArchiveDetailTitle = u"卷内文件"_s;
    bool designed = false;
    test::whenShown<TSetArchiveDetailFieldForm>([&](TSetArchiveDetailFieldForm* designer) {
        designed = true;
        designer->reject();
    });
    list->button_Ok->click();
    EXPECT_TRUE(designed);
    EXPECT_EQ(list->windowTitle(), u"卷内文件显示窗口"_s);
    EXPECT_EQ(title.text(), u"卷内文件"_s);
}

// A designer that adds a column and renames the title.
class RedesignedDetailList : public TSelectArchivesDetailForm {
    // Replaces the dialog. Returning true reports a saved design, which makes the list rebuild
    // itself.
    bool runDesigner() override
    {
        records::FieldDefinitions(db::Database::named(db::MainDatabaseName), records::ArchiveDetailCatalogue())
            .Write({u"DETAIL_TEXT_FIELD1"_s, u"密级"_s, u"String"_s, u"50"_s, u"10"_s, u"DT"_s, {}, u"3"_s, u"0"_s});
        ArchiveDetailTitle = u"卷内文件"_s;
        return true;
    }
};

// After a saved redesign the list shows the new columns in every user's default layout, for
// the same archive, its rules still scoped to it.
TEST_F(ArchiveDetailListTest, ARedesignRebuildsTheListForTheSameArchive)
{
    IsAdministrator = true;
    // A stored layout of another user. The redesign has to remove it too, or that user would keep
    // the old columns.
    exec(u"INSERT INTO SYS_ARCHIVE_DETAIL_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
         "VALUES ('U02', 'SelectArchivesDetailForm', 'DBGrid', 'DETAIL_ARCHIVE_NAME', 300, 0)"_s);
    // R2 rather than the first archive, so a rebuild that fell back to R1 would show: two details
    // instead of one, and the wrong clause in the check.
    archives->Locate(u"ARCHIVE_RECORD_ID"_s, u"R2"_s);
    QPushButton title;
    RedesignedDetailList redesigned;
    redesigned.ArchiveDataSet = archives.get();
    redesigned.Rights = rights;
    redesigned.TitleButton = &title;
    redesigned.show();
    redesigned.button_Ok->click();
    EXPECT_EQ(redesigned.windowTitle(), u"卷内文件显示窗口"_s);
    EXPECT_EQ(title.text(), u"卷内文件"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_ARCHIVE_DETAIL_TABLE"_s), QStringList{u"0"_s}) << "every user's layout goes";
    db::Field* added = redesigned.Query->FieldByName(u"DETAIL_TEXT_FIELD1"_s);
    EXPECT_TRUE(added->Visible());
    EXPECT_EQ(added->DisplayLabel(), u"密级"_s);
    // Counted from 0, so the new column is third, after the number and the name. The print fields
    // must follow the same order.
    EXPECT_EQ(added->Index(), 2);
    EXPECT_EQ(redesigned.DetailPrintFields[2].FieldName, u"DETAIL_TEXT_FIELD1"_s);
    EXPECT_EQ(redesigned.Query->RecordCount(), 1);
    EXPECT_EQ(redesigned.List().CheckRules[0].ExtraWhere, u" AND ARCHIVE_RECORD_ID = 'R2'"_s);
    EXPECT_EQ(redesigned.List().CheckRules[0].Message, u"资料编号重复"_s);
    EXPECT_EQ(dialogs.boxTexts(), QStringList{}) << dialogs.boxTexts().join(u'|').toStdString();
}

TEST_F(ArchiveDetailListTest, PrintHandsTheArchivesFieldsWithTheDetailsAfterThem)
{
    openList();
    QList<QStringList> handed;
    const auto inspect = [&](TSelectPrintTableForm* window) {
        EXPECT_EQ(window->PrintIndex, u"SelectArchivesDetailForm"_s);
        EXPECT_EQ(window->SingleTableCaption, u"设置档案明细资料报表(主从报表模版)"_s);
        EXPECT_EQ(window->TemplateKind, 2);
        EXPECT_EQ(window->MasterDataSet, u"M,ArchiveForm.Query"_s);
        EXPECT_EQ(window->DetailDataSet, u"D,SelectArchivesDetailForm.Query"_s);
        EXPECT_EQ(window->ZWExcel->ReportName, u"档案明细资料"_s);
        EXPECT_EQ(window->ExcelFields.size(), 58u);
        ASSERT_EQ(window->ExcelHeaderLines.size(), 2u);
        EXPECT_EQ(window->ExcelHeaderLines[1].FieldName, u"招生简章"_s);
        QStringList fields;
        // Each entry becomes one string of field, caption and data set, so an unused entry reads
        // as two blanks.
        for (const TPrintFields& field : window->MasterDetailFields)
            fields << field.FieldName + u' ' + field.Caption + u' ' + field.DataSetName;
        handed << fields;
        window->reject();
    };
    test::whenShown<TSelectPrintTableForm>(inspect);
    list->Button_Print->click();
    test::whenShown<TSelectPrintTableForm>(inspect);
    list->Button_Print->click();
    // A failed ASSERT in inspect leaves only the lambda, before anything is handed over. The size
    // is therefore checked before the entries are used.
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0], handed[1]) << "printing twice hands the same list";
    // 48 of the opener's entries, at 0 to 47, then the 58 of the details from 48 on. Three columns
    // are defined, so entry 51 is already blank.
    ASSERT_EQ(handed[0].size(), 48 + 58);
    EXPECT_EQ(handed[0][47], u"ARCHIVE_ID 档案编号 M"_s);
    EXPECT_EQ(handed[0].mid(48, 4), (QStringList{u"DETAIL_ARCHIVE_ID 资料编号 D"_s, u"DETAIL_ARCHIVE_NAME 资料名称 D"_s,
                                                 u"DETAIL_TEXT_NOTE 备注 D"_s, u"  "_s}));
    EXPECT_EQ(list->MasterDetailPrintFields.size(), 110u) << "the opener's list stays as it was";
}

// Numbers are unique and drawn within the archive: "0001" for each archive's first detail,
// one archive's number free in another.
TEST_F(ArchiveDetailListTest, TheCardsNumbersCountAndCheckWithinTheArchive)
{
    // With this setting on, a new card draws its own number.
    SaveSetting(u"档案明细编号"_s, u"是"_s);
    QStringList numbers;
    for (const char* archive : {"R4", "R1"}) {
        nextSecond();
        openList(QString::fromLatin1(archive));
        onCard(list->button_add, [&](TEditArchivesDetailForm* card) {
            // Read before the save and through the list's Query, where the new row already stands.
            numbers << list->Query->FieldByName(u"DETAIL_ARCHIVE_ID"_s)->AsString();
            EXPECT_EQ(list->Query->FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString(), QString::fromLatin1(archive));
            card->button_save->click();
        });
        list->close();
    }
    // R4 had no details and starts at 0001. R1 already holds 0001 and 0002 and goes on with 0003.
    EXPECT_EQ(numbers, (QStringList{u"0001"_s, u"0003"_s}));

    // With the setting off, the number is entered by hand. 0002 clashes with DT2 in R1 and is
    // refused, yet it is free in R4, so only one message comes from the two cards.
    SaveSetting(u"档案明细编号"_s, u"否"_s);
    for (const char* archive : {"R1", "R4"}) {
        nextSecond();
        openList(QString::fromLatin1(archive));
        onCard(list->button_add, [&](TEditArchivesDetailForm* card) {
            list->Query->FieldByName(u"DETAIL_ARCHIVE_ID"_s)->SetAsString(u"0002"_s);
            card->button_save->click();
        });
        list->close();
    }
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"资料编号重复"_s});
    EXPECT_EQ(rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE WHERE DETAIL_ARCHIVE_ID = '0002' ORDER BY 1"_s),
              (QStringList{u"R1"_s, u"R4"_s}));
}

TEST_F(ArchiveDetailListTest, TheDetailsDocumentsAndPicturesOpenOnTheCurrentDetail)
{
    ArchiveDetailFieldCaptions.insert(u"DETAIL_ARCHIVE_NAME"_s, u"资料名称"_s);
    openList();
    ASSERT_TRUE(list->Query->Locate(u"DETAIL_RECORD_ID"_s, u"DT1"_s));
    QStringList seen;
    // Takes the common base of both attachment windows, so one check serves documents and
    // pictures.
    const auto inspect = [&](records::AttachmentListForm* attachments) {
        EXPECT_EQ(attachments->OwnerDataSet.data(), list->Query);
        EXPECT_EQ(attachments->height(), 460);
        // Maps a point 27 pixels below the button's top into the window's coordinates. It may not
        // lie below the height of 460.
        EXPECT_LE(attachments->button_close->mapTo(attachments, QPoint(0, 27)).y(), 460) << "the buttons stay in sight";
        EXPECT_TRUE(attachments->button_add->isEnabled());
        // While one attachment window is open, at least one of the two buttons has to be disabled.
        // Both are enabled again after the last one closes.
        EXPECT_FALSE(list->button_File->isEnabled() && list->button_Picture->isEnabled());
        seen << attachments->windowTitle() << attachments->Label240->text()
             << QString::number(attachments->Query->RecordCount());
        attachments->button_close->click();
    };
    test::whenShown<TSelectArchivesDetailFileForm>(inspect);
    list->button_File->click();
    test::whenShown<TSelectArchiveDetailPictureForm>(inspect);
    list->button_Picture->click();
    EXPECT_EQ(seen, (QStringList{u"档案明细资料电子文档保存浏览窗口"_s, u"资料编号: 0001  资料名称: 合同"_s, u"1"_s,
                                 u"档案明细资料图片保存浏览窗口"_s, u"资料编号: 0001  资料名称: 合同"_s, u"1"_s}));
    EXPECT_TRUE(list->button_File->isEnabled());
    EXPECT_TRUE(list->button_Picture->isEnabled());

    // The lists step through the details; the next one has nothing to edit.
    test::whenShown<TSelectArchivesDetailFileForm>([&](TSelectArchivesDetailFileForm* documents) {
        // The window steps the list's own Query, from DT1 to DT2. DT2 has no documents, so editing
        // brings the message, and the list itself remains on DT2.
        documents->button1_next->click();
        EXPECT_EQ(documents->Label240->text(), u"资料编号: 0002  资料名称: 保单"_s);
        documents->button_edit->click();
        documents->button_close->click();
    });
    list->button_File->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"没有档案资料"_s});
    EXPECT_EQ(list->Query->FieldByName(u"DETAIL_RECORD_ID"_s)->AsString(), u"DT2"_s) << "the list keeps the step";
}

// Rows without a number get one as the card would, counted within the archive.
TEST_F(ArchiveDetailListTest, TheImportDrawsMissingNumbersWithinTheArchive)
{
    SaveSetting(u"档案明细编号"_s, u"是"_s);
    // A count over all archives would go on with 0010. Within R1 the highest number is 0002, so
    // the two imported rows must get 0003 and 0004.
    exec(u"UPDATE ZW_ARCHIVE_DETAIL_TABLE SET DETAIL_ARCHIVE_ID = '0009' WHERE DETAIL_RECORD_ID = 'DT3'"_s); // another archive's
    // Only the name is mapped, so neither row brings a number.
    records::ColumnMap({{u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s}}).Replace(database(), records::ArchiveDetailImport());
    const QString path = installed.dataFolder() + u"/明细.xlsx"_s;
    test::writeWorkbook(path, std::vector<QStringList>{{u"名称"_s}, {u"名称2"_s}, {u"名称3"_s}});
    openList();
    test::whenShown<records::ImportForm>([&](records::ImportForm* import) {
        dialogs.answerPath(path);
        import->ZWComboEdit1Button->click();
        // Registered before the OK click below, since the column window opens while that click is
        // still running.
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        dialogs.answerYes();
        import->Button_ok->click();
    });
    list->button_find->click();
    EXPECT_EQ(rows(u"SELECT DETAIL_ARCHIVE_ID || ' ' || DETAIL_ARCHIVE_NAME FROM ZW_ARCHIVE_DETAIL_TABLE "
                   "WHERE ARCHIVE_RECORD_ID = 'R1' ORDER BY DETAIL_ARCHIVE_ID"_s),
              (QStringList{u"0001 合同"_s, u"0002 保单"_s, u"0003 名称2"_s, u"0004 名称3"_s}));
    EXPECT_EQ(list->Query->RecordCount(), 4) << "the list is read again";
}

} // namespace
