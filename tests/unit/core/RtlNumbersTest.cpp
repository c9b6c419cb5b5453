/*
 * Checks the rtl numeric helpers against tables of expected results. The helpers covered are
 * rounding and truncation to qint64, float-to-text in several formats, mask-driven formatting, and
 * parsing of floats, integers and booleans. Most formatting and parsing cases run twice, under US
 * English and German FormatSettings, so one table pins both the period and comma decimal
 * separators along with the differing grouping and currency conventions. Both settings objects are
 * function-local statics built on first use and shared by every test.
 */
#include "core/rtl/RtlNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Readable failure messages; identical in every test file of the library.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace orv;
using namespace orv::rtl;

namespace {

// Built once on the first call and returned by reference, so every test formats with the same
// object; this locale supplies '.' as the decimal point and ',' for grouping.
const FormatSettings& en() {
    static const FormatSettings fs =
        FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return fs;
}

// German counterpart with ',' as the decimal point and '.' for grouping, which is why most de()
// expectations swap those two characters relative to en().
const FormatSettings& de() {
    static const FormatSettings fs =
        FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    return fs;
}

} // namespace

// Round sends exact halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), while
// Trunc drops the fraction toward zero (-3.5 gives -3). 1e15 + 0.5 is exactly representable, so it
// is a true half and rounds to the even 1000000000000000.
TEST(RtlNumbers, RoundIsBankersAndTruncGoesTowardZero) {
    struct Case {
        double v;
        qint64 round, trunc;
    } cases[] = {
        {2.5, 2, 2},    {3.5, 4, 3},
        {-2.5, -2, -2}, {-3.5, -4, -3},
        {0.5, 0, 0},    {1.5, 2, 1},
        {2.4999, 2, 2}, {2.51, 3, 2},
        {-0.4, 0, 0},   {1e15 + 0.5, 1000000000000000, 1000000000000000},
    };
    // Each failure message carries the input value, so a broken row is identifiable in the output.
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.v), c.round) << c.v;
        EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
    }
    // Int and Frac keep the sign, so -3.75 splits into -3.0 and -0.75 and the two parts sum back
    // to the input.
    EXPECT_EQ(Int(-3.75), -3.0);
    EXPECT_EQ(Frac(-3.75), -0.75);
    EXPECT_EQ(Frac(3.25), 0.25);
}

// The Try variants report values beyond the qint64 range, and NaN, by returning false. Round and
// Trunc instead clamp to the qint64 limits. -9.2e18 is still above the qint64 minimum, so it
// converts.
TEST(RtlNumbers, OutOfRangeRoundingIsDetected) {
    qint64 out = 7;
    EXPECT_FALSE(TryRound(1e19, out));
    EXPECT_FALSE(TryRound(std::nan(""), out));
    EXPECT_FALSE(TryTrunc(-1e19, out));
    // out was preset to 7 before three failing calls; this proves none of them wrote to it.
    EXPECT_EQ(out, 7);
    EXPECT_EQ(Round(1e19), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Trunc(-1e19), std::numeric_limits<qint64>::min());
    EXPECT_TRUE(TryRound(-9.2e18, out));
    EXPECT_EQ(out, qint64(-9.2e18));
}

// FloatToStr keeps at most 15 significant digits, so 0.1 + 0.2 prints as 0.3 and 1/3 shows fifteen
// threes. A 16-digit integer switches to exponent form with the 15th digit rounded
// (1234567890123456 gives 1.23456789012346E15). Exponents have no plus sign or zero padding, and
// infinities and NaN print as the same words in both locales.
TEST(RtlNumbers, FloatToStrUsesFifteenDigitsAndDelphiExponents) {
    struct Case {
        double v;
        const char* en;
        const char* de;
    } cases[] = {
        {0, "0", "0"},
        {1.5, "1.5", "1,5"},
        {-2.25, "-2.25", "-2,25"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {1e20, "1E20", "1E20"},
        {1.5e-5, "1.5E-5", "1,5E-5"},
        {0.0001, "0.0001", "0,0001"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
        {-1e-10, "-1E-10", "-1E-10"},
        {100, "100", "100"},
        {std::numeric_limits<double>::infinity(), "INF", "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
        {std::nan(""), "NAN", "NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.v, en()), QString::fromUtf8(c.en)) << c.v;
        EXPECT_EQ(FloatToStr(c.v, de()), QString::fromUtf8(c.de)) << c.v;
    }
}

// Fixed and Number give `digits` decimals, with Number adding thousands groups. Exponent gives
// `precision` significant digits and a signed exponent of at least `digits` digits (1234.5, 6, 3
// gives 1.23450E+003). Fixed rounds 0.125 up to 0.13 and shows -0.001 as 0.00 with no sign.
// Currency follows each locale: en puts $ first and wraps negatives in parentheses, de puts the
// euro sign after a space and keeps a minus sign.
TEST(RtlNumbers, FloatToStrFKinds) {
    struct Case {
        double v;
        FloatFormat kind;
        int precision, digits;
        const char* en;
        const char* de;
    } cases[] = {
        {1234.5, FloatFormat::Fixed, 15, 2, "1234.50", "1234,50"},
        {1234.5, FloatFormat::Number, 15, 2, "1,234.50", "1.234,50"},
        {-1234567.125, FloatFormat::Number, 15, 1, "-1,234,567.1", "-1.234.567,1"},
        {1234.5, FloatFormat::Exponent, 6, 3, "1.23450E+003", "1,23450E+003"},
        {0.00125, FloatFormat::Exponent, 3, 2, "1.25E-03", "1,25E-03"},
        {1234.5, FloatFormat::General, 3, 0, "1.23E3", "1,23E3"},
        {-0.001, FloatFormat::Fixed, 15, 2, "0.00", "0,00"},
        {0.125, FloatFormat::Fixed, 15, 2, "0.13", "0,13"},
        {1234.5, FloatFormat::Currency, 15, 2, "$1,234.50", "1.234,50 \u20ac"},
        {-1234.5, FloatFormat::Currency, 15, 2, "($1,234.50)", "-1.234,50 \u20ac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStrF(c.v, c.kind, c.precision, c.digits, en()), QString::fromUtf8(c.en))
            << c.v;
        EXPECT_EQ(FloatToStrF(c.v, c.kind, c.precision, c.digits, de()), QString::fromUtf8(c.de))
            << c.v;
    }
}

TEST(RtlNumbers, CurrToStrKeepsFourDecimals) {
    EXPECT_EQ(CurrToStr(1234.5, en()), "1234.5");
    EXPECT_EQ(CurrToStr(1.23456, en()), "1.2346");
    EXPECT_EQ(CurrToStr(-0.00004, en()), "0");
    EXPECT_EQ(CurrToStr(922337203685477.0, de()), "922337203685477");
    EXPECT_EQ(CurrToStr(-2.5, de()), "-2,5");
}

// Mask rules as pinned here: '0' forces a digit, '#' shows one only when significant, and a ','
// before the point turns on grouping. ';' splits up to three sections for positive, negative and
// zero values, and an empty section falls back to the first with a minus sign. E+ always signs the
// exponent, while E- signs only negative ones; the zeros after it set the minimum exponent width.
// Text in single or double quotes is copied as is, even ';' or '#'.
TEST(RtlNumbers, FormatFloatMasks) {
    struct Case {
        const char* mask;
        double v;
        const char* en;
        const char* de;
    } cases[] = {
        // The classic table of Delphi masks for 1234, -1234, 0.5 and 0.
        {"0", 1234, "1234", "1234"},
        {"0", -1234, "-1234", "-1234"},
        {"0", 0.5, "1", "1"},
        {"0", 0, "0", "0"},
        {"0.00", 1234, "1234.00", "1234,00"},
        {"0.00", 0.5, "0.50", "0,50"},
        {"#.##", 1234, "1234", "1234"},
        {"#.##", -1234, "-1234", "-1234"},
        {"#.##", 0.5, ".5", ",5"},
        {"#.##", 0, "", ""},
        {"#,##0.00", 1234, "1,234.00", "1.234,00"},
        {"#,##0.00", 0.5, "0.50", "0,50"},
        {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)", "(1.234,00)"},
        {"#,##0.00;;Zero", 0, "Zero", "Zero"},
        {"#,##0.00;;Zero", -1234, "-1,234.00", "-1.234,00"},
        {"0.000E+00", 1234, "1.234E+03", "1,234E+03"},
        {"0.000E+00", -1234, "-1.234E+03", "-1,234E+03"},
        {"0.000E+00", 0.5, "5.000E-01", "5,000E-01"},
        {"0.000E+00", 0, "0.000E+00", "0,000E+00"},
        {"#.###E-0", 1234, "1.234E3", "1,234E3"},
        {"#.###E-0", 0.5, "5E-1", "5E-1"},
        {"#.###E-0", 0, "0E0", "0E0"},
        // Rounding is half away from zero on the decimal text, not on the binary value.
        {"#,##0.00", -1234.565, "-1,234.57", "-1.234,57"},
        {"0.00", 1.005, "1.01", "1,01"},
        {"0.00", 2.675, "2.68", "2,68"},
        {"0", -0.5, "-1", "-1"},
        {"0.00E+00", 12345.678, "1.23E+04", "1,23E+04"},
        {"00.00e-00", 1234, "12.34e02", "12,34e02"},
        // Grouping of long numbers and masks narrower than the number.
        {"#,##0", 1234567890, "1,234,567,890", "1.234.567.890"},
        {",0", 1234567, "1,234,567", "1.234.567"},
        {"000000", 42, "000042", "000042"},
        {"0.0##", 1.5, "1.5", "1,5"},
        {"0.0##", 1.23456, "1.235", "1,235"},
        // Literal text, quoted or not, and separators inside quotes are text.
        {"'Total: '#,##0.00' EUR'", 1234.5, "Total: 1,234.50 EUR", "Total: 1.234,50 EUR"},
        {"\"#0;\"0", 7, "#0;7", "#0;7"},
        {"$#,##0.00", -5, "-$5.00", "-$5,00"},
        {"00-00", 1234, "12-34", "12-34"},
        {"0.00 %", 12.5, "12.50 %", "12,50 %"},
        // A negative value that shows as zero carries no minus sign.
        {"0.00", -0.001, "0.00", "0,00"},
        {"0.00;(0.00)", -0.001, "(0.00)", "(0,00)"},
        {"", 1.5, "1.5", "1,5"},
        // Without integer places the integer part is still shown, before the point.
        {".00", 12.5, "12.50", "12,50"},
        {".00", 0.5, ".50", ",50"},
        {"0.0E+00", 1e100, "1.0E+100", "1,0E+100"},
        {"0;'minus'", -5, "minus", "minus"},
        {";;", -1.5, "-1.5", "-1,5"},
        {"0.00;", -1.5, "-1.50", "-1,50"},
        {"0", 1e20, "100000000000000000000", "100000000000000000000"},
    };
    // Masks always write '.' and ',', and the settings map them to the locale's characters; quoted
    // literal text is left exactly as written.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.v, en()), QString::fromUtf8(c.en))
            << c.mask << " / " << c.v;
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.v, de()), QString::fromUtf8(c.de))
            << c.mask << " / " << c.v;
    }
}

// Only the settings' decimal separator is accepted, and no group separator, so "1,000" is one
// thousand nowhere but equals 1 under de. Spaces around the number are skipped but a tab is not,
// and hex prefixes fail. Exponent overflow (1e400) fails while underflow (1e-400) succeeds as 0.
TEST(RtlNumbers, TryStrToFloatAcceptsOnlyTheLocaleDecimalPoint) {
    struct Case {
        const char* text;
        bool enOk;
        double en;
        bool deOk;
        double de;
    } cases[] = {
        {"1.5", true, 1.5, false, 0},
        {"1,5", false, 0, true, 1.5},
        {"  -2.25  ", true, -2.25, false, 0},
        {"+3", true, 3, true, 3},
        {"1e3", true, 1000, true, 1000},
        {"1.5E-2", true, 0.015, false, 0},
        {".5", true, 0.5, false, 0},
        {"5.", true, 5, false, 0},
        {"1,000", false, 0, true, 1},
        {"1,000.5", false, 0, false, 0},
        {"", false, 0, false, 0},
        {" ", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"1 2", false, 0, false, 0},
        {"1e400", false, 0, false, 0},
        {"1e-400", true, 0, true, 0},
        {"0x10", false, 0, false, 0},
        {"\t1", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        // v is reset to -99 before each call, so the next check can tell an untouched output from
        // a written value.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v, en()), c.enOk) << c.text;
        EXPECT_EQ(v, c.enOk ? c.en : -99) << c.text;
        v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v, de()), c.deOk) << c.text;
        EXPECT_EQ(v, c.deOk ? c.de : -99) << c.text;
    }
}

// Hex is marked by '$', '0x' or 'x' after an optional sign and is read as a 64-bit pattern, so
// sixteen F's give -1 while a seventeenth digit overflows. Decimal accepts exactly the qint64
// range. Leading spaces are allowed, but a trailing space fails.
TEST(RtlNumbers, TryStrToIntReadsDecimalAndHex) {
    struct Case {
        const char* text;
        bool ok;
        qint64 value;
    } cases[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+8", true, 8},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"0x1A", true, 26},
        {"x10", true, 16},
        {"-$10", true, -16},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"9223372036854775807", true, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
        {"9223372036854775808", false, 0},
        {"$1FFFFFFFFFFFFFFFF", false, 0},
        {"12 ", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"12a", false, 0},
        {"$G1", false, 0},
    };
    for (const auto& c : cases) {
        qint64 v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

TEST(RtlNumbers, TryStrToBoolReadsWordsAndNumbers) {
    struct Case {
        const char* text;
        bool ok, value;
    } cases[] = {
        {"True", true, true},  {"false", true, false}, {"TRUE", true, true},
        {"-1", true, true},    {"0", true, false},     {"2.5", true, true},
        {"yes", false, false}, {"", false, false},     {" True", false, false},
    };
    for (const auto& c : cases) {
        bool v = true;
        bool untouched = false;
        EXPECT_EQ(TryStrToBool(QString::fromUtf8(c.text), v, en()), c.ok) << c.text;
        EXPECT_EQ(TryStrToBool(QString::fromUtf8(c.text), untouched, en()), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            // Both outputs unchanged from their preset values means the failing call wrote
            // nothing.
            EXPECT_TRUE(v && !untouched) << c.text;
        }
    }
}

// IntToHex pads to the requested width but never cuts digits (0x1234ABCD at width 2 keeps all
// eight). -1 prints as eight hex digits, while -4294967296, below the 32-bit range, prints as
// sixteen. BoolToStr gives "-1" or "0" unless words are asked for.
TEST(RtlNumbers, IntegerAndBooleanText) {
    // Written as -max - 1 because the literal 9223372036854775808 does not fit a signed long long.
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234ABCD, 2), "1234ABCD");
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
    EXPECT_EQ(IntToHex(-4294967296LL, 1), "FFFFFFFF00000000");
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_EQ(BoolToStr(false, true), "False");
}
