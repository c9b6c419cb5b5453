/*
 * Checks the rtl string helpers with tables of inputs and expected results. The helpers covered
 * are replacement (first match or all, with or without case), ordinal comparison with and without
 * ASCII case folding, quoting with doubled inner quotes, and trimming of spaces and control
 * characters. Every comparison case is also run with its arguments swapped, so the result's sign
 * must flip.
 */
#include "core/rtl/RtlStrings.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages; identical in every test file of the library.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace orv::rtl;

// The search resumes after each inserted replacement, so replacing "a" with "aa" in "aaa" gives
// six a's instead of looping. "aaaa" splits into two non-overlapping "aa" matches. An empty search
// text leaves the string unchanged, and case-insensitive mode also folds Cyrillic letters.
TEST(RtlStrings, StringReplace) {
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        bool all, ignoreCase;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", false, false, "a+b-c"},
        {"a-b-c", "-", "+", true, false, "a+b+c"},
        {"Hello hello HELLO", "hello", "bye", true, false, "Hello bye HELLO"},
        {"Hello hello HELLO", "hello", "bye", true, true, "bye bye bye"},
        {"Привет ПРИВЕТ", "привет", "x", true, true, "x x"},
        {"aaa", "a", "aa", true, false, "aaaaaa"}, // replacements are not rescanned
        {"aaaa", "aa", "b", true, false, "bb"},
        {"abc", "", "x", true, false, "abc"},
        {"abc", "z", "x", true, false, "abc"},
        {"", "a", "x", true, false, ""},
        {"O'Hara", "'", "''", true, false, "O''Hara"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringReplace(QString::fromUtf8(c.s), QString::fromUtf8(c.from),
                                QString::fromUtf8(c.to), c.all, c.ignoreCase),
                  QString::fromUtf8(c.expected))
            << c.s << " / " << c.from;
}

// Only the sign of each result is checked, except in the last check, where CompareText returns the
// character difference itself ('a' minus 'c' is -2). Non-ASCII letters keep their case, so "Äb"
// sorts before "äb" in both functions because U+00C4 is below U+00E4.
TEST(RtlStrings, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        int text, str; // signs of CompareText and CompareStr
    } cases[] = {
        {"abc", "ABC", 0, 1}, {"abc", "abd", -1, -1}, {"abc", "ab", 1, 1},
        {"", "", 0, 0},       {"", "a", -1, -1},      {"a_", "A[", 1, 1}, // '_' > '[' after folding
        {"Äb", "äb", -1, -1}, // only ASCII letters are folded
    };
    // Maps any int to -1, 0 or 1, since the compare functions may return any magnitude.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(CompareText(a, b)), c.text) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareStr(a, b)), c.str) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareText(b, a)), -c.text) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(a, b), c.text == 0) << c.a << " / " << c.b;
    }
    EXPECT_EQ(CompareText("a", "c"), -2); // the difference of the characters, as Delphi returns
}

// QuotedStr doubles embedded single quotes and wraps the result in them. AnsiQuotedStr does the
// same for the given quote character and leaves other quotes alone. The trim functions remove any
// character up to and including the space (tab, CR, LF, 0x01), but not the no-break space U+00A0.
TEST(RtlStrings, QuotingAndTrimming) {
    EXPECT_EQ(QuotedStr("O'Hara"), "'O''Hara'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("say \"hi\"", u'"'), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(AnsiQuotedStr("a'b", u'"'), "\"a'b\"");
    const QString padded = QStringLiteral("\t\r\n x y \x01 ");
    EXPECT_EQ(Trim(padded), "x y");
    EXPECT_EQ(TrimLeft(padded), QStringLiteral("x y \x01 "));
    EXPECT_EQ(TrimRight(padded), "\t\r\n x y");
    EXPECT_EQ(Trim(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0")); // not <= ' '
    EXPECT_EQ(Trim("   "), "");
}
