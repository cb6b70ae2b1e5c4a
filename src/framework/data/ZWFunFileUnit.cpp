// The common helper routines.
#include "ZWFunFileUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "framework/data/SelectDateUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Tag.h"

namespace {

// Gathers the helpers shared by the windows: message boxes, menu locking, one-shot SQL, amounts,
// dates, file copying, tree codes and settings. Most database reads go through SelectValue or
// SelectRow, which let database errors out as exceptions, while ExecSql turns them into false.
// Amount text passes through MoneyTextToFloat and fixedText before it becomes capital numerals.
// RefreshToday and LoadArchiveTypeCodeSetting store their results in shared variables, so their
// readers see the state of the last call.
const QString InfoCaption = QStringLiteral("提示信息");
const QString ErrorCaption = QStringLiteral("错误信息");

// The window a box belongs to: the active form, else the application's (no owner).
QWidget* activeForm()
{
    // Qt reports no active window while another application is in front, so an open modal dialog
    // is taken instead.
    QWidget* window = QApplication::activeWindow();
    return window ? window : QApplication::activeModalWidget();
}

// The owner of a box, brought forward first: the window the box will stand in front of, not
// one that a progress window or a modal preview blocks.
QWidget* focusedOwner(QWidget* owner)
{
    QWidget* chosen = ui::Dialogs::ownerFor(owner);
    if (chosen)
        ForceForegroundFocus(chosen);
    return chosen;
}

} // namespace

bool ShowQuestionBox(const QString& text)
{
    return ui::Dialogs::question(focusedOwner(activeForm()), InfoCaption, text + QStringLiteral(" ?"));
}

void ShowErrorBox(const QString& text) { ShowErrorBoxFor(activeForm(), text); }

void ShowWarningBox(const QString& text) { ShowWarningBoxFor(activeForm(), text); }

void ShowErrorBoxFor(QWidget* owner, const QString& text)
{
    ui::Dialogs::error(focusedOwner(owner), ErrorCaption, text);
}

void ShowWarningBoxFor(QWidget* owner, const QString& text)
{
    ui::Dialogs::warning(focusedOwner(owner), InfoCaption, text);
}

// Returns the widget that had the focus before the call, so the caller can give it back. A null
// window changes nothing and merely asks for that widget.
QWidget* ForceForegroundFocus(QWidget* window)
{
    QWidget* previous = QApplication::focusWidget();
    if (!window)
        return previous;
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    // A top-level window is just activated, which leaves the focus with whichever of its children
    // had it.
    if (window != top)
        window->setFocus(Qt::OtherFocusReason);
    return previous;
}

// ---- menu enabling by Tag

namespace {

// Commands with this tag belong to both groups in the menus. On a tool bar they follow the first
// group, and the second where toolButtonsShareWithSecond is set.
constexpr int SharedTag = 300;

struct MenuGroups {
    int first;
    int second;
    bool toolButtonsShareWithSecond; // tool buttons of Tag 300 follow the second group too
};

constexpr MenuGroups MainMenuGroups{100, 200, false};
constexpr MenuGroups FormMenuGroups{10, 20, true};

// The second menu level only: top-level items and deeper levels are left alone.
void applyToMenu(QMenuBar* menu, bool enable, int group)
{
    for (QAction* top : menu->actions()) {
        QMenu* popup = top->menu();
        if (!popup)
            continue;
        for (QAction* item : popup->actions()) {
            const int tag = ui::tag(item);
            if (tag == group || tag == SharedTag)
                item->setEnabled(enable);
        }
    }
}

// A tool button carries its Tag on its action, or on the widget added to the bar.
void applyToToolBar(QToolBar* toolBar, bool enable, int group, bool shared)
{
    for (QAction* action : toolBar->actions()) {
        QWidget* button = toolBar->widgetForAction(action);
        // Tag 0 on the action counts as no tag, and the widget's own tag decides.
        const int tag = ui::tag(action) ? ui::tag(action) : ui::tag(button);
        if (tag != group && !(shared && tag == SharedTag))
            continue;
        action->setEnabled(enable);
        if (button)
            button->setEnabled(enable);
    }
}

// The counter holds how many windows currently keep a group disabled, so nested windows do not
// unlock each other's commands. Window A disables: the commands go off and the count becomes 1.
// Window B disables: 2, nothing else changes. B enables: 1, still off. A enables: 0, and the
// commands come back. Each disable therefore needs one matching enable.
void setGroupEnabled(const MenuGroups& groups, QToolBar* toolBar, QMenuBar* menu, bool enable, int& firstCount,
                     int& secondCount, bool secondGroup)
{
    // Without a menu the counters and the tool bar stay untouched too.
    if (!menu)
        return;
    int& counter = secondGroup ? secondCount : firstCount;
    // An enable with no disable before it must not drive the count below zero, or the next
    // window would no longer disable the commands.
    if (enable && counter > 0)
        --counter;
    if (counter == 0) {
        const int group = secondGroup ? groups.second : groups.first;
        applyToMenu(menu, enable, group);
        if (toolBar)
            applyToToolBar(toolBar, enable, group, !secondGroup || groups.toolButtonsShareWithSecond);
    }
    // Counted after the test above, so that the first disable still finds 0 and takes effect.
    if (!enable)
        ++counter;
}

} // namespace

void SetMainMenuEnabled(QToolBar* toolBar, QMenuBar* menu, bool enable, int& count100, int& count200,
                        bool secondGroup)
{
    setGroupEnabled(MainMenuGroups, toolBar, menu, enable, count100, count200, secondGroup);
}

void SetFormMenuEnabled(QToolBar* toolBar, QMenuBar* menu, bool enable, int& count10, int& count20, bool secondGroup)
{
    setGroupEnabled(FormMenuGroups, toolBar, menu, enable, count10, count20, secondGroup);
}

// ---- SQL

namespace {

// The keys are parameter names without the colon, such as NAME for :NAME.
void bindAll(db::Statement& statement, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.bind(it.key(), it.value());
}

// A field's text as the data sets show it: numbers in their shortest form ("3", not "3.0").
QString fieldText(const db::Statement& statement, int column)
{
    const QVariant value = statement.value(column);
    if (value.typeId() == QMetaType::Double)
        return db::floatToString(value.toDouble());
    // NULL comes back as empty text, so callers of SelectValue cannot tell it from an empty
    // string.
    return statement.isNull(column) ? QString() : statement.text(column);
}

// A field's value in its own type: a date column gives a date, though it is stored as text.
QVariant fieldValue(const db::Statement& statement, int column)
{
    const QVariant value = statement.value(column);
    int size = 0;
    if (value.typeId() != QMetaType::QString ||
        db::fieldTypeOfDeclared(statement.columnDeclType(column), &size) != db::FieldType::Date)
        return value;
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    // Text in a date column that is no valid ISO date is passed on unchanged rather than lost.
    return date.isValid() ? QVariant(date) : value;
}

} // namespace

// Any standard exception, also one from looking up the database, becomes false without a message,
// so the result is the caller's one sign of failure.
bool ExecSql(const QString& databaseName, const QString& sql, const QVariantMap& params)
{
    try {
        db::Database& database = db::Database::named(databaseName);
        if (params.isEmpty()) {
            database.exec(sql);
        } else {
            db::Statement statement(database, sql);
            bindAll(statement, params);
            statement.execute();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the first column of the first row and ignores the rest. No row, NULL and empty text all
// give an empty string; database errors leave as exceptions.
QString SelectValue(const QString& databaseName, const QString& sql, const QVariantMap& params)
{
    db::Statement statement(db::Database::named(databaseName), sql);
    bindAll(statement, params);
    if (statement.columnCount() == 0 || !statement.step())
        return {};
    return fieldText(statement, 0);
}

// A missing row, NULL and text that is no number all give 0, so zero does not prove that a row was
// found.
double SelectNumber(const QString& databaseName, const QString& sql, const QVariantMap& params)
{
    return MoneyTextToFloat(SelectValue(databaseName, sql, params));
}

// The shape of the result follows the column count: one column gives the bare value, several give
// a list in column order. No row gives a null QVariant, which treePath uses to end its walk.
QVariant SelectRow(const QString& databaseName, const QString& sql, const QVariantMap& params)
{
    db::Statement statement(db::Database::named(databaseName), sql);
    bindAll(statement, params);
    const int fields = statement.columnCount();
    if (fields == 0 || !statement.step())
        return {};
    if (fields == 1)
        return fieldValue(statement, 0);
    QVariantList row;
    for (int column = 0; column < fields; ++column)
        row << fieldValue(statement, column);
    return row;
}

// The caller owns the returned data set. If Open() throws, the unique_ptr frees the object on the
// way out.
std::unique_ptr<db::DataSet> OpenSql(const QString& databaseName, const QString& sql)
{
    auto dataSet = std::make_unique<db::DataSet>();
    dataSet->SetDatabaseName(databaseName);
    dataSet->SetParamCheck(false);
    dataSet->SQL() = QStringList{sql};
    dataSet->Open();
    return dataSet;
}

// The items are collected before the combo box is cleared, so a failed read leaves its old list in
// place. The loop moves the data set's cursor and does not put it back. The two EnableControls
// calls keep the pair balanced on both ways out.
void FillComboItems(QComboBox* comboBox, db::DataSet& dataSet, const QString& fieldName)
{
    QStringList items;
    dataSet.DisableControls();
    try {
        const db::Field* field = dataSet.FieldByName(fieldName);
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            items << field->AsString();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    comboBox->clear();
    comboBox->addItems(items);
}

// Escapes the LIKE wildcards so that they match themselves: the text 50% becomes the pattern
// %50\%%, where just the outer signs stay wildcards. The ESCAPE clause is part of the result,
// which goes directly behind LIKE.
QString SqlContainsPattern(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return SqlQuoted(u'%' + escaped + u'%') + QStringLiteral(" ESCAPE '\\'");
}

QString GetAliasPath(const QString& aliasName) { return db::Aliases::path(aliasName); }

// Understands %s, %d and %% and nothing else, without widths or precision. Text is inserted as
// written, so any SQL quoting has to be done in the format or the argument. A wrong type, an
// unknown letter, or too few or too many arguments throw ConvertError rather than producing a
// damaged statement.
QString FormatSqlText(const QString& format, const QVariantList& args)
{
    const auto invalid = [&format] {
        return ui::ConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    QString text;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            text += format[i];
            continue;
        }
        if (++i >= format.size())
            throw invalid();
        const QChar spec = format[i];
        if (spec == u'%') {
            text += spec;
            continue;
        }
        if (next >= args.size())
            throw invalid();
        const QVariant& arg = args[next++];
        const int type = arg.typeId();
        if (spec == u's' && (type == QMetaType::QString || type == QMetaType::QChar))
            text += arg.toString();
        else if (spec == u'd' && (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                                  type == QMetaType::ULongLong))
            text += QString::number(arg.toLongLong());
        else
            throw invalid();
    }
    if (next != args.size())
        throw invalid();
    return text;
}

// Formatting happens before ExecSql enters its try block, so a bad format throws from here, while
// a failing statement returns false.
bool ExecSqlFmt(const QString& databaseName, const QString& format, const QVariantList& args)
{
    return ExecSql(databaseName, FormatSqlText(format, args));
}

QString SelectValueFmt(const QString& databaseName, const QString& format, const QVariantList& args)
{
    return SelectValue(databaseName, FormatSqlText(format, args));
}

QVariant SelectRowFmt(const QString& databaseName, const QString& format, const QVariantList& args)
{
    return SelectRow(databaseName, FormatSqlText(format, args));
}

// ---- amounts and rounding

double MoneyTextToFloat(const QString& text)
{
    QString number = text;
    // Whatever stands before the currency sign is dropped together with it: 合计￥1,234.50 is read as
    // 1234.5.
    if (const qsizetype yuan = number.indexOf(u'￥'); yuan >= 0)
        number = number.mid(yuan + 1).trimmed();
    number.remove(u',');
    number = number.trimmed();
    static const QRegularExpression plainNumber(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    if (number.isEmpty() || !plainNumber.match(number).hasMatch())
        return 0;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as 1e999, fails the conversion and counts as 0.
    return ok ? value : 0;
}

double ParseMoneyText(const QString& text) { return MoneyTextToFloat(text); }

namespace {

// The shifted value must keep its exact half through the second formatting, which takes
// 18 significant digits: that needs the x87 extended precision (or more).
static_assert(std::numeric_limits<long double>::digits >= 64, "long double must have at least 64 mantissa bits");

// |value| × 10^decimals as a string of digits, from the value taken to `significant`
// significant digits; what lies beyond is cut, or rounded half away from zero.
std::string scaledDigits(long double magnitude, int significant, int decimals, bool round)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", significant - 1, magnitude);
    // The buffer holds one digit, the point, the remaining digits and the exponent, so reading on
    // from buffer + 2 skips the point.
    std::string digits(1, buffer[0]);
    if (significant > 1)
        digits.append(buffer + 2, std::size_t(significant - 1));
    const int exponent = magnitude == 0 ? 0 : std::atoi(std::strchr(buffer, 'e') + 1);
    const int kept = exponent + decimals + 1; // digits that stand before the cut
    std::string scaled;
    // Zeros fill the places beyond the significant digits: 1e20 with 18 digits and 2 decimals
    // keeps 23 places, 18 real ones and 5 zeros.
    if (kept > 0)
        scaled = digits.substr(0, std::size_t(std::min(kept, significant))) +
                 std::string(std::size_t(std::max(0, kept - significant)), '0');
    // With kept at 0 nothing stands before the cut, yet the first digit can still round up: 0.05
    // to one decimal has exponent -2, kept 0 and first digit 5, so the result is "1", shown as
    // 0.1.
    if (round && kept >= 0 && kept < significant && digits[std::size_t(kept)] >= '5') {
        int i = int(scaled.size()) - 1;
        // Carries through trailing nines; when all digits were nines a new leading 1 is added, so
        // 999 becomes 1000.
        for (; i >= 0 && scaled[std::size_t(i)] == '9'; --i)
            scaled[std::size_t(i)] = '0';
        if (i >= 0)
            ++scaled[std::size_t(i)];
        else
            scaled.insert(scaled.begin(), '1');
    }
    return scaled;
}

QString withPoint(std::string digits, int decimals)
{
    // Pads so that one digit stands before the point: "5" with 2 decimals becomes "005" and then
    // 0.05.
    if (digits.size() < std::size_t(decimals + 1))
        digits.insert(0, std::size_t(decimals + 1) - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - std::size_t(decimals), 1, '.');
    return QString::fromLatin1(digits.c_str());
}

// The fixed-point text of the value ("%20.2f" and its siblings, trimmed): 18 significant
// digits, then the kept decimals rounded half away from zero. No negative zero.
QString fixedText(long double value, int decimals)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const std::string digits = scaledDigits(std::fabs(value), 18, decimals, true);
    // The sign is judged after rounding, so -0.001 with 2 decimals gives 0.00 without a minus.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + withPoint(digits, decimals);
}

struct RoundingMode {
    const char16_t* name;
    int shift; // units of the first dropped decimal added before rounding
};

// The shift moves each mode's threshold onto the ordinary 5. For 五舍六入 a 6 becomes 5 and rounds up
// while a 5 becomes 4 and is dropped; for 一舍二入 a 2 becomes 5 and rounds up.
constexpr RoundingMode RoundingModes[] = {
    {u"五舍六入", -1},
    {u"三舍四入", 1},
    {u"二舍三入", 2},
    {u"一舍二入", 3},
};

std::optional<int> modeShift(const QString& mode)
{
    for (const RoundingMode& entry : RoundingModes)
        if (mode == QStringView(entry.name))
            return entry.shift;
    return std::nullopt;
}

} // namespace

// The modes format the magnitude with one decimal more, shift it by the mode's units of that
// decimal and round ordinarily; the sign is put back afterwards, so negative amounts round
// like positive ones.
QString FormatRounded(int decimals, const QString& mode, double value)
{
    // Decimals outside 1 to 9 count as 0, which gives a whole number.
    const int places = decimals >= 1 && decimals <= 9 ? decimals : 0;
    const std::optional<int> shift = modeShift(mode);
    // An unknown or empty mode falls back to ordinary rounding, half away from zero.
    if (!shift || !std::isfinite(value))
        return fixedText(value, places);
    // With one decimal and 五舍六入, 1.25 is shifted to 1.24 and gives 1.2, while 1.26 is shifted to
    // 1.25 and gives 1.3. Working on the magnitude makes -1.26 give -1.3.
    const QString cut = withPoint(scaledDigits(std::fabs(value), 18, places + 1, true), places + 1);
    const long double unit = std::pow(10.0L, -(places + 1));
    const long double shifted = std::strtold(cut.toLatin1().constData(), nullptr) + *shift * unit;
    return fixedText(value < 0 ? -shifted : shifted, places);
}

// Keeps the rightmost characters, so longer text loses its front: at width 3, "7" gives "007" and
// "12345" gives "345". At most nine zeros are added.
QString PadLeftZeros(const QString& text, int width)
{
    if (width <= 0)
        return {};
    return (QStringLiteral("000000000") + text).right(width);
}

// The index counts the separators before the piece: in "a,b,c", 1 gives "b", 2 gives "c", and 3
// gives nothing. The piece before the first separator is not reachable by index. Index -1 takes
// the last piece, or the whole text when the separator does not occur.
QString ExtractDelimited(const QString& text, const QString& separator, int index)
{
    if (index == -1) {
        const qsizetype last = separator.isEmpty() ? -1 : text.lastIndexOf(separator);
        return last < 0 ? text : text.mid(last + separator.size());
    }
    if (index <= 0 || separator.isEmpty())
        return {};
    QString rest = text;
    for (int cut = 0; cut < index; ++cut) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            return {};
        rest = rest.mid(at + separator.size());
    }
    const qsizetype end = rest.indexOf(separator);
    return end < 0 ? rest : rest.left(end);
}

// ---- dates

QString PickDate(const QString& dateText, const QString& defaultText)
{
    QString text = dateText;
    // A time part is cut before its hour: "2024-05-06 12:30" → "2024-05-06".
    if (const qsizetype colon = text.indexOf(ui::TimeSeparator); colon >= 0)
        text = text.left(std::max<qsizetype>(0, colon - 2)).trimmed();
    TDateForm form;
    // The default is used for empty text alone. Text that cannot be read as a date leaves the form
    // on the date it started with.
    if (!text.isEmpty()) {
        if (const auto date = ui::toDate(text))
            form.SetDate(*date);
    } else {
        form.SetDate(ui::strToDate(defaultText));
    }
    ForceForegroundFocus(&form);
    // An empty result tells the caller that the user cancelled.
    if (form.exec() != QDialog::Accepted)
        return {};
    return ui::dateText(form.Date());
}

// Matches a day in any year, as for birthdays. For 2024-05-06 and the field F the standard form is
// " (EXTRACT(MONTH FROM F) =05 AND EXTRACT(DAY FROM F) = 06) ". The urAccess dialect yields an
// empty string.
QString MonthDayCondition(const QDate& date, const QString& fieldName, TSqlType dialect)
{
    const QString month = date.toString(QStringLiteral("MM"));
    const QString day = date.toString(QStringLiteral("dd"));
    switch (dialect) {
    case urStandard:
        return QStringLiteral(" (EXTRACT(MONTH FROM %1) =%2 AND EXTRACT(DAY FROM %1) = %3) ").arg(fieldName, month, day);
    case urSql_Server:
        return QStringLiteral(" (DATEPART(MM, %1) =%2 AND DATEPART(DD, %1) = %3) ").arg(fieldName, month, day);
    case urAccess:
        break;
    }
    return {};
}

// On cancel both output texts keep what the caller passed in.
bool PickMonthDayCondition(QString& dateText, QString& condition, const QString& fieldName, TSqlType dialect)
{
    TDateForm form;
    ForceForegroundFocus(&form);
    if (form.exec() != QDialog::Accepted)
        return false;
    // For urAccess the caller's condition is left as it was instead of being overwritten with the
    // empty result.
    if (dialect != urAccess)
        condition = MonthDayCondition(form.Date(), fieldName, dialect);
    dateText = ui::dateText(form.Date());
    return true;
}

// ---- files and folders

namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

bool samePath(const QString& a, const QString& b)
{
    // The canonical path resolves links and is empty for a path that does not exist, so two
    // missing files do not count as the same one.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// True when path is folder itself or lies inside it.
bool within(const QString& path, const QString& folder)
{
    // The added slash keeps /a/bc from counting as inside /a/b.
    const QString outer = QFileInfo(folder).absoluteFilePath();
    const QString inner = QFileInfo(path).absoluteFilePath();
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

bool copyFile(const QString& source, const QString& target)
{
    // Has to come first: the target is removed further down, which would destroy the source if
    // both were one file.
    if (samePath(source, target))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // QFile::copy does not overwrite, so an existing target file is removed beforehand. A folder
    // of that name is left alone and the copy fails.
    if (QFileInfo(target).isDir() || (QFileInfo::exists(target) && !QFile::remove(target)))
        return false;
    return QFile::copy(source, target);
}

// Merges into an existing target folder. A failed entry does not stop the others; it just makes
// the final result false.
bool copyFolder(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return false;
    bool copied = true;
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString into = target + QLatin1Char('/') + entry.fileName();
        // The copy stands left of the &&, so it still runs after an earlier failure; with the
        // operands swapped, the remaining entries would be skipped.
        copied = (entry.isDir() ? copyFolder(entry.absoluteFilePath(), into)
                                : copyFile(entry.absoluteFilePath(), into)) &&
                 copied;
    }
    return copied;
}

} // namespace

// Gives the parent of the data folder after dropping trailing separators of either kind:
// "C:\App\Data\" becomes "C:\App". A bare name without a separator gives ".".
QString ProgramDirFromDataDir(const QString& dataDir)
{
    QString path = dataDir;
    while (path.size() > 1 && isSeparator(path.back()))
        path.chop(1);
    if (path.isEmpty())
        return {};
    qsizetype cut = path.size() - 1;
    while (cut >= 0 && !isSeparator(path[cut]))
        --cut;
    if (cut < 0)
        return QStringLiteral(".");
    const QString parent = path.left(cut);
    if (parent.isEmpty())
        return path.left(1); // "/Data" → "/"
    if (parent.endsWith(u':'))
        return parent + path[cut]; // "D:\Data" → "D:\", not the drive-relative "D:"
    return parent;
}

bool IsDirectory(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

namespace {
// Whether path is a real folder (no link) of this user that nobody else may enter; a folder
// of ours with wider rights is narrowed first.
bool IsPrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link planted under the name fails the folder
    // test instead of being followed.
    if (lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return (info.st_mode & 077) == 0 || chmod(name.constData(), 0700) == 0;
}

QString PrivateFolderIn(const QString& base)
{
    // The user id in the name gives each user of the machine a separate folder.
    const QString path = base + QStringLiteral("/zwschool-") + QString::number(getuid());
    mkdir(QFile::encodeName(path).constData(), 0700); // fails harmlessly when it exists
    return IsPrivateFolder(path) ? path : QString();
}
} // namespace

QString PrivateTempDir()
{
    // The system's temporary folder is shared by every user of the machine, so the copies of
    // the school's documents go to a folder in it that only this user can read. Taken by
    // somebody else, the user's runtime folder serves.
    QString folder = PrivateFolderIn(QDir::tempPath());
    if (folder.isEmpty())
        folder = PrivateFolderIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    // Empty when neither place gives a private folder. Otherwise the path ends in a slash, so file
    // names can be appended directly.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

// Unlike PrivateTempDir this never returns empty: without a private folder it gives the shared
// temporary folder, also with a trailing slash.
QString GetTempDir()
{
    const QString folder = PrivateTempDir();
    return folder.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : folder;
}

QString ProgramTempDir() { return TempDir.isEmpty() ? GetTempDir() : TempDir; }

// Removes files ending in .DB and .MB directly in the folder, in any letter case, and does not go
// into subfolders. SYS_BACK_TABLE.DB and a file named like the database are spared.
void DeleteTableFiles(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // Run on the data folder by mistake (a data folder given as its own parent), this would
    // delete the database.
    if (!DataDir.isEmpty() && samePath(folder, DataDir))
        return;
    const QString databaseFile = db::DatabaseFileName.toUpper();
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = file.fileName().toUpper();
        const bool tableFile = name.endsWith(QStringLiteral(".DB")) || name.endsWith(QStringLiteral(".MB"));
        if (tableFile && name != QStringLiteral("SYS_BACK_TABLE.DB") && name != databaseFile)
            QFile::remove(file.absoluteFilePath());
    }
}

bool CopyFiles(const QString& source, const QString& destination)
{
    const QString from = QDir::cleanPath(source);
    const QFileInfo origin(from);
    if (source.isEmpty() || destination.isEmpty() || !origin.exists())
        return false;
    QString target = QDir::cleanPath(destination);
    // An existing folder as destination receives the source under its own name: /a/x.txt copied to
    // the folder /b becomes /b/x.txt. Otherwise the destination is itself the new name.
    if (QFileInfo(target).isDir())
        target += QLatin1Char('/') + origin.fileName();
    if (!origin.isDir())
        return copyFile(from, target);
    // A folder copied into itself would never end.
    if (within(target, from))
        return false;
    return copyFolder(from, target);
}

// ---- tree codes

namespace {

const QString RootCode = QStringLiteral("G001");
constexpr int CodeLevelWidth = 3;
// The editors never build a loop; the bound only guards a damaged table.
constexpr int MaxTreeDepth = 64;

// Selects a node and everything below it, because a child's code begins with its parent's. Level 2
// with code 001002 compares the first 6 characters of the column. The code must be three
// characters per level long to match, and level 0 or less gives an empty string, meaning no
// condition.
QString subtreeCondition(const QString& column, const QString& code, int level, const QString& alias)
{
    if (level <= 0)
        return {};
    const QString qualified = alias.isEmpty() ? column : alias + u'.' + column;
    // The code is filled in last, so a percent sign in it cannot be taken for a placeholder by a
    // later arg().
    return QStringLiteral(" SUBSTRING(%1 FROM 1 FOR %2) = %3")
        .arg(qualified)
        .arg(CodeLevelWidth * level)
        .arg(SqlQuoted(code));
}

struct TreeTable {
    const char16_t* table;
    const char16_t* key;
    const char16_t* name;
};

constexpr TreeTable CompanyTree{u"SYS_COMPANY_TABLE", u"COMPANY_ID", u"COMPANY_NAME"};
constexpr TreeTable ArchiveTypeTree{u"ZW_ARCHIVE_TYPE_TABLE", u"ARCHIVE_TYPE_ID", u"ARCHIVE_TYPE_NAME"};

// The names from the top level down to the node, walking PRIOR_ID up to the root.
QString treePath(const TreeTable& tree, const QString& code, const QString& separator)
{
    // The names from TreeTable are constants and go into the text; the code changes with each step
    // and is bound as a parameter.
    const QString sql = QStringLiteral("SELECT PRIOR_ID, %1 FROM %2 WHERE %3 = :CODE")
                            .arg(QStringView(tree.name), QStringView(tree.table), QStringView(tree.key));
    QStringList names;
    QString current = code;
    for (int depth = 0; depth < MaxTreeDepth; ++depth) {
        const QVariant row = SelectRow(db::MainDatabaseName, sql, {{QStringLiteral("CODE"), current}});
        // An unknown code ends the walk, and the names found so far still form the path; an
        // unknown starting code gives an empty path.
        if (row.isNull())
            break;
        const QVariantList fields = row.toList();
        names.prepend(fields.value(1).toString());
        current = fields.value(0).toString();
        // Stops before the root is read, so the root's own name does not appear in the path.
        if (current == RootCode)
            break;
    }
    return names.join(separator);
}

} // namespace

QString YearClassPrefixSql(const QString& code, int level, const QString& alias)
{
    return subtreeCondition(QStringLiteral("YEAR_CLASS_ID"), code, level, alias);
}

QString CompanyPrefixSql(const QString& code, int level, const QString& alias)
{
    return subtreeCondition(QStringLiteral("COMPANY_ID"), code, level, alias);
}

QString ArchiveTypePrefixSql(const QString& code, int level, const QString& alias)
{
    return subtreeCondition(QStringLiteral("ARCHIVE_TYPE_ID"), code, level, alias);
}

QString ArchiveTypeCodePrefixSql(const QString& code, const QString& alias)
{
    // Derives the level from the code's length: 6 characters divided by 3 make level 2.
    return ArchiveTypePrefixSql(code, qRound(double(code.size()) / CodeLevelWidth), alias);
}

QString FirstLevelCode(const QString& code) { return code.left(CodeLevelWidth); }

QString ArchiveTypeFirstLevel(const QString& code) { return FirstLevelCode(code); }

QString GetCompanyPath(const QString& companyId) { return treePath(CompanyTree, companyId, QStringLiteral(" ")); }

QString GetCompanyFullName(const QString& companyId) { return treePath(CompanyTree, companyId, QString()); }

QString GetArchiveTypePath(const QString& archiveTypeId)
{
    return treePath(ArchiveTypeTree, archiveTypeId, QStringLiteral(" "));
}

// ---- named settings

namespace {

const QString Yes = QStringLiteral("是");

QVariantMap settingParams(const QString& name, const QString& value = {})
{
    return {{QStringLiteral("NAME"), name}, {QStringLiteral("VALUE"), value}};
}

} // namespace

// A setting that does not exist reads as empty text, the same as one stored empty.
QString GetSetting(const QString& name)
{
    return SelectValue(db::MainDatabaseName, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :NAME"),
                       {{QStringLiteral("NAME"), name}});
}

// Anything but 是 counts as no, a missing setting included.
bool SettingIsYes(const QString& name) { return GetSetting(name) == Yes; }

void SaveSetting(const QString& name, const QString& value)
{
    bool saved = false;
    try {
        // This read throws on a database error whereas ExecSql returns false, so both the try
        // block and the flag are needed to reach the one warning below.
        const bool exists = SelectNumber(db::MainDatabaseName,
                                         QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = :NAME"),
                                         {{QStringLiteral("NAME"), name}}) > 0;
        const QString sql = exists ? QStringLiteral("UPDATE SYS_ID_TABLE SET AUTO_ID = :VALUE WHERE NAME_ID = :NAME")
                                   : QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (:NAME, :VALUE)");
        saved = ExecSql(db::MainDatabaseName, sql, settingParams(name, value));
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved)
        ShowWarningBoxFor(nullptr, QStringLiteral("参数保存过程发生错误"));
}

void LoadArchiveTypeCodeSetting()
{
    // A missing or non-numeric setting gives 0.
    ArchiveTypeCodeSetting = int(std::nearbyint(MoneyTextToFloat(GetSetting(QStringLiteral("分类编号")))));
}

// ---- today and program names

namespace {

// The server's answer as a date or time; invalid when empty or unreadable.
QDateTime serverClock(const QString& sql, bool date)
{
    const QString text = SelectValue(db::MainDatabaseName, sql).trimmed();
    // The two halves are used separately: a date result carries no time, and a time result borrows
    // the local date. Callers test the half they asked for.
    if (date)
        return QDateTime(QDate::fromString(text, QStringLiteral("yyyy/MM/dd")), QTime());
    return QDateTime(QDate::currentDate(), QTime::fromString(text, QStringLiteral("HH:mm:ss")));
}

// Both ids must be whole numbers, blanks around them aside; otherwise the callers stop without a
// query.
std::optional<QVariantMap> programKey(const QString& composeId, const QString& programId)
{
    bool composeOk = false, programOk = false;
    const qlonglong compose = composeId.trimmed().toLongLong(&composeOk);
    const qlonglong program = programId.trimmed().toLongLong(&programOk);
    if (!composeOk || !programOk)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("COMPOSE"), compose}, {QStringLiteral("PROGRAM"), program}};
}

QString storedProgramName(const QVariantMap& key)
{
    return SelectValue(db::MainDatabaseName,
                       QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE "
                                      "WHERE COMPOSE_ID = :COMPOSE AND PROGRAM_ID = :PROGRAM"),
                       key);
}

} // namespace

void RefreshToday()
{
    // The local clock is the starting value and stays in use unless the server supplies a valid
    // date or time; each half is replaced on its own.
    QDate today = QDate::currentDate();
    QTime now = QTime::currentTime();
    if (SqlType == urSql_Server) {
        const QDateTime date = serverClock(QStringLiteral("SELECT convert(char(10),getdate(),111) As GDATE "), true);
        const QDateTime time = serverClock(QStringLiteral("SELECT convert(char(10),getdate(),108) As GDATE "), false);
        if (date.date().isValid())
            today = date.date();
        if (time.time().isValid())
            now = time.time();
    }
    // Written after both queries, so an exception from either leaves the earlier date and time in
    // place.
    TodayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    NowTimeText = now.toString(QStringLiteral("HH:mm"));
}

QString GetProgramName(const QString& composeId, const QString& programId, const QString& suffix)
{
    const auto key = programKey(composeId, programId);
    if (!key)
        return {};
    const QString name = storedProgramName(*key);
    // The last occurrence: a title that itself holds the suffix comes back whole.
    const qsizetype at = suffix.isEmpty() ? -1 : name.lastIndexOf(suffix);
    // Cuts the suffix and whatever follows it; a name without the suffix is returned whole.
    return at >= 0 ? name.left(at) : name;
}

bool SetProgramName(const QString& name, const QString& composeId, const QString& programId, const QString& suffix)
{
    try {
        const auto key = programKey(composeId, programId);
        // A program that is not in the table or has an empty name is refused, because this updates
        // an existing row and never inserts one.
        if (!key || storedProgramName(*key).isEmpty())
            return false;
        QVariantMap params = *key;
        // Stored with the suffix attached, which GetProgramName takes off again when given the
        // same suffix.
        params.insert(QStringLiteral("NAME"), name + suffix);
        return ExecSql(db::MainDatabaseName,
                       QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = :NAME "
                                      "WHERE COMPOSE_ID = :COMPOSE AND PROGRAM_ID = :PROGRAM"),
                       params);
    } catch (const std::exception&) {
        return false;
    }
}

// ---- amounts in capital numerals

namespace {

constexpr const char16_t* CapitalDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
// Three groups of four digits: the 亿, the 万 and the units.
constexpr int MaxIntegerDigits = 12;

// A character that is no digit throws ConvertError; AmountToChineseCapitals turns that into a
// warning, while direct callers of the group functions receive it.
int digitAt(const QString& digits, qsizetype i)
{
    const QChar c = digits.at(i);
    if (c < u'0' || c > u'9')
        throw ui::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return c.unicode() - u'0';
}

} // namespace

QString CapitalDigit(int digit)
{
    return digit >= 0 && digit <= 9 ? QString::fromUtf16(CapitalDigits[digit]) : QString();
}

// A non-zero digit is written with its unit; one "零" stands for each run of zeros that
// lies before the first non-zero digit or between two of them.
QString CapitalGroup(const QString& digits)
{
    static const QString Units[] = {QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"), QString()};
    const qsizetype length = digits.size();
    if (length < 1 || length > 4)
        return {};
    QString text;
    bool zeroRun = false;
    bool allZero = true;
    for (qsizetype i = 0; i < length; ++i) {
        const int digit = digitAt(digits, i);
        if (digit == 0) {
            zeroRun = true;
            continue;
        }
        if (zeroRun)
            text += CapitalDigit(0);
        zeroRun = false;
        allZero = false;
        // The offset lines shorter groups up with the right end of the units. "305" has length 3,
        // so its 3 takes index 1, 佰, and its 5 takes index 3, no unit: 叁佰零伍.
        text += CapitalDigit(digit) + Units[4 - length + i];
    }
    // A lone "0" and "0000" give nothing, so an amount below one yuan has no integer words and an
    // empty last group adds none.
    if (allZero)
        return length == 2 || length == 3 ? CapitalDigit(0) : QString();
    return text;
}

QString CapitalInteger(const QString& digits)
{
    const qsizetype length = digits.size();
    if (length > MaxIntegerDigits) {
        ShowWarningBox(QStringLiteral("所处理数据超出范围!"));
        return {};
    }
    if (length <= 4)
        return CapitalGroup(digits);
    // "100005" splits into "10" and "0005", giving 壹拾万零伍; the zeros leading the last group supply
    // the 零.
    if (length <= 8)
        return CapitalGroup(digits.left(length - 4)) + QStringLiteral("万") + CapitalGroup(digits.right(4));
    QString text = CapitalGroup(digits.left(length - 8)) + QStringLiteral("亿");
    const QString tenThousands = digits.mid(length - 8, 4);
    // An empty middle group must not leave a bare 万 behind: "100000005" reads 壹亿零伍.
    if (tenThousands != QStringLiteral("0000"))
        text += CapitalGroup(tenThousands) + QStringLiteral("万");
    return text + CapitalGroup(digits.right(4));
}

// Expects the point as the first character, so the digits are at 1 and 2: ".05" gives 零伍分 and
// ".50" gives 伍角.
QString CapitalDecimals(const QString& decimals)
{
    if (decimals.size() > 3)
        ShowWarningBox(QStringLiteral("数据出错"));
    if (decimals.size() < 3)
        return {};
    const int jiao = digitAt(decimals, 1);
    const int fen = digitAt(decimals, 2);
    QString text;
    if (jiao != 0)
        text = CapitalDigit(jiao) + QStringLiteral("角");
    else if (fen != 0)
        text = CapitalDigit(0);
    if (fen != 0)
        text += CapitalDigit(fen) + QStringLiteral("分");
    return text;
}

// Turns an amount into the wording used on receipts: "1,234.50" becomes 壹仟贰佰叁拾肆元伍角整 and "-0.05"
// becomes 负零伍分. An amount that rounds to zero gives an empty string.
QString AmountToChineseCapitals(const QString& amount)
{
    // Blanks around the amount do not hide its sign.
    QString text = amount.trimmed().isEmpty() ? QStringLiteral("0") : amount.trimmed();
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("负");
        text = text.mid(1);
    }
    // Two fixed decimals guarantee the point and both digits that CapitalDecimals relies on. The
    // sign was taken off before, so the digit functions do not meet it.
    const QString fixed = fixedText(MoneyTextToFloat(text), 2);
    const qsizetype point = fixed.indexOf(u'.');
    const QString integerPart = fixed.left(point);
    const QString decimalPart = fixed.mid(point);
    if (decimalPart == QStringLiteral(".00") && integerPart == QStringLiteral("0"))
        return {};
    try {
        const QString integerText = CapitalInteger(integerPart);
        QString result = sign + integerText;
        // Below one yuan the wording starts with the 角 or 零 word, never with "元".
        if (!integerText.isEmpty())
            result += QStringLiteral("元");
        if (decimalPart != QStringLiteral(".00"))
            result += CapitalDecimals(decimalPart);
        // 整 closes an amount that does not go down to 分, so 伍角 is followed by it and 伍分 is not.
        if (!result.contains(QStringLiteral("分")))
            result += QStringLiteral("整");
        return result;
    } catch (const ui::ConvertError&) {
        ShowWarningBox(QStringLiteral("数据出错"));
        return {};
    }
}
