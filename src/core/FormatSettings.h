// Regional formats used wherever the runtime turns numbers and dates into text and back.
//
// One process-wide instance is filled from the system locale at start-up. Tests pin it with
// FormatSettings::forLocale(QLocale("de_DE")) so results do not depend on the machine.
// The date and time formats use the Delphi pattern letters (d, m, y, h, n, s), because project
// scripts and SQL texts are written against those.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace orv {

struct FormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = "M/d/yyyy";
    QString LongDateFormat = "dddd, MMMM d, yyyy";
    QString ShortTimeFormat = "h:nn AMPM";
    QString LongTimeFormat = "h:nn:ss AMPM";
    QString LanguageName; // ISO 639 code of the locale's language, e.g. "ru"
    // Money: symbol, its place for positive (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $") and negative
    // amounts (the sixteen Delphi NegCurrFormat layouts, 0 "($1)" .. 15 "(1 $)"), decimals.
    QString CurrencyString = "$";
    int CurrencyFormat = 0;
    int NegCurrFormat = 1;
    int CurrencyDecimals = 2;
    // Two-digit years typed by the user fall within this many years around the current year.
    int TwoDigitYearCenturyWindow = 50;
    // Source of month and day names and of the AM/PM texts.
    QLocale Locale = QLocale(QLocale::English, QLocale::UnitedStates);

    // Builds the formats of `locale`, converting Qt's date pattern letters to Delphi's.
    static FormatSettings forLocale(const QLocale& locale);
};

// The process-wide formats. Filled from QLocale::system() on first use.
FormatSettings& formatSettings();

// Converts a Qt date/time format pattern ("dd.MM.yyyy HH:mm:ss") to the Delphi letters
// ("dd.mm.yyyy hh:nn:ss"): minutes become "n", months "m", 24-hour and AM/PM markers kept.
QString qtPatternToDelphi(const QString& qtPattern);

} // namespace orv
