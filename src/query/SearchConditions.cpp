/*
 * Turns each search control's current value into a WHERE fragment, plus the table.field entries
 * that feed the join choice. searchCondition and searchEntries both check isBound first and then
 * branch on the control class to a per-class helper. A helper's result is a condition text, a
 * rejection (the value is not a number), a refusal (the value does not fit its column) or a
 * normalised date for the widget to show. Text typed by the user goes through likeEscape or
 * literal, or passes only after isSqlDecimal or isSqlInteger accept it.
 */
#include "query/SearchConditions.h"

#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "query/BindingNames.h"

namespace orv {

namespace {

// Operators an edit may use; normalisedOperator turns anything else into "=", so an unknown
// dbFilter never reaches the statement.
const QStringList kEditOperators = {"=", "<>", ">", "<", ">=", "<=", "%s%", "s%"};
// Date controls allow no "<>" and no patterns, so a picker set to "<>" or "%s%" compares with "=".
const QStringList kDateOperators = {"=", ">", ">=", "<", "<="};

QString typeOf(const SearchControl& c) {
    return ColumnType(c.dbTable, c.dbField);
}

bool isCalculated(const SearchControl& c) {
    return IsCalcField(c.dbTable + u'.' + c.dbField);
}

// The searched column: the quoted column, or a calculated field's parenthesised expression.
QString searchedColumn(const SearchControl& c, const SqlDialect& d) {
    if (isCalculated(c))
        return CalcFieldExpression(c.dbTable, c.dbField);
    return d.column(c.dbTable, c.dbField);
}

// The id column a combo box or tree compares with: a bare dictionary name means its id.
QString referencedColumn(const QString& foreignKey, const SqlDialect& d) {
    // A bare dictionary name such as Cities compares with that table's id column, giving the
    // quoted name followed by .id; a dotted name is quoted part by part.
    if (!foreignKey.contains(u'.'))
        return d.quoted(foreignKey) + QStringLiteral(".id");
    return QuoteQualifiedName(foreignKey, d.quote);
}

// "(a OR b OR ...)" of the comparisons; empty when there are none.
QString anyOf(const QStringList& comparisons) {
    // With no comparisons the result is empty, so a multi-select combo with nothing checked adds
    // no condition rather than an empty "()".
    if (comparisons.isEmpty())
        return {};
    return u'(' + comparisons.join(QLatin1String(" OR ")) + u')';
}

ControlCondition rejected(const SearchControl& c, const QString& value) {
    ControlCondition out;
    // A value that is not a plain number; the widget reports it with the interface text
    // Not_a_number and clears the control.
    out.rejection = SearchRejection{c.name, value, QStringLiteral("Not_a_number")};
    return out;
}

ControlCondition refused(const SearchControl& c, const QString& text, ValueFault fault) {
    ControlCondition out;
    // The value does not fit its column; `fault` says why, and a refusal stops the whole search.
    out.refusal = ValueRefusal{c.name, c.dbField, text, fault};
    return out;
}

ControlCondition editCondition(const SearchControl& c, const SqlDialect& d) {
    if (c.isEmpty)
        return {};
    const QString op = normalisedOperator(c.dbFilter, kEditOperators);
    const QString type = typeOf(c);
    // A masked edit's literal spaces would otherwise end up inside the LIKE pattern or the number.
    QString v = c.hasMask ? c.text.trimmed() : c.text;
    bool numeric = false;
    // Numeric columns read numberText rather than `value`, so "12,5" with a ',' separator becomes
    // the SQL number and "abc" is refused instead of searching for 0.
    if (isRealColumn(type) || isIntegerColumn(type)) {
        // The number as typed, read for the column; one that does not read or fit stops the
        // search rather than search for another number.
        const FittedValue n = fitNumber(c.numberText, isIntegerColumn(type), c.decimalSeparator,
                                        integerWidth(d.mySql));
        if (!n.fits())
            return refused(c, c.text, n.fault);
        v = n.sql;
        numeric = true;
    }
    // A calculated field's column type does not decide here: the edit's NumbersOnly and dbCurrency
    // flags say whether its value is compared as a number.
    if (isCalculated(c))
        numeric = c.numbersOnly || c.currency;

    const bool pattern = op == QLatin1String("%s%") || op == QLatin1String("s%");
    // "=" and "<>" on a non-numeric value match text, so "=" becomes a LIKE with no wildcards and
    // still matches without regard to case where the engine's LIKE does.
    const bool textMatch = !numeric && (op == QLatin1String("=") || op == QLatin1String("<>"));
    const QString column = searchedColumn(c, d);
    if (pattern || textMatch) {
        // The escaped value goes into a single-quoted pattern; for "%s%" and the value ab this
        // gives column LIKE '%ab%', and for "s%" column LIKE 'ab%'.
        const QString e = d.likeEscape(v);
        ControlCondition out;
        if (op == QLatin1String("%s%"))
            out.condition = column + QStringLiteral(" LIKE '%") + e + QStringLiteral("%'");
        else if (op == QLatin1String("s%"))
            out.condition = column + QStringLiteral(" LIKE '") + e + QStringLiteral("%'");
        else if (op == QLatin1String("="))
            out.condition = column + QStringLiteral(" LIKE '") + e + u'\'';
        else
            out.condition = column + QStringLiteral(" <> ") + d.literal(v);
        return out;
    }
    // Every other comparison is numeric and pastes the value without quotes, so it must be a
    // plain number (this also covers a text column searched with ">" and friends).
    const QString number = v.trimmed();
    // A text column searched with ">" and the value abc ends here with Not_a_number, because an
    // unquoted value must be a plain decimal.
    if (!isSqlDecimal(number))
        return rejected(c, v);
    // No spaces around the operator, e.g. "T"."Price">=10.5.
    return {column + op + number, {}, {}};
}

ControlCondition counterCondition(const SearchControl& c, const SqlDialect& d) {
    if (c.text.isEmpty())
        return {};
    const QString number = c.text.trimmed();
    // The counter is pasted without quotes, so only a plain integer passes; the rejection reports
    // the text as typed, not trimmed.
    if (!isSqlInteger(number))
        return rejected(c, c.text);
    // The counter compares the table's own record_count column; dbField is not used.
    return {d.quoted(c.dbTable) + QStringLiteral(".record_count = ") + number, {}, {}};
}

ControlCondition comboCondition(const SearchControl& c, const SqlDialect& d) {
    const QString r = referencedColumn(c.dbForeignKey, d);
    // In multi-select mode only the checked ids count and itemId is ignored; ids 3 and 7 give (r=3
    // OR r=7).
    if (c.multiSelect) {
        QStringList parts;
        for (const qint64 id : c.checkedIds)
            parts << r + u'=' + QString::number(id);
        return {anyOf(parts), {}, {}};
    }
    // -1 means nothing is selected, so the combo adds no condition.
    if (c.itemId == -1)
        return {};
    return {r + u'=' + QString::number(c.itemId), {}, {}};
}

ControlCondition treeCondition(const SearchControl& c, const SqlDialect& d) {
    if (c.itemId == -1)
        return {};
    const QString r = referencedColumn(c.dbForeignKey, d);
    // One selected row, or none listed, falls back to itemId; a larger selection lists every row.
    if (c.selectedIds.size() <= 1)
        return {r + u'=' + QString::number(c.itemId), {}, {}};
    QStringList parts;
    // Selected rows with id -1 are skipped; if all of them are -1 the condition is empty.
    for (const qint64 id : c.selectedIds)
        if (id != -1)
            parts << r + u'=' + QString::number(id);
    return {anyOf(parts), {}, {}};
}

ControlCondition gridCondition(const SearchControl& c, const QString& mainTable,
                               const SqlDialect& d) {
    if (c.itemId == -1)
        return {};
    QString column;
    // Three cases: a dotted dbGeneralTable names the column itself; another table is reached
    // through the main table's id_<table> column; the main table itself compares its own id.
    if (c.generalTable.contains(u'.'))
        column = d.column(ForeignKeyTablePart(c.generalTable), ForeignKeyNamePart(c.generalTable));
    else if (c.generalTable.compare(mainTable, Qt::CaseInsensitive) != 0)
        column = d.column(mainTable, QStringLiteral("id_") + c.generalTable);
    else
        column = d.quoted(mainTable) + QStringLiteral(".id");
    // Unlike the tree, the grid keeps every selected id, -1 included.
    if (c.selectedIds.size() <= 1)
        return {column + u'=' + QString::number(c.itemId), {}, {}};
    QStringList parts;
    for (const qint64 id : c.selectedIds)
        parts << column + u'=' + QString::number(id);
    return {anyOf(parts), {}, {}};
}

// "(C >= B) AND (C <= E)" and friends over the whole month of `day`; B and E in double quotes
// on both engines.
QString monthCondition(const QString& column, const QString& op, double day) {
    int y = 0, m = 0, dd = 0;
    rtl::DecodeDate(day, y, m, dd);
    double first = 0;
    // The first of the month always exists for a month that DecodeDate produced, so the result of
    // TryEncodeDate is not checked.
    rtl::TryEncodeDate(y, m, 1, first);
    const QString b = u'"' + sqlDateTimeText(first) + u'"';
    // The end keeps the first eight characters of the first day's date text, adds the month's
    // length as two digits and the last millisecond, so February 2024 ends on day 29 at
    // 23:59:59.999.
    const QString e = u'"' + sqlDateText(first).left(8) +
                      QStringLiteral("%1").arg(rtl::DaysInMonth(y, m), 2, 10, QLatin1Char('0')) +
                      QStringLiteral(" 23:59:59.999\"");
    if (op == QLatin1String("="))
        return u'(' + column + QStringLiteral(" >= ") + b + QStringLiteral(") AND (") + column +
               QStringLiteral(" <= ") + e + u')';
    if (op == QLatin1String(">"))
        return column + QStringLiteral(" > ") + e;
    if (op == QLatin1String("<"))
        return column + QStringLiteral(" < ") + b;
    if (op == QLatin1String(">="))
        return column + QStringLiteral(" >= ") + b;
    // Only "<=" is left here once the operator has been normalised, so it runs to the month's last
    // millisecond.
    return column + QStringLiteral(" <= ") + e;
}

// Comparisons of a DATETIME column with the whole day `day`: from its first to its last
// millisecond, both ends included.
QString dayCondition(const QString& column, const QString& op, double day) {
    // `day` is a whole day, so s0 is its midnight; ">" starts after s1 and "<" stops before s0,
    // which keeps every time within the day on the correct side.
    const QString s0 = u'\'' + sqlDateTimeText(day) + u'\'';
    const QString s1 = u'\'' + sqlDateText(day) + QStringLiteral(" 23:59:59.999'");
    if (op == QLatin1String("="))
        return u'(' + column + QStringLiteral(" >= ") + s0 + QStringLiteral(" AND ") + column +
               QStringLiteral(" <= ") + s1 + u')';
    if (op == QLatin1String(">"))
        return column + QStringLiteral(" > ") + s1;
    if (op == QLatin1String(">="))
        return column + QStringLiteral(" >= ") + s0;
    if (op == QLatin1String("<"))
        return column + QStringLiteral(" < ") + s0;
    return column + QStringLiteral(" <= ") + s1;
}

ControlCondition pickerCondition(const SearchControl& c, const SqlDialect& d) {
    if (!c.checked)
        return {};
    // A typed date that does not exist, such as 31.02.2024, refuses the search instead of
    // comparing whatever value the picker holds.
    if (!c.unfitText.isEmpty())
        return refused(c, c.unfitText, c.timeKind ? ValueFault::NotATime : ValueFault::NotADate);
    // An operator outside kDateOperators becomes "="; the column type and whether the field is
    // calculated then choose the form of the comparison.
    const QString op = normalisedOperator(c.dbFilter, kDateOperators);
    const QString type = typeOf(c);
    const bool calc = isCalculated(c);
    const QString column = searchedColumn(c, d);
    const bool isDate = type == QLatin1String("DATE");
    const bool isDateTime = type == QLatin1String("DATETIME");
    ControlCondition out;
    if (!c.timeKind) {
        // Int drops the time of day, so every date comparison below covers whole days.
        const double day = rtl::Int(c.dateTime);
        // A month picker on a DATE or DATETIME column covers its whole month; any other date
        // picker on a DATE column or a calculated field compares Date() values, and one on a
        // DATETIME column covers its whole day. Other column types add nothing and return no
        // normalised value.
        const bool monthYear = c.dbKind == QLatin1String("dtkMonthYear");
        // A month picker shows no day, so it always stands for its whole month.
        if (monthYear && (isDate || isDateTime))
            out.condition = monthCondition(column, op, day);
        else if (!monthYear && (isDate || calc))
            out.condition = QStringLiteral("Date(") + column + QStringLiteral(") ") + op +
                            QStringLiteral(" Date('") + sqlDateTimeText(day) + QStringLiteral("')");
        else if (isDateTime)
            out.condition = dayCondition(column, op, day);
        else
            return {};
        out.normalised = NormalisedDate{c.name, day};
        return out;
    }
    const double timeOfDay = timeOfDayOnly(c.dateTime);
    // A calculated field is checked before the calendar case, so a time picker on one compares
    // Time() values even when it names a calendar control.
    if (type == QLatin1String("TIME") || calc) {
        out.condition = QStringLiteral("Time(") + column + QStringLiteral(") ") + op +
                        QStringLiteral(" Time(") + d.dateLiteral(sqlDateTimeText(timeOfDay)) + u')';
        out.normalised = NormalisedDate{c.name, timeOfDay};
        return out;
    }
    // A time picker on a DATETIME column needs a calendar control to supply the date; without one
    // it adds no condition.
    if (c.calendarDate && isDateTime) {
        const double v = rtl::ComposeDateTime(rtl::Int(*c.calendarDate), timeOfDay);
        const QString literal = d.dateLiteral(sqlDateTimeText(v));
        // MySQL compares the literal directly; the other engine wraps both sides in datetime() so
        // that the column and the text compare as date-times.
        if (d.mySql)
            out.condition = u' ' + column + u' ' + op + u' ' + literal;
        else
            out.condition = QStringLiteral("datetime(") + column + QStringLiteral(") ") + op +
                            QStringLiteral(" datetime(") + literal + u')';
        out.normalised = NormalisedDate{c.name, v};
        return out;
    }
    // Any other time picker, such as one on a TEXT column, adds no condition.
    return {};
}

ControlCondition calendarCondition(const SearchControl& c, const SqlDialect& d) {
    const QString type = typeOf(c);
    // Only DATE columns and calculated fields are searched; the calendar always stands for a whole
    // day, which it reports as its normalised value.
    if (type != QLatin1String("DATE") && !isCalculated(c))
        return {};
    const QString op = normalisedOperator(c.dbFilter, kDateOperators);
    const double day = rtl::Int(c.dateTime);
    return {QStringLiteral("Date(") + searchedColumn(c, d) + QStringLiteral(") ") + op +
                QStringLiteral(" Date('") + sqlDateTimeText(day) + QStringLiteral("')"),
            {},
            NormalisedDate{c.name, day}};
}

// A control without the binding its class needs cannot name a column, so it takes no part in
// the search (it would otherwise leave a broken condition such as ""."" LIKE 'x').
bool isBound(const SearchControl& c) {
    // Edit, Memo, CheckBox, DateTimePicker and MonthCalendar fall through to the default and need
    // both dbTable and dbField.
    switch (c.kind) {
    case SearchControlClass::EditCount:
        return !c.dbTable.isEmpty();
    case SearchControlClass::ComboBox:
    case SearchControlClass::TreeView:
        return !c.dbForeignKey.isEmpty();
    case SearchControlClass::ResultGrid:
        return !c.generalTable.isEmpty();
    case SearchControlClass::Other:
        return false;
    default:
        return !c.dbTable.isEmpty() && !c.dbField.isEmpty();
    }
}

} // namespace

QString normalisedOperator(const QString& op, const QStringList& allowed) {
    // The match is exact and case-sensitive, so "like" or " = " is read as "=".
    return allowed.contains(op) ? op : QStringLiteral("=");
}

QStringList searchEntries(const SearchControl& c) {
    if (!isBound(c))
        return {};
    const QString own = c.dbTable + u'.' + c.dbField;
    switch (c.kind) {
    case SearchControlClass::Edit:
        return c.isEmpty ? QStringList() : QStringList{own};
    case SearchControlClass::Memo:
        return c.text.isEmpty() ? QStringList() : QStringList{own};
    case SearchControlClass::EditCount:
        // A counter's entry is "T.null" rather than its dbField, since the condition reads
        // record_count of T.
        return c.text.isEmpty() ? QStringList() : QStringList{c.dbTable + QStringLiteral(".null")};
    case SearchControlClass::CheckBox:
        return c.checkState == CheckBoxState::Grayed ? QStringList() : QStringList{own};
    case SearchControlClass::ComboBox:
    case SearchControlClass::TreeView: {
        // A multi-select combo counts as chosen when any item is checked, even with itemId -1; a
        // tree counts only by itemId.
        const bool chosen = c.itemId != -1 || (c.kind == SearchControlClass::ComboBox &&
                                               c.multiSelect && !c.checkedIds.isEmpty());
        if (!chosen)
            return {};
        return {DictionaryTableName(c.dbForeignKey) + u'.' + c.dbField, c.dbForeignKey};
    }
    case SearchControlClass::ResultGrid:
        return c.itemId == -1 ? QStringList() : QStringList{c.generalTable + QStringLiteral(".id")};
    case SearchControlClass::DateTimePicker:
        return c.checked ? QStringList{own} : QStringList();
    case SearchControlClass::MonthCalendar:
        // A month calendar always has a date, so it always joins in when bound.
        return {own};
    case SearchControlClass::Other:
        break;
    }
    return {};
}

ControlCondition searchCondition(const SearchControl& c, const QString& mainTable,
                                 const SqlDialect& d) {
    if (!isBound(c))
        return {};
    switch (c.kind) {
    case SearchControlClass::Edit:
        return editCondition(c, d);
    case SearchControlClass::Memo:
        if (c.text.isEmpty())
            return {};
        // A memo ignores dbFilter; the escaped text with no wildcards has to match the whole
        // value.
        return {searchedColumn(c, d) + QStringLiteral(" LIKE '") + d.likeEscape(c.text) + u'\'', {}, {}};
    case SearchControlClass::EditCount:
        return counterCondition(c, d);
    case SearchControlClass::CheckBox:
        if (c.checkState == CheckBoxState::Grayed)
            return {};
        // A checked box compares with 1 and an unchecked one with 0; a grayed box returned no
        // condition above.
        return {searchedColumn(c, d) + (c.checkState == CheckBoxState::Checked
                                            ? QStringLiteral("=1")
                                            : QStringLiteral("=0")),
                {},
                {}};
    case SearchControlClass::ComboBox:
        return comboCondition(c, d);
    case SearchControlClass::TreeView:
        return treeCondition(c, d);
    case SearchControlClass::ResultGrid:
        return gridCondition(c, mainTable, d);
    case SearchControlClass::DateTimePicker:
        return pickerCondition(c, d);
    case SearchControlClass::MonthCalendar:
        return calendarCondition(c, d);
    case SearchControlClass::Other:
        break;
    }
    return {};
}

} // namespace orv
