// The archive document and picture lists over one table of kinds: rows added through the
// editor numbered per archive, viewing and exporting, deleting with the file gone only after
// the commit, a failed delete keeping row and file, read-only opening and stepping through
// the opener's archives.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "records/attachments/AttachmentEditForm.h"
#include "archives/SelectArchiveMasterPictureFormUnit.h"
#include "archives/SelectArchivesMasterFileFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ShowPictureFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

namespace {

// What differs between the two kinds of list, so that each test is written once and run for both.
// Texts are the exact messages expected from the windows.
struct ListCase {
    const char* name;
    std::function<std::unique_ptr<records::AttachmentListForm>()> open;
    // A function rather than a reference: the kind is asked for when a test runs, not while the
    // global Cases array is being initialized.
    const AttachmentKind& (*kind)();
    const char* caption;
    const char* fileName;
    const char* emptyEdit;    // edit on an empty list
    // An empty list means that no message is expected, as with documents.
    QStringList emptyView;    // view on an empty list
    // The start of the message only. The tests append the target path to it.
    const char* exportDone;
    const char* columns;      // the grid's columns, in order
    const char* layoutTable;  // where each user's column layout is kept, under the form name
    const char* layoutForm;
};

// Encodes a small red image as a real JPEG in memory, since the picture viewer is handed these
// bytes. JPEG is lossy, but the tests compare the encoded bytes and not the pixels.
QByteArray pictureBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Documents must stay the first entry, because the AttachmentViewTest suite takes Cases[0]. The
// names become part of the test names and of the screenshot file names.
const ListCase Cases[] = {
    {"Documents", [] { return std::make_unique<TSelectArchivesMasterFileForm>(); },
     attachments::ArchiveDocuments, "档案电子文档保存浏览窗口",
     "report.txt", "没有档案资料", {}, "电子文档成功导出到：",
     "文件名称,备注,序号,建档人员,建档日期,修改人员,修改日期", "SYS_SELECT_ARCHIVE_MASTER_FILE_TABLE",
     "SelectArchivesFileForm"},
    {"Pictures", [] { return std::make_unique<TSelectArchiveMasterPictureForm>(); },
     attachments::ArchivePictures, "档案图片保存浏览窗口",
     "photo.jpg", "没有图片资料", {"没有保存的图片"}, "图片文件成功导出到：",
     "序号,图片名称,备注,建档人员,建档日期,修改人员,修改日期", "SYS_SELECT_ARCHIVE_PICTURE_TABLE",
     "SelectArchivePictureForm"},
};

// Opens a list over three archives, R1 to R3, and drives it and its editor through scripted
// answers. The parameter supplies the window, the kind and the expected texts.
class AttachmentListFormTest : public test::InstalledDatabaseTest, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override
    {
        ProgramDir = installed.programFolder();
        TempDir = temp.path() + "/";
        TodayText = "2026-12-27";
        CurrentUserName = "李老师";
        // The list's label is built from these two captions and the current archive, for example
        // "档案编号: 001  档案名称: 合同".
        ArchiveIdCaption = "档案编号";
        ArchiveNameCaption = "档案名称";
        // Three archives give stepping a first, a middle and a last one. The numbers follow the
        // record ids, so sorting by ARCHIVE_ID yields R1, R2, R3.
        for (const char* row : {"('R1', '001', '合同')", "('R2', '002', '证书')", "('R3', '003', '照片')"})
            database().exec(QString("INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_ID, "
                                    "ARCHIVE_NAME) VALUES ") + row);
        attachments::SetDesktopOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        // Opened after the inserts, so that it contains all three archives. It stands on the
        // first, R1, which is the archive a new list starts with.
        owners = OpenSql(db::MainDatabaseName, "SELECT * FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_ID");
        content = kind().Pictures ? pictureBytes() : QByteArray("minutes");
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture and must not outlive it.
        attachments::SetDesktopOpener({});
        CurrentUserName = "系统管理员";
    }
    static const AttachmentKind& kind() { return GetParam().kind(); }

    // Replaces any window opened before, which destroys the old one along with its query. The
    // opener's data set and the read-only mode are set before show(), so the window starts out
    // with them.
    records::AttachmentListForm& openList(bool readOnly = false)
    {
        list = GetParam().open();
        list->OwnerDataSet = owners.get();
        if (readOnly)
            list->OpenReadOnly();
        list->show();
        return *list;
    }
    QString source(const QString& name)
    {
        return installed.writeScratch(name, content);
    }
    // Adds a row through the list's editor, choosing the file.
    void addThroughEditor()
    {
        const QString path = source(GetParam().fileName);
        // Queued before the click on the add button, because the handler does all the work inside
        // the editor that the click brings up. Callers read the rows as soon as this function
        // returns.
        test::whenShown<TAttachmentEditForm>([this, path](TAttachmentEditForm* editor) {
            // The row is already being inserted when the editor appears: the list starts the
            // insert, and the editor fills it in.
            EXPECT_EQ(list->Query->State(), db::DataSetState::Insert);
            EXPECT_EQ(editor->Label24->text(), list->Label240->text()) << "the editor names the archive";
            dialogs.answerPath(path);
            editor->ChooseFile();
            editor->button_saveClick();
            editor->close();
        });
        list->button_add->click();
    }
    // owner | order | title | creator of the kind's rows, by owner and order.
    QStringList rows()
    {
        // Fields are joined by bars and an empty one leaves nothing between them. A row with
        // neither title nor creator reads "R2|7||".
        const AttachmentKind& k = kind();
        return test::rowTexts(database(), "SELECT ARCHIVE_RECORD_ID, " + k.OrderField + ", " + k.TitleField +
                                              ", CREATE_NAME FROM " + k.Table + " ORDER BY ARCHIVE_RECORD_ID, " +
                                              k.OrderField);
    }
    QStringList boxes() const { return dialogs.boxTexts(); }
    // The grid's visible column captions, left to right.
    QString shownColumns() const
    {
        const auto* model = list->DBGrid->model();
        QStringList headers;
        // Goes by position on screen and asks the header which column stands there, since columns
        // can be moved. If column 2 was dragged to the front, position 0 yields 2. Hidden columns
        // are skipped.
        for (int visual = 0; visual < model->columnCount(); ++visual)
            if (const int i = list->DBGrid->horizontalHeader()->logicalIndex(visual); !list->DBGrid->isColumnHidden(i))
                headers << model->headerData(i, Qt::Horizontal).toString();
        return headers.join(',');
    }
    QString currentId() const { return list->Query->FieldByName(kind().KeyField)->AsString(); }
    QStringList storedFiles() { return QDir(installed.dataFileFolder()).entryList(QDir::Files); }
    // Answers the option window with the 1-based choice; then queues what follows it.
    static void chooseOption(int choice, const std::function<void()>& then = {})
    {
        test::whenShown<TSelectItemQueryForm>([choice, then](TSelectItemQueryForm* window) {
            window->RadioGroup->SetItemIndex(choice - 1);
            window->Button_ok->click();
            // Runs inside the handler, before the program goes on with the chosen option. A
            // handler for the window that option opens is thus in place in time.
            if (then)
                then();
        });
    }
    // The option that exports: documents offer it first, pictures second.
    int exportChoice() const { return kind().ViewFirst ? 2 : 1; }

    ScriptedDialogs dialogs;
    QTemporaryDir temp;
    std::unique_ptr<db::DataSet> owners;
    // Declared after owners and so destroyed before it, as the window keeps a plain pointer to
    // that data set.
    std::unique_ptr<records::AttachmentListForm> list;
    QStringList opened;
    QByteArray content;
};

TEST_P(AttachmentListFormTest, AddedRowsAreNumberedWithinTheirArchive)
{
    // A row of another archive with the number 7. Numbering across the whole table would give 8
    // and 9 to the rows added below, instead of 1 and 2.
    database().exec("INSERT INTO " + kind().Table + " (" + kind().KeyField + ", ARCHIVE_RECORD_ID, " +
                    kind().OrderField + ") VALUES ('Z1', 'R2', 7)");
    openList();
    EXPECT_EQ(list->windowTitle(), GetParam().caption);
    EXPECT_EQ(list->Label240->text(), "档案编号: 001  档案名称: 合同");
    addThroughEditor();
    addThroughEditor();
    EXPECT_EQ(rows(), (QStringList{"R1|1|" + QString(GetParam().fileName) + "|李老师",
                                   "R1|2|" + QString(GetParam().fileName) + "|李老师", "R2|7||"}));
    EXPECT_EQ(list->Query->RecordCount(), 2);
    // The row Z1 was put in by SQL and has no file, so two files belong to the two added rows.
    EXPECT_EQ(storedFiles().size(), 2);
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(shownColumns(), GetParam().columns);

    // Export of the current row, then view.
    const QString target = installed.scratchPath("out.bin");
    chooseOption(exportChoice());
    dialogs.answerPath(target);
    list->button_find->click();
    EXPECT_EQ(dialogs.last().text, GetParam().exportDone + target);
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), content);
    dialogs.clear();
    bool pictureShown = false;
    // The two options are numbered 1 and 2, so 3 minus the export choice is the view choice: 3 - 1
    // = 2 for documents, 3 - 2 = 1 for pictures.
    chooseOption(3 - exportChoice(), [&pictureShown] {
        // Pictures open in the program's own viewer, which has to be closed here. Documents go to
        // the desktop opener, so no handler is queued for them.
        if (kind().Pictures)
            test::whenShown<TShowPictureForm>([&pictureShown](TShowPictureForm* viewer) {
                pictureShown = viewer->windowTitle() == "图片显示窗口";
                viewer->close();
            });
    });
    list->button_find->click();
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(pictureShown, kind().Pictures);
    // The opener receives the temporary copy named after the title, and for pictures it is not
    // called at all.
    EXPECT_EQ(opened, kind().Pictures ? QStringList{} : QStringList{TempDir + GetParam().fileName});
    EXPECT_TRUE(list->grab().save(QString(ZW_SCREENSHOT_DIR) + "/attachment_list_" + GetParam().name + ".png"));
}

TEST_P(AttachmentListFormTest, EmptyListRefusesEditAndHasNothingToView)
{
    openList();
    EXPECT_EQ(list->Query->RecordCount(), 0);
    // The handlers are called directly, so they run whether or not the buttons are enabled.
    list->button_editClick();
    list->button_findClick();
    QStringList expected{GetParam().emptyEdit};
    // Appends the view message if the kind has one. Documents end with one expected box, pictures
    // with two.
    expected << GetParam().emptyView;
    EXPECT_EQ(boxes(), expected);
}

TEST_P(AttachmentListFormTest, DeleteRemovesTheFileOnlyAfterTheCommit)
{
    openList();
    addThroughEditor();
    // Read before the delete, because afterwards the query has no row to take the id from.
    const QString id = currentId();
    ASSERT_TRUE(QFile::exists(attachments::StoredPath(id)));
    dialogs.answerYes();
    list->button_delete->click();
    EXPECT_EQ(boxes(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_FALSE(QFile::exists(attachments::StoredPath(id)));
    EXPECT_EQ(list->Query->RecordCount(), 0);
}

// The delete fails in the table (a refusing trigger) or after the row left the list, before
// the commit: row and file both stay.
TEST_P(AttachmentListFormTest, FailedDeleteKeepsRowAndFile)
{
    // Each entry makes the next delete fail at a different point, and the same checks are then run
    // for both.
    const std::function<void(records::AttachmentListForm&)> failures[] = {
        [this](records::AttachmentListForm&) {
            // SQLite aborts the DELETE statement itself, so the row is refused by the table.
            database().exec("CREATE TRIGGER refuse BEFORE DELETE ON " + kind().Table +
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        },
        [](records::AttachmentListForm& window) {
            // Throws once the row has been taken out of the list. The count of 1 expected below
            // means that the row has to come back.
            window.Query->AfterDelete = [](db::DataSet&) { throw db::Error(1, "refused"); };
        },
    };
    for (const auto& fail : failures) {
        openList();
        addThroughEditor();
        const QString id = currentId();
        fail(*list);
        dialogs.clear();
        dialogs.answerYes();
        list->button_delete->click();
        EXPECT_EQ(rows().size(), 1);
        EXPECT_TRUE(QFile::exists(attachments::StoredPath(id)));
        EXPECT_EQ(list->Query->RecordCount(), 1);
        EXPECT_EQ(boxes().size(), 2); // the question and the error
        // The order of the cleanup matters: the trigger must be dropped before the rows are
        // deleted, or it would refuse that too. IF EXISTS covers the second round, which creates
        // no trigger.
        list->Query->AfterDelete = nullptr;
        list->Query->CloseQuery();
        database().exec("DROP TRIGGER IF EXISTS refuse");
        database().exec("DELETE FROM " + kind().Table);
    }
}

TEST_P(AttachmentListFormTest, DuplicateIdIsRefused)
{
    openList();
    addThroughEditor();
    const QString id = currentId();
    // Goes past the editor and posts through the list's own query, so the duplicate check has to
    // work at posting. The editor would have chosen another id on saving.
    list->Query->AppendRow();
    list->Query->FieldByName(kind().KeyField)->SetAsString(id);
    list->Query->FieldByName(kind().TitleField)->SetAsString("second");
    EXPECT_ANY_THROW(list->Query->PostRow());
    EXPECT_EQ(boxes(), QStringList{"纪录编号重复"});
    // The refused post keeps the row in Insert with the id as entered, so it could still be
    // corrected. CancelRow() below is what discards it.
    EXPECT_EQ(list->Query->State(), db::DataSetState::Insert);
    EXPECT_EQ(list->Query->FieldByName(kind().KeyField)->AsString(), id);
    list->Query->CancelRow();
    EXPECT_EQ(rows().size(), 1);
}

TEST_P(AttachmentListFormTest, ReadOnlyOpeningStillViewsAndSteps)
{
    // Written by SQL, since a read-only list cannot add the row itself. The stored file is made by
    // hand as well, and the folder first, because no save has created it.
    database().exec("INSERT INTO " + kind().Table + " (" + kind().KeyField + ", ARCHIVE_RECORD_ID, " +
                    kind().TitleField + ", " + kind().OrderField + ") VALUES ('Z1', 'R2', 'kept.jpg', 1)");
    ASSERT_TRUE(attachments::EnsureFolder());
    ASSERT_TRUE(test::writeFile(attachments::StoredPath("Z1"), "bytes"));
    openList(true);
    for (QPushButton* button : {list->button_add, list->button_edit, list->button_delete})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // The list starts on R1, which has no rows. Stepping to R2 puts Z1 under the cursor, so the
    // keys below would have something to edit or delete if they worked.
    list->button1_next->click();
    // Their keys do nothing either: no editor, no delete question.
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        QTest::keyClick(list->DBGrid, key);
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(test::shownWindow<TAttachmentEditForm>(), nullptr);
    EXPECT_EQ(list->Query->RecordCount(), 1);
    EXPECT_TRUE(list->button_find->isEnabled());
    const QString target = installed.scratchPath("kept.jpg");
    chooseOption(exportChoice());
    dialogs.answerPath(target);
    // F10 does the same as the find button, which read-only opening leaves enabled.
    QTest::keyClick(list->DBGrid, Qt::Key_F10);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(rows().size(), 1);
}

TEST_P(AttachmentListFormTest, SteppingFollowsTheOpenersArchives)
{
    // R1, R2 and R3 get 0, 1 and 2 rows. Each archive has its own count, so a list that changed
    // its label without reading the new rows would be noticed.
    database().exec("INSERT INTO " + kind().Table + " (" + kind().KeyField + ", ARCHIVE_RECORD_ID, " +
                    kind().OrderField + ") VALUES ('Z1', 'R2', 1), ('Z2', 'R3', 1), ('Z3', 'R3', 2)");
    openList();
    const auto shown = [this] {
        return list->Label240->text() + " " + QString::number(list->Query->RecordCount());
    };
    list->button1_next->click();
    EXPECT_EQ(shown(), "档案编号: 002  档案名称: 证书 1");
    list->button1_last->click();
    EXPECT_EQ(shown(), "档案编号: 003  档案名称: 照片 2");
    // Already on the last archive: the step changes neither label nor rows and gives a message
    // instead.
    list->button1_next->click();
    EXPECT_EQ(shown(), "档案编号: 003  档案名称: 照片 2");
    EXPECT_EQ(boxes(), QStringList{"已到最后一个纪录"});
    dialogs.clear();
    list->button1_first->click();
    EXPECT_EQ(shown(), "档案编号: 001  档案名称: 合同 0");
    list->button1_prior->click();
    EXPECT_EQ(boxes(), QStringList{"已到第一个纪录"});
    // A row added now belongs to the archive stepped to, numbered within it.
    list->button1_last->click();
    addThroughEditor();
    // R3 holds the numbers 1 and 2, so the added row gets 3.
    EXPECT_EQ(rows().last(), "R3|3|" + QString(GetParam().fileName) + "|李老师");
    list->close();
    // Stepping moves the opener's own data set and not a copy, so the opener is left on the
    // archive last shown.
    EXPECT_EQ(owners->FieldByName("ARCHIVE_RECORD_ID")->AsString(), "R3");
}

// A widened column is stored when the window goes, under the kind's keys, and comes back at
// the next opening.
TEST_P(AttachmentListFormTest, ColumnLayoutIsKeptPerUserUnderTheKindsKeys)
{
    CurrentUserId = "U07";
    openList();
    // The field's index in the query serves as the column number in the grid.
    const int title = list->Query->FieldByName(kind().TitleField)->Index();
    list->DBGrid->setColumnWidth(title, 300);
    // Destroys the window, which is when the widths are written. The table can be read right after
    // it.
    list.reset();
    const QString where = QString(" WHERE USE_ID = 'U07' AND FORM_NAME = '") + GetParam().layoutForm +
                          "' AND DBGRID_NAME = 'DBGrid' AND FIELD_NAME = '" + kind().TitleField + "'";
    // The width comes back from the database as a floating-point number, hence "300.0" for 300
    // pixels.
    EXPECT_EQ(test::rowTexts(database(), QString("SELECT FIELD_WIDTH FROM ") + GetParam().layoutTable + where),
              QStringList{"300.0"});
    openList();
    EXPECT_EQ(list->DBGrid->columnWidth(list->Query->FieldByName(kind().TitleField)->Index()), 300);
    // TearDown() puts back the user's name but not the id, so the test restores the id itself.
    CurrentUserId = "G001";
}

using test::fileBytes;

// Viewing a document no program is set to open: the copy was made, so the user is told what is
// missing and may export the document instead.
using AttachmentViewTest = AttachmentListFormTest;

TEST_P(AttachmentViewTest, NoProgramForTheFileOffersTheExport)
{
    // Takes the place of the opener from SetUp(). It records the path and returns false, which
    // reports that nothing could open the file.
    attachments::SetDesktopOpener([this](const QString& path) {
        opened << path;
        return false;
    });
    openList();
    addThroughEditor();
    const QString target = installed.scratchPath("kept.txt");
    // The answers are queued in the order they are needed: Yes for the question, then the path for
    // the save dialog that follows.
    dialogs.answerYes();
    dialogs.answerPath(target);
    chooseOption(3 - exportChoice());
    list->button_find->click();
    EXPECT_EQ(opened, QStringList{TempDir + GetParam().fileName});
    EXPECT_EQ(boxes(), (QStringList{"没有设置打开此类电子文档的程序，是否导出该电子文档 ?",
                                    GetParam().exportDone + target}));
    EXPECT_EQ(fileBytes(target), content);

    dialogs.clear();
    // With No there is no save dialog and no success message, so the question is the single box.
    dialogs.answerNo();
    chooseOption(3 - exportChoice());
    list->button_find->click();
    EXPECT_EQ(boxes(), QStringList{"没有设置打开此类电子文档的程序，是否导出该电子文档 ?"});
}

// The alias gives these tests a suite name of their own, so they can run for documents alone.
// Pictures go to the built-in viewer and would not reach the opener.
INSTANTIATE_TEST_SUITE_P(Documents, AttachmentViewTest, ::testing::Values(Cases[0]),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// GoogleTest uses this to describe the parameter in its output. Without it the struct would be
// printed as raw bytes.
void PrintTo(const ListCase& item, std::ostream* out) { *out << item.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, AttachmentListFormTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

} // namespace
