/*
 * Builds the SQL fragments whose spelling depends on the engine: quoted identifiers, escaped
 * string literals, date-format patterns for the engines' formatting functions, and the last
 * inserted id read through a query. It also parses stored date-time text back into the runtime's
 * date-time number. The overloads without a quote or format argument take these from appState,
 * formatSettings or the session's MySQL connection, so their result follows whichever engine is in
 * use when they are called.
 */
#include "db/Dialect.h"

#include "core/AppState.h"
#include "core/rtl/RtlDateTime.h"
#include "db/Connection.h"
#include "db/DatabaseSession.h"

#include <array>

namespace orv {

// An empty quote means the application's current quote; a quote inside the name is doubled, so a"b
// quoted with " gives "a""b".
QString QuoteIdentifier(const QString& name, const QString& quote) {
    const QString q = quote.isEmpty() ? appState().SqlQuote : quote;
    QString inner = name;
    inner.replace(q, q + q);
    return q + inner + q;
}

QString QuoteQualifiedName(const QString& name, const QString& quote) {
    // Splits at the first dot only: s.t.c gives `s`.`t.c`.
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return QuoteIdentifier(name, quote);
    return QuoteIdentifier(name.left(dot), quote) + u'.' +
           QuoteIdentifier(name.mid(dot + 1), quote);
}

bool IdentifierNeedsQuoting(const QString& name) {
    // True for an empty name or one that starts with a digit; otherwise letters of any script,
    // digits and underscores need no quoting.
    if (name.isEmpty() || name.front().isDigit())
        return true;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_')
            return true;
    return false;
}

QString SqlEscape(const QString& text, bool backslashEscapes) {
    QString out = text;
    // Single quotes are doubled first; with backslash escapes a backslash is then doubled and a
    // double quote gets a backslash in front, so it's a\b gives it''s a\\b.
    out.replace(u'\'', QLatin1String("''"));
    if (backslashEscapes) {
        out.replace(u'\\', QLatin1String("\\\\"));
        out.replace(u'"', QLatin1String("\\\""));
    }
    return out;
}

QString SqlEscape(const QString& text) {
    return SqlEscape(text, BackslashEscapes(appState().IsMySQL));
}

bool BackslashEscapes(bool mySql) {
    // Backslash escaping applies only to MySQL, and then only when the session's MySQL connection
    // reports it.
    return mySql && databaseSession().mysql().backslashEscapes();
}

qint64 LastInsertId(Connection& connection) {
    // Asks through SQL instead of calling lastInsertId(); the result is -1 when the query fails or
    // returns no row.
    const QString sql = connection.engine() == DbEngine::MySql
                            ? QStringLiteral("SELECT LAST_INSERT_ID()")
                            : QStringLiteral("SELECT last_insert_rowid()");
    auto rs = connection.query(sql);
    if (!rs || !rs->next())
        return -1;
    return rs->value(0).toInt64();
}

qint64 LastInsertId() {
    return LastInsertId(databaseSession().active());
}

namespace {

// One row of the display-format table: the format with "/" and ":" for the separators, and
// the two patterns with "d" / "t" standing for the locale's separators.
struct FormatRow {
    const char* format;
    const char* sqlite;
    const char* mysql;
};

// SQLite has no month names or two-digit years here, so every SQLite pattern writes a numeric
// month and a four-digit year, and every time row uses %H:%M:%S.
constexpr std::array<FormatRow, 18> kFormats{{
    {"dd/mm/yyyy", "%d/%m/%Y", "%d/%m/%Y"},
    {"dd/mm/yy", "%d/%m/%Y", "%d/%m/%y"},
    {"d/m/yy", "%d/%m/%Y", "%e/%c/%y"},
    {"d/m/yyyy", "%d/%m/%Y", "%e/%c/%Y"},
    {"d/mm/yy", "%d/%m/%Y", "%e/%m/%y"},
    {"dd/mmm/yy", "%d/%m/%Y", "%d/%b/%y"},
    {"dd/mmm/yyyy", "%d/%m/%Y", "%d/%b/%Y"},
    {"dd/mmmm/yyyy", "%d/%m/%Y", "%d/%M/%Y"},
    {"yyyy/mm/dd", "%Y/%m/%d", "%Y/%m/%d"},
    {"yy/mm/dd", "%Y/%m/%d", "%y/%m/%d"},
    {"m/d/yyyy", "%m/%d/%Y", "%c/%e/%Y"},
    {"m/d/yy", "%m/%d/%Y", "%c/%e/%y"},
    {"mm/dd/yy", "%m/%d/%Y", "%m/%d/%y"},
    {"mm/dd/yyyy", "%m/%d/%Y", "%m/%d/%Y"},
    {"h:mm:ss", "%H:%M:%S", "%k:%i:%S"},
    {"hh:mm:ss", "%H:%M:%S", "%H:%i:%S"},
    {"h:mm:ss ampm", "%H:%M:%S", "%l:%i:%S %p"},
    {"hh:mm:ss ampm", "%H:%M:%S", "%h:%i:%S %p"},
}};

// The display format in the table's spelling: lower case, the locale's separators written as
// "/" and ":", and Delphi's minute letters "nn" as "mm".
QString tableSpelling(const QString& format, const FormatSettings& fs) {
    // Lowering the text first lets spellings such as "DD.MM.YYYY" or "AMPM" match the table.
    QString f = format.toLower();
    if (fs.DateSeparator != u'/')
        f.replace(fs.DateSeparator, u'/');
    if (fs.TimeSeparator != u':')
        f.replace(fs.TimeSeparator, u':');
    f.replace(QLatin1String("nn"), QLatin1String("mm"));
    return f;
}

// Pattern with "/" and ":" turned into the locale's separators.
QString withSeparators(const char* pattern, const FormatSettings& fs) {
    QString p = QString::fromLatin1(pattern);
    p.replace(u'/', fs.DateSeparator);
    p.replace(u':', fs.TimeSeparator);
    return p;
}

QString dateFormatPattern(const QString& format, const QString& kind, const FormatSettings& fs,
                          bool mySql) {
    const char* pattern = nullptr;
    // DATE and TIME start from a fallback pattern that a matching table row overrides; any other
    // kind without a matching row gives an empty string. For example, "DD.MM.YYYY" with '.' as the
    // date separator is spelled dd/mm/yyyy and gives %d.%m.%Y on both engines.
    if (kind == QLatin1String("DATE"))
        pattern = "%m/%d/%Y";
    else if (kind == QLatin1String("TIME"))
        pattern = mySql ? "%H:%i:%s" : "%H:%M:%S";
    const QString f = tableSpelling(format, fs);
    for (const FormatRow& row : kFormats) {
        if (f == QLatin1String(row.format)) {
            pattern = mySql ? row.mysql : row.sqlite;
            break;
        }
    }
    return pattern ? withSeparators(pattern, fs) : QString();
}

// Reads the run of digits at `pos` of `s`; false when there is none.
bool readNumber(const QString& s, qsizetype& pos, int& out, int maxDigits) {
    const qsizetype start = pos;
    int value = 0;
    // Stops at maxDigits, so a fifth year digit is left in place for the following check to
    // refuse.
    while (pos < s.size() && s[pos].isDigit() && pos - start < maxDigits)
        value = value * 10 + s[pos++].digitValue();
    out = value;
    // True when at least one digit was read; pos then stands just past those digits.
    return pos > start;
}

bool expect(const QString& s, qsizetype& pos, QChar c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

QString SqliteDateFormat(const QString& format, const QString& kind, const FormatSettings& fs) {
    return dateFormatPattern(format, kind, fs, false);
}

QString SqliteDateFormat(const QString& format, const QString& kind) {
    return SqliteDateFormat(format, kind, formatSettings());
}

QString MySqlDateFormat(const QString& format, const QString& kind, const FormatSettings& fs) {
    return dateFormatPattern(format, kind, fs, true);
}

QString MySqlDateFormat(const QString& format, const QString& kind) {
    return MySqlDateFormat(format, kind, formatSettings());
}

double ParseStoredDateTime(const QString& text) {
    // Accepts yyyy-mm-dd, optionally followed by a space or T and hh:mm, then an optional :ss and
    // .fraction; each field may have fewer digits than its maximum. Any other text, including
    // trailing characters, or a date or time that the rtl encoders refuse gives 0.
    const QString s = text.trimmed();
    qsizetype pos = 0;
    int y = 0, m = 0, d = 0;
    if (!readNumber(s, pos, y, 4) || !expect(s, pos, u'-') || !readNumber(s, pos, m, 2) ||
        !expect(s, pos, u'-') || !readNumber(s, pos, d, 2))
        return 0;
    double date = 0;
    if (!rtl::TryEncodeDate(y, m, d, date))
        return 0;
    // A date with nothing after it gives the date number without a time part.
    if (pos == s.size())
        return date;
    if (!expect(s, pos, u' ') && !expect(s, pos, u'T'))
        return 0;
    int h = 0, n = 0, sec = 0, ms = 0;
    if (!readNumber(s, pos, h, 2) || !expect(s, pos, u':') || !readNumber(s, pos, n, 2))
        return 0;
    if (expect(s, pos, u':')) {
        if (!readNumber(s, pos, sec, 2))
            return 0;
        if (expect(s, pos, u'.')) {
            // Milliseconds: read like a fraction of a second, so ".5" is 500 ms.
            const qsizetype start = pos;
            int digits = 0;
            if (!readNumber(s, pos, digits, 3))
                return 0;
            const qsizetype count = pos - start;
            // ".05" reads 5 from two digits, which gives 50 ms; ".123456" gives 123 ms and the
            // remaining digits are skipped.
            ms = count == 1 ? digits * 100 : count == 2 ? digits * 10 : digits;
            while (pos < s.size() && s[pos].isDigit())
                ++pos; // finer digits than milliseconds are dropped
        }
    }
    if (pos != s.size())
        return 0;
    double time = 0;
    if (!rtl::TryEncodeTime(h, n, sec, ms, time))
        return 0;
    return rtl::ComposeDateTime(date, time);
}

} // namespace orv
