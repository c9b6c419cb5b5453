// Internal: the decimal digits of a double, which every float-to-text conversion of the library
// rounds and lays out. Working on the 15-digit decimal text (not on the binary value) is what
// makes 1234.565 round to 1234.57, as users read the number.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv::rtl::detail {

// |value| = 0.d1 d2 ... dn x 10^exponent. `digits` holds '0'..'9' without trailing zeros and is
// empty for zero (exponent 0 then).
struct DecimalText {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
};

// The decimal text of a finite `v` with `precision` (1..17) significant digits.
DecimalText decimalText(double v, int precision = 15);

// Keeps `count` significant digits of `d`, rounding half away from zero; a carry may add a digit
// in front (9.99 -> 10.0). count <= 0 keeps nothing, except that a first digit of 5 or more
// becomes a 1 in the next place up. Trailing zeros are dropped.
void roundDigits(DecimalText& d, int count);

// Rounds `d` to `decimals` digits after the decimal point.
inline void roundDecimals(DecimalText& d, int decimals) {
    roundDigits(d, d.exponent + decimals);
}

// `v`'s digits in the integer part of `d` ("0" when none), without sign.
QString integerPart(const DecimalText& d);

// The first `count` digits after the decimal point of `d`, zero-padded.
QString fractionPart(const DecimalText& d, int count);

// `digits` with `separator` between groups of three, counted from the right.
QString groupThousands(const QString& digits, QChar separator);

// "INF", "-INF" or "NAN" for a value that is not finite; empty otherwise.
QString nonFiniteText(double v);

} // namespace orv::rtl::detail
