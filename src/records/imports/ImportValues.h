// How a sheet cell becomes a column's value in every import: trimmed of ASCII blanks and the
// ideographic space, dates in their written forms read as "YYYY-MM-DD", numbers read as
// numbers, texts cut to the column's width in GBK bytes at a character boundary.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace records {

// Without ASCII blanks (space, tab, line breaks) and U+3000 at either end.
QString ImportTrimmed(QStringView text);

// "YYYY-MM-DD" for a date written YYYY-M-D, YYYY/M/D, YYYY.M.D or YYYY年M月D日 (one or two
// digit month and day, a time after the date ignored); nullopt for any other text or a day
// that does not exist.
std::optional<QString> ImportDate(const QString& text);

// The number's text for a number column ("1234.5", "-3"); nullopt when it is not a number.
std::optional<QString> ImportNumber(const QString& text);

} // namespace records
