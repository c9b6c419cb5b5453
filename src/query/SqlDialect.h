// The engine-dependent pieces every builder of this layer needs: the identifier quote, the
// string-literal escaping and the quoting of date literals. Builders take a SqlDialect argument
// instead of reading the process state, so one test can compose the same statement for SQLite
// and for MySQL.
#pragma once

#include <QString>

namespace orv {

struct SqlDialect {
    bool mySql = false;
    QString quote = QStringLiteral("\"");
    // String literals read a backslash as an escape (MySQL without NO_BACKSLASH_ESCAPES).
    bool backslashEscapes = false;

    static SqlDialect sqlite();
    // MySQL with the escaping mode of this run's MySQL session (backslash escapes until a
    // session says otherwise).
    static SqlDialect mysql();
    // The engine of this run: appState().IsMySQL and appState().SqlQuote, and the MySQL
    // session's current escaping mode.
    static SqlDialect current();

    // `name` between quotes, embedded quotes doubled (no splitting at points).
    QString quoted(const QString& name) const;
    // Quoted table, a point, quoted field: "T"."F".
    QString column(const QString& table, const QString& field) const;
    // `text` escaped for a single-quoted literal (SqlEscape of this engine), without the quotes.
    QString escape(const QString& text) const;
    // `text` escaped and between single quotes.
    QString literal(const QString& text) const;
    // `text` escaped as a LIKE pattern that matches it literally apart from its own "%" and "_"
    // (which stay wildcards, as users type them): on MySQL, where a backslash escapes the next
    // pattern character in every sql_mode, backslashes are doubled first. Without the quotes.
    QString likeEscape(const QString& text) const;
    // A date or time literal as the controls write it: single quotes on MySQL, double quotes on
    // SQLite (the SQLite connection accepts double-quoted literals).
    QString dateLiteral(const QString& text) const;
};

// Date and time texts as they travel in SQL. The time separator is always ':' whatever the
// regional settings say, because both engines parse only that form.
//   "yyyy-mm-dd hh:nn:ss.000" (milliseconds are never written)
QString sqlDateTimeText(double t);
//   "yyyy-mm-dd"
QString sqlDateText(double t);
// The time of day of `t` to the millisecond, as a value on the zero day (1899-12-30).
double timeOfDayOnly(double t);

// A number as SQL text: general format, up to 15 significant digits, '.' as decimal separator,
// no grouping ("1234.5", "-0.25", "0", "1E20").
QString sqlNumberText(double v);

// True when `text` is a plain decimal number with '.' as separator: optional sign, digits with
// an optional fraction, optional exponent; nothing else (no spaces, no grouping). Such a text
// can be pasted into a statement without quotes.
bool isSqlDecimal(const QString& text);
// True when `text` is an optional minus followed by decimal digits only.
bool isSqlInteger(const QString& text);

} // namespace orv
