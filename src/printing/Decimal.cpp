// Exact decimal numbers for the report totals.
#include "Decimal.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace printing {

namespace {

// Most decimals a value keeps (the shortest text of a double never needs more in practice).
constexpr int MaxScale = 30;
// Most digits the mantissa may carry before it is rounded to fewer decimals.
constexpr int MaxDigits = 36;

// A signed 128-bit integer holds powers of ten up to 10^38, so n must not be larger. Zero or a
// negative n gives 1.
__int128 power10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Decimal Decimal::fromDouble(double value) { return fromText(db::floatToString(value)); }

Decimal Decimal::fromText(const QString& text)
{
    QString t = text.trimmed();
    int exponent = 0;
    const qsizetype e = t.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = t.mid(e + 1).toInt(&ok);
        if (!ok)
            return {};
        t.truncate(e);
    }
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    __int128 mantissa = 0;
    int scale = 0, digits = 0;
    bool point = false, any = false;
    for (const QChar c : t) {
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return {};
        any = true;
        if (digits >= MaxDigits) { // further digits are below what is kept
            // A digit dropped before the point still makes the number ten times larger, so the
            // exponent takes it over. One dropped after the point only loses precision.
            if (!point)
                ++exponent;
            continue;
        }
        mantissa = mantissa * 10 + (c.unicode() - u'0');
        // Leading zeros do not use up the digit limit, but after the point they still raise the
        // scale: "0.05" gives mantissa 5, scale 2 and one digit.
        if (mantissa != 0)
            ++digits;
        if (point)
            ++scale;
    }
    if (!any)
        return {};
    // For "1.25E1" the mantissa is 125, the scale 2 and the exponent 1, which leaves scale 1 and
    // the value 12.5.
    scale -= exponent;
    if (scale < 0) {
        // The scale may not stay negative: "1E3" arrives here with scale -3 and becomes mantissa
        // 1000, scale 0. The cap keeps the mantissa within 36 digits.
        mantissa *= power10(std::min(-scale, MaxDigits - digits));
        scale = 0;
    }
    while (scale > MaxScale) {
        // Adding 5 rounds halves up. The mantissa has no sign yet, so negative numbers round like
        // positive ones.
        mantissa = (mantissa + 5) / 10;
        --scale;
    }
    return Decimal(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::aligned(const Decimal& value, int scale)
{
    // The scale must not be below the value's own, as power10() would then return 1 and the digits
    // would change their worth. Both operators pass the larger scale: for 0.1 + 0.25 the first
    // becomes 10 at scale 2, and the sum is 35.
    return Decimal(value.mantissa_ * power10(scale - value.scale_), scale);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const int scale = std::max(scale_, other.scale_);
    return Decimal(aligned(*this, scale).mantissa_ + aligned(other, scale).mantissa_, scale);
}

Decimal Decimal::operator-(const Decimal& other) const
{
    const int scale = std::max(scale_, other.scale_);
    return Decimal(aligned(*this, scale).mantissa_ - aligned(other, scale).mantissa_, scale);
}

QString Decimal::toString() const
{
    __int128 m = mantissa_ < 0 ? -mantissa_ : mantissa_;
    QString digits;
    // The loop runs at least once, so zero gives "0" and not an empty text.
    do {
        digits.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads until one digit is left before the point: mantissa 5 at scale 2 becomes "005", split
    // into "0" and "05".
    if (digits.size() <= scale_)
        digits.prepend(QString(scale_ - digits.size() + 1, u'0'));
    QString whole = digits.left(digits.size() - scale_);
    QString fraction = digits.right(scale_);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString sign = mantissa_ < 0 ? QStringLiteral("-") : QString();
    return sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

// Parsing the text rounds once, to the nearest double; converting the mantissa and dividing could
// round twice.
double Decimal::toDouble() const { return toString().toDouble(); }

} // namespace printing
