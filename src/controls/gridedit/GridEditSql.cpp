/*
 * Turns a grid column and an editor's text into the SQL pieces of a write: the quoted column name,
 * and a literal for the value. gridSqlValue chooses a branch by the binding's FieldType. Each
 * branch returns either a literal built by literal() or a refusal built by refused(), which
 * carries NULL, ok false and a ValueFault, so the caller can report the value instead of writing
 * it. Numbers and dates are read with the caller's FormatSettings and written with sqlFormats(),
 * so the statement text never depends on the user's separators.
 */
#include "controls/gridedit/GridEditSql.h"

#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Dialect.h"
#include "query/GridCells.h"

#include <cmath>

namespace orv {

namespace {

// ok and fault keep their defaults (true, None).
GridSqlValue literal(const QString& sql) {
    GridSqlValue v;
    v.sql = sql;
    return v;
}

// The sql is NULL as well, so a refusal never carries a partly read value.
GridSqlValue refused(ValueFault fault) {
    GridSqlValue v;
    v.sql = QStringLiteral("NULL");
    v.ok = false;
    v.fault = fault;
    return v;
}

// Why a number that did not read was refused: too large, or not a number at all.
ValueFault numberFault(const QString& text, bool integer, bool mySql, const FormatSettings& fs) {
    // Tries the user's separator, then the other one of ',' and '.'. With ',' the other is '.',
    // and with any other separator it is ','. A range fault from either reading wins over the
    // plain "not a number" fault.
    const QChar other = fs.DecimalSeparator == u',' ? u'.' : u',';
    for (const QChar decimal : {fs.DecimalSeparator, other}) {
        const FittedValue n = fitNumber(text, integer, decimal, integerWidth(mySql));
        if (n.fault == ValueFault::IntegerOutOfRange || n.fault == ValueFault::IntOutOfRange ||
            n.fault == ValueFault::RealOutOfRange)
            return n.fault;
    }
    // Neither reading was out of range, so the text is simply not a number of this kind.
    return integer ? ValueFault::NotAWholeNumber : ValueFault::NotANumber;
}

// Regional settings that write numbers with '.' and times with ':' whatever the user's are.
FormatSettings sqlFormats() {
    // Starts from the C locale and then forces the separators, so the SQL text is the same
    // whatever the user's regional settings are.
    FormatSettings fs = FormatSettings::forLocale(QLocale::c());
    fs.DecimalSeparator = u'.';
    fs.TimeSeparator = u':';
    fs.DateSeparator = u'-';
    return fs;
}

// MySQL gets single quotes around the formatted value; the other engine gets double quotes.
QString dateLiteral(double t, bool mySql) {
    const QString text =
        rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), t, sqlFormats());
    const QChar quote = mySql ? u'\'' : u'"';
    return quote + text + quote;
}

} // namespace

// An FK column writes its foreign-key field, not the field it displays.
QString gridSqlColumn(const GridColumn& col, const QString& quote) {
    const QString& name = col.binding.FieldType == QLatin1String("FK") ? col.binding.ForeignKey
                                                                       : col.binding.FieldName;
    return QuoteIdentifier(name, quote);
}

GridSqlValue gridSqlValue(const GridColumn& col, const QString& v, bool mySql,
                          const FormatSettings& fs) {
    const QString& type = col.binding.FieldType;
    // The trimmed text is used for parsing. The untrimmed v is kept for the emptiness test and for
    // TEXT, so a TEXT value of spaces is stored as typed.
    const QString text = v.trimmed();
    if (type == QLatin1String("FK") || type == QLatin1String("BOOLEAN")) {
        bool isInt = false;
        const int item = text.toInt(&isInt);
        // Text that is not an integer counts as item 0, so "abc" in a BOOLEAN cell becomes NULL.
        const int index = isInt ? item : 0;
        if (type == QLatin1String("BOOLEAN"))
            return literal(index == 1   ? QStringLiteral("1")
                           : index == 2 ? QStringLiteral("0")
                                        : QStringLiteral("NULL"));
        // A negative or out-of-range index, or an item whose id is -1, writes NULL instead of
        // failing.
        if (index < 0 || index >= col.itemIds.size() || col.itemIds[index] == -1)
            return literal(QStringLiteral("NULL"));
        return literal(QString::number(col.itemIds[index]));
    }
    // An empty v is NULL for every remaining type. Blank-but-not-empty text is NULL for every type
    // except TEXT.
    if (v.isEmpty() || (text.isEmpty() && type != QLatin1String("TEXT")))
        return literal(QStringLiteral("NULL"));
    if (type == QLatin1String("REAL") || type == QLatin1String("CURRENCY")) {
        double d = 0;
        // Both a failed read and a non-finite result (infinity or NaN) are refused.
        if (!readRegionalNumber(text, d, fs) || !std::isfinite(d))
            return refused(numberFault(text, false, mySql, fs));
        return literal(rtl::FloatToStr(d, sqlFormats()));
    }
    if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE") ||
        type == QLatin1String("TIME")) {
        double t = 0;
        bool read = false;
        // DATE and TIME also accept a full date and time, whose unwanted part is dropped below.
        if (type == QLatin1String("DATE"))
            read = rtl::TryStrToDate(text, t, fs) || rtl::TryStrToDateTime(text, t, fs);
        else if (type == QLatin1String("TIME"))
            read = rtl::TryStrToTime(text, t, fs) || rtl::TryStrToDateTime(text, t, fs);
        else
            read = rtl::TryStrToDateTime(text, t, fs);
        if (!read)
            return refused(type == QLatin1String("TIME") ? ValueFault::NotATime
                                                         : ValueFault::NotADate);
        if (type == QLatin1String("DATE"))
            t = double(qint64(t >= 0 ? t : t - 1)); // the day, time of day dropped
        else if (type == QLatin1String("TIME"))
            t = t - double(qint64(t)); // the time of day on the zero day
        return literal(dateLiteral(t, mySql));
    }
    if (type == QLatin1String("INTEGER") || type == QLatin1String("COUNTER")) {
        qint64 i = 0;
        if (!rtl::TryStrToInt(text, i))
            return refused(numberFault(text, true, mySql, fs));
        // Even a value that reads as 64-bit is checked against the engine's integer width from
        // integerWidth(mySql).
        if (integerFault(i, integerWidth(mySql)) != ValueFault::None)
            return refused(integerFault(i, integerWidth(mySql)));
        return literal(QString::number(i));
    }
    // TEXT and any unknown type: v is escaped with or without backslash escapes, depending on the
    // engine, and put between single quotes.
    return literal(u'\'' + SqlEscape(v, BackslashEscapes(mySql)) + u'\'');
}

} // namespace orv
