// The common helper routines every window calls: message boxes and focus, menu enabling by
// Tag, one-call SQL on a named database, amount texts and rounding modes, zero padding,
// delimited fields, the date pickers, and file and folder routines.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <memory>

#include "framework/data/ZWStateUnit.h"

class QComboBox;
class QMenuBar;
class QToolBar;
class QWidget;

namespace db {
class DataSet;
}

// ---- message boxes and focus

// "提示信息", question icon, Yes and No; the text shown is followed by " ?". True only for Yes.
bool ShowQuestionBox(const QString& text);
// "错误信息", error icon.
void ShowErrorBox(const QString& text);
// "提示信息", warning icon (notices and warnings alike).
void ShowWarningBox(const QString& text);
// As above, owned by the given window (null: the application).
void ShowErrorBoxFor(QWidget* owner, const QString& text);
void ShowWarningBoxFor(QWidget* owner, const QString& text);

// Brings a window of the program forward and gives it the keyboard focus, as far as the
// window system allows; returns the widget that had the focus before.
QWidget* ForceForegroundFocus(QWidget* window);

// ---- menu enabling by Tag

// While child windows are open the main-window commands of group 100 (or 200 with
// secondGroup) stay disabled: the first window that disables them does it, the last one
// that goes enables them again. The counters are cells of MainMenuEnableCount.
void SetMainMenuEnabled(QToolBar* toolBar, QMenuBar* menu, bool enable, int& count100, int& count200,
                        bool secondGroup);
// The same over groups 10 and 20.
void SetFormMenuEnabled(QToolBar* toolBar, QMenuBar* menu, bool enable, int& count10, int& count20, bool secondGroup);

// ---- SQL on a named database (values reach SQL as the :NAME parameters given)

// Runs one statement; false on any error, with no message.
bool ExecSql(const QString& databaseName, const QString& sql, const QVariantMap& params = {});
// The first field of the first row as text; empty text when there is no row.
QString SelectValue(const QString& databaseName, const QString& sql, const QVariantMap& params = {});
// That text read as an amount (MoneyTextToFloat); 0 when there is no row.
double SelectNumber(const QString& databaseName, const QString& sql, const QVariantMap& params = {});
// The first row: null without rows, the value itself (in its own type) for one field, else
// a list with one value per field.
QVariant SelectRow(const QString& databaseName, const QString& sql, const QVariantMap& params = {});
// A new open data set on the database with parameter checking off; the caller owns it.
// Errors while opening pass to the caller (the data set is gone by then).
std::unique_ptr<db::DataSet> OpenSql(const QString& databaseName, const QString& sql);
// Replaces the combo box's items by the field's texts, row by row from the first, with the
// data set's controls disabled meanwhile; the data set is left after its last row.
void FillComboItems(QComboBox* comboBox, db::DataSet& dataSet, const QString& fieldName);
// The LIKE operand that finds the text as itself anywhere in a value: '%…%' ESCAPE '\',
// with quotes doubled and "%", "_" and "\" escaped.
QString SqlContainsPattern(const QString& text);
// The folder of an alias; empty when the alias is unknown.
QString GetAliasPath(const QString& aliasName);

// Printf-like filling of "%s" (text) and "%d" (integer) from the arguments in order ("%%" is
// a percent sign). Raises ui::ConvertError when placeholders and arguments do not match.
QString FormatSqlText(const QString& format, const QVariantList& args);
bool ExecSqlFmt(const QString& databaseName, const QString& format, const QVariantList& args);
QString SelectValueFmt(const QString& databaseName, const QString& format, const QVariantList& args);
QVariant SelectRowFmt(const QString& databaseName, const QString& format, const QVariantList& args);

// ---- amounts, rounding, texts

// The number an amount text stands for ("￥4,567.50" → 4567.5); 0 when empty or not a number.
double MoneyTextToFloat(const QString& text);
double ParseMoneyText(const QString& text);
// The value with the given decimals (1 to 9; anything else means none) under a rounding mode:
// "五舍六入", "三舍四入", "二舍三入", "一舍二入" take the value to one decimal more and shift it
// by one, one, two or three units of that decimal (down for the first) before rounding; any
// other name rounds ordinarily, an exact half away from zero.
QString FormatRounded(int decimals, const QString& mode, double value);
// The last width characters of "000000000" followed by the text.
QString PadLeftZeros(const QString& text, int width);
// The part after the index-th separator and before the next one; -1 gives the part after the
// last separator (the whole text when there is none); 0 and separators running out give empty.
QString ExtractDelimited(const QString& text, const QString& separator, int index);
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }

// ---- dates

// Shows the date picker on the date text (a time part is cut off; a text that is not a date
// leaves today) or, when it is empty, on the default date text (which must be a date: else
// ui::ConvertError). The chosen date as "YYYY-MM-DD", or empty when cancelled.
QString PickDate(const QString& dateText, const QString& defaultText);
// Shows the picker and builds the month-and-day condition on the field for the dialect
// (Access: none, the condition keeps its value). On OK dateText receives the chosen date;
// on Cancel both outputs are left alone. True on OK.
bool PickMonthDayCondition(QString& dateText, QString& condition, const QString& fieldName, TSqlType dialect);
// The condition itself, for a chosen date.
QString MonthDayCondition(const QDate& date, const QString& fieldName, TSqlType dialect);

// ---- files and folders

// The data folder's parent: trailing separators ("/" or "\") are dropped first, then the
// last component; a first-level folder gives the root.
QString ProgramDirFromDataDir(const QString& dataDir);
bool IsDirectory(const QString& path);
// The user's own folder in the system's temporary folder (made on first use, entered by
// nobody else; in the user's runtime folder when the system's name is taken), with a trailing
// separator; empty when neither place gives one.
QString PrivateTempDir();
// PrivateTempDir(), or else the system's shared temporary folder itself.
QString GetTempDir();
// Where the program puts its own temporary files: the folder the start chose (TempDir), else
// GetTempDir().
QString ProgramTempDir();
// Deletes the stray table files (".DB", ".MB", any case) of a folder, "SYS_BACK_TABLE.DB"
// excepted. The data folder itself and the database file are never touched.
void DeleteTableFiles(const QString& folder);
// Copies a file or a whole folder, replacing files without asking and making folders as
// needed. Onto an existing folder the source is copied into it under its own name; otherwise
// the destination becomes the copy. False when anything could not be copied.
bool CopyFiles(const QString& source, const QString& destination);

// ---- tree codes (year classes, departments, archive types: "G001" is the root, level 0;
// below it every level adds 3 characters)

// " SUBSTRING(column FROM 1 FOR 3×level) = 'code'", the column qualified by the alias when
// one is given; empty for level 0 (the whole tree) and below.
QString YearClassPrefixSql(const QString& code, int level, const QString& alias);
QString CompanyPrefixSql(const QString& code, int level, const QString& alias);
QString ArchiveTypePrefixSql(const QString& code, int level, const QString& alias);
// ArchiveTypePrefixSql with the level read from the code's length.
QString ArchiveTypeCodePrefixSql(const QString& code, const QString& alias);
// The first 3 characters (the whole code when shorter).
QString FirstLevelCode(const QString& code);
QString ArchiveTypeFirstLevel(const QString& code);
// The names of the node and its ancestors below the root, top down: joined by one blank, or
// (GetCompanyFullName) without separator. Empty for a code with no row.
QString GetCompanyPath(const QString& companyId);
QString GetCompanyFullName(const QString& companyId);
QString GetArchiveTypePath(const QString& archiveTypeId);

// ---- named settings (rows of SYS_ID_TABLE)

// The value; empty when the setting is missing.
QString GetSetting(const QString& name);
// The value is "是".
bool SettingIsYes(const QString& name);
// Writes the value, creating the row when missing; a failure is shown to the user
// ("参数保存过程发生错误") and leaves the old value.
void SaveSetting(const QString& name, const QString& value);
// ArchiveTypeCodeSetting from "分类编号" (0 when empty).
void LoadArchiveTypeCodeSetting();

// ---- today and program names

// TodayText and NowTimeText from the clock (the SQL Server dialect asks the server).
void RefreshToday();
// PROGRAM_NAME of the program entry, cut before the first occurrence of the suffix; empty
// without such an entry (or with ids that are not numbers).
QString GetProgramName(const QString& composeId, const QString& programId, const QString& suffix);
// Stores name + suffix as the PROGRAM_NAME of an existing, named entry; false otherwise or
// when the update failed.
bool SetProgramName(const QString& name, const QString& composeId, const QString& programId, const QString& suffix);

// ---- amounts in capital numerals

// The amount text in the capital numerals of financial documents ("1000.5" → "壹仟元伍角整");
// empty for a zero or unreadable amount. Amounts of 10^12 or more show "所处理数据超出范围!"
// and lose their integer part; a text whose integer part is not plain digits (" -5") shows
// "数据出错" and gives empty.
QString AmountToChineseCapitals(const QString& amount);
// "零" to "玖" for 0 to 9; empty otherwise.
QString CapitalDigit(int digit);
// One group of 1 to 4 digits with 仟, 佰, 拾.
QString CapitalGroup(const QString& digits);
// An integer part of up to 12 digits with 万 and 亿.
QString CapitalInteger(const QString& digits);
// ".jf" as 角 and 分.
QString CapitalDecimals(const QString& decimals);
