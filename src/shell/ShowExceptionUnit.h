// The exception reporter: every exception that reaches the event loop ends here. What the user
// sees is Chinese: the engine errors in the words of db::userText (naming the field of a
// refused value), conversion errors as the date-format hint, anything else by its own Chinese
// text or a general one. The exception's kind, the engine's codes and English text and the SQL
// go to the error log only. A silent abort shows nothing.
#pragma once

#include <QString>
#include <exception>

namespace db {
class Error;
}

// Set while one report runs once a specific message was shown, so the generic box is skipped.
inline bool ExceptionShown = false;
// The error log the program keeps beside its data folder; empty: the platform's warning
// output only.
inline QString ErrorLogFile;

void ShowExceptionMessage(std::exception_ptr error);

void ReportEngineError(const db::Error& error);
// Shows the Chinese message of the engine error in a warning box.
void ShowEngineErrorMessage(const db::Error& error);
void ReportConvertError(const QString& message);
// The kind and text to the error log; the text in an error box when it is Chinese, else a
// general Chinese message.
void ReportOtherError(const QString& kind, const QString& message);
void ReportIfNotShown(const QString& text);
// Appends one entry, stamped with the time, to the error log.
void WriteErrorLog(const QString& text);

// The technical text of an engine error: "EDBEngineError:ErrorCode: (code,category,subcode,native)\t" + message + "\r",
// with the SQL after it when there is one.
QString EngineErrorDetail(const db::Error& error);
// What a conversion error is told as.
QString ConvertErrorText(const QString& message);
