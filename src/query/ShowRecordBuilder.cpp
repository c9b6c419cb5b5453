/*
 * Builds the statement that reads one record for a form, and checks which result columns feed
 * which controls. buildShowRecordQuery selects every column of the main table, calculated fields
 * expanded, plus each related column a control needs. Each related column is aliased to the
 * unquoted "T.F" text. Tables and columns are deduplicated and sorted without regard to case, so
 * the same statement comes out whatever the control order. The matching helpers read the result
 * back: showRecordColumnMatches looks for a bare field in the main table and "T.F" in related
 * ones.
 */
#include "query/ShowRecordBuilder.h"

#include "db/Schema.h"

#include <QStringList>

#include <algorithm>

namespace orv {

namespace {

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void addDistinct(QStringList& list, const QString& item) {
    // The first spelling seen is kept; later entries that differ only in case are dropped.
    if (std::none_of(list.cbegin(), list.cend(), [&](const QString& s) { return same(s, item); }))
        list << item;
}

void sortWithoutCase(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// `item` ("T"."F") with its identifier quotes taken away and doubled quotes made single again:
// the name the column is read back by.
QString unquoted(const QString& item, const QString& quote) {
    // With the quote ", the text "T"."F" gives T.F and "a""b" gives a"b.
    QString out;
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (item.mid(i, quote.size()) != quote) {
            out += item[i];
            continue;
        }
        if (item.mid(i + quote.size(), quote.size()) == quote) {
            out += quote; // a doubled quote inside a name
            i += quote.size();
        }
        // Skips the rest of the quote; the loop's ++i moves past its last character.
        i += quote.size() - 1;
    }
    return out;
}

} // namespace

QString buildShowRecordQuery(const QString& mainTable, qint64 id,
                             const QList<ShowRecordControl>& controls, const SqlDialect& d) {
    QStringList tables;
    QStringList items;
    for (const ShowRecordControl& c : controls) {
        // A control joins in only through a foreign key id_T that the main table declares; a
        // control on the main table reads its column from the main columns.
        if (c.dbTable.isEmpty() || same(c.dbTable, mainTable) ||
            !FieldExists(mainTable, QStringLiteral("id_") + c.dbTable))
            continue;
        addDistinct(tables, c.dbTable);
        switch (c.kind) {
        case ShowRecordControl::Kind::Value:
            addDistinct(items, d.column(c.dbTable, c.dbField));
            break;
        case ShowRecordControl::Kind::StoredFile:
            addDistinct(items, d.column(c.dbTable, c.dbField));
            addDistinct(items, d.column(c.dbTable, c.dbField + QStringLiteral("_filename")));
            break;
        case ShowRecordControl::Kind::Map:
            addDistinct(items, d.column(c.dbTable, c.latitudeField));
            addDistinct(items, d.column(c.dbTable, c.longitudeField));
            break;
        }
    }
    sortWithoutCase(tables);
    sortWithoutCase(items);

    QString sql = QStringLiteral("SELECT ") +
                  ExpandCalcFields(SelectFieldList(mainTable, d.quote), true, d.quote);
    for (const QString& item : items) {
        // The alias is the unquoted "T.F" as a literal, which is the form showRecordColumnMatches
        // looks for.
        sql += u',' + item + QStringLiteral(" AS ") + d.literal(unquoted(item, d.quote));
    }
    sql += QStringLiteral(" FROM ") + d.quoted(mainTable);
    // Outer joins keep the main record when a related row is missing; its columns then read NULL.
    for (const QString& t : tables)
        sql += QStringLiteral(" LEFT OUTER JOIN ") + d.quoted(t) + QStringLiteral(" ON ") +
               d.column(mainTable, QStringLiteral("id_") + t) + QStringLiteral(" = ") +
               d.quoted(t) + QStringLiteral(".id");
    sql += QStringLiteral(" WHERE ") + d.quoted(mainTable) + QStringLiteral(".id=") +
           QString::number(id);
    return sql;
}

bool showRecordColumnMatches(const QString& column, const QString& table, const QString& field,
                             const QString& mainTable) {
    // E.g. with main table Orders, Orders.Total matches column Total, and Cities.Name matches
    // Cities.Name.
    return (same(table, mainTable) && same(column, field)) || same(column, table + u'.' + field);
}

bool showRecordKeyColumnMatches(const QString& column, const QString& foreignKey,
                                const QString& mainTable) {
    // E.g. main Orders, column id_Cities and dbForeignKey orders.id_cities match.
    return same(mainTable + u'.' + column, foreignKey);
}

std::optional<CheckBoxState> checkBoxStateOf(const SqlValue& value) {
    if (value.isNull())
        return CheckBoxState::Grayed;
    const QString t = value.toText();
    // The text match is exact, so "true" or "TRUE" leave the box unchanged.
    if (t == QLatin1String("1") || t == QLatin1String("True"))
        return CheckBoxState::Checked;
    if (t == QLatin1String("0") || t == QLatin1String("False"))
        return CheckBoxState::Unchecked;
    return std::nullopt;
}

} // namespace orv
