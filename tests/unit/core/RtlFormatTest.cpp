/*
 * Checks Format, a printf-like formatter over a list of FormatArg values and FormatSettings, under
 * US English and German settings, and also the texts of conversion error messages. A successful
 * call clears the error string. A failing call returns an empty string and sets one of two
 * messages, one for a missing argument and one for a bad or mismatched conversion.
 */
#include "core/rtl/RtlFormat.h"
#include "core/rtl/RtlMessages.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages; identical in every test file of the library.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace orv;
using namespace orv::rtl;

namespace {

const FormatSettings& en() {
    static const FormatSettings fs =
        FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return fs;
}

const FormatSettings& de() {
    static const FormatSettings fs =
        FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    return fs;
}

} // namespace

// The cases show %u reading -1 as 32-bit unsigned, %x printing a 64-bit value in 16 digits, and
// %.0f rounding 2.5 up to 3. They also show %e with 15 significant digits and a three-digit
// exponent, and %m following the locale's currency style. %1:s jumps to an index and a later plain
// %s continues from the next one, so "%1:s %0:s %s" gives "b a b". A '*' takes width or precision
// from the arguments, a negative width left-justifies, and extra arguments are ignored.
TEST(RtlFormat, Conversions) {
    struct Case {
        const char* fmt;
        std::vector<FormatArg> args;
        const char* en;
        const char* de;
    } cases[] = {
        {"%d items", {42}, "42 items", "42 items"},
        {"%5d|%-5d|%.3d", {7, 7, -7}, "    7|7    |-007", "    7|7    |-007"},
        {"%u %x %X", {-1, 255, 255}, "4294967295 FF FF", "4294967295 FF FF"},
        {"%x", {qint64(-4294967296LL)}, "FFFFFFFF00000000", "FFFFFFFF00000000"},
        {"%.4x", {26}, "001A", "001A"},
        {"%f", {1234.5}, "1234.50", "1234,50"},
        {"%.3f", {-0.0005}, "-0.001", "-0,001"},
        {"%.0f", {2.5}, "3", "3"},
        {"%n", {1234567.891}, "1,234,567.89", "1.234.567,89"},
        {"%e", {1234.5}, "1.23450000000000E+003", "1,23450000000000E+003"},
        {"%.3e", {-0.000123}, "-1.23E-004", "-1,23E-004"},
        {"%g", {0.1}, "0.1", "0,1"},
        {"%g", {1e20}, "1E20", "1E20"},
        {"%m", {-1234.5}, "($1,234.50)", "-1.234,50 \u20ac"},
        {"%.0m", {7.0}, "$7", "7 \u20ac"},
        {"%s and %s", {"this", "that"}, "this and that", "this and that"},
        {"[%6s][%-6s][%.2s]",
         {"ab", "ab", "abcdef"},
         "[    ab][ab    ][ab]",
         "[    ab][ab    ][ab]"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b", "b a b"},
        {"%*d|%-*.*f", {4, 1, 6, 1, 2.25}, "   1|2.3   ", "   1|2,3   "},
        {"%*d", {-4, 1}, "1   ", "1   "},
        {"100%%", {}, "100%", "100%"},
        {"%p", {FormatPointer{0xBEEF}}, "000000000000BEEF", "000000000000BEEF"},
        {"%S %D", {"up", 3}, "up 3", "up 3"},
        {"", {}, "", ""},
        {"no args", {1}, "no args", "no args"},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty value shows that success actively clears the error.
        QString error = "stale";
        EXPECT_EQ(Format(QString::fromUtf8(c.fmt), c.args, en(), &error), QString::fromUtf8(c.en))
            << c.fmt;
        EXPECT_TRUE(error.isEmpty()) << c.fmt;
        EXPECT_EQ(Format(QString::fromUtf8(c.fmt), c.args, de(), &error), QString::fromUtf8(c.de))
            << c.fmt;
    }
}

// Integers and floats are never converted into each other, and each conversion accepts only its
// own argument kind.
TEST(RtlFormat, WrongOrMissingArgumentsAreErrors) {
    struct Case {
        const char* fmt;
        std::vector<FormatArg> args;
        bool missing;
    } cases[] = {
        {"%.2f", {5}, false}, // an integer is not a float
        {"%d", {5.0}, false}, // nor a float an integer
        {"%s", {5}, false},
        {"%d", {"5"}, false},
        {"%s", {true}, false}, // booleans fit no
                               // conversion
        {"%p", {5}, false},
        {"%*d", {"4", 1}, false},
        {"%q", {5}, false}, // no such type
        {"50%", {}, false}, // a lone percent sign at the end
        {"%5", {1}, false},
        {"%d %d", {1}, true},
        {"%s", {}, true},
        {"%*d", {3}, true},
        {"%2:d", {1, 2}, true},
    };
    for (const auto& c : cases) {
        QString error;
        // An empty result is the failure signal.
        EXPECT_EQ(Format(QString::fromUtf8(c.fmt), c.args, en(), &error), QString()) << c.fmt;
        // The %1 in the message is filled with the whole format string, not the single failing
        // specifier.
        const QString expected = QString::fromUtf8(c.missing ? "No argument for format '%1'"
                                                             : "Format '%1' invalid or "
                                                               "incompatible with argument")
                                     .arg(QString::fromUtf8(c.fmt));
        EXPECT_EQ(error, expected) << c.fmt;
    }
    // Without an error slot the failure still shows as an empty result.
    EXPECT_EQ(Format("%d", {}, en()), QString());
}

// Each message quotes the rejected text inside single quotes.
TEST(RtlFormat, ConversionErrorTexts) {
    EXPECT_EQ(ConvertErrorMessage(ConvertError::Integer, "12a"),
              "'12a' is not a valid integer value");
    EXPECT_EQ(ConvertErrorMessage(ConvertError::Float, "1,5"),
              "'1,5' is not a valid floating point value");
    EXPECT_EQ(ConvertErrorMessage(ConvertError::DateTime, "x"), "'x' is not a valid date and time");
    EXPECT_EQ(DateEncodeErrorMessage(), "Invalid argument to date encode");
}
