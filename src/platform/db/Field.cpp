// Fields: value conversions the engine's way, display texts and number pictures.
#include "Field.h"

#include <QHash>

#include <QFile>
#include <QLocale>
#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/db/DataSetStore.h"
#include "platform/db/DateLiteral.h"
#include "platform/db/Error.h"
#include "platform/db/GbkCodec.h"
#include "platform/db/Utf8Text.h"

namespace db {

namespace {

// Searched from the top for the first part the declared type contains, so a longer word must stand
// before a shorter one within it: DATETIME before DATE and TIME, SMALLINT and BIGINT before INT.
// VARCHAR(20) is found by CHAR.
const struct {
    const char* part;
    FieldType type;
} declaredTypes[] = {
    {"CHAR", FieldType::String},      {"CLOB", FieldType::Memo},         {"TEXT", FieldType::Memo},
    {"MEMO", FieldType::Memo},        {"DATETIME", FieldType::DateTime}, {"TIMESTAMP", FieldType::DateTime},
    {"DATE", FieldType::Date},        {"TIME", FieldType::Time},         {"BOOL", FieldType::Boolean},
    {"LOGICAL", FieldType::Boolean},  {"SMALLINT", FieldType::SmallInt}, {"BIGINT", FieldType::LargeInt},
    {"INT", FieldType::Integer},      {"MONEY", FieldType::Currency},    {"CURRENCY", FieldType::Currency},
    {"REAL", FieldType::Float},       {"FLOA", FieldType::Float},        {"DOUB", FieldType::Float},
    {"NUMERIC", FieldType::Float},    {"DECIMAL", FieldType::Float},     {"NUMBER", FieldType::Float},
    {"GRAPHIC", FieldType::Graphic},  {"IMAGE", FieldType::Graphic},     {"PICTURE", FieldType::Graphic},
    {"BLOB", FieldType::Blob},        {"BINARY", FieldType::Blob},
};

// Tab, line feed and carriage return are text (multi-line notes); the other control characters are not.
bool isTextCharacter(char16_t u)
{
    return (u >= 0x20 && u != 0x7F) || u == u'\t' || u == u'\n' || u == u'\r';
}

enum class Expected { Integer, Number, Boolean, Date, Time };

// A value of the wrong form for its field: the user is told the field and the form it takes.
[[noreturn]] void conversionError(const Field& field, const QString& text, Expected expected)
{
    const QString name = field.DisplayLabel();
    QString message;
    switch (expected) {
    case Expected::Integer:
        message = QStringLiteral("%1只能输入整数,\u201c%2\u201d不是整数");
        break;
    case Expected::Number:
        message = QStringLiteral("%1只能输入数字,\u201c%2\u201d不是数字");
        break;
    case Expected::Boolean:
        message = QStringLiteral("%1只能是\u201c是\u201d或\u201c否\u201d,不能是\u201c%2\u201d");
        break;
    case Expected::Date:
        message = QStringLiteral("%1的\u201c%2\u201d不是日期,请按格式YYYY-MM-DD 输入日期");
        break;
    case Expected::Time:
        message = QStringLiteral("%1的\u201c%2\u201d不是时间,请按格式HH:MM:SS 输入时间");
        break;
    }
    // Both texts go to arg in one call, so a "%2" inside the field's label is not taken for a
    // place to fill.
    throw Error(InvalidValue, message.arg(name, text));
}

// Reads up to maxDigits digits at i; -1 when there is none.
int digits(QStringView s, qsizetype& i, int maxDigits)
{
    int value = 0, count = 0;
    // Stopping at maxDigits leaves a further digit in place, where the caller's next check meets
    // it: in "2024-123-1" the month reads 12 and the separator check then fails on the 3.
    while (i < s.size() && count < maxDigits && s[i].isDigit()) {
        value = value * 10 + s[i].digitValue();
        ++i;
        ++count;
    }
    return count ? value : -1;
}

// Moves i only on a match, so a caller can try an optional separator and go on from the same
// place.
bool expect(QStringView s, qsizetype& i, std::initializer_list<char16_t> separators)
{
    if (i >= s.size())
        return false;
    for (char16_t c : separators)
        if (s[i] == c) {
            ++i;
            return true;
        }
    return false;
}

// "H:m[:s[.zzz]]" from i; false when malformed or out of range.
bool parseTime(QStringView s, qsizetype& i, QTime* time)
{
    const int h = digits(s, i, 2);
    if (h < 0 || !expect(s, i, {u':'}))
        return false;
    const int m = digits(s, i, 2);
    int sec = 0, ms = 0;
    if (m < 0)
        return false;
    // Seconds are optional, but a second colon promises them: "8:30" is valid, "8:30:" is not. The
    // range is left to QTime, which finds 25:00 invalid.
    if (expect(s, i, {u':'}) && (sec = digits(s, i, 2)) < 0)
        return false;
    if (expect(s, i, {u'.'}))
        ms = std::max(0, digits(s, i, 3));
    *time = QTime(h, m, sec, ms);
    return time->isValid();
}

// A date as the engine stores it, "YYYY-MM-DD", read from its bytes without a conversion
// (a grid reads every date of a result); invalid for any other text.
QDate storedDate(const char* s, qsizetype size)
{
    // The size is tested first, so the fixed places read here and below exist whatever length was
    // passed.
    if (size != 10 || s[4] != '-' || s[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    for (int i = 0, part = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (s[i] < '0' || s[i] > '9')
            return {};
        parts[part] = parts[part] * 10 + (s[i] - '0');
    }
    // A day the calendar lacks, such as 2023-02-30, comes back from QDate as an invalid date, so
    // callers test isValid.
    return QDate(parts[0], parts[1], parts[2]);
}

// Dates and times as typed and stored: "yyyy-M-d" (or with "/"), optionally followed by a time.
bool parseDateTime(QStringView s, QDate* date, QTime* time)
{
    s = s.trimmed();
    qsizetype i = 0;
    const int y = digits(s, i, 4);
    if (y < 0 || !expect(s, i, {u'-', u'/'}))
        return false;
    const int m = digits(s, i, 2);
    if (m < 0 || !expect(s, i, {u'-', u'/'}))
        return false;
    const int d = digits(s, i, 2);
    *date = QDate(y, m, d);
    *time = QTime(0, 0);
    if (d < 0 || !date->isValid())
        return false;
    // A date alone ends here, at midnight. Otherwise a blank or T and a time must follow, with
    // nothing after it: "2024-3-5 8:30" is read, "2024-3-5 8:30x" is refused.
    if (i == s.size())
        return true;
    return expect(s, i, {u' ', u'T'}) && parseTime(s, i, time) && i == s.size();
}

bool parseWholeTime(QStringView s, QTime* time)
{
    s = s.trimmed();
    qsizetype i = 0;
    return parseTime(s, i, time) && i == s.size();
}

const QString trueTexts[] = {QStringLiteral("是"), QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("YES"),
                             QStringLiteral("Y"), QStringLiteral("1")};
const QString falseTexts[] = {QStringLiteral("否"), QStringLiteral("FALSE"), QStringLiteral("F"), QStringLiteral("NO"),
                              QStringLiteral("N"), QStringLiteral("0")};

// Compares after trimming and without regard to case, so " yes" gives 1. The -1 of an unknown text
// would count as true in a plain condition, so callers test for it first.
int truthOf(const QString& text) // 1 true, 0 false, -1 neither
{
    const QString t = text.trimmed();
    for (const QString& s : trueTexts)
        if (t.compare(s, Qt::CaseInsensitive) == 0)
            return 1;
    for (const QString& s : falseTexts)
        if (t.compare(s, Qt::CaseInsensitive) == 0)
            return 0;
    return -1;
}

// Bool counts as a number here, so a boolean given to a number field is stored as 1 or 0.
bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

const QString isoTime = QStringLiteral("HH:mm:ss");
const QString isoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dateTimeText(const QDateTime& value)
{
    // As the framework wrote them: a midnight time is left out.
    if (value.time() == QTime(0, 0))
        return isoDateText(value.date());
    return value.toString(isoDateTime);
}

// A number picture split into its parts.
struct Picture {
    QString prefix, suffix;
    // intMin is the least number of whole digits; fracMin and fracMax bound the decimals, and
    // zeros past fracMin are cut. "#,##0.0#" gives 1, 1 and 2, with thousands set.
    int intMin = 0, fracMin = 0, fracMax = 0;
    bool thousands = false;
};

// Reads one section from left to right. Literal text goes to the prefix until the first digit
// place or point, and to the suffix after it, even if it stood between digits. Quoted text is
// literal without its quotes, and an unclosed quote runs to the end.
Picture parsePicture(QStringView section)
{
    Picture p;
    bool inFraction = false, seenDigit = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = section.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            literal = section.mid(i + 1, end - i - 1).toString();
            i = end;
        } else if (c == u'0' || c == u'#') {
            seenDigit = true;
            if (inFraction) {
                // fracMin follows the last 0, so a # before it becomes required as well: ".#0"
                // asks for two decimals.
                p.fracMax++;
                if (c == u'0')
                    p.fracMin = p.fracMax;
            } else if (c == u'0') {
                p.intMin++;
            }
            continue;
        } else if (c == u'.' && !inFraction) {
            inFraction = seenDigit = true;
            continue;
        } else if (c == u',' && !inFraction) {
            p.thousands = true;
            continue;
        } else {
            literal = c;
        }
        (seenDigit ? p.suffix : p.prefix) += literal;
    }
    return p;
}

QStringList pictureSections(const QString& picture)
{
    // Starts with one empty section, so the first character has somewhere to go and the list is
    // never empty.
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            // Quotes stay in the section, since parsePicture reads them again; here they only keep
            // a semicolon inside them from splitting the picture.
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// The value with the given decimals, rounded half up on its 15 significant decimal digits
// (so 2.005 gives "2.01", as the framework's formatting did, not the binary "2.00").
QString fixedDecimal(double value, int decimals)
{
    // Fourteen decimals in exponent form are 15 significant digits. 2.005 gives
    // 2.00500000000000e+00, so digits is 200500000000000 and point, the number of digits before
    // the decimal point, is 1.
    const QString e = QString::number(value, 'e', 14);
    QString digits = e.left(1) + e.mid(2, 14);
    int point = e.mid(e.indexOf(u'e') + 1).toInt() + 1;
    // A value under 1 gets leading zeros until one digit stands before the point: 0.05 has point
    // -1, takes two zeros to become 00500..., and point is then 1.
    if (point <= 0) {
        digits.prepend(QString(1 - point, u'0'));
        point = 1;
    }
    const int keep = point + decimals;
    // One digit past keep must exist, because the rounding below reads it.
    if (digits.size() <= keep)
        digits.append(QString(keep + 1 - digits.size(), u'0'));
    bool carry = digits[keep] >= u'5';
    digits.truncate(keep);
    // The carry runs left through the nines. With 2 decimals, 2.005 keeps 200, the 5 after it
    // carries, and 201 gives 2.01. 9.996 turns 999 into 000, and the carry left over puts a 1 in
    // front: 10.00.
    for (int i = keep - 1; carry && i >= 0; --i) {
        carry = digits[i] == u'9';
        digits[i] = carry ? QChar(u'0') : QChar(digits[i].unicode() + 1);
    }
    if (carry) {
        digits.prepend(u'1');
        ++point;
    }
    QString whole = digits.left(point);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    return decimals ? whole + u'.' + digits.mid(point) : whole;
}

QString groupThousands(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of 3: 1234567 has 6 left at
        // index 1 and 3 at index 4, which gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// The framework's date pictures in Qt's terms: "m" after an hour and "n" are minutes, other
// letters are copied as quoted text.
QString qtDateFormat(const QString& picture)
{
    QString out;
    // Set by an hour and cleared by the minutes that follow it: in "yyyy-mm-dd hh:mm" the first mm
    // gives MM, the month, and the second, after hh, gives mm, the minutes.
    QChar lastHour;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i].toLower();
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run].toLower() == c)
            ++run;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = picture.indexOf(picture[i], i + 1);
            const qsizetype end = close < 0 ? picture.size() : close;
            // Either kind of quote becomes Qt's single quote, which keeps letters inside from
            // being read as parts of the date.
            out += u'\'' + picture.mid(i + 1, end - i - 1) + u'\'';
            i = end + 1;
            continue;
        }
        const QString repeated(run, c);
        if (c == u'y' || c == u'd' || c == u's')
            out += repeated;
        else if (c == u'h')
            out += QString(run, u'H'), lastHour = c;
        else if (c == u'n' || (c == u'm' && !lastHour.isNull()))
            out += QString(std::min<qsizetype>(run, 2), u'm'), lastHour = QChar();
        else if (c == u'm')
            out += QString(run, u'M');
        else if (c.isLetter())
            out += u'\'' + picture.mid(i, run) + u'\'';
        else
            out += picture.mid(i, run);
        i += run;
    }
    return out;
}

} // namespace

namespace {
FieldType readDeclaredType(const QString& declared, int* size)
{
    *size = 0;
    const QString type = declared.trimmed().toUpper();
    if (type.isEmpty())
        return FieldType::Unknown;
    for (const auto& entry : declaredTypes) {
        if (!type.contains(QLatin1String(entry.part)))
            continue;
        if (entry.type == FieldType::String) {
            // Only a text type carries a width. The first number in the brackets counts:
            // VARCHAR(20) gives 20, while CHAR without brackets gives 0, which withinWidth takes
            // as no limit.
            const qsizetype open = type.indexOf(u'(');
            if (open >= 0)
                *size = std::max(0, type.mid(open + 1, type.indexOf(u')', open) - open - 1).section(u',', 0, 0).trimmed().toInt());
        }
        return entry.type;
    }
    return FieldType::Unknown;
}
} // namespace

// Both results are cached under the text exactly as declared. The map is per thread, so it needs
// no lock, and it stops growing at 4096 entries; a new text after that is read at every call.
FieldType fieldTypeOfDeclared(const QString& declared, int* size)
{
    // Every opening reads the declared types of its columns: each text is read once.
    thread_local QHash<QString, std::pair<FieldType, int>> known;
    if (const auto it = known.constFind(declared); it != known.constEnd()) {
        *size = it->second;
        return it->first;
    }
    const FieldType type = readDeclaredType(declared, size);
    if (known.size() < 4096)
        known.insert(declared, {type, *size});
    return type;
}

bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

bool isBlobType(FieldType type) { return type == FieldType::Memo || type == FieldType::Blob || type == FieldType::Graphic; }

QString floatToString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 gives 0.3.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    // The exponent passes through a number to lose its plus sign and leading zero: 1e+20 becomes
    // 1E20 and 1e-07 becomes 1E-7.
    return text.left(e) + u'E' + QString::number(text.mid(e + 1).toInt());
}

// Sections stand for positive, negative and zero values in that order, and a missing or empty one
// falls back to the first. The absolute value is formatted, then the sign is added. With
// "#,##0.00", 1234.5 becomes 1,234.50; with "0.00;(0.00)", -5 becomes (5.00).
QString formatFloat(const QString& picture, double value)
{
    if (picture.isEmpty())
        return floatToString(value);
    const QStringList sections = pictureSections(picture);
    qsizetype section = 0;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        section = 1;
    else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        section = 2;
    const Picture p = parsePicture(sections[section]);
    // Rounded to the most decimals first, after which trailing zeros are cut down to fracMin: with
    // "0.0#", 1.5 goes through 1.50 back to 1.5.
    const QString fixed = fixedDecimal(std::abs(value), p.fracMax);
    const qsizetype point = fixed.indexOf(u'.');
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    while (fraction.size() > p.fracMin && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a required whole digit the lone zero goes: "#.00" shows 0.5 as .50.
    if (whole == QLatin1String("0") && p.intMin == 0)
        whole.clear();
    while (whole.size() < p.intMin)
        whole.prepend(u'0');
    if (p.thousands)
        whole = groupThousands(whole);
    // Judged from the digits left after rounding, so -0.001 under "0.00" shows 0.00 and not -0.00.
    // A negative section of its own gets no minus sign, as its literals mark the value.
    const bool zero = whole.count(u'0') + whole.count(u',') == whole.size() && fraction.count(u'0') == fraction.size();
    const QString sign = (value < 0 && section == 0 && !zero) ? QStringLiteral("-") : QString();
    return sign + p.prefix + whole + (fraction.isEmpty() ? QString() : u'.' + fraction) + p.suffix;
}

Field::Field(db::DataSet* dataSet, const QString& fieldName, FieldType type, db::FieldKind kind, int size)
    : dataSet_(dataSet), name_(fieldName), type_(type), kind_(kind), size_(size)
{
}

// The display setters send a layout event through the data set; a field without one just keeps the
// new value.
void Field::layoutChanged()
{
    if (dataSet_)
        dataSet_->notify(DataEvent::LayoutChange);
}

void Field::SetDisplayLabel(const QString& label)
{
    label_ = label;
    layoutChanged();
}

int Field::DisplayWidth() const
{
    // A negative width means none was set, so the type's default holds. SetDisplayWidth stores
    // nothing below 0, and an explicit 0 stays 0.
    if (displayWidth_ >= 0)
        return displayWidth_;
    switch (type_) {
    case FieldType::String:
        return size_ > 0 ? size_ : 20;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        return 18;
    case FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

void Field::SetDisplayWidth(int width)
{
    displayWidth_ = std::max(0, width);
    layoutChanged();
}

void Field::SetVisible(bool visible)
{
    visible_ = visible;
    layoutChanged();
}

void Field::SetDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    layoutChanged();
}

Qt::Alignment Field::Alignment() const
{
    // An empty alignment means not set: numbers then stand right and the rest left. Setting an
    // empty one brings that default back.
    if (alignment_)
        return alignment_;
    return IsNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

void Field::SetAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    layoutChanged();
}

// Gives -1 when the data set does not list the field.
int Field::Index() const
{
    const auto& fields = dataSet_->FieldList();
    const auto it = std::find(fields.begin(), fields.end(), this);
    return it == fields.end() ? -1 : int(it - fields.begin());
}

void Field::SetIndex(int index) { dataSet_->indexChanged(this, index); }

void Field::SetLookupDataSet(db::DataSet* dataSet) { lookupDataSet_ = dataSet; }

// A negative column_ means there is no column to read; the result is then the default cell, the
// same one SetAsString writes for an empty text.
detail::RawValue Field::raw() const { return column_ >= 0 ? dataSet_->rawValue(column_) : detail::RawValue{}; }

namespace {
// A variant holding the text of the bytes, moved into a variant already holding a string:
// no copy of the string, whose reference count would change twice per cell.
QVariant textVariant(const char* data, qsizetype size)
{
    QVariant v{QString()};
    v.setValue(utf8::toString(data, size));
    return v;
}
} // namespace

// Turns a cell into the type the field declares, because SQLite lets a column hold values of other
// kinds. What does not convert is not refused: a text that is no number or date comes back as
// text, so reading never raises over it; numberOf and AsDateTime do that later.
QVariant Field::typedValue(const detail::RawValue& raw) const
{
    using namespace detail;
    if (raw.kind == NullCell)
        return {};
    const auto text = [&] { return utf8::toString(raw.data, raw.size); };
    const auto number = [&]() -> QVariant { return raw.kind == IntCell ? QVariant(qlonglong(raw.integer)) : QVariant(raw.real); };
    switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        // A real in a whole-number field is rounded to the nearest, halves away from zero: 2.5
        // gives 3.
        if (raw.kind == RealCell)
            return qlonglong(std::llround(raw.real));
        if (raw.kind == IntCell)
            return qlonglong(raw.integer);
        if (bool ok = false; raw.kind == TextCell) {
            const qlonglong n = text().trimmed().toLongLong(&ok);
            if (ok)
                return n;
        }
        break;
    case FieldType::Float:
    case FieldType::Currency:
        if (raw.kind == IntCell || raw.kind == RealCell)
            return raw.kind == IntCell ? double(raw.integer) : raw.real;
        if (bool ok = false; raw.kind == TextCell) {
            const double d = text().trimmed().toDouble(&ok);
            if (ok)
                return d;
        }
        break;
    case FieldType::Boolean:
        if (raw.kind == TextCell) {
            const int truth = truthOf(text());
            return truth < 0 ? QVariant(text()) : QVariant(truth == 1);
        }
        return raw.kind == IntCell ? raw.integer != 0 : raw.real != 0;
    case FieldType::Date:
    case FieldType::DateTime:
        if (raw.kind == TextCell) {
            // The plain stored form is tried first, without building a string; parseDateTime takes
            // the looser forms, such as 2024/3/5 or a date with a time.
            if (const QDate stored = storedDate(raw.data, raw.size); stored.isValid())
                return type_ == FieldType::Date ? QVariant(stored) : QVariant(QDateTime(stored, QTime(0, 0)));
            QDate date;
            QTime time;
            if (!parseDateTime(text(), &date, &time))
                return text();
            return type_ == FieldType::Date ? QVariant(date) : QVariant(QDateTime(date, time));
        }
        break;
    case FieldType::Time:
        if (raw.kind == TextCell) {
            QTime time;
            return parseWholeTime(text(), &time) ? QVariant(time) : QVariant(text());
        }
        break;
    case FieldType::Blob:
    case FieldType::Graphic:
        if (raw.kind == TextCell || raw.kind == BlobCell)
            return QByteArray(raw.data, raw.size);
        break;
    default:
        break;
    }
    if (raw.kind == TextCell || raw.kind == BlobCell)
        return textVariant(raw.data, raw.size);
    // A number in a text field is given as its text, so the variant holds the type the field
    // declares.
    if (type_ == FieldType::String || type_ == FieldType::Memo || type_ == FieldType::Unknown)
        return textOf(number());
    return number();
}

// Null and empty text both give an empty result here; IsNull tells them apart.
QString Field::textOf(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return isoDateText(value.toDate());
    case QMetaType::QTime:
        return value.toTime().toString(isoTime);
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToString(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return type_ == FieldType::Memo ? QString::fromUtf8(value.toByteArray()) : QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

bool Field::IsNull() const
{
    // A Data field asks its cell without converting it; the other kinds have their value from the
    // data set's virtualValue.
    if (kind_ == db::FieldKind::Data)
        return raw().kind == detail::NullCell;
    const QVariant v = dataSet_->virtualValue(*this);
    return !v.isValid() || v.isNull();
}

void Field::Clear() { SetAsVariant(QVariant()); }

QVariant Field::AsVariant() const
{
    return kind_ == db::FieldKind::Data ? typedValue(raw()) : dataSet_->virtualValue(*this);
}

// The conversion comes first, so a value the field cannot take raises before the data set is
// touched.
void Field::SetAsVariant(const QVariant& value)
{
    const QVariant stored = storageValue(value);
    // A text already stored is taken back as it is (a copy of a read row); new text is checked.
    if ((type_ == FieldType::String || type_ == FieldType::Memo) && stored.typeId() == QMetaType::QString
        && stored.toString() != AsString())
        checkStorableText(stored.toString());
    dataSet_->setFieldValue(*this, stored);
}

// Gives the cell only when its storage kind already fits the field's type, so that a copy can skip
// the conversion. An integer in a Float field is not plain, for example, since typedValue makes it
// a double; the copy then goes through a variant.
std::optional<detail::RawValue> Field::PlainCell() const
{
    using namespace detail;
    if (kind_ != db::FieldKind::Data)
        return std::nullopt;
    const RawValue cell = raw();
    // A date field's stored ISO date reads and writes back as the very same text.
    const auto isoDate = [&] {
        const QDate date = storedDate(cell.data, cell.size);
        return date.isValid() && date.year() >= 1000;
    };
    const bool plain = cell.kind == NullCell || (cell.kind == TextCell && (type_ == FieldType::String || type_ == FieldType::Memo))
        || (cell.kind == TextCell && type_ == FieldType::Date && isoDate())
        || (cell.kind == IntCell && (type_ == FieldType::SmallInt || type_ == FieldType::Integer || type_ == FieldType::LargeInt))
        || (cell.kind == RealCell && (type_ == FieldType::Float || type_ == FieldType::Currency))
        || (cell.kind == BlobCell && isBlobType(type_));
    return plain ? std::optional(cell) : std::nullopt;
}

// A plain cell of a field of the same type is stored as it is when SetAsVariant would store it
// unchanged: a text within the width and without control characters.
bool Field::takesAsStored(const detail::RawValue& cell) const
{
    if (cell.kind != detail::TextCell)
        return true;
    // GBK never takes more bytes than UTF-8: a text within the width in UTF-8 fits.
    if (type_ == FieldType::String && size_ > 0 && cell.size > size_
        && gbk::byteLength(utf8::toString(cell.data, cell.size)) > size_)
        return false;
    // In UTF-8 a control character is a byte of its own, and every byte of a longer character is above them.
    for (qsizetype i = 0; i < cell.size; ++i)
        if (!isTextCharacter(static_cast<unsigned char>(cell.data[i])))
            return false;
    return true;
}

// Both sides must agree: the source has to hold a plain cell, and this field has to accept it
// unchanged. No result means the caller must convert the value.
std::optional<detail::RawValue> Field::CellTakenAsStored(const Field& source) const
{
    if (kind_ != db::FieldKind::Data || type_ != source.type_)
        return std::nullopt;
    const std::optional<detail::RawValue> cell = source.PlainCell();
    return cell && takesAsStored(*cell) ? cell : std::nullopt;
}

// The direct path saves building a variant. The other one converts the value, cuts it to the width
// and checks it, so it may raise.
void Field::CopyValue(const Field& source)
{
    if (const std::optional<detail::RawValue> cell = CellTakenAsStored(source))
        dataSet_->setFieldCell(*this, *cell);
    else
        SetAsVariant(source.AsVariant());
}

QString Field::AsString() const
{
    if (kind_ == db::FieldKind::Data) {
        const detail::RawValue r = raw();
        // Texts of text and date columns are already what the field shows.
        if (r.kind == detail::TextCell
            && (type_ == FieldType::String || type_ == FieldType::Memo || type_ == FieldType::Date || type_ == FieldType::Unknown))
            return utf8::toString(r.data, r.size);
        // Other types go through the typed value, so a Boolean field stored as 是 reads as "True".
        return textOf(typedValue(r));
    }
    return textOf(AsVariant());
}

// Gives what AsString would give if the value were stored, without storing it: storageValue
// converts it, and the result is read back as if it were a cell. A value the field refuses raises
// here too.
QString Field::textForValue(const QVariant& value) const
{
    const QVariant stored = storageValue(value);
    detail::RawValue raw;
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::LongLong:
        raw.kind = detail::IntCell;
        raw.integer = stored.toLongLong();
        break;
    case QMetaType::Double:
        raw.kind = detail::RealCell;
        raw.real = stored.toDouble();
        break;
    case QMetaType::QByteArray:
        return textOf(stored);
    default:
        // Stored texts of text and date fields are shown as they are.
        if (type_ == FieldType::String || type_ == FieldType::Memo || type_ == FieldType::Date || type_ == FieldType::Unknown)
            return stored.toString();
        // raw.data points into bytes, so bytes must live until typedValue has read it; that is why
        // this case returns here and not after the switch.
        const QByteArray bytes = stored.toString().toUtf8();
        raw.kind = detail::TextCell;
        raw.data = bytes.constData();
        raw.size = bytes.size();
        return textOf(typedValue(raw));
    }
    return textOf(typedValue(raw));
}

// A string column keeps what fits its width in GBK bytes, never splitting a character.
QString Field::withinWidth(const QString& text) const
{
    // A width of 0 means no limit. With width 5, three Chinese characters of two bytes each are
    // cut to two.
    return type_ == FieldType::String && size_ > 0 && gbk::byteLength(text) > size_ ? gbk::truncate(text, size_) : text;
}

void Field::SetAsString(const QString& text)
{
    if (kind_ != db::FieldKind::Data || (type_ != FieldType::String && type_ != FieldType::Memo)) {
        SetAsVariant(QVariant(text));
        return;
    }
    // A text field stores the text itself (see storageValue) without a round trip through a value.
    const QString stored = withinWidth(text);
    // Empty text is stored as NULL, the rule storageValue keeps for texts.
    if (stored.isEmpty()) {
        dataSet_->setFieldCell(*this, detail::RawValue{});
        return;
    }
    if (stored != AsString())
        checkStorableText(stored);
    // The cell only points at these bytes, which live until setFieldCell has returned.
    const QByteArray bytes = stored.toUtf8();
    detail::RawValue cell;
    cell.kind = detail::TextCell;
    cell.data = bytes.constData();
    cell.size = bytes.size();
    dataSet_->setFieldCell(*this, cell);
}

namespace {

// The value as a number; a text must read as one, or db::Error names it.
template <typename T>
T numberOf(const Field& field, Expected expected)
{
    const QVariant v = field.AsVariant();
    // Null reads as 0, so a caller who must tell them apart asks IsNull.
    if (!v.isValid() || v.isNull())
        return T(0);
    // Rounded to the nearest, halves away from zero, as typedValue does for whole-number fields.
    if (std::is_integral_v<T> && v.typeId() == QMetaType::Double)
        return T(std::llround(v.toDouble()));
    if (isNumberVariant(v))
        return v.value<T>();
    bool ok = false;
    const QString text = field.textOf(v).trimmed();
    T n;
    if constexpr (std::is_integral_v<T>)
        n = text.toLongLong(&ok);
    else
        n = text.toDouble(&ok);
    if (!ok)
        conversionError(field, text, expected);
    return n;
}

} // namespace

qint64 Field::AsLargeInt() const { return numberOf<qint64>(*this, Expected::Integer); }

double Field::AsFloat() const { return numberOf<double>(*this, Expected::Number); }

bool Field::AsBoolean() const
{
    const QVariant v = AsVariant();
    if (!v.isValid() || v.isNull())
        return false;
    if (isNumberVariant(v))
        return v.toDouble() != 0;
    // A text that is neither true nor false counts as false here, while storing it in a Boolean
    // field would raise.
    return truthOf(textOf(v)) == 1;
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = AsVariant();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QTime:
        // A time alone needs some day to become a date and time; using the same day for each keeps
        // them comparable.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        break;
    }
    if (!v.isValid() || v.isNull())
        return {};
    QDate date;
    QTime time;
    const QString text = textOf(v);
    if (!parseDateTime(text, &date, &time))
        conversionError(*this, text, Expected::Date);
    return QDateTime(date, time);
}

QByteArray Field::AsBytes() const
{
    const QVariant v = AsVariant();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return AsString().toUtf8();
}

QString Field::DisplayText() const
{
    // Binary contents are named, not shown.
    if (type_ == FieldType::Blob || type_ == FieldType::Graphic)
        return IsNull() ? QString() : type_ == FieldType::Graphic ? QStringLiteral("(GRAPHIC)") : QStringLiteral("(BLOB)");
    if (displayFormat_.isEmpty() || IsNull())
        return AsString();
    // A display format counts only for date, time and number fields; any other field ignores it.
    switch (type_) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // The C locale keeps month and day names in English whatever language the machine uses.
        return QLocale::c().toString(AsDateTime(), qtDateFormat(displayFormat_));
    default:
        return IsNumeric() ? formatFloat(displayFormat_, AsFloat()) : AsString();
    }
}

QVariant Field::OldValue() const { return dataSet_->oldValue(*this); }

void Field::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(0, QStringLiteral("Cannot open file %1").arg(fileName));
    SetAsBytes(file.readAll());
}

void Field::SaveToFile(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(AsBytes()) < 0)
        throw Error(0, QStringLiteral("Cannot write file %1").arg(fileName));
}

// Looks at one character alone, so it lets through texts that only storageValue can refuse, such
// as "1-2".
bool Field::IsValidChar(QChar c) const
{
    switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return c.isDigit() || c == u'+' || c == u'-';
    case FieldType::Float:
    case FieldType::Currency:
        return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
    default:
        return true;
    }
}

bool Field::CanModify() const
{
    // The field's own mark and the data set must both allow the change. After that a field other
    // than Data is open to it, and a Data field must be writable or belong to a data set that
    // caches its updates.
    if (readOnly_ || !dataSet_ || !dataSet_->CanModify())
        return false;
    return kind_ != db::FieldKind::Data || writable_ || dataSet_->CachedUpdates();
}

// A text refuses what no text column can hold: a NUL would end every SQL text it is written
// into, the other control characters are no part of a stored text, and half of a surrogate
// pair has no UTF-8 form (it would be stored as "?"). Tabs and line breaks are text.
QString textRefusal(const QString& caption, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A full pair is one character and passes; the index moves past its second half.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        // Needed besides isTextCharacter, which would let a lone half through because its code
        // lies above 0x20.
        if (QChar::isSurrogate(u))
            return QStringLiteral("%1含有不能保存的字符(#%2)，请删除后再保存").arg(caption, QString::number(int(u)));
        if (!isTextCharacter(u))
            return QStringLiteral("%1含有不能保存的控制字符(#%2)，请删除后再保存").arg(caption, QString::number(int(u)));
    }
    return {};
}

void Field::checkStorableText(const QString& text) const
{
    if (const QString refusal = textRefusal(DisplayLabel(), text); !refusal.isEmpty())
        throw Error(InvalidValue, refusal);
}

// Gives the form in which each type goes into the database: whole numbers, doubles, bytes, and
// texts for the rest, with dates in ISO form and booleans as 是 or 否. An invalid variant means
// NULL. SetAsVariant and textForValue share it, so the shown text matches what would be stored.
QVariant Field::storageValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    // A blank text clears every field but a text one, where blanks are contents and are kept.
    if (isText && text.isEmpty() && type_ != FieldType::String && type_ != FieldType::Memo)
        return {};
    switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return qlonglong(std::llround(value.toDouble()));
        if (isNumberVariant(value))
            return value.toLongLong();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            conversionError(*this, value.toString(), Expected::Integer);
        return n;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (isNumberVariant(value))
            return value.toDouble();
        bool ok = false;
        const double d = text.toDouble(&ok);
        // "inf" and "nan" read as numbers but are none a column can store.
        if (!ok || !std::isfinite(d))
            conversionError(*this, value.toString(), Expected::Number);
        return d;
    }
    case FieldType::Boolean: {
        // Any number but 0 counts as true; a text must be in one of the two lists.
        const int truth = isNumberVariant(value) ? int(value.toDouble() != 0) : truthOf(value.toString());
        if (truth < 0)
            conversionError(*this, value.toString(), Expected::Boolean);
        return truth ? QStringLiteral("是") : QStringLiteral("否");
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        QDate date;
        QTime time(0, 0);
        if (value.typeId() == QMetaType::QDate) {
            date = value.toDate();
        } else if (value.typeId() == QMetaType::QDateTime) {
            date = value.toDateTime().date();
            time = value.toDateTime().time();
        } else if (!parseDateTime(value.toString(), &date, &time)) {
            conversionError(*this, value.toString(), Expected::Date);
        }
        // A variant can hold an invalid date, which is stored as NULL.
        if (!date.isValid())
            return {};
        // A Date field drops the time: 2024-03-05 14:30 is stored as 2024-03-05. A DateTime field
        // writes the time even at midnight, unlike dateTimeText, which leaves it out.
        return type_ == FieldType::Date ? isoDateText(date) : QDateTime(date, time).toString(isoDateTime);
    }
    case FieldType::Time: {
        QTime time;
        if (value.typeId() == QMetaType::QTime)
            time = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            time = value.toDateTime().time();
        else if (!parseWholeTime(value.toString(), &time))
            conversionError(*this, value.toString(), Expected::Time);
        return time.isValid() ? QVariant(time.toString(isoTime)) : QVariant();
    }
    case FieldType::Blob:
    case FieldType::Graphic: {
        // Text given to a binary field is stored as its UTF-8 bytes, and no bytes at all is NULL.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    default: {
        // Texts: empty is NULL, as the engine has no empty strings; a string column keeps
        // what fits its width in GBK bytes, never splitting a character.
        QString s = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : textOf(value);
        if (s.isEmpty())
            return {};
        return withinWidth(s);
    }
    }
}

} // namespace db
