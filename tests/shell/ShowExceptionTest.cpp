// The exception reporter's table and the error-log window.
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Error.h"
#include "platform/ui/Locale.h"
#include "shell/ErrorMsgUnit.h"
#include "shell/ShowExceptionUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogs::Kind;

namespace {

// Passes ready-made exceptions to ShowExceptionMessage and compares the boxes that come up with
// the expected kind, caption and text. What the user must not see, such as engine codes, English
// text and SQL, is looked for in the log file instead. The last test leaves the reporter and
// checks how the error-log window saves its lines. This record holds the parts of one box that are
// compared.
struct Box {
    Kind kind;
    QString caption;
    QString text;
};

// Each call has its own scripted dialogs, so the boxes of one error cannot mix with those of
// another. They are copied out before the recorder goes away.
std::vector<Box> report(std::exception_ptr error)
{
    ScriptedDialogs dialogs;
    ShowExceptionMessage(error);
    std::vector<Box> boxes;
    for (const auto& call : dialogs.calls())
        boxes.push_back({call.kind, call.caption, call.text});
    return boxes;
}

// The English message and the SQL are there to be noticed: if either reached a box, the comparison
// of its text would fail.
std::exception_ptr engineError(int code, int native)
{
    return std::make_exception_ptr(db::Error(code, u"engine says no"_s, u"DELETE FROM T"_s, native));
}

TEST(ShowExceptionTest, ListedEngineErrorsShowOnlyTheirMessage)
{
    // The category is the high byte of the code and the subcode the low byte: 9734 is 38 * 256 +
    // 6.
    const struct {
        int code, category, subcode;
        const char16_t* text;
    } cases[] = {
        {9734, 38, 6, u"其它的数据库表中存在对该纪录的引用,纪录不能删除"},
        {10770, 42, 18, u"数据库打开过程发生错误"},
        {9729, 38, 1, u"数据库主键重复"},
        {10763, 42, 11, u"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
        {10029, 39, 45, u"数据太大,不能保存数据"},
        {10243, 40, 3, u"有未关闭的数据表"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code >> 8, c.category);
        EXPECT_EQ(c.code & 0xFF, c.subcode);
        // The native code must be 0 here; the next test shows the same 9734 with native code 5
        // getting the general message.
        const auto boxes = report(engineError(c.code, 0));
        ASSERT_EQ(boxes.size(), 1u) << c.code;
        EXPECT_EQ(boxes[0].kind, Kind::Warning);
        EXPECT_EQ(boxes[0].caption, u"提示信息"_s);
        EXPECT_EQ(boxes[0].text, QString::fromUtf16(c.text));
    }
}

// The user reads Chinese only; the engine's codes, its English text and the SQL go to the log.
TEST(ShowExceptionTest, OtherEngineErrorsShowTheGeneralMessageAndLogTheEnginesText)
{
    QTemporaryDir dir;
    ErrorLogFile = dir.filePath(u"error.log"_s);
    // Two ways to miss the list: a listed code with a native error behind it, and a code that is
    // not listed at all.
    for (const auto& [code, native] : {std::pair{9734, 5}, std::pair{int(db::InvalidSql), 0}}) {
        const auto boxes = report(engineError(code, native));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, Kind::Warning);
        EXPECT_EQ(boxes[0].text, u"数据库操作错误"_s);
    }
    // 2067 is SQLite's extended code for a broken UNIQUE constraint. It must be told as a
    // duplicate key, the same text as for 9729, and not by the general message.
    const auto unique = report(std::make_exception_ptr(db::Error::fromSqlite(
        2067, u"UNIQUE constraint failed: ZW_EMPLOYEE_NOTE_TABLE.EMPLOYEE_RECORD_ID"_s,
        u"INSERT INTO ZW_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID) VALUES (?)"_s)));
    ASSERT_EQ(unique.size(), 1u);
    EXPECT_EQ(unique[0].text, u"数据库主键重复"_s);
    // Cleared before the temporary folder is deleted, so that later tests do not log to a path
    // that is gone.
    ErrorLogFile.clear();

    QFile log(dir.filePath(u"error.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The four numbers are code, category, subcode and native code. A tab comes before the
    // engine's text and a carriage return before the SQL.
    EXPECT_TRUE(logged.contains(u"EDBEngineError:ErrorCode: (9734,38,6,5)\tengine says no\rSQL: DELETE FROM T"_s))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"ErrorCode: (%1,51,3,0)"_s.arg(int(db::InvalidSql)))) << logged.toStdString();
    // The duplicate key had a message of its own in the box, yet its SQL is logged too.
    EXPECT_TRUE(logged.contains(u"SQL: INSERT INTO ZW_EMPLOYEE_NOTE_TABLE"_s)) << logged.toStdString();
}

// A value its field cannot take is told by the field's caption, in Chinese.
TEST(ShowExceptionTest, ARefusedValueIsToldByItsFieldsOwnMessage)
{
    const auto boxes = report(std::make_exception_ptr(db::Error(db::InvalidValue, u"页数只能输入数字,“12abc”不是数字"_s)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Kind::Warning);
    EXPECT_EQ(boxes[0].text, u"页数只能输入数字,“12abc”不是数字"_s);
}

TEST(ShowExceptionTest, StorageErrorsAreToldInTheirOwnWords)
{
    const auto boxes = report(engineError(db::DiskFull, 0));
    ASSERT_EQ(boxes.size(), 1u);
    // The text of the exception is "engine says no", so the box has to be built from the code.
    EXPECT_EQ(boxes[0].text, db::storageErrorText(db::DiskFull));
}

TEST(ShowExceptionTest, ConversionErrorsFromTheDateParserAndTheFormatter)
{
    // These two exceptions are caught from the real functions and not made by hand, so the test
    // also fixes which types they throw.
    std::exception_ptr date, format;
    try {
        // Month 13 has the right shape but is no date.
        ui::strToDate(u"2024-13-01"_s);
    } catch (...) {
        date = std::current_exception();
    }
    try {
        // %d asks for a number and gets a text.
        FormatSqlText(u"SELECT %d"_s, {u"x"_s});
    } catch (...) {
        format = std::current_exception();
    }
    // A pointer is still null if its call did not throw, and there would be nothing to report.
    ASSERT_TRUE(date && format);
    const struct {
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {date, u"请按格式YYYY-MM-DD 输入日期"_s},
        {format, u"指定的格式与参数类型不匹配!"_s},
        {std::make_exception_ptr(ui::ConvertError(u"'abc' is not a valid integer value"_s)), u"输入的值格式不正确"_s},
    };
    for (const auto& c : cases) {
        const auto boxes = report(c.error);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, Kind::Warning);
        EXPECT_EQ(boxes[0].text, c.text);
    }
}

// Other exceptions: the program's own Chinese text is shown as it is, a library's English one
// only in the log, behind a general message.
TEST(ShowExceptionTest, AbortShowsNothingAndOtherErrorsShowOnlyChinese)
{
    // An abort is a silent way out of an action, so there must be no box at all.
    EXPECT_TRUE(report(std::make_exception_ptr(db::Abort())).empty());
    const auto range = report(std::make_exception_ptr(std::out_of_range("index 7")));
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0].text, u"程序运行发生错误,详细情况已记入错误日志"_s);
    const auto other = report(std::make_exception_ptr(std::runtime_error("boom")));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].kind, Kind::Error);
    EXPECT_EQ(other[0].caption, u"错误信息"_s);
    EXPECT_EQ(other[0].text, u"程序运行发生错误,详细情况已记入错误日志"_s);
    // The text mixes Chinese with an ASCII path; the Chinese in it is enough for the whole to be
    // shown unchanged.
    const auto own = report(std::make_exception_ptr(std::runtime_error(u"不能写入文件 /a/b.txt"_s.toStdString())));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].text, u"不能写入文件 /a/b.txt"_s);
}

TEST(ErrorMsgFormTest, SavesTheLinesAsATextFileAndRaisesWhenItCannot)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TErrorMsgForm form;
    EXPECT_EQ(form.windowTitle(), u"信息显示窗口"_s);
    EXPECT_EQ(form.size(), QSize(613, 396));
    form.AddLines({u"SYS_USER_TABLE 数据文件修复失败！"_s, QString(51, u'-')});
    EXPECT_TRUE(form.Memo1->isReadOnly());

    const QString path = dir.filePath(u"log.txt"_s);
    // Longer than the new content, so a file that was overwritten without being cut would show its
    // old tail below.
    ASSERT_TRUE(test::writeFile(path, "an older and much longer content that must go"));
    dialogs.answerPath(path);
    form.Button_Save->click();
    EXPECT_EQ(dialogs.last().kind, Kind::SaveFile);
    EXPECT_EQ(dialogs.last().filter, u"txt|*.txt"_s);
    EXPECT_TRUE(dialogs.last().text.isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Every line ends with a newline, the last one included.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), u"SYS_USER_TABLE 数据文件修复失败！\n"_s + QString(51, u'-') + u"\n"_s);

    // An empty path is how the scripted file dialog reports a cancel.
    dialogs.answerPath(QString());
    form.Button_SaveClick();  // cancelled: nothing happens

    dialogs.answerPath(dir.filePath(u"no/such/folder/log.txt"_s));
    // The handler is called directly and not through a click, because Qt does not support
    // exceptions passing through its signal and event handling.
    EXPECT_THROW(form.Button_SaveClick(), std::runtime_error);
}

} // namespace
