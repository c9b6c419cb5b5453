#include "controls/CurrencyText.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::currency;

namespace {

FormatSettings enUs() {
    return FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

FormatSettings deDe() {
    return FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace

TEST(CurrencyText, DisplayFormFollowsAccuracyGroupingAndAffixes) {
    const struct {
        double value;
        DisplayFormat format;
        bool german;
        const char* shown;
    } cases[] = {
        {1234.5, {2, true, "$", ""}, false, "$1,234.50"},
        {1234.5, {2, true, "", ""}, true, "1.234,50"},
        {1234.5, {2, false, "", " EUR"}, true, "1234,50 EUR"},
        {-1234567.125, {1, true, "", ""}, false, "-1,234,567.1"},
        {0.005, {2, false, "", ""}, false, "0.01"},
        {-0.001, {2, false, "", ""}, false, "0.00"},
        {42, {0, false, "No ", ""}, false, "No 42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayText(c.value, c.format, c.german ? deDe() : enUs()),
                  QString::fromUtf8(c.shown))
            << c.shown;
}

TEST(CurrencyText, PlainFormKeepsDigitsOneSeparatorAndALeadingMinus) {
    const DisplayFormat dollars{2, true, "$", " USD"};
    const struct {
        const char* shown;
        char decimal;
        const char* plain;
    } cases[] = {
        {"$1,234.50 USD", '.', "1234.50"},
        {"$-1,234.50 USD", '.', "-1234.50"},
        {"1.234,50", ',', "1234,50"},
        {"$ USD", '.', "0"},     // only the affixes: nothing typed reads as 0
        {".5", '.', "0.5"},      // a leading separator gets its zero
        {"-.5", '.', "-0.5"},    // also behind the minus
        {"1.2.3", '.', "1.23"},  // later separators are dropped
        {"12-3", '.', "123"},    // a minus inside is no sign
        {"abc", '.', ""},        // nothing of a number left
        {"USD 12 $", '.', "12"}, // affixes on the wrong side are just dropped characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(QString::fromUtf8(c.shown), dollars, QChar(c.decimal)),
                  QString::fromUtf8(c.plain))
            << c.shown;
}

TEST(CurrencyText, ASuffixWithDigitsIsNotReadAsPartOfTheNumber) {
    const DisplayFormat area{2, false, "", " m2"};
    EXPECT_EQ(plainText("12.50 m2", area, u'.'), "12.50");
    EXPECT_EQ(parseNumber(plainText("12.50 m2", area, u'.'), enUs()), 12.5);
}

TEST(CurrencyText, ParseNumberGivesZeroForNonNumbers) {
    EXPECT_EQ(parseNumber("1234,5", deDe()), 1234.5);
    EXPECT_EQ(parseNumber("1234.5", deDe()), 0);
    EXPECT_EQ(parseNumber("", enUs()), 0);
    EXPECT_EQ(parseNumber("abc", enUs()), 0);
}

TEST(CurrencyText, NumberSettingsNeverGroupWithTheDecimalSeparator) {
    const FormatSettings us = numberSettings(enUs(), u',');
    EXPECT_EQ(us.DecimalSeparator, u',');
    EXPECT_EQ(us.ThousandSeparator, u'.');
    const FormatSettings de = numberSettings(deDe(), u',');
    EXPECT_EQ(de.ThousandSeparator, u'.');
    EXPECT_EQ(displayText(1234.5, {2, true, "", ""}, us), "1.234,50");
}

TEST(CurrencyText, KeyFilter) {
    const struct {
        char key;
        const char* text;
        int caret;
        KeyVerdict verdict;
    } cases[] = {
        {'7', "12", 2, KeyVerdict::Pass},
        {'.', "12", 2, KeyVerdict::InsertSeparator},
        {',', "12", 1, KeyVerdict::InsertSeparator},
        {'.', "12,5", 4, KeyVerdict::Swallow}, // a second separator
        {',', "12,5", 0, KeyVerdict::Swallow},
        {'-', "12", 0, KeyVerdict::Pass},
        {'-', "12", 1, KeyVerdict::Swallow},  // minus only at the start
        {'-', "-12", 0, KeyVerdict::Swallow}, // and only once
        {'a', "12", 2, KeyVerdict::Swallow},
        {' ', "12", 2, KeyVerdict::Swallow},
        {'+', "", 0, KeyVerdict::Swallow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterKey(QChar(c.key), QString::fromLatin1(c.text), c.caret, u','), c.verdict)
            << c.key << " into " << c.text;
}

TEST(CurrencyText, PasteRepairsSeparatorsAndMinus) {
    const struct {
        const char* text;
        int selStart;
        int selLength;
        const char* clip;
        char decimal;
        const char* result;
        int caret;
    } cases[] = {
        {"12", 2, 0, "3.5", ',', "123,5", 5},         // '.' read as the separator ','
        {"12", 2, 0, "3,5", '.', "123.5", 5},         // and ',' as '.'
        {"1,5", 3, 0, "2,7", ',', "1,527", 5},        // the base has one: the pasted one goes
        {"12", 2, 0, "$1 234.5", '.', "121234.5", 8}, // spaces and symbols dropped
        {"12", 1, 0, "-4", '.', "142", 2},            // no minus away from the start
        {"-3", 0, 0, "-5", '.', "-53", 2},            // pasted minus replaces the text's own
        {"-3", 0, 0, "5", '.', "-53", 2},             // digits go behind the text's minus
        {"12", 0, 0, ".5", '.', "0.512", 3},          // a leading separator gets its zero
        {"12", 2, 0, ".5", '.', "12.5", 4},           // but not in the middle
        {"1299", 1, 2, "5", '.', "159", 2},           // the selection is replaced
        {"12", 1, 0, "", '.', "12", 1},               // an empty clipboard changes nothing
        {"12", 2, 0, "abc", '.', "12", 2},            // nothing of a number: nothing inserted
    };
    for (const auto& c : cases) {
        const PasteResult r = paste(QString::fromLatin1(c.text), c.selStart, c.selLength,
                                    QString::fromLatin1(c.clip), QChar(c.decimal));
        EXPECT_EQ(r.text, QString::fromLatin1(c.result)) << c.clip << " into " << c.text;
        EXPECT_EQ(r.caret, c.caret) << c.clip << " into " << c.text;
    }
}
