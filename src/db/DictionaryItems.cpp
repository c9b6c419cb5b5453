/*
 * Builds the item list of a lookup column. LoadDictionaryItems selects each row's id and one
 * field, quoted for the connection's own engine, and turns the stored value into display text
 * according to the field's schema type. kindOf maps the type name to a case, and formatDate picks
 * the date, time or combined form. readLenientNumber lets currency and real values stored with
 * either decimal separator still read as numbers. The caller's list is replaced only after every
 * row has been read without error.
 */
#include "db/DictionaryItems.h"

#include "core/lang/Lang.h"
#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Schema.h"

namespace orv {

// The text is tried as it stands first, so a value already written with the current separator is
// read unchanged. Only then is the other separator swapped in: with "," as separator, "12.5"
// fails, becomes "12,5" and reads as 12.5. With any other separator the text is not changed, and
// the second try repeats the first.
bool readLenientNumber(const QString& text, double& out, const FormatSettings& fs) {
    if (rtl::TryStrToFloat(text, out, fs))
        return true;
    QString repaired = text;
    if (fs.DecimalSeparator == u',')
        repaired.replace(u'.', u',');
    else if (fs.DecimalSeparator == u'.')
        repaired.replace(u',', u'.');
    return rtl::TryStrToFloat(repaired, out, fs);
}

namespace {

enum class Kind { Currency, Boolean, Date, DateTime, Time, Real, Other };

// Type names compare without letter case, as the table builder reads them.
Kind kindOf(const QString& type) {
    const QString t = type.toUpper();
    if (t == QLatin1String("CURRENCY"))
        return Kind::Currency;
    if (t == QLatin1String("BOOLEAN"))
        return Kind::Boolean;
    if (t == QLatin1String("DATE"))
        return Kind::Date;
    if (t == QLatin1String("DATETIME"))
        return Kind::DateTime;
    if (t == QLatin1String("TIME"))
        return Kind::Time;
    if (t == QLatin1String("REAL"))
        return Kind::Real;
    return Kind::Other;
}

// Kind::DateTime, like any kind other than Date and Time, reaches the default branch and shows
// date and time together.
QString formatDate(Kind kind, double t, const FormatSettings& fs) {
    switch (kind) {
    case Kind::Date:
        return rtl::DateToStr(t, fs);
    case Kind::Time:
        return rtl::TimeToStr(t, fs);
    default:
        return rtl::DateTimeToStr(t, fs);
    }
}

} // namespace

bool LoadDictionaryItems(Connection& connection, const QString& table, const QString& field,
                         QList<DictionaryItem>& list, bool sorted, const QString& type,
                         QString* error) {
    const bool mySql = connection.engine() == DbEngine::MySql;
    // The quote character follows the engine of this connection rather than the default of
    // QuoteIdentifier, so the statement matches the connection it runs on.
    const QString q = mySql ? QStringLiteral("`") : QStringLiteral("\"");
    QString sql =
        QStringLiteral("SELECT id, ") +
        ExpandCalcFields(QuoteIdentifier(table, q) + u'.' + QuoteIdentifier(field, q), false, q) +
        QStringLiteral(" FROM ") + QuoteIdentifier(table, q);
    if (sorted)
        sql += QStringLiteral(" ORDER BY ") + QuoteIdentifier(field, q);
    auto rs = connection.query(sql);
    if (!rs) {
        if (error)
            *error = connection.lastError();
        return false;
    }

    const FormatSettings& fs = formatSettings();
    const Kind kind = kindOf(type);
    // The options are read once per fill, not once per row.
    QString mask, prefix, suffix;
    if (kind == Kind::Currency) {
        mask = GetNumberFormat(table, field);
        prefix = GetFieldAffix(table, field, 1);
        suffix = GetFieldAffix(table, field, 2);
    }
    // The list always starts with an empty entry of id -1, even when the table has no rows; the
    // rows follow in query order.
    QList<DictionaryItem> items{{QString(), -1}};
    while (rs->next()) {
        const qint64 id = rs->value(0).toInt64();
        const SqlValue value = rs->value(1);
        QString text = value.toText();
        double number = 0;
        switch (kind) {
        case Kind::Currency:
            // An empty value, or one that reads as no number in either separator, keeps its stored
            // text with no prefix, mask or suffix.
            if (!text.isEmpty() && readLenientNumber(text, number, fs))
                text = prefix + rtl::FormatFloat(mask, number, fs) + suffix;
            break;
        case Kind::Boolean:
            if (text == QLatin1String("1") || text == QLatin1String("True"))
                text = lang().Yes;
            else if (text == QLatin1String("0") || text == QLatin1String("False"))
                text = lang().No;
            break;
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time: {
            if (mySql) {
                // MySQL hands dates over as date values, so the days come from the value itself; 0
                // means no date, and the whole row is dropped.
                const double t = value.toDateTimeDays();
                if (t == 0)
                    continue; // a row without a date gives no entry
                text = formatDate(kind, t, fs);
            } else {
                // SQLite keeps dates as text; text that does not read as a date gives 0 and an
                // entry with empty text that still carries the row's id.
                const double t = ParseStoredDateTime(text);
                text = t == 0 ? QString() : formatDate(kind, t, fs);
            }
            break;
        }
        case Kind::Real:
            // A value that reads as no number shows as the formatted 0, not as the stored text.
            if (!readLenientNumber(text, number, fs))
                number = 0;
            text = rtl::FloatToStr(number, fs);
            break;
        case Kind::Other:
            break;
        }
        items.append({text, id});
    }
    // An error met while stepping through rows is reported like a failed query, and the rows read
    // so far are discarded, because `list` is only assigned below.
    if (!rs->error().isEmpty()) {
        if (error)
            *error = rs->error();
        return false;
    }
    list = items;
    return true;
}

} // namespace orv
