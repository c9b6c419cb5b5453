/*
 * Checks how Qt date and time patterns become Delphi-style ones, and the separators and formats
 * FormatSettings::forLocale takes from a locale. The translation lowercases month letters, writes
 * minutes as nn, turns AP into AMPM, swaps single-quoted literals for double-quoted ones and drops
 * the time-zone letter t. formatSettings() returns a process-wide instance by reference, so
 * assigning to it changes what every later caller sees.
 */
#include "core/FormatSettings.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(FormatSettings, QtPatternsBecomeDelphiPatterns) {
    struct Case {
        const char* qt;
        const char* delphi;
    } cases[] = {
        {"dd.MM.yyyy", "dd.mm.yyyy"},
        {"M/d/yy", "m/d/yy"},
        {"HH:mm:ss", "hh:nn:ss"},
        {"h:mm:ss AP", "h:nn:ss AMPM"},
        {"d 'de' MMMM", "d \"de\" mmmm"},
        {"HH:mm:ss t", "hh:nn:ss"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtPatternToDelphi(QString::fromUtf8(c.qt)), QString::fromUtf8(c.delphi)) << c.qt;
}

TEST(FormatSettings, LocalesGiveTheirSeparators) {
    const FormatSettings de = FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.DecimalSeparator, u',');
    EXPECT_EQ(de.ThousandSeparator, u'.');
    EXPECT_EQ(de.DateSeparator, u'.');
    EXPECT_EQ(de.TimeSeparator, u':');
    EXPECT_EQ(de.ShortDateFormat, QStringLiteral("dd.mm.yyyy")); // full years: no century lost
    EXPECT_EQ(de.LanguageName, QStringLiteral("de"));

    const FormatSettings us = FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.DecimalSeparator, u'.');
    EXPECT_EQ(us.ThousandSeparator, u',');
    EXPECT_EQ(us.DateSeparator, u'/');

    const FormatSettings ru = FormatSettings::forLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(ru.DecimalSeparator, u',');
    EXPECT_EQ(ru.DateSeparator, u'.');
}

TEST(FormatSettings, ProcessWideInstanceCanBePinned) {
    const FormatSettings saved = formatSettings();
    formatSettings() = FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatSettings().DecimalSeparator, u',');
    // Restored so that later tests in the same process start from the settings they would
    // otherwise see.
    formatSettings() = saved;
}
