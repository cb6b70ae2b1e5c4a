// How a workbook's cell values become text: numbers in their shortest form, date serials
// as ISO dates and times, and which number formats mark a number as a date.
#pragma once

#include <QString>
#include <QStringView>

namespace excel {

// Elapsed and ElapsedSeconds are durations as "[h]:mm" and "[h]:mm:ss" show them.
enum class DateKind { None, Date, Time, DateTime, Elapsed, ElapsedSeconds };

// The shortest text that gives the value back at the 15 significant digits a spreadsheet
// shows: 3 → "3", 0.1 + 0.2 → "0.3", 1e-7 → "1e-07". Fixed notation from 1e-6 to 1e21, padded
// with zeros past those digits: 420112201107059008 → "420112201107059000".
QString numberText(double value);
// Whether a number has more digits before its point than the 15 a workbook keeps (from 1e15
// on): its text then ends in zeros where the digits typed may have differed, as a spreadsheet
// keeps 15 significant digits of what is typed and the file holds no more.
bool pastShownDigits(double value);

// A date serial as "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS" (the date alone at
// midnight) by kind, a duration as "36:30" or "36:30:15"; serials that read as no date
// (see readsAsDate) read as plain numbers. base1904 selects the 1904 system.
QString serialText(double serial, DateKind kind, bool base1904 = false);
// Whether a number under a format of that kind shows as a date, time or duration: dates
// and times from the system's first day to 9999-12-31, durations of either sign.
bool readsAsDate(double serial, DateKind kind, bool base1904 = false);

// The kind of a built-in number format (by its id) and of a format code.
DateKind builtinFormatKind(int formatId);
DateKind formatCodeKind(QStringView code);

} // namespace excel
