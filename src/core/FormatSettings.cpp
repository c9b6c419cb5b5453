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

// `text` with every kind of space Qt puts into money amounts turned into a plain space.
QString plainSpaces(QString text) {
    for (QChar& c : text)
        if (c.isSpace())
            c = u' ';
    return text;
}

// Fills the money layout of `fs` from how `locale` writes one unit and minus one unit.
void fillCurrency(FormatSettings& fs, const QLocale& locale) {
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.isEmpty())
        return; // the C locale has no money conventions: keep the defaults
    fs.CurrencyString = symbol;
    const QString positive = plainSpaces(locale.toCurrencyString(1.0, symbol, 0));
    const QString negative = plainSpaces(locale.toCurrencyString(-1.0, symbol, 0));
    static const char* const positiveLayouts[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negativeLayouts[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                                  "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                                  "$ -1", "1- $", "($ 1)", "(1 $)"};
    const auto expand = [&symbol](const char* layout) {
        return QString::fromLatin1(layout).replace(u'$', symbol);
    };
    for (int i = 0; i < 4; ++i)
        if (expand(positiveLayouts[i]) == positive)
            fs.CurrencyFormat = i;
    for (int i = 0; i < 16; ++i)
        if (expand(negativeLayouts[i]) == negative)
            fs.NegCurrFormat = i;
    fs.CurrencyDecimals = qBound(
        0, locale.toCurrencyString(1.0, symbol).section(locale.decimalPoint(), 1).count(u'0'), 4);
}

// Qt's short formats write two-digit years ("M/d/yy"). A date written that way and read back
// goes through the two-digit-year window and can come back in another century (1950 -> 2050),
// so the short date always shows the full year, as desktop date settings usually do.
QString withFourDigitYear(const QString& pattern) {
    if (pattern.contains(QStringLiteral("yyyy")))
        return pattern;
    QString out = pattern;
    const qsizetype at = out.indexOf(QStringLiteral("yy"));
    if (at >= 0)
        out.replace(at, 2, QStringLiteral("yyyy"));
    return out;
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
    fs.ShortDateFormat = withFourDigitYear(qtPatternToDelphi(shortDate));
    fs.LongDateFormat = qtPatternToDelphi(locale.dateFormat(QLocale::LongFormat));
    fs.ShortTimeFormat = qtPatternToDelphi(shortTime);
    // Qt's long time format carries a time-zone name that Delphi patterns do not have.
    fs.LongTimeFormat = qtPatternToDelphi(longTime);
    fs.LanguageName = locale.name().section(u'_', 0, 0);
    fs.Locale = locale;
    fillCurrency(fs, locale);
    return fs;
}

FormatSettings& formatSettings() {
    static FormatSettings settings = FormatSettings::forLocale(QLocale::system());
    return settings;
}

} // namespace orv
