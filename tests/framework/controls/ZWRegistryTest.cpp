// The per-machine values on the settings store.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/controls/ZWRegistryUnit.h"
#include "platform/ui/Settings.h"
#include "support/ScriptedDialogs.h"

namespace {

// Writes named values and reads them back through free functions, against an ini file in a
// temporary folder. SetUp() points the settings at that file, so each test starts with no values,
// and TearDown() points them away again before the folder goes with the fixture. The scripted
// dialogs record messages, which tells a silent refusal from a reported failure.
class ZWRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Settings::setFile(dir.filePath("ZWSOFTWARE.ini")); }
    void TearDown() override { ui::Settings::setFile({}); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(ZWRegistryTest, ValuesRoundTripAndIntegersAreChecked)
{
    EXPECT_EQ(ReadRegistryString(ImeNameValue), "");
    WriteRegistryString(ImeNameValue, "中文 - 搜狗拼音");
    WriteRegistryString(BackupFolderValue, "/home/u/备份/");
    WriteRegistryInteger(MainColorValue, "16777215");
    EXPECT_EQ(ReadRegistryString(ImeNameValue), "中文 - 搜狗拼音");
    EXPECT_EQ(ReadRegistryString(BackupFolderValue), "/home/u/备份/");
    EXPECT_EQ(ReadRegistryInteger(MainColorValue), "16777215");
    // 16777215 is still stored when "abc" is written, so the empty result also shows that a
    // refused text does not leave the old number readable.
    for (const char* text : {"abc", "12a", "", "1.5"}) {
        WriteRegistryInteger(MainColorValue, text);
        EXPECT_EQ(ReadRegistryInteger(MainColorValue), "") << text;
    }
    WriteRegistryInteger(MainColorValue, "-5");
    EXPECT_EQ(ReadRegistryInteger(MainColorValue), "-5");
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ZWRegistryTest, AStoreThatCannotBeOpenedIsToldOncePerCall)
{
    // The store's folder is a file: nothing can be created there.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui::Settings::setFile(dir.filePath("blocked/ZWSOFTWARE.ini"));
    EXPECT_EQ(ReadRegistryString(ImeNameValue), "");
    WriteRegistryString(ImeNameValue, "x");
    EXPECT_EQ(ReadRegistryInteger(MainColorValue), "");
    // Two reads and one write give three messages; comparing the whole list also catches a call
    // that tells twice.
    EXPECT_EQ(dialogs.texts(), (QStringList{"注册表打开错误", "注册表打开错误", "注册表打开错误"}));
    EXPECT_EQ(dialogs.last().caption, "提示信息");
    EXPECT_EQ(*dialogs.last().icon, ui::Dialogs::Icon::Warning);
}

} // namespace
