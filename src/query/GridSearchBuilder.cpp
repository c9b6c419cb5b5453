/*
 * Builds the SQL text of a result grid's search and of a tree's reload without running anything.
 * buildGridSearch gathers join entries from the search controls (only when searching) and from the
 * list fields, and asks gridJoins for the LEFT OUTER JOINs. It then selects the gridColumnList
 * items, passed through ExpandCalcFields, followed by the main id and the join key columns. Its
 * WHERE comes from each control's searchCondition or from the parent-record condition, then the
 * designer filter, then order and limit. gridJoins picks one link per joined table, then reorders
 * the links so each ON condition names only tables already joined; buildTreeQuery reuses both
 * helpers.
 */
#include "query/GridSearchBuilder.h"

#include "db/Dialect.h"
#include "db/Schema.h"
#include "query/BindingNames.h"

#include <algorithm>

namespace orv {

namespace {

// Table names are matched without regard to case, both when skipping a table's own column and when
// checking which tables are already joined.
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Aliases always use double quotes, whatever the dialect's identifier quote, so that result column
// names match on both engines.
QString alias(const QString& name) {
    return QuoteIdentifier(name, QStringLiteral("\""));
}

// "," + the key columns when there are joins, else nothing.
QString keyColumnTail(const GridJoins& j) {
    return j.keyColumns.isEmpty() ? QString() : u',' + j.keyColumns.join(u',');
}

// " ORDER BY ..." and " LIMIT n" of a search.
QString orderAndLimit(const GridSearchRequest& r, const SqlDialect& d) {
    QString out;
    // A custom order is pasted as written and takes precedence; the sort field and its direction
    // are then ignored.
    if (!r.customOrderBy.isEmpty()) {
        out += QStringLiteral(" ORDER BY ") + r.customOrderBy;
    } else if (!r.sortField.isEmpty()) {
        // A calculated column is sorted by its alias; a REAL column stored as text by SQLite
        // would otherwise sort as text.
        QString x = IsCalcField(r.sortField) ? d.quoted(r.sortField)
                                             : QuoteQualifiedName(r.sortField, d.quote);
        const auto [table, field] = SplitTableField(r.sortField);
        const QString type = ColumnType(table, field);
        // Example: sortField "T.Price" of type CURRENCY on SQLite gives " ORDER BY CAST(<quoted
        // column> as REAL) DESC" when descending; on MySQL the column is used bare.
        if (!d.mySql && (type == QLatin1String("REAL") || type == QLatin1String("CURRENCY")))
            x = QStringLiteral("CAST(") + x + QStringLiteral(" as REAL)");
        out += QStringLiteral(" ORDER BY ") + x +
               (r.sortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    // A limit of 0 or below adds no LIMIT clause.
    if (r.limit > 0)
        out += QStringLiteral(" LIMIT ") + QString::number(r.limit);
    return out;
}

} // namespace

QString gridColumnList(const QString& listFields, const SqlDialect& d) {
    QStringList items;
    // Splitting gives one item per entry, in order, so the select list keeps the order of
    // dbListFields.
    for (const QString& entry : listFields.split(u',')) {
        if (entry == QLatin1String("#")) {
            items << QStringLiteral("\"$autoinc\"");
            continue;
        }
        const auto [table, field] = SplitTableField(entry);
        const QString column = QuoteQualifiedName(entry, d.quote);
        // Calculated columns get no alias here; ExpandCalcFields, which every caller runs on the
        // result, turns them into their aliased expressions.
        if (ColumnType(table, field) == QLatin1String("CALC"))
            items << column;
        else
            items << column + QStringLiteral(" as ") + alias(table + u'.' + field);
    }
    return items.join(u',');
}

// Works in two passes: first one link per joined table, found by trying candidates in order, then
// an ordering pass so that each join follows the join of the table its ON condition refers to.
GridJoins gridJoins(const QString& mainTable, const QString& entries, const SqlDialect& d) {
    struct Link {
        QString table;
        QString via; // the table the join's ON condition refers to besides the joined one
        QString join;
        QString keyColumn;
    };
    const QStringList joined = TablesOfFieldList(mainTable, entries);
    // Candidate order decides which link wins: the main table is tried first, then the joined
    // tables in TablesOfFieldList order.
    QStringList candidates{mainTable};
    candidates << joined;
    QList<Link> links;
    for (const QString& t : joined) {
        const QString idT = QStringLiteral("id_") + t;
        for (const QString& u : candidates) {
            // Linking a table through its own column would join it to itself: every row of
            // the main table would be multiplied by the table's rows.
            if (same(u, t))
                continue;
            if (FieldExists(u, idT)) {
                // Example: main table Orders with column id_Customers, joining Customers, gives "
                // LEFT OUTER JOIN "Customers" ON <Orders.id_Customers>="Customers".id" with key
                // column aliased "Orders.id_Customers".
                links << Link{t, u,
                              QStringLiteral(" LEFT OUTER JOIN ") + d.quoted(t) +
                                  QStringLiteral(" ON ") + d.column(u, idT) + u'=' + d.quoted(t) +
                                  QStringLiteral(".id"),
                              d.column(u, idT) + QStringLiteral(" as ") + alias(u + u'.' + idT)};
                // Only the first matching candidate links a table; a table that no candidate
                // matches is left without a join.
                break;
            }
            const QString idU = QStringLiteral("id_") + u;
            // The reverse direction: the joined table holds the key, so the key column is the
            // joined table's id_U, aliased "T.id_U".
            if (FieldExists(t, idU)) {
                links << Link{t, u,
                              QStringLiteral(" LEFT OUTER JOIN ") + d.quoted(t) +
                                  QStringLiteral(" ON ") + d.quoted(u) + QStringLiteral(".id=") +
                                  d.column(t, idU),
                              d.column(t, idU) + QStringLiteral(" as ") + alias(t + u'.' + idU)};
                break;
            }
        }
    }
    // An ON condition may only name tables joined before it, so a table reached through
    // another joined table follows that table's join; otherwise the order above stands.
    GridJoins out;
    QStringList available{mainTable};
    auto isAvailable = [&](const QString& table) {
        return std::any_of(available.cbegin(), available.cend(),
                           [&](const QString& a) { return same(a, table); });
    };
    QList<bool> done(links.size(), false);
    // Repeats passes until one adds nothing. Example: links [C via B, B via M]: pass 1 skips C and
    // adds B, pass 2 adds C, and pass 3 makes no progress and ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (done[i] || !isAvailable(links[i].via))
                continue;
            done[i] = true;
            progress = true;
            available << links[i].table;
            out.joins << links[i].join;
            out.keyColumns << links[i].keyColumn;
        }
    }
    // Links whose via table never became available are appended in their first order, so no found
    // link is dropped.
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (!done[i]) {
            out.joins << links[i].join;
            out.keyColumns << links[i].keyColumn;
        }
    }
    return out;
}

GridSearchStatement buildGridSearch(const GridSearchRequest& r, const SqlDialect& d) {
    GridSearchStatement out;
    // Nothing to select: the statement is returned with empty sql and no reports.
    if (r.generalTable.isEmpty() || r.listFields.isEmpty())
        return out;
    const QString m = GeneralTableName(r.generalTable);
    out.mainTable = m;
    // -1 means search mode. A parent id of 0 or more shows that record's children instead, and the
    // controls are then neither joined nor turned into conditions.
    const bool searching = r.parentTableId == -1;

    QStringList entries;
    // The tables the controls search in are joined too, not only those of the shown columns.
    if (searching)
        for (const SearchControl& c : r.controls)
            entries << searchEntries(c);
    entries << r.listFields;
    const GridJoins joins = gridJoins(m, entries.join(u','), d);
    // Counts the joins that were actually found, not the tables named by the entries.
    out.joinCount = int(joins.joins.size());

    QString sql = QStringLiteral("SELECT DISTINCT ") +
                  ExpandCalcFields(gridColumnList(r.listFields, d), true, d.quote) + u',' +
                  d.quoted(m) + QStringLiteral(".id") + keyColumnTail(joins) +
                  QStringLiteral(" FROM ") + d.quoted(m) + joins.joins.join(QString());

    // A control that contributes nothing adds no keyword either, so the statement stays whole.
    QStringList conditions;
    if (searching) {
        for (const SearchControl& c : r.controls) {
            ControlCondition cc = searchCondition(c, m, d);
            if (cc.refusal)
                out.refusals << *cc.refusal;
            if (cc.rejection)
                out.rejections << *cc.rejection;
            if (cc.normalised)
                out.normalisedDates << *cc.normalised;
            if (!cc.condition.isEmpty())
                conditions << cc.condition;
        }
    } else if (r.parentTableId >= 0 && FieldExists(m, QStringLiteral("id_") + r.parentTable)) {
        conditions << u'(' + d.column(m, QStringLiteral("id_") + r.parentTable) + u'=' +
                          QString::number(r.parentTableId) + u')';
    }
    if (!out.refusals.isEmpty()) {
        // A search with another value than the one shown would mislead: none runs.
        out.rejections.clear();
        out.normalisedDates.clear();
        return out;
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    // The designer filter comes after the control conditions and is wrapped in parentheses, so its
    // own OR cannot bind to them.
    if (!r.filter.isEmpty())
        sql += (conditions.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
               r.filter + u')';
    sql += orderAndLimit(r, d);
    out.sql = sql;
    return out;
}

// Unlike the grid search, no search controls, no sort field and no CAST are involved; the tree's
// own id and parent column come first in the select list.
QString buildTreeQuery(const TreeQueryRequest& r, const SqlDialect& d) {
    if (r.table.isEmpty() || r.listFields.isEmpty())
        return {};
    const GridJoins joins = gridJoins(r.table, r.listFields, d);
    QString sql = QStringLiteral("SELECT DISTINCT ") + d.quoted(r.table) + QStringLiteral(".id,") +
                  d.column(r.table, r.parentIdField) + u',' +
                  ExpandCalcFields(gridColumnList(r.listFields, d), true, d.quote) +
                  keyColumnTail(joins) + QStringLiteral(" FROM ") + d.quoted(r.table) +
                  joins.joins.join(QString());
    if (!r.filter.isEmpty())
        sql += QStringLiteral(" WHERE (") + r.filter + u')';
    if (!r.customOrderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + r.customOrderBy;
    if (r.limit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(r.limit);
    return sql;
}

} // namespace orv
