// Sort orders, the find re-run with its count, input-method names and the backup folder.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/OpenDirFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "framework/forms/ZWSetFormUnit.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Tag.h"
#include "support/ScratchDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Exercises helpers that forms call for sorting, finding, input-method names and backup folders,
// checking the returned text, the messages and the state left behind. Helpers that open a window
// block until it closes, so the scripted answer is registered with test::whenShown before the
// call. The find tests run on a scratch database, and the backup tests keep their settings in a
// temporary folder. Several tests call a helper repeatedly on the same state, so the order of
// their steps matters.
TEST(SortOrderTest, CapHeightAndAlias)
{
    QStringList captions, fields;
    for (int i = 1; i <= 14; ++i) {
        captions << QStringLiteral("字段%1").arg(i);
        fields << QStringLiteral("FIELD%1").arg(i);
    }
    // The choice counts from zero: 11 picks the twelfth field, FIELD12. Fourteen fields still give
    // twelve rows, so the last two can't be chosen. An alias is put before the field with a dot,
    // and an empty one leaves no dot behind.
    const struct {
        int count;
        int choose;
        const char* alias;
        int items, height;
        const char* order;
    } cases[] = {
        {14, 11, "", 12, 252, " ORDER BY FIELD12"},
        {9, 2, "A", 9, 252, " ORDER BY A.FIELD3"},
        {8, 0, "", 8, 188, " ORDER BY FIELD1"},
    };
    for (const auto& c : cases) {
        int items = 0, height = 0;
        QString first, title;
        test::whenShown<TSelectItemForm>([&](TSelectItemForm* w) {
            items = w->RadioGroup->Count();
            height = w->height();
            title = w->windowTitle();
            // Row names count from one, unlike the index passed to SetItemIndex.
            first = w->findChild<QAbstractButton*>("RadioItem1")->text();
            // Every row as high as its text needs, inside the group, the group above the button.
            for (auto* row : w->RadioGroup->findChildren<QAbstractButton*>()) {
                EXPECT_GE(row->height(), row->sizeHint().height()) << row->text().toStdString();
                EXPECT_LE(row->geometry().bottom(), w->RadioGroup->contentsRect().bottom()) << row->text().toStdString();
            }
            EXPECT_LT(w->RadioGroup->geometry().bottom(), w->Button_ok->y());
            EXPECT_LE(w->Button_ok->geometry().bottom(), w->height());
            w->RadioGroup->SetItemIndex(c.choose);
            w->Button_ok->click();
        });
        EXPECT_EQ(SelectSortOrder(captions.mid(0, c.count), fields.mid(0, c.count), c.alias, "排序选择"), c.order);
        EXPECT_EQ(items, c.items);
        // The table's heights are lower bounds, since rows that need more room for their text may
        // make the window taller.
        EXPECT_GE(height, c.height);
        EXPECT_EQ(first, "按字段1排序");
        EXPECT_EQ(title, "排序选择");
    }
}

// The sort choice chooses nothing: the list keeps its default order.
TEST(SortOrderTest, EscAndTheCloseBoxLeaveWithoutAnOrder)
{
    const QStringList captions{"编号", "名称"}, fields{"ID", "NAME"};
    const std::function<void(TSelectItemForm*)> ways[] = {
        [](TSelectItemForm* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](TSelectItemForm* w) { w->close(); },
    };
    for (const auto& way : ways) {
        test::whenShown<TSelectItemForm>(way);
        // A null QString equals an empty one in Qt, so this accepts either as "no order".
        EXPECT_EQ(SelectSortOrder(captions, fields, {}, "排序方式选择"), QString());
    }
}

class RunFindQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch.database().exec("CREATE TABLE ITEMS (ID INTEGER, NAME TEXT)");
        scratch.database().exec("INSERT INTO ITEMS VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    }
    // The order of these members matters: the query is built with the form's address, so it must
    // come after the form. Destruction runs backwards and removes the query while form and
    // database still exist.
    test::ScratchDatabase scratch;
    ScriptedDialogs dialogs;
    QWidget form;
    TZWQuery query{&form};
};

TEST_F(RunFindQueryTest, CountsFoundRowsAndCleansUpOnFailure)
{
    RunFindQuery(query, "SELECT * FROM ITEMS WHERE (ID >= 2)");
    EXPECT_EQ(dialogs.texts(), QStringList{"共找到 2 个符合条件的纪录"});
    // Counting the two rows must not leave the query at the end: it stands on the first record
    // again.
    EXPECT_EQ(query.RecNo(), 1);
    dialogs.clear();
    RunFindQuery(query, "SELECT * FROM ITEMS WHERE (ID > 5)");
    EXPECT_EQ(dialogs.texts(), QStringList{"没有找到符合条件的纪录"});
    // Finding nothing is not a failure: the query stays open with no rows.
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(query.IsEmpty());
    dialogs.clear();
    // The error reaches the caller, but the busy cursor must be gone and no top-level window may
    // be left showing, or the program would look stuck after a bad statement.
    EXPECT_ANY_THROW(RunFindQuery(query, "SELECT * FROM NO_SUCH_TABLE"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

TEST(FormImeNameTest, TextControlsAndFindDialogsGetTheName)
{
    QWidget form;
    auto* text = new TZWEdit(&form);
    auto* number = new TZWEdit(&form);
    // A numeric editor gets no input method, so its name stays empty when the form is given one.
    number->EditType = etFloat;
    auto* kept = new TZWEdit(&form);
    kept->ImeName = "自己的";
    // The tag 100 exempts a control: both the naming and the later clearing leave its own name
    // alone.
    ui::setTag(kept, 100);
    auto* memo = new TZWDBMemo(&form);
    auto* find = new TFindFormDialog(&form);
    SetFormImeName(&form, "拼音");
    EXPECT_EQ(text->ImeName, "拼音");
    EXPECT_EQ(number->ImeName, "");
    EXPECT_EQ(kept->ImeName, "自己的");
    EXPECT_EQ(memo->ImeName, "拼音");
    EXPECT_EQ(find->ImeName, "拼音");

    // The form settings component clears them all, whatever name it is given.
    TZWSetForm settings(&form);
    settings.ApplyImeName("拼音");
    EXPECT_EQ(text->ImeName, "");
    EXPECT_EQ(memo->ImeName, "");
    EXPECT_EQ(find->ImeName, "");
    EXPECT_EQ(kept->ImeName, "自己的");
}

class BackupFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the settings at a file in this test's own folder, so a stored backup path from
        // another test can't leak in.
        ui::Settings::setFile(dir.filePath("ZWSOFTWARE.ini"));
        QDir(dir.path()).mkpath("old");
        QDir(dir.path()).mkpath("new");
    }
    // Runs before the members are destroyed, so the settings let go of the file before its folder
    // is deleted.
    void TearDown() override { ui::Settings::setFile({}); }
    QString path(const QString& name) const { return QDir(dir.path()).absoluteFilePath(name); }
    // Only registers the answer, so it has to precede the call that opens the window. The folder
    // is captured by value because the callback runs after this function has returned.
    void chooseFolder(const QString& folder)
    {
        test::whenShown<TDirOpenForm>([folder](TDirOpenForm* w) {
            w->SetDirectory(folder);
            w->button_ok->click();
        });
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(BackupFolderTest, CheckingAGivenPath)
{
    EXPECT_EQ(CheckBackupFolder("SchoolData", path("old") + "/", false), path("old") + "/");
    // A file path is cut down to its folder, and the result ends in a slash in both forms, so a
    // file name can be appended directly.
    EXPECT_EQ(CheckBackupFolder("SchoolData", path("old/backup.bak"), false), path("old") + "/");
    EXPECT_TRUE(dialogs.calls().empty());

    // With false as the last argument a missing folder is reported and gives an empty result. With
    // true the user is asked for another, and declining brings a second message.
    EXPECT_EQ(CheckBackupFolder("SchoolData", path("gone/backup.bak"), false), "");
    EXPECT_EQ(dialogs.last().text, "指定保存数据备份文件的路径是:" + path("gone") + "\n\r此路径不存在,不能保存数据备份文件");

    dialogs.clear();
    dialogs.answerNo();
    EXPECT_EQ(CheckBackupFolder("SchoolData", path("gone/backup.bak"), true), "");
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"指定保存数据备份文件的路径是:" + path("gone") + "\n\r此路径不存在,是否选择新的保存数据备份文件的路径 ?",
                           "没有指定新的保存数据备份文件的路径\n\r不能备份数据"}));

    dialogs.answerYes();
    chooseFolder(path("new"));
    EXPECT_EQ(CheckBackupFolder("SchoolData", path("gone/backup.bak"), true), path("new") + "/");
    // The replacement is not just returned but also stored under the given key.
    EXPECT_EQ(ui::Settings::read("SchoolData"), path("new") + "/");
}

TEST_F(BackupFolderTest, TheStoredFolderAskedForOrChosen)
{
    // Nothing is stored yet, so even with false the first call demands a choice and opens the
    // window. The second call has no window scripted and must answer from the stored setting.
    chooseFolder(path("old"));
    EXPECT_EQ(GetBackupFolder("SchoolData", false), path("old") + "/");
    EXPECT_EQ(dialogs.texts(), QStringList{"必须选择数据备份保存位置"});
    EXPECT_EQ(GetBackupFolder("SchoolData", false), path("old") + "/");

    dialogs.clear();
    dialogs.answerYes();
    // With true the stored folder is used after the user agrees to it.
    EXPECT_EQ(GetBackupFolder("SchoolData", true), path("old") + "/");
    EXPECT_EQ(dialogs.texts(), QStringList{"是否备份文件保存到:\r" + path("old") + "/ ?"});

    // Choosing another starts in the remembered one.
    dialogs.answerNo();
    QString startedIn;
    test::whenShown<TDirOpenForm>([&](TDirOpenForm* w) {
        startedIn = w->Directory();
        w->button_close->click();
    });
    // Closing the window gives no folder for this run, yet the stored one stays for the next.
    EXPECT_EQ(GetBackupFolder("SchoolData", true), "");
    EXPECT_EQ(startedIn, path("old"));
    EXPECT_EQ(ui::Settings::read("SchoolData"), path("old") + "/");

    dialogs.clear();
    ui::Settings::setFile(dir.filePath("blocked/ZWSOFTWARE.ini"));
    // A plain file now occupies the name that the settings path needs as a folder, so the settings
    // file can't be created there and the chosen location can't be read back.
    QFile(dir.filePath("blocked")).open(QIODevice::WriteOnly);
    EXPECT_EQ(GetBackupFolder("SchoolData", true), "");
    EXPECT_EQ(dialogs.texts(), QStringList{"数据备份保存位置读取错误"});
}

} // namespace
