/*
 * Converts between doubles, integers and text. Every float is first turned into a DecimalText of
 * 15 significant digits, then rounded by roundDigits or roundDecimals and laid out by scientific,
 * plainFixed, general or currencyLayout. FloatToStrF picks the layout from the FloatFormat, and
 * FloatToStr and CurrToStr call it or general with fixed settings. Parsing checks the grammar by
 * hand and rebuilds the number in C-locale spelling for QLocale::c(). Round and Trunc saturate
 * where their Try forms report failure.
 */
#include "core/rtl/RtlNumbers.h"

#include "core/rtl/RtlDecimal.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace orv::rtl {

using detail::DecimalText;

namespace {

// 2^63 as a double: the first value that no longer fits in a qint64.
constexpr double Int64Limit = 9223372036854775808.0;

// The range is half-open, [-2^63, 2^63). -2^63 itself fits, 2^63 does not. NaN fails both
// comparisons and so never fits.
bool fitsInt64(double v) {
    return v >= -Int64Limit && v < Int64Limit;
}

// NaN gives 0, and values beyond either end clamp to the qint64 limits. Anything in range is
// truncated by the cast, so callers pass values that are already whole.
qint64 saturate(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= Int64Limit)
        return std::numeric_limits<qint64>::max();
    if (v < -Int64Limit)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// "E" + exponent: sign always when `plus`, else only when negative; at least `minDigits`.
QString exponentText(int exponent, bool plus, int minDigits) {
    // For example, exponent -5 with minDigits 2 gives "E-05", and exponent 3 with plus set and
    // minDigits 0 gives "E+3".
    QString digits = QString::number(std::abs(exponent));
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), u'0'));
    const QString sign =
        exponent < 0 ? QStringLiteral("-") : (plus ? QStringLiteral("+") : QString());
    return QStringLiteral("E") + sign + digits;
}

// Scientific text of `d` (already rounded): d.ddd with `mantissaDigits` digits in all (at
// least the significant ones when 0), then the exponent.
QString scientific(const DecimalText& d, int mantissaDigits, bool plus, int minDigits,
                   QChar decimalSeparator) {
    // DecimalText's exponent counts the digits before the decimal point, so the scientific
    // exponent is exponent - 1. For example, digits "12345" with exponent 5 give "1.2345E4".
    // Padding with zeros happens only when mantissaDigits asks for more digits than there are.
    QByteArray digits = d.isZero() ? QByteArray("0") : d.digits;
    if (digits.size() < mantissaDigits)
        digits += QByteArray(mantissaDigits - digits.size(), '0');
    // The separator is written only when more digits follow, which gives "1E20" rather than
    // "1.E20".
    QString out = QString(QChar(digits[0]));
    if (digits.size() > 1)
        out += decimalSeparator + QString::fromLatin1(digits.mid(1));
    return out + exponentText(d.isZero() ? 0 : d.exponent - 1, plus, minDigits);
}

// Fixed text of `d` (already rounded) with every significant decimal, no sign.
QString plainFixed(const DecimalText& d, QChar decimalSeparator) {
    // The digits past the exponent are decimals. Digits "125" with exponent 1 give "1.25". With
    // exponent -2 there are 5 decimals, giving "0.00125". A whole value has none.
    const int decimals = qMax(0, int(d.digits.size()) - d.exponent);
    QString out = detail::integerPart(d);
    if (decimals > 0)
        out += decimalSeparator + detail::fractionPart(d, decimals);
    return out;
}

// General format of `d` (rounded to `precision` here).
QString general(DecimalText d, int precision, int minExponentDigits, QChar decimalSeparator) {
    // Rounding comes before the choice below, so a carry counts. 9.99 at precision 2 becomes 10,
    // with exponent 2.
    detail::roundDigits(d, precision);
    // A negative zero also returns "0", without a sign.
    if (d.isZero())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // Exponent -3 is still fixed: 0.0001 has digits "1" and exponent -3. 0.00001 has exponent -4
    // and becomes "1E-5". Too many integer digits for the precision also switch to scientific.
    if (d.exponent > precision || d.exponent < -3)
        return sign + scientific(d, 0, false, minExponentDigits, decimalSeparator);
    return sign + plainFixed(d, decimalSeparator);
}

// Places the money symbol around the absolute amount `amount`.
QString currencyLayout(const QString& amount, bool negative, const FormatSettings& fs) {
    const QString& c = fs.CurrencyString;
    // CurrencyFormat and NegCurrFormat values that are not listed fall to the defaults: the symbol
    // before the amount, or "-" then the symbol. For example, "$" with NegCurrFormat 0 gives
    // "($1,234.50)". NegCurrFormat 1 uses the default.
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1:
            return amount + c;
        case 2:
            return c + u' ' + amount;
        case 3:
            return amount + u' ' + c;
        default:
            return c + amount;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0:
        return u'(' + c + amount + u')';
    case 2:
        return c + u'-' + amount;
    case 3:
        return c + amount + u'-';
    case 4:
        return u'(' + amount + c + u')';
    case 5:
        return u'-' + amount + c;
    case 6:
        return amount + u'-' + c;
    case 7:
        return amount + c + u'-';
    case 8:
        return u'-' + amount + u' ' + c;
    case 9:
        return u'-' + c + u' ' + amount;
    case 10:
        return amount + u' ' + c + u'-';
    case 11:
        return c + u' ' + amount + u'-';
    case 12:
        return c + u' ' + u'-' + amount;
    case 13:
        return amount + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + amount + u')';
    case 15:
        return u'(' + amount + u' ' + c + u')';
    default:
        return u'-' + c + amount;
    }
}

} // namespace

qint64 Round(double v) {
    qint64 out = 0;
    // TryRound fails only for NaN or an out-of-range result, and then saturate works on the
    // unrounded v. 1e19 gives qint64 max.
    return TryRound(v, out) ? out : saturate(v);
}

bool TryRound(double v, qint64& out) {
    // nearbyint follows the current rounding mode, which is to-nearest-even by default; state it
    // explicitly so a library that changed the mode cannot change Round.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    // The caller's rounding mode is restored before any return, so it is not changed for later
    // code.
    std::fesetround(saved);
    // The check is on the rounded value. A value just below 2^63 that rounds up to 2^63 fails
    // here, and `out` stays untouched.
    if (!fitsInt64(r) || std::isnan(r))
        return false;
    out = qint64(r);
    return true;
}

double Int(double v) {
    return std::trunc(v);
}

double Frac(double v) {
    // v - trunc(v) keeps the sign of v: Frac(-2.75) is -0.75.
    return v - std::trunc(v);
}

qint64 Trunc(double v) {
    return saturate(std::trunc(v));
}

bool TryTrunc(double v, qint64& out) {
    const double t = std::trunc(v);
    // `out` is written only on success.
    if (std::isnan(t) || !fitsInt64(t))
        return false;
    out = qint64(t);
    return true;
}

QString FloatToStrF(double v, FloatFormat format, int precision, int digits,
                    const FormatSettings& fs) {
    // An empty text means v is finite. Otherwise "INF", "-INF" or "NAN" is returned before any
    // clamping.
    const QString special = detail::nonFiniteText(v);
    if (!special.isEmpty())
        return special;
    precision = qBound(1, precision, 18);
    digits = qBound(0, digits, 18);
    // The digits are taken at 15 significant digits whatever the precision. Precisions up to 18
    // only add zeros.
    DecimalText d = detail::decimalText(v, 15);
    switch (format) {
    case FloatFormat::General:
        // At most 4 exponent digits are asked for.
        return general(d, precision, qMin(digits, 4), fs.DecimalSeparator);
    case FloatFormat::Exponent: {
        detail::roundDigits(d, precision);
        // A value that rounds to zero gets no "-" sign.
        const QString sign = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
        return sign + scientific(d, precision, true, qMin(digits, 4), fs.DecimalSeparator);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency:
        break;
    }
    // Only Fixed and Number fall back, and then to General. For example, 1e20 with precision 15
    // has exponent 21 and prints "1E20". Currency always keeps fixed form.
    if (format != FloatFormat::Currency && d.exponent > precision)
        return general(d, precision, 0, fs.DecimalSeparator);
    detail::roundDecimals(d, digits);
    QString integer = detail::integerPart(d);
    if (format != FloatFormat::Fixed)
        integer = detail::groupThousands(integer, fs.ThousandSeparator);
    QString amount = integer;
    if (digits > 0)
        amount += fs.DecimalSeparator + detail::fractionPart(d, digits);
    // The sign is taken after rounding to `digits` decimals. So -0.004 with 2 digits prints
    // "0.00", not "-0.00".
    const bool negative = d.negative && !d.isZero();
    if (format == FloatFormat::Currency)
        return currencyLayout(amount, negative, fs);
    return negative ? u'-' + amount : amount;
}

QString FloatToStr(double v, const FormatSettings& fs) {
    // Digits 0 caps the exponent at zero minimum digits, so an exponent never gets padded: "1E20",
    // not "1E+20".
    return FloatToStrF(v, FloatFormat::General, 15, 0, fs);
}

QString CurrToStr(double v, const FormatSettings& fs) {
    const QString special = detail::nonFiniteText(v);
    if (!special.isEmpty())
        return special;
    DecimalText d = detail::decimalText(v, 15);
    // Rounding to four decimals comes first. Precision 19 is above the 15 digits of the text, so
    // only an amount with more than 19 integer digits would be written in scientific form.
    detail::roundDecimals(d, 4);
    return general(d, 19, 0, fs.DecimalSeparator);
}

bool TryStrToFloat(const QString& s, double& out, const FormatSettings& fs) {
    // Rebuild the number in the C locale's spelling, checking Delphi's grammar on the way.
    QByteArray c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Only the space character is skipped, not tabs.
    while (i < n && s[i] == u' ')
        ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        c += char(s[i++].unicode());
    // Digits on both sides of the separator count together, so "5." and ".5" are read but a lone
    // separator is not.
    int mantissaDigits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        c += char(s[i++].unicode());
        ++mantissaDigits;
    }
    // Only fs.DecimalSeparator starts decimals. A '.' under a ',' setting is left unread, and the
    // input then fails at the end check.
    if (i < n && s[i] == fs.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            c += char(s[i++].unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    // "1E" or "1E+" without digits fails.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        c += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            c += char(s[i++].unicode());
        int exponentDigits = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            c += char(s[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && s[i] == u' ')
        ++i;
    // Any leftover character, such as a thousand separator, makes the text invalid.
    if (i != n)
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromLatin1(c), &ok);
    // The grammar is checked above, so a failure here is a range error: too large is an error,
    // too small to tell from zero is zero (with its sign).
    if (!std::isfinite(value) || (!ok && value != 0))
        return false;
    out = ok ? value : (c.startsWith('-') ? -0.0 : 0.0);
    return true;
}

bool TryStrToInt(const QString& s, qint64& out) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    int base = 10;
    // The hex prefixes checked are "$", a bare "x" or "X", and "0x" or "0X". The "0x" test needs a
    // character after the '0', so "0" alone is decimal zero.
    if (i < n && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, a lone sign or a lone prefix has no digits and fails.
    if (i == n)
        return false;
    quint64 magnitude = 0;
    int hexDigits = 0;
    for (; i < n; ++i) {
        // Only ASCII digits count, so digits of other scripts fail. Letters A to F, in either
        // case, count only in base 16.
        const int digit = s[i].isDigit() && s[i].unicode() < 128 ? s[i].unicode() - u'0'
                          : base == 16 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F'
                              ? s[i].toUpper().unicode() - u'A' + 10
                              : -1;
        if (digit < 0)
            return false;
        if (base == 16) {
            // Leading zeros do not count toward the limit, so "$00000000000000000001" is read as
            // 1. Seventeen significant hex digits would overflow 64 bits and fail.
            if (magnitude != 0 || digit != 0)
                ++hexDigits;
            if (hexDigits > 16)
                return false;
            magnitude = magnitude * 16 + quint64(digit);
        } else {
            // The check before the multiply keeps magnitude * 10 + digit below 2^64. The check
            // after it allows up to 2^63, which is the magnitude of qint64 min. For example,
            // "-9223372036854775808" is read.
            if (magnitude > (quint64(1) << 63) / 10)
                return false;
            magnitude = magnitude * 10 + quint64(digit);
            if (magnitude > (quint64(1) << 63))
                return false;
        }
    }
    // A positive decimal of 2^63 fails, since only a negative number may reach that magnitude.
    if (base == 10 && !negative && magnitude > quint64(std::numeric_limits<qint64>::max()))
        return false;
    // Hexadecimal is a bit pattern: "$FFFFFFFFFFFFFFFF" is -1.
    out = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

QString IntToStr(qint64 v) {
    return QString::number(v);
}

QString IntToHex(qint64 v, int digits) {
    // The 32-bit form covers -2^31 up to -1. -1 gives "FFFFFFFF" and -2147483648 gives "80000000".
    // -2147483649 is written as 64 bits, "FFFFFFFF7FFFFFFF".
    const quint64 bits =
        v < 0 && v >= std::numeric_limits<qint32>::min() ? quint64(quint32(v)) : quint64(v);
    QString out = QString::number(bits, 16).toUpper();
    // `digits` only pads. A longer result is never cut.
    if (out.size() < digits)
        out.prepend(QString(digits - out.size(), u'0'));
    return out;
}

bool TryStrToBool(const QString& s, bool& out, const FormatSettings& fs) {
    // The compare is on the whole text, with no trimming, so " True" falls through to the number
    // reading and fails.
    if (s.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (s.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    double number = 0;
    // Number reading uses the float grammar, so " 0 " reads as false and "2.5" as true. On failure
    // both `number` and `out` stay untouched.
    if (!TryStrToFloat(s, number, fs))
        return false;
    out = number != 0;
    return true;
}

QString BoolToStr(bool b, bool useBoolStrs) {
    if (useBoolStrs)
        return b ? QStringLiteral("True") : QStringLiteral("False");
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace orv::rtl
