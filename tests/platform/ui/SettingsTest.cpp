// The settings store: values by name, in a file of the test's own.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/Settings.h"

namespace {

// The store's file is a static setting shared by the whole process. Each test points it at a fresh
// temporary folder, and TearDown returns to the default before the folder is deleted with the
// fixture.
class GuiSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ui::Settings::setFile(dir.filePath("ZWSOFTWARE.ini"));
    }
    void TearDown() override { ui::Settings::setFile({}); }
    QTemporaryDir dir;
};

// SchoolData is written twice: the second write replaces the path with an empty value, and the
// name still counts as present.
TEST_F(GuiSettingsTest, ValuesSurviveARoundTrip)
{
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"ZWSchoolImes", "中文 (简体) - 微软拼音"},
        {"ZWSchoolColor", "15858430"},
        {"SchoolData", "D:\\备份\\"},
        {"ZWZWStudents", "/home/u/图片/背景 1.jpg"},
        {"SchoolData", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ui::Settings::write(c.name, c.value)) << c.name;
        EXPECT_EQ(ui::Settings::read(c.name), QString(c.value)) << c.name;
        EXPECT_TRUE(ui::Settings::contains(c.name));
    }
    EXPECT_EQ(ui::Settings::file(), dir.filePath("ZWSOFTWARE.ini"));
}

// A missing name reads the same as an empty value, so contains() is what tells them apart. For the
// failing write, a plain file stands where the path needs a folder, so the store cannot be created
// there.
TEST_F(GuiSettingsTest, MissingValueReadsEmptyAndUnwritableStoreReportsFailure)
{
    EXPECT_FALSE(ui::Settings::contains("ZWSchoolImes"));
    EXPECT_EQ(ui::Settings::read("ZWSchoolImes"), "");
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui::Settings::setFile(dir.filePath("blocker/ZWSOFTWARE.ini"));
    EXPECT_FALSE(ui::Settings::write("ZWSchoolImes", "x"));
}

TEST_F(GuiSettingsTest, DefaultStoreBelongsToTheOrganisation)
{
    ui::Settings::setFile({});
    // Only the end is compared, since the folder depends on the platform and the user.
    EXPECT_TRUE(ui::Settings::file().endsWith("ZWSOFTWARE.ini")) << ui::Settings::file().toStdString();
}

} // namespace
