#include "core/FormatSettings.h"

namespace orv {

namespace {

// First character of `pattern` outside quotes that is not a pattern letter, or `fallback`.
QChar firstSeparator(const QString& pattern, QChar fallback) {
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

} // namespace

QString qtPatternToDelphi(const QString& qtPattern) {
    QString out;
    out.reserve(qtPattern.size() + 4);
    bool quoted = false;
    for (qsizetype i = 0; i < qtPattern.size(); ++i) {
        const QChar c = qtPattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += u'"';
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'M': out += u'm'; break;
        case u'm': out += u'n'; break;
        case u'H': out += u'h'; break;
        case u'A':
        case u'a': {
            const bool upper = c == u'A';
            if (i + 1 < qtPattern.size() && qtPattern[i + 1].toLower() == u'p')
                ++i;
            out += upper ? QStringLiteral("AMPM") : QStringLiteral("ampm");
            break;
        }
        case u't': break; // time zone: no Delphi equivalent
        default: out += c;
        }
    }
    return out.trimmed();
}

FormatSettings FormatSettings::forLocale(const QLocale& locale) {
    FormatSettings fs;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    fs.DecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.front();
    fs.ThousandSeparator = group.isEmpty() ? QChar(u',') : group.front();
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    fs.DateSeparator = firstSeparator(shortDate, u'/');
    fs.TimeSeparator = firstSeparator(shortTime, u':');
    fs.ShortDateFormat = qtPatternToDelphi(shortDate);
    fs.LongDateFormat = qtPatternToDelphi(locale.dateFormat(QLocale::LongFormat));
    fs.ShortTimeFormat = qtPatternToDelphi(shortTime);
    // Qt's long time format carries a time-zone name that Delphi patterns do not have.
    fs.LongTimeFormat = qtPatternToDelphi(longTime);
    fs.LanguageName = locale.name().section(u'_', 0, 0);
    return fs;
}

FormatSettings& formatSettings() {
    static FormatSettings settings = FormatSettings::forLocale(QLocale::system());
    return settings;
}

} // namespace orv
