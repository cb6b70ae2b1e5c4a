// The archive office's first day, end to end on a freshly installed data folder: the set-up,
// then from the main menu an archive type, an archive added through its card, a document
// attached to it, the archive found again, the list printed and the archive deleted with its file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "PdfInk.h"
#include "PdfText.h"
#include "ShellTestBase.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "archives/ArchiveWindowsUnit.h"
#include "records/attachments/AttachmentEditForm.h"
#include "archives/EditArchivesFormUnit.h"
#include "archives/SelectArchivesMasterFileFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Installer.h"
#include "platform/ui/Settings.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "shell/EnrolFormUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ProgramStartUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace {

// The set-up of a new school, typed in; numbering settings left as they are.
void setUpSchool(TEnrolForm* form)
{
    // Each text goes to whichever edit holds the focus, so the list follows the form's own entry
    // order: Return must move the focus on before the next pass reads it again. A01 ends up as the
    // user number and 王老师 as the user name, as the confirmation checked at the end of the test
    // shows; the password is typed twice.
    for (const QString& text : {u"实验小学"_s, u"A01"_s, u"王老师"_s, u"pass1"_s, u"pass1"_s}) {
        QWidget* focused = form->focusWidget();
        ASSERT_TRUE(focused);
        test::typeText(focused, text);
        QTest::keyClick(focused, Qt::Key_Return);
    }
    // Both answers are registered before F3 is sent, because that key sets off the windows they
    // wait for.
    test::whenVisible<TSelectItemForm>([](TSelectItemForm* picker) { QTest::keyClick(picker->Button_ok, Qt::Key_Space); });
    test::whenVisible<TSetAutoIDForm>([](TSetAutoIDForm* settings) { QTest::keyClick(settings, Qt::Key_Escape); });
    QTest::keyClick(form, Qt::Key_F3);
}

// A first-level node by its caption; the root is opened first, as its children load on opening.
QTreeWidgetItem* nodeNamed(TZWTreeView* tree, const QString& name)
{
    if (QTreeWidgetItem* root = tree->topLevelItem(0))
        root->setExpanded(true);
    // The recursive search sees only nodes already loaded, so a type below the first level is
    // found only if its parent was opened before. With several equal captions the first match is
    // returned, with none a null pointer that callers must test.
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The paths, printer hooks and user globals set here belong to the whole process, so the
// constructor points them at a temporary folder and the destructor puts the paths and hooks back
// for the tests that follow.
class ArchiveEndToEndTest : public ::testing::Test {
protected:
    // The two earlier paths are read in the initialiser list, before the body replaces them; read
    // later, they would name the temporary files and the destructor would restore the wrong ones.
    ArchiveEndToEndTest() : previousAliases(db::Aliases::file()), previousSettings(ui::Settings::file())
    {
        db::Aliases::setFile(dir.filePath(u"aliases.ini"_s));
        ui::Settings::setFile(dir.filePath(u"settings.ini"_s));
        options.SplashInterval = 0;
        options.Title = test::uniqueTitle();
        options.WindowMakers = ArchiveWindowMakers();
        SkipAutoBackup = false;
        IsAdministrator = false;
        CurrentUserId.clear();
        // The page source answers with an empty optional, so no page size comes from a printer,
        // and the output goes to list.pdf, the file the test reads at the end.
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        printing::setPdfOutputFileName(dir.filePath(u"list.pdf"_s));
    }
    ~ArchiveEndToEndTest() override
    {
        // This body runs before the members are destroyed, so the alias and settings paths point
        // away from the temporary folder before it is removed.
        printing::setPdfOutputFileName({});
        TReportControl::setPrinterPageSource(nullptr);
        db::Aliases::setFile(previousAliases);
        ui::Settings::setFile(previousSettings);
        IsAdministrator = false;
    }

    // The type window from the menu: a first-level type added by typing its name.
    void addType(TMainForm* main, const QString& name)
    {
        main->Action(u"N24"_s)->trigger();
        TArchiveTypeForm* types = test::shownWindow<TArchiveTypeForm>();
        // A failed ASSERT leaves only this helper; the calling lambda goes on and stops at its own
        // check for the node.
        ASSERT_TRUE(types);
        types->button_add->click();
        test::typeText(types->ZWDBEdit_ARCHIVE_TYPE_NAME, name);
        types->button_save->click();
        EXPECT_TRUE(nodeNamed(types->ZWTreeView, name));
        types->close();
    }

    // The archive window from the menu; its first find shows all data, its order is the first.
    TArchiveForm* openArchives(TMainForm* main)
    {
        // The sort answer is registered inside the find answer because the order is asked only
        // after the find is settled. Both must be in place before the menu action, which opens the
        // window and with it the first find.
        test::whenShown<TZWFindForm>([](TZWFindForm* find) {
            test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->Button_ok->click(); });
            find->AllDataButton->click();
        });
        main->Action(u"N15"_s)->trigger();
        return test::shownWindow<TArchiveForm>();
    }

    void addArchiveThroughTheCard(TArchiveForm* form, const QString& number, const QString& name)
    {
        // The lambda holds number and name by reference, so the card has to open and close within
        // the click on button_add below, while the arguments still exist.
        test::whenShown<TEditArchivesForm>([&](TEditArchivesForm* card) {
            QWidget* numberBox = card->PlacedControl(u"ARCHIVE_ID"_s);
            QWidget* nameBox = card->PlacedControl(u"ARCHIVE_NAME"_s);
            ASSERT_TRUE(numberBox && nameBox);
            // A number box that already holds text is emptied first, since the typed number would
            // otherwise be added to that text and the archive stored under another number.
            if (auto* edit = qobject_cast<QLineEdit*>(numberBox); edit && !edit->text().isEmpty())
                edit->clear();
            test::typeText(numberBox, number);
            test::typeText(nameBox, name);
            card->button_save->click();
            card->button_close->click();
        });
        form->button_add->click();
    }

    void attachDocument(TArchiveForm* form, const QString& path)
    {
        // Three windows are nested here: the click on SpeedButton3 opens the document list, its
        // add button opens the editor, and the editor asks for a path. Each answer is registered
        // just before the step that needs it, so the path is queued ahead of ChooseFile.
        test::whenShown<TSelectArchivesMasterFileForm>([&](TSelectArchivesMasterFileForm* list) {
            test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
                dialogs.answerPath(path);
                editor->ChooseFile();
                editor->button_saveClick();
                editor->close();
            });
            list->button_add->click();
            // The count is taken after the editor has closed and shows that the list has picked up
            // the new document, with no other one on this archive.
            EXPECT_EQ(list->Query->RecordCount(), 1);
            list->button_close->click();
        });
        form->SpeedButton3->click();
    }

    // The real find window: one condition on the name, then the first order.
    void findByName(TArchiveForm* form, const QString& name)
    {
        test::whenShown<TZWFindForm>([name](TZWFindForm* find) {
            test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->Button_ok->click(); });
            // The condition reads 档案名称 等于 and then the name. DownButton has to take it over before
            // SureButton runs the find. In a combo box that is not editable, setCurrentText
            // selects only an entry with exactly this text.
            find->ComboBox1->setCurrentText(u"档案名称"_s);
            find->ComboBox2->setCurrentText(u"等于"_s);
            test::typeText(find->TextEdit, name);
            find->DownButton->click();
            find->SureButton->click();
        });
        form->button_find->click();
    }

    void printList(TArchiveForm* form)
    {
        test::whenShown<TSelectPrintTableForm>([](TSelectPrintTableForm* window) {
            // The template is looked up by name, so the test does not depend on its place in the
            // list. indexOf gives -1 when it is not there, and the assertion then prints the names
            // that are.
            const int shipped = window->TemplateNames().indexOf(u"档案资料"_s);
            ASSERT_GE(shipped, 0) << window->TemplateNames().join(u',').toStdString();
            window->SetItemIndex(shipped);
            window->Button_PrintClick();
            window->reject();
        });
        form->button_print->click();
    }

    // Declared first and therefore destroyed last, so the folder outlives the other members.
    QTemporaryDir dir;
    QString previousAliases, previousSettings;
    TStartOptions options;
    ScriptedDialogs dialogs;
};

// RunProgram blocks until the main window closes, so the whole office day is scripted in callbacks
// registered beforehand. They leave their findings in local variables, which are checked once the
// program has returned.
TEST_F(ArchiveEndToEndTest, AnArchiveIsTypedFiledWithADocumentFoundPrintedAndDeletedWithItsFile)
{
    db::Installer::install(dir.filePath(u"prog/data"_s));
    const QString document = dir.filePath(u"教学计划.txt"_s);
    ASSERT_TRUE(test::writeFile(document, "plan"));

    test::whenVisible<TEnrolForm>(setUpSchool);
    QStringList storedAfterAttach, storedAfterDelete;
    // Starts at a value no record count can have, so a script that stops early at an ASSERT fails
    // the comparison with 1.
    int foundRows = -1;
    test::whenVisible<TMainForm>([&](TMainForm* main) {
        addType(main, u"文书档案"_s);
        TArchiveForm* form = openArchives(main);
        ASSERT_TRUE(form);
        QTreeWidgetItem* node = nodeNamed(form->ZWTreeView, u"文书档案"_s);
        ASSERT_TRUE(node);
        // New archives are filed under the current node, so the type must be selected before the
        // first card opens.
        form->ZWTreeView->setCurrentItem(node);

        addArchiveThroughTheCard(form, u"2026000001"_s, u"教学计划"_s);
        addArchiveThroughTheCard(form, u"2026000002"_s, u"校历"_s);
        // Two archives are listed by now; the document has to go to the one that is found and
        // deleted later, or the folder check after the deletion would fail.
        ASSERT_TRUE(form->Query->Locate(u"ARCHIVE_NAME"_s, u"教学计划"_s));
        attachDocument(form, document);
        storedAfterAttach = QDir(attachments::Folder()).entryList(QDir::Files);

        // From here the list holds one row, which is why the print can be checked for the absence
        // of 校历 and why the delete needs no further positioning.
        findByName(form, u"教学计划"_s);
        foundRows = form->Query->RecordCount();
        printList(form);

        // The answer is queued before the click, because the question is put while the click is
        // being handled.
        dialogs.answerYes();
        form->button_delete->click();
        storedAfterDelete = QDir(attachments::Folder()).entryList(QDir::Files);
        form->close();
        // The main window closes once the closed windows are gone.
        QTimer::singleShot(0, main, [main] { main->close(); });
    });
    EXPECT_EQ(RunProgram(options), 0);

    EXPECT_EQ(storedAfterAttach.size(), 1);
    EXPECT_TRUE(storedAfterDelete.isEmpty()) << storedAfterDelete.join(u',').toStdString();
    EXPECT_EQ(foundRows, 1);
    // The print shows the found archive only, with ink on the page.
    const QString pdf = dir.filePath(u"list.pdf"_s);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(pdf::inkBounds(pdf, 1).isEmpty());
    if (const QString keep = qEnvironmentVariable("ZW_KEEP_PICTURES"); !keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so an earlier picture is removed first.
        QFile::remove(QDir(keep).filePath(u"archive_list.pdf"_s));
        QFile::copy(pdf, QDir(keep).filePath(u"archive_list.pdf"_s));
    }
    // value(0) yields an empty text when the document has no page, so the checks below fail with a
    // message where an index would be out of range.
    const QString page = pdf::pageTexts(pdf).value(0);
    EXPECT_TRUE(page.contains(u"教学计划"_s)) << page.toStdString();
    // The type name was never typed on the card; it reaches the page through the node the archive
    // was filed under.
    EXPECT_TRUE(page.contains(u"文书档案"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(u"校历"_s)) << page.toStdString();
    // What the office was told: the set-up's confirmation and the delete's question, nothing else.
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"您的用户名称是：王老师\n\r用户编号是：A01"_s, u"请确认是否删除 ?"_s}));
}

} // namespace
