// The exception reporter: every exception that reaches the event loop ends here. The common
// engine errors and conversion errors are told in Chinese; anything else shows its kind and its
// text in an error box. A silent abort shows nothing.
#pragma once

#include <QString>
#include <exception>

namespace db {
class Error;
}

// Set while one report runs once a specific message was shown, so the generic box is skipped.
inline bool ExceptionShown = false;

void ShowExceptionMessage(std::exception_ptr error);

void ReportEngineError(const db::Error& error);
// Shows the Chinese message of a listed engine error, or "数据库操作错误" (then the flag is
// cleared again, so the technical box follows).
void ShowEngineErrorMessage(const db::Error& error);
void ReportConvertError(const QString& message);
// Kind + ":" + text in an error box.
void ReportOtherError(const QString& kind, const QString& message);
void ReportIfNotShown(const QString& text);

// The message of an engine error listed by code with native error 0; empty otherwise.
QString EngineErrorText(int code, int native);
// The technical text of an engine error: "EDBEngineError:ErrorCode: (code,category,subcode,native)\t" + message + "\r".
QString EngineErrorDetail(const db::Error& error);
// What a conversion error is told as.
QString ConvertErrorText(const QString& message);
