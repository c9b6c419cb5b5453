/*
 * Lists the fields of a dictionary combo template, builds the SQL that loads them, and turns each
 * returned row into item text. dictionaryStatement selects id plus the listed fields from one
 * table. applyTemplate then matches brace names against that same field list to place each row's
 * values. Identifier quoting falls back to the application's SqlQuote, and calculated fields go
 * through the schema's expansion helpers.
 */
#include "controls/DictionaryTemplate.h"
#include "db/Dialect.h"

#include "core/AppState.h"
#include "db/Schema.h"

namespace orv {

bool isTemplate(const QString& dbField) {
    return dbField.contains(u'{') || dbField.contains(u'}');
}

QStringList templateFields(const QString& dbField) {
    if (!isTemplate(dbField))
        return dbField.isEmpty() ? QStringList() : QStringList{dbField};
    QStringList fields;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = dbField.indexOf(u'{', pos);
        const qsizetype close = dbField.indexOf(u'}', pos);
        // Both searches start at pos, so a '}' before the next '{' ends the scan: "a}{b}" yields
        // no fields, and applyTemplate then leaves "{b}" as written.
        if (open < 0 || close < 0 || close < open)
            break;
        const QString name = dbField.mid(open + 1, close - open - 1);
        if (!name.isEmpty())
            fields << name;
        pos = close + 1;
    }
    return fields;
}

QString applyTemplate(const QString& dbField, const QStringList& fields,
                      const QStringList& values) {
    Q_ASSERT(fields.size() == values.size());
    if (!isTemplate(dbField))
        return values.isEmpty() ? QString() : values.first();
    QString out;
    qsizetype pos = 0;
    while (pos < dbField.size()) {
        const qsizetype open = dbField.indexOf(u'{', pos);
        // The closing brace is searched only after the opening one; a '{' with no later '}' ends
        // replacement, and the rest is copied unchanged.
        const qsizetype close = open < 0 ? -1 : dbField.indexOf(u'}', open + 1);
        if (open < 0 || close < 0) {
            out += dbField.mid(pos);
            break;
        }
        out += dbField.mid(pos, open - pos);
        const QString name = dbField.mid(open + 1, close - open - 1);
        qsizetype which = -1;
        // The first name that matches without regard to letter case wins, so "{Name}" takes the
        // value of a read field "name".
        for (qsizetype i = 0; i < fields.size() && which < 0; ++i)
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                which = i;
        // A brace pair that names no read field stays as written.
        out += which >= 0 ? values[which] : dbField.mid(open, close - open + 1);
        pos = close + 1;
    }
    return out;
}

QString dictionaryStatement(const QString& table, const QStringList& fields, const QString& filter,
                            bool sorted, const QString& quote) {
    if (table.isEmpty() || fields.isEmpty())
        return {};
    const QString q = quote.isEmpty() ? appState().SqlQuote : quote;
    const QString quotedTable = QuoteIdentifier(table, q);
    QStringList select, sort;
    for (const QString& field : fields) {
        const QString column = quotedTable + u'.' + QuoteIdentifier(field, q);
        select << column;
        // A calculated field only exists under its alias, so the sort names the alias.
        // (Compared without letter case, as the expansion of the select list does.)
        sort << (CalcFieldExpression(table, field).isEmpty() ? column : QuoteIdentifier(field, q));
    }
    // The select list is joined before ExpandCalcFields rewrites it, and id goes in front
    // unqualified.
    QString sql = QStringLiteral("SELECT id, ") + ExpandCalcFields(select.join(u','), false, q) +
                  QStringLiteral(" FROM ") + quotedTable;
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    if (sorted)
        sql += QStringLiteral(" ORDER BY ") + sort.join(u',');
    return sql;
}

} // namespace orv
