// The exception reporter.
#include "shell/ShowExceptionUnit.h"

#include <stdexcept>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Error.h"
#include "platform/ui/Locale.h"

using namespace Qt::StringLiterals;

namespace {

struct EngineMessage {
    int code;
    const char16_t* text;
};

const EngineMessage EngineMessages[] = {
    {db::ReferencedRecord, u"其它的数据库表中存在对该纪录的引用,纪录不能删除"},
    {db::OpenFailed, u"数据库打开过程发生错误"},
    {db::KeyViolation, u"数据库主键重复"},
    {db::RecordChanged, u"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    {db::RecordTooBig, u"数据太大,不能保存数据"},
    {db::TablesOpen, u"有未关闭的数据表"},
};

} // namespace

QString EngineErrorText(int code, int native)
{
    if (native != 0)
        return {};
    for (const EngineMessage& message : EngineMessages)
        if (message.code == code)
            return QString::fromUtf16(message.text);
    // Errors of the file itself (busy, damaged, full, read-only) have words of their own.
    return db::storageErrorText(code);
}

QString EngineErrorDetail(const db::Error& error)
{
    const QString code = u"ErrorCode:"_s + u" ("_s + QString::number(error.code()) + u","_s +
                         QString::number(error.category()) + u","_s + QString::number(error.subcode()) + u","_s +
                         QString::number(error.native()) + u')';
    return u"EDBEngineError:"_s + code + u'\t' + error.message() + u'\r';
}

QString ConvertErrorText(const QString& message)
{
    if (message.contains(u"is not a valid date"_s))
        return u"请按格式YYYY%1MM%1DD 输入日期"_s.arg(ui::DateSeparator);
    if (message.startsWith(u"Format '"_s) && message.contains(u"' invalid or incompatible with argument"_s))
        return u"指定的格式与参数类型不匹配!"_s;
    return message;
}

void ReportIfNotShown(const QString& text)
{
    if (!ExceptionShown)
        ShowErrorBox(text);
    ExceptionShown = false;
}

void ShowEngineErrorMessage(const db::Error& error)
{
    ExceptionShown = true;
    const QString text = EngineErrorText(error.code(), error.native());
    if (!text.isEmpty()) {
        ShowWarningBox(text);
        return;
    }
    ShowWarningBox(u"数据库操作错误"_s);
    ExceptionShown = false;
}

void ReportEngineError(const db::Error& error)
{
    ShowEngineErrorMessage(error);
    ReportIfNotShown(EngineErrorDetail(error));
}

void ReportConvertError(const QString& message)
{
    ShowWarningBox(ConvertErrorText(message));
    ExceptionShown = true;
}

void ReportOtherError(const QString& kind, const QString& message) { ReportIfNotShown(kind + u':' + message); }

void ShowExceptionMessage(std::exception_ptr error)
{
    ExceptionShown = false;
    try {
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
