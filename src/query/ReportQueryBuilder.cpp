/*
 * Composes the SQL text of a report query from plain descriptions without running it.
 * buildReportQuery collects join entries through reportEntries, joins them with the grid builder's
 * gridJoins, and selects the reportColumnList items passed through ExpandCalcFields. Each
 * control's condition comes from reportCondition: edits and month calendars get report-specific
 * conditions, and every other kind falls back to the grid's searchCondition. Unlike the grid
 * search, rejected values are reported but the query is still built, and nothing stops it.
 * reportVariableExpression is separate and only quotes a displayed text.
 */
#include "query/ReportQueryBuilder.h"

#include "core/rtl/RtlNumbers.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "query/BindingNames.h"
#include "query/GridSearchBuilder.h"

namespace orv {

namespace {

// The operator sets that normalisedOperator reads an edit's and a month calendar's dbFilter
// against.
const QStringList kEditOperators = {"=", "<>", ">", "<", ">=", "<=", "%s%", "s%"};
const QStringList kDateOperators = {"=", ">", ">=", "<", "<="};

// A control is calculated when its "table.field" pair names a calculated field.
bool isCalculated(const SearchControl& c) {
    return IsCalcField(c.dbTable + u'.' + c.dbField);
}

// The strftime / DATE_FORMAT call that shows `column` in the regional format of `kind`.
QString formattedColumn(const QString& column, const QString& type, const SqlDialect& d,
                        const FormatSettings& fs) {
    const auto pattern = [&](const QString& format, const char* kind) {
        return d.mySql ? MySqlDateFormat(format, QString::fromLatin1(kind), fs)
                       : SqliteDateFormat(format, QString::fromLatin1(kind), fs);
    };
    // DATE uses the short date format, TIME the long time format, and any other type (DATETIME)
    // both, joined by a space.
    QString p;
    if (type == QLatin1String("DATE"))
        p = pattern(fs.ShortDateFormat, "DATE");
    else if (type == QLatin1String("TIME"))
        p = pattern(fs.LongTimeFormat, "TIME");
    else
        p = pattern(fs.ShortDateFormat, "DATE") + u' ' + pattern(fs.LongTimeFormat, "TIME");
    // A regional format may hold quoted literal text ('г.'), which must stay inside the literal.
    p = d.escape(p);
    // The two engines take their arguments in opposite order: DATE_FORMAT(column,'pattern') versus
    // strftime('pattern',column).
    if (d.mySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'") + p +
               QStringLiteral("')");
    return QStringLiteral("strftime('") + p + QStringLiteral("',") + column + u')';
}

// An edit's condition in a report query: the text as typed (no conversion by column type);
// numeric only for a calculated column with NumbersOnly or dbCurrency. A comparison other
// than the text matches pastes the value bare, so it must read as a number first.
ControlCondition reportEditCondition(const SearchControl& c, const SqlDialect& d) {
    // An empty or unbound edit returns an empty condition, which adds nothing to the WHERE clause.
    if (c.isEmpty || c.dbTable.isEmpty() || c.dbField.isEmpty())
        return {};
    const QString op = normalisedOperator(c.dbFilter, kEditOperators);
    // Masked text is trimmed; other text keeps its spaces and is matched as typed.
    const QString v = c.hasMask ? c.text.trimmed() : c.text;
    const bool calc = isCalculated(c);
    // Only a calculated column can be compared as a number; a bound column's type is not consulted
    // here.
    const bool numeric = calc && (c.numbersOnly || c.currency);
    const QString column =
        calc ? CalcFieldExpression(c.dbTable, c.dbField) : d.column(c.dbTable, c.dbField);
    const bool textOperator = op == QLatin1String("=") || op == QLatin1String("<>");
    ControlCondition out;
    // Contains and starts-with are LIKE patterns around the value escaped for LIKE, so % and _
    // typed by the user are matched literally when likeEscape escapes them.
    if (op == QLatin1String("%s%")) {
        out.condition = column + QStringLiteral(" LIKE '%") + d.likeEscape(v) + QStringLiteral("%'");
    } else if (op == QLatin1String("s%")) {
        out.condition = column + QStringLiteral(" LIKE '") + d.likeEscape(v) + QStringLiteral("%'");
    } else if (textOperator && !numeric) {
        // "=" becomes a LIKE without wildcards, while "<>" compares with the plain escaped
        // literal.
        out.condition = op == QLatin1String("=")
                            ? column + QStringLiteral(" LIKE '") + d.likeEscape(v) + u'\''
                            : column + QStringLiteral(" <> '") + d.escape(v) + u'\'';
    } else {
        // A numeric = or <> accepts a decimal, but every other operator needs an integer. Example:
        // "12.5" with ">" is rejected as Not_a_number, while "12.5" with "=" on a NumbersOnly
        // calculated column gives <expression>=12.5.
        const QString number = v.trimmed();
        const bool reads = textOperator ? isSqlDecimal(number) : isSqlInteger(number);
        if (!reads) {
            out.rejection = SearchRejection{c.name, v, QStringLiteral("Not_a_number")};
            return out;
        }
        // The number goes in bare, without quotes, which is why it must first read as a number.
        out.condition = column + op + number;
    }
    return out;
}

// A month calendar compares the bare DATE column with its day (no Date() on either side).
ControlCondition reportCalendarCondition(const SearchControl& c, const SqlDialect& d) {
    // Only a bound, non-calculated DATE column gets a calendar condition; any other calendar adds
    // nothing.
    if (c.dbTable.isEmpty() || c.dbField.isEmpty() || isCalculated(c) ||
        ColumnType(c.dbTable, c.dbField) != QLatin1String("DATE"))
        return {};
    // The same day value is both compared and reported back as the control's normalised date.
    const double day = rtl::Int(c.dateTime);
    return {d.column(c.dbTable, c.dbField) + u' ' + normalisedOperator(c.dbFilter, kDateOperators) +
                QStringLiteral(" '") + sqlDateTimeText(day) + u'\'',
            {},
            NormalisedDate{c.name, day}};
}

ControlCondition reportCondition(const SearchControl& c, const QString& mainTable,
                                 const SqlDialect& d) {
    switch (c.kind) {
    case SearchControlClass::Edit:
        return reportEditCondition(c, d);
    case SearchControlClass::MonthCalendar:
        return reportCalendarCondition(c, d);
    default:
        // Every kind other than Edit and MonthCalendar is built exactly as in the grid search.
        return searchCondition(c, mainTable, d);
    }
}

// The join entries of a control: as the grid search, except that a combo box counts only with
// a record chosen, and combo boxes and trees bring only their own table and field.
QStringList reportEntries(const SearchControl& c) {
    QStringList entries = searchEntries(c);
    // A combo box with no record chosen (itemId -1) brings no table into the joins.
    if (c.kind == SearchControlClass::ComboBox && c.itemId == -1)
        return {};
    if (c.kind == SearchControlClass::ComboBox || c.kind == SearchControlClass::TreeView)
        return entries.mid(0, 1);
    return entries;
}

// Unlike the grid's order, a REAL or CURRENCY sort column is not cast, and no LIMIT follows.
QString orderBy(const ReportQueryRequest& r, const SqlDialect& d) {
    const QString direction = r.sortAscending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    if (!r.customOrderBy.isEmpty())
        return QStringLiteral(" ORDER BY ") + r.customOrderBy;
    if (r.sortField.isEmpty())
        return {};
    // A calculated column is sorted by its alias.
    const QString x =
        IsCalcField(r.sortField) ? d.quoted(r.sortField) : QuoteQualifiedName(r.sortField, d.quote);
    return QStringLiteral(" ORDER BY ") + x + u' ' + direction;
}

} // namespace

QString reportColumnList(const QString& listFields, const SqlDialect& d, const FormatSettings& fs,
                         const QString& yesText, const QString& noText) {
    QStringList items;
    for (const QString& entry : listFields.split(u',')) {
        const auto [table, field] = SplitTableField(entry);
        const QString column = d.column(table, field);
        const QString alias = d.quoted(table + u'.' + field);
        // The type is read through GetFieldType and upper-cased, so lowercase type names match
        // too.
        const QString type = GetFieldType(table, field).toUpper();
        if (type == QLatin1String("DATE") || type == QLatin1String("TIME") ||
            type == QLatin1String("DATETIME"))
            items << formattedColumn(column, type, d, fs) + QStringLiteral(" AS ") + alias;
        else if (type == QLatin1String("BOOLEAN"))
            items << QStringLiteral("(CASE WHEN ") + column + QStringLiteral(" = 1 THEN ") +
                         d.literal(yesText) + QStringLiteral(" WHEN ") + column +
                         QStringLiteral(" = 0 THEN ") + d.literal(noText) +
                         QStringLiteral(" END) AS ") + alias;
        else
            items << column + QStringLiteral(" AS ") + alias;
    }
    return items.join(u',');
}

ReportQueryStatement buildReportQuery(const ReportQueryRequest& r, const SqlDialect& d,
                                      const FormatSettings& fs) {
    ReportQueryStatement out;
    if (r.generalTable.isEmpty() || r.listFields.isEmpty())
        return out;
    // The general table is used as written; the grid search passes it through GeneralTableName
    // instead.
    const QString& m = r.generalTable;
    QStringList entries;
    for (const SearchControl& c : r.controls)
        entries << reportEntries(c);
    entries << r.listFields;
    const GridJoins joins = gridJoins(m, entries.join(u','), d);

    QString sql = QStringLiteral("SELECT DISTINCT ") +
                  ExpandCalcFields(reportColumnList(r.listFields, d, fs, r.yesText, r.noText), true,
                                   d.quote) +
                  QStringLiteral(" FROM ") + d.quoted(m) + joins.joins.join(QString());

    QStringList conditions;
    for (const SearchControl& c : r.controls) {
        ControlCondition cc = reportCondition(c, m, d);
        if (cc.rejection)
            out.rejections << *cc.rejection;
        if (cc.normalised)
            out.normalisedDates << *cc.normalised;
        if (!cc.condition.isEmpty())
            conditions << cc.condition;
    }
    // The current-record condition needs a record id other than -1 and a parent table equal to the
    // general table, compared case-sensitively.
    if (r.generalTableId != -1 && r.parentTable == r.generalTable)
        conditions << d.quoted(r.parentTable) + QStringLiteral(".id = ") +
                          QString::number(r.generalTableId);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    if (!r.filter.isEmpty())
        sql += (conditions.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
               r.filter + u')';
    sql += orderBy(r, d);
    out.sql = sql;
    return out;
}

// Only apostrophes are doubled; an empty text gives ''.
QString reportVariableExpression(const QString& displayed) {
    QString inner = displayed;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

} // namespace orv
