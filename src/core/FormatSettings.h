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
    QString LanguageName;        // ISO 639 code of the locale's language, e.g. "ru"

    // Builds the formats of `locale`, converting Qt's date pattern letters to Delphi's.
    static FormatSettings forLocale(const QLocale& locale);
};

// The process-wide formats. Filled from QLocale::system() on first use.
FormatSettings& formatSettings();

// Converts a Qt date/time format pattern ("dd.MM.yyyy HH:mm:ss") to the Delphi letters
// ("dd.mm.yyyy hh:nn:ss"): minutes become "n", months "m", 24-hour and AM/PM markers kept.
QString qtPatternToDelphi(const QString& qtPattern);

} // namespace orv
