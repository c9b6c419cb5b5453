/*
 * Builds one GridColumnBinding per comma-separated list entry. For each entry it asks the schema
 * for the field's type, checks whether the main table links to the field's table, and reads
 * CURRENCY formatting. It also recognises the row-number result column and unescapes captions.
 */
#include "query/GridColumns.h"

#include "db/Schema.h"
#include "query/BindingNames.h"

namespace orv {

namespace {

bool isKnownColumnType(const QString& type) {
    static const QStringList known = {"BOOLEAN", "CURRENCY", "DATETIME", "DATE",    "TIME",
                                      "INTEGER", "REAL",     "CALC",     "COUNTER", "IMAGE"};
    // The match is exact and case-sensitive; ColumnType has already upper-cased the schema type.
    return known.contains(type);
}

// A calculated field built on a sub-query cannot be written back through a lookup.
bool isSubQueryCalc(const QString& table, const QString& field, const QString& type) {
    return type == QLatin1String("CALC") &&
           CalcFieldExpression(table, field)
               .contains(QLatin1String("select "), Qt::CaseInsensitive);
}

} // namespace

QList<GridColumnBinding> gridColumnBindings(const QString& mainTable, const QString& listFields) {
    QList<GridColumnBinding> out;
    if (listFields.isEmpty())
        return out;
    // Entries are split at ',' without trimming, so a space before a name stays part of it.
    for (const QString& entry : listFields.split(u',')) {
        GridColumnBinding b;
        if (entry == QLatin1String("#")) {
            b.FieldType = QStringLiteral("AUTOINC");
            out << b;
            continue;
        }
        const auto [table, field] = SplitTableField(entry);
        const QString type = ColumnType(table, field);
        b.TableName = table;
        b.FieldName = field;
        const QString key = QStringLiteral("id_") + table;
        // Example: with main table orders, entry customers.name, and an id_customers column in
        // orders, the column becomes FK with keys id_customers and orders.id_customers. A field of
        // the main table itself is never a lookup.
        if (table.compare(mainTable, Qt::CaseInsensitive) != 0 && FieldExists(mainTable, key) &&
            !isSubQueryCalc(table, field, type)) {
            b.ForeignKey = key;
            b.ForeignKeyFull = mainTable + u'.' + key;
            b.FieldType = QStringLiteral("FK");
        } else {
            b.FieldType = isKnownColumnType(type) ? type : QStringLiteral("TEXT");
        }
        // A lookup column has FieldType FK, so it never gets currency formatting, even when the
        // looked-up field is CURRENCY.
        if (b.FieldType == QLatin1String("CURRENCY")) {
            b.NumberFormat = GetNumberFormat(table, field);
            b.Prefix = GetFieldAffix(table, field, 1);
            b.Suffix = GetFieldAffix(table, field, 2);
        }
        out << b;
    }
    return out;
}

bool isRowNumberColumn(const QString& name, bool mySql) {
    // Prefixes are compared, so a name longer than the constant also matches.
    return mySql ? name.left(8) == QLatin1String("$autoinc")
                 : name.left(10) == QLatin1String("\"$autoinc\"");
}

QStringList gridCaptions(const QString& names) {
    if (names.isEmpty())
        return {};
    QStringList out = names.split(u',');
    for (QString& caption : out) {
        caption.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
        caption.replace(QLatin1String(";comma"), QLatin1String(","));
    }
    return out;
}

} // namespace orv
