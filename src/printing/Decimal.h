// Exact decimal numbers for the report totals: a value is kept as the decimal digits it was
// shown with, so that sums of amounts such as 0.1 + 0.2 come out as 0.3 and not as the
// nearest binary fraction.
#pragma once

#include <QString>

namespace printing {

class Decimal {
public:
    Decimal() = default;
    // The number as its shortest text with up to 15 significant digits shows it.
    static Decimal fromDouble(double value);
    // A decimal text such as "-12.50" or "1E20"; zero when it is no number.
    static Decimal fromText(const QString& text);

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    bool isZero() const { return mantissa_ == 0; }
    bool operator==(const Decimal& other) const { return (*this - other).isZero(); }

    // The shortest plain text ("0.3", "-12", "100000"); no exponent.
    QString toString() const;
    double toDouble() const;

private:
    Decimal(__int128 mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
    static Decimal aligned(const Decimal& value, int scale);

    __int128 mantissa_ = 0; // value = mantissa / 10^scale
    int scale_ = 0;
};

} // namespace printing
