/*
 * Produces the DecimalText of a double from snprintf's %e output and reshapes it. Rounding and the
 * trailing-zero trim keep the rule that digits never end in '0'. integerPart and fractionPart read
 * the digits by their position relative to exponent, padding with zeros where there are none.
 */
#include "core/rtl/RtlDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orv::rtl::detail {

namespace {

void dropTrailingZeros(DecimalText& d) {
    while (!d.digits.isEmpty() && d.digits.back() == '0')
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.exponent = 0;
}

} // namespace

DecimalText decimalText(double v, int precision) {
    DecimalText d;
    d.negative = std::signbit(v);
    if (v == 0 || !std::isfinite(v))
        return d;
    char buffer[64];
    // %e writes precision-1 digits after the point, so there are precision significant digits in
    // all.
    std::snprintf(buffer, sizeof buffer, "%.*e", qBound(1, precision, 17) - 1, std::fabs(v));
    // buffer: "d.ddddde+XX"
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    // %e gives d.ddd x 10^e, and DecimalText is 0.dddd, hence +1. Example 1234.5: "1.2345...e+03"
    // gives exponent 4.
    d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    dropTrailingZeros(d);
    return d;
}

void roundDigits(DecimalText& d, int count) {
    if (count >= d.digits.size())
        return;
    if (count < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // Only the first dropped digit decides. The digits are of |v|, so this is half away from zero.
    // Example "999" with exponent 1 (9.99), count 2: "99" carries to "00", gets a leading "1",
    // exponent 2, and is trimmed to "1", which is 10.
    const bool up = d.digits[count] >= '5';
    d.digits.truncate(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            d.digits[i] = char(d.digits[i] + 1);
        } else {
            d.digits.prepend('1');
            d.exponent += 1;
        }
    }
    dropTrailingZeros(d);
}

QString integerPart(const DecimalText& d) {
    if (d.exponent <= 0 || d.isZero())
        return QStringLiteral("0");
    QString out = QString::fromLatin1(d.digits.left(d.exponent));
    // Zeros fill the places past the stored digits: digits "12" with exponent 4 give "1200".
    out += QString(d.exponent - out.size(), u'0');
    return out;
}

QString fractionPart(const DecimalText& d, int count) {
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Below 0.1 the index starts negative (exponent -1 gives index -1 for the first place),
        // which writes '0'.
        const int index = d.exponent + i; // digit index of the i-th decimal place
        out += index >= 0 && index < d.digits.size() ? QChar(d.digits[index]) : QChar(u'0');
    }
    return out;
}

QString groupThousands(const QString& digits, QChar separator) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString nonFiniteText(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return {};
}

} // namespace orv::rtl::detail
