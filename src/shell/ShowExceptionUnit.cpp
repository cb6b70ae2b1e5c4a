// The exception reporter.
#include "shell/ShowExceptionUnit.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Error.h"
#include "platform/ui/Locale.h"

using namespace Qt::StringLiterals;

namespace {

const QString GeneralMessage = u"程序运行发生错误,详细情况已记入错误日志"_s;

// Texts the program writes itself are Chinese; a text without a Chinese character is a
// library's or the engine's and is not for the user.
bool isChinese(const QString& text)
{
    // CJK punctuation, ideographs and full-width forms lie at U+3000 and above, Latin letters
    // below. One such character is enough: "字段 X" counts as Chinese. An empty text does not, so it
    // ends in the general message.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

} // namespace

QString EngineErrorDetail(const db::Error& error)
{
    const QString code = u"ErrorCode:"_s + u" ("_s + QString::number(error.code()) + u","_s +
                         QString::number(error.category()) + u","_s + QString::number(error.subcode()) + u","_s +
                         QString::number(error.native()) + u')';
    const QString sql = error.sql().isEmpty() ? QString() : u"SQL: "_s + error.sql();
    return u"EDBEngineError:"_s + code + u'\t' + error.message() + u'\r' + sql;
}

QString ConvertErrorText(const QString& message)
{
    // Matched by the wording of the library's English message. The separator fills both %1 places:
    // with "-" the hint reads YYYY-MM-DD.
    if (message.contains(u"is not a valid date"_s))
        return u"请按格式YYYY%1MM%1DD 输入日期"_s.arg(ui::DateSeparator);
    if (message.startsWith(u"Format '"_s) && message.contains(u"' invalid or incompatible with argument"_s))
        return u"指定的格式与参数类型不匹配!"_s;
    return isChinese(message) ? message : u"输入的值格式不正确"_s;
}

void WriteErrorLog(const QString& text)
{
    const QString entry = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u' ' + text;
    qWarning().noquote() << entry;
    if (ErrorLogFile.isEmpty())
        return;
    QFile log(ErrorLogFile);
    // A log that cannot be opened is passed over: the entry has already gone to the warning
    // output, and reporting one error must not raise another.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        QTextStream(&log) << entry << '\n';
}

void ReportIfNotShown(const QString& text)
{
    // The flag is used up here, so one specific message silences one general box and not the next.
    if (!ExceptionShown)
        ShowErrorBox(text);
    ExceptionShown = false;
}

void ShowEngineErrorMessage(const db::Error& error)
{
    ExceptionShown = true;
    ShowWarningBox(db::userText(error));
}

void ReportEngineError(const db::Error& error)
{
    WriteErrorLog(EngineErrorDetail(error));
    ShowEngineErrorMessage(error);
    // ShowEngineErrorMessage leaves the flag set for callers that use it directly; a complete
    // report ends here and clears it.
    ExceptionShown = false;
}

void ReportConvertError(const QString& message)
{
    WriteErrorLog(u"EConvertError:"_s + message);
    ShowWarningBox(ConvertErrorText(message));
    ExceptionShown = true;
}

void ReportOtherError(const QString& kind, const QString& message)
{
    WriteErrorLog(kind + u':' + message);
    ReportIfNotShown(isChinese(message) ? message : GeneralMessage);
}

void ShowExceptionMessage(std::exception_ptr error)
{
    ExceptionShown = false;
    try {
        // Rethrown to get the type back. The handlers run from specific to general, since
        // std::exception placed first would also take the out_of_range errors. The pointer must
        // not be null, as rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        ReportEngineError(e);
    } catch (const ui::ConvertError& e) {
        ReportConvertError(e.message());
    } catch (const std::out_of_range& e) {
        ReportOtherError(u"ERangeError"_s, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        ReportOtherError(u"Exception"_s, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportOtherError(u"Exception"_s, u"未知错误"_s);
    }
    // A conversion error leaves the flag set; the next report starts clean anyway.
}
