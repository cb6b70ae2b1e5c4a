// The common helpers: message boxes, menu enabling, amounts, rounding, texts, folders, files.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <map>
#include <utility>

#include "support/ScriptedDialogs.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Tag.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace {

using Icon = ui::Dialogs::Icon;

// ---- message boxes

TEST(ZWFunFileBoxesTest, EachBoxHasItsCaptionIconAndOwner)
{
    // The owner is never shown, so no window is active while the cases run. Boxes that take no
    // owner argument are therefore expected to have a null one, and the two ...For cases must
    // report exactly the pointer they were given.
    QWidget owner;
    struct Case {
        const char* name;
        std::function<void()> show;
        const char* caption;
        Icon icon;
        // The question is the one case whose text differs from the argument: ShowQuestionBox adds
        // " ?" to it, so "删除该记录" is expected as "删除该记录 ?". The error and warning texts come
        // through unchanged.
        const char* text;
        QWidget* owner;
    };
    const Case cases[] = {
        {"question", [] { EXPECT_FALSE(ShowQuestionBox("删除该记录")); }, "提示信息", Icon::Question, "删除该记录 ?", nullptr},
        {"error", [] { ShowErrorBox("数据保存错误"); }, "错误信息", Icon::Error, "数据保存错误", nullptr},
        {"warning", [] { ShowWarningBox("必须选择删除选项"); }, "提示信息", Icon::Warning, "必须选择删除选项", nullptr},
        {"error for", [&owner] { ShowErrorBoxFor(&owner, "失败"); }, "错误信息", Icon::Error, "失败", &owner},
        {"warning for", [&owner] { ShowWarningBoxFor(&owner, "完成"); }, "提示信息", Icon::Warning, "完成", &owner},
        {"warning for nobody", [] { ShowWarningBoxFor(nullptr, "完成"); }, "提示信息", Icon::Warning, "完成", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the count below at one; a shared one would add up the
        // boxes of the earlier cases.
        ScriptedDialogs dialogs;
        // Only the question returns a value that depends on the answer. No is scripted because its
        // lambda expects false; the other boxes need no answer.
        if (c.icon == Icon::Question)
            dialogs.answerNo();
        c.show();
        // An ASSERT, because last() has nothing to return when no box was shown. Exactly one call
        // also rules out a box shown twice.
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.last().caption, c.caption);
        EXPECT_EQ(dialogs.last().icon, c.icon);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(dialogs.last().owner, c.owner);
    }
}

TEST(ZWFunFileBoxesTest, QuestionIsTrueOnlyForYesAndTheActiveWindowOwnsIt)
{
    QWidget form;
    form.show();
    form.activateWindow();
    // Activation is asynchronous, so the test waits for it. Without an active window the box would
    // have no owner, and the owner check below would fail for a reason unrelated to the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    EXPECT_TRUE(ShowQuestionBox("保存"));
    EXPECT_EQ(dialogs.last().owner, &form);
    dialogs.answerNo();
    EXPECT_FALSE(ShowQuestionBox("保存"));
}

// ---- menu enabling

// A main menu and tool bar with one item of each Tag that matters, and one of each that
// must be left alone (a top-level item and a third-level item tagged 100).
struct Menus {
    // Builds the tree in three levels: the bar's own entry, the items of its menu, and an item in
    // a submenu. Only the middle level goes into items, because that is the level the tests expect
    // to change.
    Menus()
    {
        QMenu* system = menuBar.addMenu("系统");
        // The action is stored under its tag and tagged in one expression. The key and the tag
        // must stay equal, since state() prints the key as if it were the tag. The 0 stands for an
        // item that belongs to no group.
        for (int tag : {10, 20, 100, 200, 300, 0})
            ui::setTag(items[tag] = system->addAction(QString::number(tag)), tag);
        QMenu* deeper = system->addMenu("更多");
        ui::setTag(third = deeper->addAction("third"), 100);
        // The first action of the bar is the entry that opens the menu. Disabling it would make
        // the whole menu unreachable, so it carries tag 100 to show that a tag alone is not enough
        // to be switched.
        ui::setTag(menuBar.actions().first(), 100);
        for (int tag : {10, 20, 100, 200, 300})
            ui::setTag(tools[tag] = toolBar.addAction(QString::number(tag)), tag);
        // The tag is put on the button itself and not on the action that addWidget creates for it,
        // so the code under test has to look at the widget as well. The tool bar takes ownership
        // of the button.
        auto* button = new QToolButton;
        ui::setTag(button, 100);
        widgetButton = button;
        toolBar.addWidget(button);
    }
    // Writes the enabled state as one line, so that a step can be compared with a single string.
    // std::map iterates by ascending key, which fixes the order: menu items first, then tools,
    // such as "m100-" for a disabled menu item tagged 100. The submenu item, the bar's entry and
    // the widget button are not part of it and are checked separately.
    QString state() const
    {
        QString text;
        for (const auto& [tag, item] : items)
            text += QStringLiteral("m%1%2 ").arg(tag).arg(item->isEnabled() ? '+' : '-');
        for (const auto& [tag, tool] : tools)
            text += QStringLiteral("t%1%2 ").arg(tag).arg(tool->isEnabled() ? '+' : '-');
        return text.trimmed();
    }
    QMenuBar menuBar;
    QToolBar toolBar;
    // These maps hold plain pointers. The actions belong to the menu and the tool bar, so they are
    // valid as long as the Menus object lives.
    std::map<int, QAction*> items;
    std::map<int, QAction*> tools;
    QAction* third = nullptr;
    QWidget* widgetButton = nullptr;
};

TEST(ZWFunFileMenuTest, CommandsStayDisabledUntilTheLastWindowGoesAndTag300FollowsItsGroups)
{
    Menus menus;
    // One count of open windows for each group, indexed by the group constants. The expected
    // arrays below show the order: main 100, main 200, form 10, form 20. The functions change the
    // counts through references, so the values carry over from step to step.
    std::array<int, 4> counts{};
    // With second false the call works on group 100 and its count, with second true on group 200.
    // Both counts are passed each time, and the expected arrays check that the other one stays as
    // it was.
    const auto main = [&](bool enable, bool second) {
        SetMainMenuEnabled(&menus.toolBar, &menus.menuBar, enable, counts[MainGroup100], counts[MainGroup200], second);
    };
    const auto form = [&](bool enable, bool second) {
        SetFormMenuEnabled(&menus.toolBar, &menus.menuBar, enable, counts[FormGroup10], counts[FormGroup20], second);
    };
    const char* const all = "m0+ m10+ m20+ m100+ m200+ m300+ t10+ t20+ t100+ t200+ t300+";
    // State while group 100 is held. Tag 300 is off as well in both the menu and the tool bar,
    // although group 200 is free.
    const char* const held100 = "m0+ m10+ m20+ m100- m200+ m300- t10+ t20+ t100- t200+ t300-";
    // A step is an action with the menu state and the counts expected after it. Steps are not
    // independent: each starts from what the previous one left, so inserting or moving one changes
    // the expectations of those that follow.
    struct Step {
        const char* name;
        std::function<void()> run;
        const char* state;
        std::array<int, 4> counts;
    };
    // Traced for group 100: two disables take the count from 0 to 1 to 2, the first enable lowers
    // it to 1 and the items stay off, the second brings it to 0 and turns them on. An enable at 0
    // must not go to -1, or the next disable would reach only 0 and the window after it would be
    // miscounted. The last step passes no menu and expects even the tool bar and the counts to be
    // left alone.
    const Step steps[] = {
        {"first window disables 100", [&] { main(false, false); }, held100, {1, 0, 0, 0}},
        {"second window disables 100", [&] { main(false, false); }, held100, {2, 0, 0, 0}},
        {"first window goes", [&] { main(true, false); }, held100, {1, 0, 0, 0}},
        {"second window goes", [&] { main(true, false); }, all, {0, 0, 0, 0}},
        {"group 200 disables the menu's 300 but not the tool bar's", [&] { main(false, true); },
         "m0+ m10+ m20+ m100+ m200- m300- t10+ t20+ t100+ t200- t300+", {0, 1, 0, 0}},
        {"group 200 enables again", [&] { main(true, true); }, all, {0, 0, 0, 0}},
        {"an enable with no disable before it keeps the count at zero", [&] { main(true, false); }, all, {0, 0, 0, 0}},
        {"so the next window still disables", [&] { main(false, false); }, held100, {1, 0, 0, 0}},
        {"and enables", [&] { main(true, false); }, all, {0, 0, 0, 0}},
        {"form group 20 disables both 300s", [&] { form(false, true); },
         "m0+ m10+ m20- m100+ m200+ m300- t10+ t20- t100+ t200+ t300-", {0, 0, 0, 1}},
        {"form group 20 enables", [&] { form(true, true); }, all, {0, 0, 0, 0}},
        {"form group 10", [&] { form(false, false); },
         "m0+ m10- m20+ m100+ m200+ m300- t10- t20+ t100+ t200+ t300-", {0, 0, 1, 0}},
        {"without a menu nothing happens",
         [&] { SetMainMenuEnabled(&menus.toolBar, nullptr, false, counts[MainGroup100], counts[MainGroup200], false); },
         "m0+ m10- m20+ m100+ m200+ m300- t10- t20+ t100+ t200+ t300-", {0, 0, 1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // EXPECT and not ASSERT, so that a failing step still lets the later ones run; since state
        // carries over, the first reported step is the one to look at.
        EXPECT_EQ(menus.state(), step.state);
        EXPECT_EQ(counts, step.counts);
    }
    EXPECT_TRUE(menus.third->isEnabled());
    EXPECT_TRUE(menus.menuBar.actions().first()->isEnabled());
}

TEST(ZWFunFileMenuTest, ToolButtonAddedAsAWidgetFollowsItsTag)
{
    Menus menus;
    int count100 = 0;
    int count200 = 0;
    // The count goes from 0 to 1 here and back to 0 in the enabling call, so one pair of calls is
    // enough to see the button switch both ways.
    SetMainMenuEnabled(&menus.toolBar, &menus.menuBar, false, count100, count200, false);
    EXPECT_FALSE(menus.widgetButton->isEnabled());
    SetMainMenuEnabled(&menus.toolBar, &menus.menuBar, true, count100, count200, false);
    EXPECT_TRUE(menus.widgetButton->isEnabled());
}

// ---- amounts, rounding, texts

TEST(ZWFunFileTextTest, AmountTextsBecomeNumbers)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Besides plain numbers the table fixes these rules: text up to and including the currency
    // sign is dropped ("价格￥ 12" gives 12), commas are ignored, and spaces around the number are
    // allowed but not inside it ("4 567" gives 0). Text that is not wholly a number gives 0 and
    // not its leading part, so "45a" is 0 and not 45. Overflow ("1e999") and "inf" give 0 too, so
    // no infinite amount gets into a sum.
    const Case cases[] = {
        {"￥4,567.50", 4567.5}, {" 4,567.5", 4567.5}, {"4567.5", 4567.5}, {"", 0},          {"abc", 0},
        {"45a", 0},             {"  ", 0},          {"价格￥ 12", 12},     {"-1,234.5", -1234.5}, {"1e3", 1000},
        {"1.2.3", 0},           {"4 567", 0},       {"1e999", 0},          {".5", 0.5},           {"inf", 0},
    };
    for (const Case& c : cases) {
        // Both functions must agree on every text. Comparing doubles exactly is sound here because
        // the expected values, such as 4567.5 and 0.5, have an exact binary form.
        EXPECT_EQ(MoneyTextToFloat(c.text), c.expected) << c.text;
        EXPECT_EQ(ParseMoneyText(c.text), c.expected) << c.text;
    }
}

TEST(ZWFunFileTextTest, RoundingModesDecideOnTheFirstDroppedDigit)
{
    struct Case {
        const char* name;
        int decimals;
        // The name of a mode states its threshold: "五舍六入" drops a 5 and raises a 6, "一舍二入" drops a
        // 1 and raises a 2. An empty or unknown name means ordinary rounding, half away from zero.
        const char* mode;
        double value;
        const char* expected;
    };
    // A mode looks at one digit beyond the wanted ones, after rounding to that digit: 1.2359
    // becomes 1.236 first, so the 6 raises it to 1.24, where cutting would have seen a 5. For
    // "一舍二入" at six decimals, 1.0000002 plus 0.0000003 is 1.0000005 and rounds to 1.000001, while
    // 1.0000001 reaches only 1.0000004 and stays. Ordinary rounding works on the stored binary
    // value: 0.125 is exact and gives 0.13, but 1.005 is stored slightly below and gives 1.00.
    const Case cases[] = {
        {"5 rounds down", 2, "五舍六入", 1.235, "1.23"},
        {"6 rounds up through an exact half", 2, "五舍六入", 1.236, "1.24"},
        {"the extra decimal is rounded first", 2, "五舍六入", 1.2359, "1.24"},
        {"no dropped digit", 2, "五舍六入", 1.23, "1.23"},
        {"binary noise is no digit", 2, "五舍六入", 0.29, "0.29"},
        {"negative 5", 2, "五舍六入", -1.235, "-1.23"},
        {"negative 6", 2, "五舍六入", -1.236, "-1.24"},
        {"one decimal", 1, "五舍六入", 0.36, "0.4"},
        {"4 rounds up", 2, "三舍四入", 1.234, "1.24"},
        {"3 rounds down", 2, "三舍四入", 1.233, "1.23"},
        {"3 rounds up", 2, "二舍三入", 1.233, "1.24"},
        {"2 rounds down", 2, "二舍三入", 1.232, "1.23"},
        {"2 rounds up", 2, "一舍二入", 1.232, "1.24"},
        {"1 rounds down", 2, "一舍二入", 1.231, "1.23"},
        {"six decimals add three units of the seventh", 6, "一舍二入", 1.0000002, "1.000001"},
        {"six decimals, 1 rounds down", 6, "一舍二入", 1.0000001, "1.000000"},
        {"9 carries", 2, "一舍二入", 0.999, "1.00"},
        {"ordinary half away from zero", 2, "", 0.125, "0.13"},
        {"ordinary negative half", 2, "", -0.125, "-0.13"},
        {"ordinary sees the binary value", 2, "", 1.005, "1.00"},
        {"unknown mode is ordinary", 2, "四舍五入", 1.235, "1.24"},
        {"no negative zero", 2, "", -0.001, "0.00"},
        {"zero decimals", 0, "", 2.5, "3"},
        {"ten decimals count as none", 10, "", -2.5, "-3"},
        {"ten decimals under a mode", 10, "五舍六入", 2.5, "2"},
        {"zero", 3, "", 0, "0.000"},
        {"large", 2, "", 1234567.125, "1234567.13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRounded(c.decimals, c.mode, c.value), c.expected) << c.name;
}

TEST(ZWFunFileTextTest, PaddingAndDelimitedFields)
{
    struct Pad {
        const char* text;
        int width;
        const char* expected;
    };
    // The width is the length of the result, so longer text loses its left part: "4567890" at
    // width 4 keeps "7890". A width of zero or less gives an empty text, and width 12 yields just
    // ten characters.
    const Pad pads[] = {
        {"42", 6, "000042"}, {"4567890", 4, "7890"}, {"", 3, "000"}, {"1", 0, ""}, {"1", 12, "0000000001"}, {"a", -1, ""},
    };
    for (const Pad& c : pads)
        EXPECT_EQ(PadLeftZeros(c.text, c.width), c.expected) << c.text << " " << c.width;

    struct Field {
        const char* text;
        const char* separator;
        // The index counts the separators before the field: 1 in "a.b.c" is "b", and 0 gives an
        // empty text, not "a". -1 asks for what follows the last separator, or the whole text when
        // there is none. An index past the end is empty, not an error.
        int index;
        const char* expected;
    };
    const Field fields[] = {
        {"a.b.c", ".", 1, "b"},   {"a.b.c", ".", 2, "c"},  {"a.b.c", ".", -1, "c"},   {"a.b.c", ".", 3, ""},
        {"a.b.c", ".", 0, ""},    {"abc", ".", -1, "abc"}, {"abc", ".", 1, ""},       {"a..b", ".", 1, ""},
        {"a--b--c", "--", 2, "c"}, {"a.b", "", 1, ""},     {"a.b", "", -1, "a.b"},    {"a.b.", ".", -1, ""},
    };
    for (const Field& c : fields)
        EXPECT_EQ(ExtractDelimited(c.text, c.separator, c.index), c.expected) << c.text << " " << c.index;
}

TEST(ZWFunFileTextTest, FormatFillsPlaceholdersOrRaises)
{
    EXPECT_EQ(FormatSqlText("DELETE FROM T WHERE ID='%s' AND N=%d", {QString("A1"), 5}),
              "DELETE FROM T WHERE ID='A1' AND N=5");
    // A doubled percent sign stands for one literal sign, so "%%%s%%" reads as sign, placeholder,
    // sign. The quotes are part of the format; the function does not add them.
    EXPECT_EQ(FormatSqlText("LIKE '%%%s%%'", {QString("x")}), "LIKE '%x%'");
    struct Bad {
        const char* name;
        const char* format;
        QVariantList args;
    };
    // The number and the types of the arguments must both fit. The string "1" is refused for %d
    // and the number 1 for %s, so nothing is converted silently on its way into an SQL text.
    const Bad bad[] = {
        {"missing argument", "%s", {}},
        {"extra argument", "%s", {QString("a"), QString("b")}},
        {"text for %d", "%d", {QString("1")}},
        {"number for %s", "%s", {1}},
        {"unknown placeholder", "%x", {1}},
        {"lone percent", "50%", {}},
    };
    for (const Bad& c : bad)
        EXPECT_THROW(FormatSqlText(c.format, c.args), ui::ConvertError) << c.name;
}

// ---- folders and files

TEST(ZWFunFileFolderTest, ProgramDirIsTheDataFoldersParent)
{
    struct Case {
        const char* dataDir;
        const char* expected;
    };
    // The result is worked out from the text alone, since none of these folders needs to exist.
    // Trailing separators are ignored and both slash styles are understood on any platform. A root
    // keeps its separator ("D:\\Data" gives "D:\\"), because "D:" alone would mean the drive's
    // current folder.
    const Case cases[] = {
        {"/x/Data", "/x"},        {"/x/Data/", "/x"},        {"/x/Data//", "/x"}, {"C:\\X\\Data", "C:\\X"},
        {"C:\\X\\Data\\", "C:\\X"}, {"D:\\School\\Data", "D:\\School"}, {"D:\\Data", "D:\\"}, {"/Data", "/"},
        {"/", "/"},               {"", ""},                  {"Data", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDirFromDataDir(c.dataDir), c.expected) << c.dataDir;
}

// Gives each test an empty folder of its own. DataDir is a global that the code under test reads,
// so it is put back after each test.
class ZWFunFileFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { DataDir = savedDataDir; }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The tests write into folders they have not created, so this relies on test::writeFile making
    // the parents. A failing ASSERT here leaves only this helper; the calling test goes on.
    void write(const QString& name, const QByteArray& bytes = "x") { ASSERT_TRUE(test::writeFile(path(name), bytes)); }
    QByteArray read(const QString& name) const { return test::fileBytes(path(name)); }
    QStringList entries(const QString& folder) const
    {
        // Hidden is needed for a file such as ".DB" to show up if it is left behind. Sorting by
        // name respects case, so capitals come before small letters in the expected lists.
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString savedDataDir = DataDir;
};

TEST_F(ZWFunFileFilesTest, DeleteTableFilesLeavesEverythingButStrayTables)
{
    // The names cover both sides of the rule. The extensions DB and MB count in any case, so
    // "c.Mb" and even ".DB" go. "DB" has no extension and stays, as do the PX and VAL files,
    // "zwschool.db", and the backup table in either case.
    for (const char* name : {"A.DB", "b.db", "c.Mb", "SYS_BACK_TABLE.DB", "sys_back_table.db", "X.PX", "X.VAL",
                             "readme.txt", "zwschool.db", "DB", ".DB"})
        write(QStringLiteral("prog/") + name);
    // A folder whose name looks like a table; it must survive because only files may be deleted.
    QDir().mkpath(path("prog/D.DB"));
    DeleteTableFiles(path("prog"));
    EXPECT_EQ(entries("prog"), QStringList({"D.DB", "DB", "SYS_BACK_TABLE.DB", "X.PX", "X.VAL", "readme.txt",
                                            "sys_back_table.db", "zwschool.db"}));
    // A folder that does not exist has to be accepted quietly: the test passes here if the call
    // returns without throwing.
    DeleteTableFiles(path("missing"));
}

TEST_F(ZWFunFileFilesTest, DeleteTableFilesNeverTouchesTheDataFolder)
{
    write("data/ARCHIVE.DB");
    // DataDir gets a trailing slash while the argument below has none, so the guard cannot rely on
    // comparing the two texts as they stand.
    DataDir = path("data") + "/";
    DeleteTableFiles(path("data"));
    EXPECT_EQ(entries("data"), QStringList{"ARCHIVE.DB"});
}

TEST_F(ZWFunFileFilesTest, CopyFilesCopiesFilesAndWholeFolders)
{
    write("src/a.txt", "new");
    write("src/sub/b.txt", "b");
    write("src/.hidden", "h");
    write("dest/a.txt", "old");
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool ok;
        const char* check;    // a file expected afterwards
        QByteArray contents;
    };
    // The cases share one tree and run in order. A target that is an existing folder receives the
    // source under its own name, so "src/sub" onto "dest/" ends in "dest/sub"; otherwise the
    // target is the new path itself, and missing parents are made. Copying a folder into itself
    // must be refused before anything is written, as it would otherwise keep finding its own
    // copies.
    const Case cases[] = {
        {"file to a new path", "src/a.txt", "out/deep/c.txt", true, "out/deep/c.txt", "new"},
        {"file onto a folder goes into it", "src/sub/b.txt", "dest", true, "dest/b.txt", "b"},
        {"file replaces a file", "src/a.txt", "dest/a.txt", true, "dest/a.txt", "new"},
        {"folder to a new path", "src", "copy", true, "copy/sub/b.txt", "b"},
        {"hidden files come along", "src", "copy2", true, "copy2/.hidden", "h"},
        {"folder onto a folder goes into it", "src/sub", "dest/", true, "dest/sub/b.txt", "b"},
        {"missing source", "nothing", "x", false, "x", "<none>"},
        {"folder into itself", "src", "src/inner", false, "src/inner/a.txt", "<none>"},
        {"file onto itself", "src/a.txt", "src/a.txt", false, "src/a.txt", "new"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyFiles(path(c.from), path(c.to)), c.ok) << c.name;
        EXPECT_EQ(read(c.check), c.contents) << c.name;
    }
}

// The copies of the data folder keep their files' modes, over a file of another mode too.
TEST_F(ZWFunFileFilesTest, CopiedFilesKeepTheirSourcesMode)
{
    write("src/a.txt", "a");
    write("dest/a.txt", "old");
    // This is mode 0640. The User flags stand beside the Owner flags because Qt reports both for a
    // file owned by the user who runs the test, and the comparison below needs the full set.
    const QFile::Permissions ownerAndGroup = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path("src/a.txt"), ownerAndGroup));
    EXPECT_TRUE(CopyFiles(path("src/a.txt"), path("new/a.txt")));
    EXPECT_TRUE(CopyFiles(path("src/a.txt"), path("dest/a.txt")));
    EXPECT_EQ(QFileInfo(path("new/a.txt")).permissions(), ownerAndGroup);
    EXPECT_EQ(QFileInfo(path("dest/a.txt")).permissions(), ownerAndGroup);
    EXPECT_EQ(read("dest/a.txt"), "a");
}

// A copy the disk takes only part of, of a file or of a folder, leaves the file it was to
// replace as it was and nothing beside it.
TEST_F(ZWFunFileFilesTest, ACopyCutShortKeepsTheFileItWasToReplace)
{
    // Four times the limit set below, so the write is certain to stop partway.
    write("src/big.bin", QByteArray(200000, 'b'));
    write("dest/src/big.bin", "old");
    // Both end in dest/src/big.bin.
    for (const auto& [from, to] : {std::pair{"src/big.bin", "dest/src"}, std::pair{"src", "dest"}}) {
        SCOPED_TRACE(from);
        {
            // The limit has a block of its own, so that it is lifted again before the results are
            // checked.
            const test::FileSizeLimit fullDisk(50000);
            EXPECT_FALSE(CopyFiles(path(from), path(to)));
        }
        EXPECT_EQ(read("dest/src/big.bin"), "old");
        // Only the old file may be listed: a partly written temporary file left in the folder
        // would appear here.
        EXPECT_EQ(entries("dest/src"), QStringList{"big.bin"});
    }
}

TEST_F(ZWFunFileFilesTest, DirectoriesAndTheTemporaryFolder)
{
    write("file");
    EXPECT_TRUE(IsDirectory(dir.path()));
    EXPECT_FALSE(IsDirectory(path("file")));
    EXPECT_FALSE(IsDirectory(path("missing")));
    EXPECT_FALSE(IsDirectory(""));
    // Callers can append a file name directly, so the closing slash is part of the contract.
    EXPECT_TRUE(GetTempDir().endsWith('/'));
    EXPECT_TRUE(IsDirectory(GetTempDir()));
}

// Copies of documents are opened from the temporary folder: it must be the user's alone,
// never a folder or link somebody else put there under the expected name.
TEST_F(ZWFunFileFilesTest, TheTemporaryFolderIsTheUsersAlone)
{
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The restoring code at the end depends on that difference.
    const QByteArray savedTemp = qgetenv("TMPDIR"), savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QDir().mkpath(path("tmp"));
    QDir().mkpath(path("run"));
    // A runtime folder is expected to be open to its owner alone, so it is given mode 0700 before
    // it is offered as the fallback.
    QFile::setPermissions(path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TMPDIR", QFile::encodeName(path("tmp")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("run")));
    const QString own = path("tmp") + "/zwschool-" + QString::number(getuid());
    const auto mode = [](const QString& folder) {
        // lstat describes the entry itself; stat would follow a link and report the mode of its
        // target. The mask keeps the nine permission bits and drops the file type.
        struct stat info {};
        lstat(QFile::encodeName(folder).constData(), &info);
        return info.st_mode & 0777;
    };

    EXPECT_EQ(GetTempDir(), own + "/");
    EXPECT_EQ(mode(own), 0700u);
    chmod(QFile::encodeName(own).constData(), 0777); // left open by an older copy
    // The folder already exists now, so this call shows that an existing folder of the user's own
    // is reused and its mode brought back from 0777 to 0700.
    EXPECT_EQ(GetTempDir(), own + "/");
    EXPECT_EQ(mode(own), 0700u);
    // A link in its place is not followed: the runtime folder serves instead.
    QDir(own).removeRecursively();
    // The link gets a real folder as its target. Code that followed it would find a usable folder
    // and return the wrong path, so the test can tell the two apart.
    QDir().mkpath(path("elsewhere"));
    ASSERT_TRUE(QFile::link(path("elsewhere"), own));
    EXPECT_EQ(GetTempDir(), path("run") + "/zwschool-" + QString::number(getuid()) + "/");

    qputenv("TMPDIR", savedTemp);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    // qputenv with a null array leaves the variable set but empty, which is not the same as unset,
    // so a variable that was not there before is removed.
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
}

} // namespace
