// The archive document and picture editors over the attachment store: ids and stored
// files, the picture formats, replacing, failed copies, missing files, safe names for viewing
// and exporting, runnable files, and the file going only after the row's delete committed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "framework/data/AttachmentStore.h"
#include "archives/EditArchivePictureFormUnit.h"
#include "archives/EditArchivesFileFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Sets up an installed database, a scripted dialog queue and a recording opener, so the editors
// run without a user. Tests check three places: the table through rows(), the store folder through
// storedFiles(), and the messages through boxes().
class AttachmentEditFormTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        ProgramDir = installed.programFolder();
        CurrentUserId = "U01";
        // The row fills in just the add and browse rights, for the user that CurrentUserId names.
        // The tests that edit and delete run under this same row.
        database().exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
                        "VALUES ('U01', 2, 2, '是', '是')");
        // The trailing slash matters: the tests build expected paths by plain concatenation, such
        // as TempDir + "contract.doc".
        TempDir = temp.path() + "/";
        // Replaces the desktop with a recorder, so no outside program starts. Returning true
        // reports that the file was opened.
        attachments::SetDesktopOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // The recorder captures this fixture by pointer, so it is removed before the fixture is
        // destroyed. Otherwise a later call would reach a dead object.
        attachments::SetDesktopOpener({});
        CurrentUserId = "G001";
    }
    // The list's rights key: the archive window's.
    static void grantedBy(TAttachmentEditForm& editor)
    {
        editor.ProgramGroupName = "学校档案管理";
        editor.ProgramName = "学校档案录入编辑";
    }

    // The list's query of one kind, with the insert rules a list gives it.
    void openList(const AttachmentKind& kind)
    {
        // The statements are assembled from the kind's own table and column names, so one helper
        // serves documents and pictures alike. The three column names must exist in the kind's
        // table, as they are pasted in unquoted.
        const QString t = kind.Table, id = kind.KeyField, title = kind.TitleField, order = kind.OrderField;
        update.InsertSQL = {"insert into " + t + " (" + id + ", ARCHIVE_RECORD_ID, " + title + ", " + order + ", NOTE)",
                            "values (:" + id + ", :ARCHIVE_RECORD_ID, :" + title + ", :" + order + ", :NOTE)"};
        // The key is both assigned and searched for. The row is found by its earlier value, :OLD_
        // plus the key name, so a row whose id is changed during the edit still matches.
        update.ModifySQL = {"update " + t + " set " + id + " = :" + id + ", " + title + " = :" + title + ", " + order +
                                " = :" + order,
                            "where " + id + " = :OLD_" + id};
        update.DeleteSQL = {"delete from " + t + " where " + id + " = :OLD_" + id};
        query.SetDatabaseName(db::MainDatabaseName);
        query.SetTableName(t);
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        query.SQL() = QStringList{"SELECT * FROM " + t + " WHERE ARCHIVE_RECORD_ID = 'R1' ORDER BY " + id};
        // A new row gets an id starting with the kind's prefix, and R1 as its archive. R1 is also
        // the value in the WHERE clause above, so an added row is still part of the list when it
        // is read again.
        query.SetInsertData({{id, "纪录编号", {}, 0, {}, nullptr, "T", kind.IdPrefix},
                             {"ARCHIVE_RECORD_ID", "档案", {}, 0, "R1", nullptr, "A", {}}});
        query.OpenQuery();
    }

    // The list's query and its editor for the kind, shown.
    TAttachmentEditForm& openEditor(const AttachmentKind& kind)
    {
        // The query is open and the data set and rights are assigned before show(), because
        // showing the form already acts on them: with OpenForAdd it starts an insert at once.
        openList(kind);
        if (kind.Pictures)
            editor_ = std::make_unique<TEditArchivePictureForm>();
        else
            editor_ = std::make_unique<TEditArchivesFileForm>();
        editor_->EditDataSet = &query;
        grantedBy(*editor_);
        editor_->show();
        return *editor_;
    }

    QString source(const QString& name, const QByteArray& content) { return installed.writeScratch(name, content); }
    static QByteArray contents(const QString& path) { return test::fileBytes(path); }
    QStringList rows(const AttachmentKind& kind)
    {
        // Reads the table itself rather than the form's query, so a change that is still pending
        // in the editor does not appear. Each row comes back as id and title joined by a bar, such
        // as "A…|old.txt".
        return test::rowTexts(database(), "SELECT " + kind.KeyField + ", " + kind.TitleField + " FROM " + kind.Table +
                                              " ORDER BY " + kind.KeyField);
    }
    QStringList boxes() const { return dialogs.boxTexts(); }
    // Hidden files are listed too, so a leftover with a dot name would break the comparisons that
    // expect exactly one stored file.
    QStringList storedFiles() { return QDir(installed.dataFileFolder()).entryList(QDir::Files | QDir::Hidden); }

    // Answers the option window of viewing or exporting with the 1-based choice.
    static void chooseOption(int choice)
{
    // Queued before the call that opens the window, as the handler runs once the window is shown.
    // Item indexes start at 0, so choice 2 selects index 1.
    test::whenShown<TSelectItemQueryForm>([choice](TSelectItemQueryForm* window) {
        window->RadioGroup->SetItemIndex(choice - 1);
        window->Button_ok->click();
    });
}

// Adds a row through the editor with the file as chosen.
    void addThrough(TAttachmentEditForm& editor, const QString& path)
    {
        // The path is queued before ChooseFile() because the file dialog takes its answer from the
        // queue. Choosing does not finish the row: the save click completes it.
        editor.Button_addClick();
        dialogs.answerPath(path);
        editor.ChooseFile();
        editor.button_saveClick();
    }

    ScriptedDialogs dialogs;
    QTemporaryDir temp;
    TZWQuery query;
    db::UpdateSql update;
    QStringList opened;
    // Declared last and therefore destroyed first, while the query it points to through
    // EditDataSet still exists.
    std::unique_ptr<TAttachmentEditForm> editor_;
};

// Follows one document from choice to viewing. The store knows the file by its id, while the user
// sees the title again in the temporary copy.
TEST_F(AttachmentEditFormTest, DocumentIsStoredUnderItsIdAndViewedUnderItsTitle)
{
    openList(attachments::ArchiveDocuments());
    TEditArchivesFileForm editor;
    editor.EditDataSet = &query;
    grantedBy(editor);
    // Must be set before show(): showing then puts the query into Insert, with no click on the add
    // button.
    editor.OpenForAdd = true;
    editor.show();
    EXPECT_EQ(query.State(), db::DataSetState::Insert);
    EXPECT_EQ(editor.windowTitle(), "档案电子文档保存窗口");
    EXPECT_EQ(editor.y(), 50);
    // Removes the whole store folder, so storing the file has to create it again.
    QDir(installed.dataFileFolder()).removeRecursively();
    dialogs.answerPath(source("contract.doc", "signed"));
    editor.ChooseFile();
    // The chosen file waits for the save: cancelling still leaves nothing behind.
    EXPECT_TRUE(editor.button_cancel->isEnabled());
    EXPECT_TRUE(editor.ZWDBComboEdit1->ButtonEnabled());
    editor.button_saveClick();
    EXPECT_TRUE(editor.ZWDBComboEdit1->ButtonEnabled());
    EXPECT_TRUE(editor.grab().save(QString(ZW_SCREENSHOT_DIR) + "/archive_document_editor.png"));
    ASSERT_EQ(rows(attachments::ArchiveDocuments()).size(), 1);
    const QString row = rows(attachments::ArchiveDocuments()).first();
    // The id is the prefix A and twelve digits, 13 characters in all, and the title is the chosen
    // file's name without its folder.
    EXPECT_TRUE(QRegularExpression("^A\\d{12}\\|contract\\.doc$").match(row).hasMatch()) << row.toStdString();
    const QString id = row.section('|', 0, 0);
    // The stored name is the bare id with no extension. The type of the file is therefore known
    // from the title alone, which is why viewing makes a copy named after it.
    EXPECT_EQ(storedFiles(), QStringList{id});
    EXPECT_EQ(contents(attachments::StoredPath(id)), "signed");

    // Viewing (the second choice) copies it under its title and opens it.
    chooseOption(2);
    editor.ZWDBComboEdit1ButtonClick();
    EXPECT_EQ(opened, QStringList{TempDir + "contract.doc"});
    EXPECT_EQ(contents(TempDir + "contract.doc"), "signed");
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_TRUE(editor.Button_add->isEnabled());
    EXPECT_FALSE(editor.Button_Print->isVisible());
    editor.close();
}

TEST_F(AttachmentEditFormTest, PictureFormatsAndSavingWithoutAFile)
{
    TAttachmentEditForm& editor = openEditor(attachments::ArchivePictures());
    editor.Button_addClick();
    // The refused save leaves the new row in Insert. The choices that follow belong to that row,
    // so no second click on the add button is needed and one row results in the end.
    editor.button_saveClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"必须选择要保存的图片文件"});
    dialogs.clear();
    dialogs.answerPath(source("photo.png", "png"));
    editor.ChooseFile();
    EXPECT_EQ(boxes(), QStringList{"图片格式必须是: BMP 、JPG 或 JPEG 格式"});
    // The dialog's filter offers PHOTO.Jpg as well as photo.jpeg.
    const QString filter = dialogs.calls().front().filter;
    // The filter reads as a description, a bar, then patterns parted by semicolons. Everything
    // after the first bar is split into single patterns.
    const QStringList patterns = filter.section('|', 1).split(';');
    for (const char* name : {"PHOTO.Jpg", "photo.jpeg", "scan.BMP"}) {
        bool offered = false;
        // The match is case-sensitive and covers the whole name. A plain "*.jpg" would not accept
        // PHOTO.Jpg, so the patterns have to allow for mixed case themselves.
        for (const QString& pattern : patterns)
            offered = offered || QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                                     .match(name).hasMatch();
        EXPECT_TRUE(offered) << name;
    }
    // A refused format does not end the edit, so the user can still cancel or choose another file.
    EXPECT_TRUE(editor.button_cancel->isEnabled());
    dialogs.clear();
    dialogs.answerPath(source("PHOTO.Jpg", "jpeg"));
    editor.ChooseFile();
    editor.button_saveClick();
    EXPECT_EQ(boxes(), QStringList{});
    ASSERT_EQ(rows(attachments::ArchivePictures()).size(), 1);
    EXPECT_TRUE(rows(attachments::ArchivePictures()).first().startsWith("B"));
    EXPECT_TRUE(rows(attachments::ArchivePictures()).first().endsWith("|PHOTO.Jpg"));

    // Viewing an added row without a title says so.
    dialogs.clear();
    // Adding and cancelling returns the query to browsing. The saved row is then emptied of its
    // title through the query, past the editor's own checks.
    editor.Button_addClick();
    editor.button_cancelClick();
    query.First();
    query.EditRow();
    query.FieldByName("PICTURE_TITLE_NAME")->SetAsString({});
    query.PostRow();
    // The picture's file is still in the store at this point, so the message depends on the empty
    // title and not on a missing file.
    editor.ViewOrExport();
    EXPECT_EQ(boxes(), QStringList{"没有保存的图片"});
}

TEST_F(AttachmentEditFormTest, ReplacingAsksAndAFailedCopyKeepsTheOldFile)
{
    const AttachmentKind& kind = attachments::ArchiveDocuments();
    TAttachmentEditForm& editor = openEditor(kind);
    addThrough(editor, source("old.txt", "old"));
    const QString id = rows(kind).first().section('|', 0, 0);

    editor.button_editClick();
    // No path is queued for this choice: answering No has to end it before the file dialog opens.
    // The last dialog recorded is therefore still the question.
    dialogs.answerNo();
    editor.ChooseFile();
    EXPECT_EQ(dialogs.last().text, "以前保存的电子文档\"old.txt\"将被新选的电子文档替换，是否继续 ?");
    editor.button_cancelClick();

    editor.button_editClick();
    dialogs.answerYes();
    dialogs.answerPath(installed.scratchPath("gone.txt")); // cannot be read: the copy fails
    editor.ChooseFile();
    EXPECT_EQ(dialogs.last().text, "电子文档保存过程发生错误");
    // The failed copy ends the edit by itself. The query is back in Browse without a cancel click,
    // and the row keeps its former title.
    EXPECT_EQ(query.State(), db::DataSetState::Browse);
    EXPECT_EQ(rows(kind), QStringList{id + "|old.txt"});
    EXPECT_EQ(contents(attachments::StoredPath(id)), "old");
    // Exactly one file under the old id shows that the failed attempt left no partial copy beside
    // it.
    EXPECT_EQ(storedFiles(), QStringList{id});

    // A failed copy for a new row leaves no row.
    dialogs.clear();
    editor.Button_addClick();
    dialogs.answerPath(installed.scratchPath("gone.txt"));
    // The failure comes at the choice, before any save click, and the insert is dropped with it.
    // The table still holds just the first row.
    editor.ChooseFile();
    EXPECT_EQ(boxes(), QStringList{"电子文档保存过程发生错误"});
    EXPECT_EQ(rows(kind), QStringList{id + "|old.txt"});

    // Replacing for good.
    editor.button_editClick();
    dialogs.answerYes();
    dialogs.answerPath(source("new.txt", "new"));
    editor.ChooseFile();
    // Replacing keeps the row's id, so the new content takes over the same stored name. The title
    // changes from old.txt to new.txt and the number of files stays at one.
    editor.button_saveClick();
    EXPECT_EQ(rows(kind), QStringList{id + "|new.txt"});
    EXPECT_EQ(contents(attachments::StoredPath(id)), "new");
    EXPECT_EQ(storedFiles(), QStringList{id});
}

TEST_F(AttachmentEditFormTest, AbandonedChoiceLeavesNoRowAndSameSecondGetsAnotherFile)
{
    const AttachmentKind& kind = attachments::ArchiveDocuments();
    TAttachmentEditForm& editor = openEditor(kind);
    editor.Button_addClick();
    // An empty path stands for a file dialog closed without a choice.
    dialogs.answerPath({});
    editor.ChooseFile();
    editor.button_cancelClick();
    EXPECT_EQ(rows(kind), QStringList{});

    addThrough(editor, source("first.txt", "1"));
    const QString first = rows(kind).first().section('|', 0, 0);
    // The second attachment gets the first one's id, as two made in one second would.
    editor.Button_addClick();
    // Overwrites the id the insert produced, which forces the clash without depending on the
    // clock. Saving has to notice that the id is taken and give the row another one.
    query.FieldByName(kind.KeyField)->SetAsString(first);
    dialogs.answerPath(source("second.txt", "2"));
    editor.ChooseFile();
    editor.button_saveClick();
    const QStringList both = rows(kind);
    ASSERT_EQ(both.size(), 2);
    // (The renewed id may lie before the first one: any free second will do.)
    const QString second = both.at(both.at(0).section('|', 0, 0) == first ? 1 : 0).section('|', 0, 0);
    EXPECT_NE(second, first);
    // Both contents are checked because a shared stored name would have let the second file
    // overwrite the first.
    EXPECT_EQ(contents(attachments::StoredPath(first)), "1");
    EXPECT_EQ(contents(attachments::StoredPath(second)), "2");
}

TEST_F(AttachmentEditFormTest, MissingStoredFileAndUnsafeTitles)
{
    const AttachmentKind& kind = attachments::ArchiveDocuments();
    TAttachmentEditForm& editor = openEditor(kind);
    addThrough(editor, source("report.txt", "text"));
    const QString id = rows(kind).first().section('|', 0, 0);

    // A title typed by hand that climbs out of the folder.
    editor.button_editClick();
    // Written straight into the field, as typing would do. The title changes while the stored file
    // stays under its id, so both can still be found.
    query.FieldByName(kind.TitleField)->SetAsString("../../x");
    editor.button_saveClick();

    chooseOption(2);
    editor.ViewOrExport();
    // Just the last part of the title is used as a file name: "../../x" becomes "x", and the copy
    // stays inside TempDir.
    EXPECT_EQ(opened, QStringList{TempDir + "x"});

    const QString exportFolder = installed.scratchPath("out");
    QDir().mkpath(exportFolder);
    dialogs.answerPath(exportFolder + "/x");
    chooseOption(1);
    editor.ViewOrExport();
    // Exporting ends with two dialogs, the save dialog and then the success message. The save
    // dialog is therefore the last call but one.
    EXPECT_EQ(dialogs.calls().at(dialogs.calls().size() - 2).text, "x"); // the save dialog's start name
    EXPECT_EQ(dialogs.last().text, "电子文档成功导出到：" + exportFolder + "/x");
    EXPECT_EQ(contents(exportFolder + "/x"), "text");

    // Deletes the file behind the program's back while the row remains. The message then shows the
    // title as it was typed, and the opener is not called again, so its count stays at 1.
    QFile::remove(attachments::StoredPath(id));
    dialogs.clear();
    chooseOption(2);
    editor.ViewOrExport();
    EXPECT_EQ(boxes(), QStringList{"\"../../x\"电子文档不存在"});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AttachmentEditFormTest, RunnableFilesAreExportedNotOpened)
{
    const AttachmentKind& kind = attachments::ArchiveDocuments();
    TAttachmentEditForm& editor = openEditor(kind);
    addThrough(editor, source("setup.desktop", "[Desktop Entry]\nExec=rm -rf ~\n"));
    const QString exported = installed.scratchPath("kept.desktop");
    // Queued for a save dialog, although the choice below is to view. For a runnable type the view
    // request turns into an export, and the opener's list stays empty.
    dialogs.answerPath(exported);
    chooseOption(2);
    editor.ViewOrExport();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(exported));
}

TEST_F(AttachmentEditFormTest, DeletingRemovesTheFileAfterTheCommitOnly)
{
    const AttachmentKind& kind = attachments::ArchiveDocuments();
    TAttachmentEditForm& editor = openEditor(kind);
    addThrough(editor, source("a.txt", "a"));
    const QString id = rows(kind).first().section('|', 0, 0);
    dialogs.answerNo();
    // Answering No leaves the click by a db::Abort exception, so whatever would follow in the
    // delete is skipped. Row and file are untouched, and the next click can still delete them.
    EXPECT_THROW(editor.button_deleteClick(), db::Abort);
    EXPECT_TRUE(QFileInfo::exists(attachments::StoredPath(id)));
    dialogs.answerYes();
    editor.button_deleteClick();
    EXPECT_EQ(rows(kind), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(attachments::StoredPath(id)));
}

} // namespace
