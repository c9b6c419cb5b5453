/*
 * Builds the engine-specific pieces of SQL text. SqlDialect values made for SQLite, for MySQL or
 * for the running engine quote identifiers and escape string and LIKE literals. The free functions
 * write date-time serials and doubles in fixed forms that do not depend on regional settings, and
 * check whether a text may go into a statement as a bare number.
 */
#include "query/SqlDialect.h"

#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Dialect.h"

#include <QRegularExpression>

namespace orv {

SqlDialect SqlDialect::sqlite() {
    return SqlDialect{false, QStringLiteral("\""), false};
}

SqlDialect SqlDialect::mysql() {
    return SqlDialect{true, QStringLiteral("`"), BackslashEscapes(true)};
}

SqlDialect SqlDialect::current() {
    return SqlDialect{appState().IsMySQL, appState().SqlQuote,
                      BackslashEscapes(appState().IsMySQL)};
}

QString SqlDialect::quoted(const QString& name) const {
    return QuoteIdentifier(name, quote);
}

QString SqlDialect::column(const QString& table, const QString& field) const {
    return quoted(table) + u'.' + quoted(field);
}

QString SqlDialect::escape(const QString& text) const {
    // Backslashes get escape treatment only when the engine is MySQL and its session reads
    // backslash escapes. A SQLite dialect never does, whatever backslashEscapes holds.
    return SqlEscape(text, mySql && backslashEscapes);
}

QString SqlDialect::likeEscape(const QString& text) const {
    if (!mySql)
        return escape(text);
    QString pattern = text;
    // MySQL undoes the string-literal escaping first and the LIKE escaping second. A typed
    // backslash is therefore doubled here, and escape then handles the literal layer. The LIKE
    // layer is left with an escaped backslash, which matches one backslash.
    pattern.replace(u'\\', QLatin1String("\\\\"));
    return escape(pattern);
}

QString SqlDialect::literal(const QString& text) const {
    return u'\'' + escape(text) + u'\'';
}

QString SqlDialect::dateLiteral(const QString& text) const {
    const QChar q = mySql ? u'\'' : u'"';
    return q + text + q;
}

QString sqlDateTimeText(double t) {
    // Milliseconds are decoded along with the rest but left out; the text always ends in ".000".
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    rtl::DecodeDateTime(t, y, m, d, h, n, s, ms);
    return QStringLiteral("%1-%2-%3 %4:%5:%6.000")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QString sqlDateText(double t) {
    return sqlDateTimeText(t).left(10);
}

// Keeps only the fraction of the day: t = 2.75 decodes as 18:00 and encodes back as 0.75. When
// encoding fails, 0 is returned.
double timeOfDayOnly(double t) {
    int h = 0, n = 0, s = 0, ms = 0;
    rtl::DecodeTime(t, h, n, s, ms);
    double out = 0;
    rtl::TryEncodeTime(h, n, s, ms, out);
    return out;
}

QString sqlNumberText(double v) {
    FormatSettings fs;
    // Both separators are set explicitly so the output does not depend on what a default
    // FormatSettings holds.
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    return rtl::FloatToStr(v, fs);
}

bool isSqlDecimal(const QString& text) {
    // The pattern accepts "5.", ".5" and "1e3", and refuses "", "+" and ".". It is compiled once
    // and shared by later calls.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(text).hasMatch();
}

bool isSqlInteger(const QString& text) {
    // A plus sign is refused; leading zeros such as "007" pass.
    static const QRegularExpression re(QStringLiteral("^-?\\d+$"));
    return re.match(text).hasMatch();
}

} // namespace orv
