/*
 * Each function splits a binding property at its first '.' and returns one part of it; only
 * ColumnType consults the schema, through GetFieldType. The two table-name functions drop the
 * three characters after the point by position, without checking that they read "id_", and then
 * strip numbered suffixes through withoutTrailingDigits.
 */
#include "query/BindingNames.h"

#include "db/Schema.h"

namespace orv {

namespace {

// `name` without up to two trailing characters in [low, '9'].
QString withoutTrailingDigits(QString name, QChar low) {
    // The loop stops after two characters or at the first one outside the range. So "customers12"
    // loses "12", "t123" keeps "t1", and an all-digit name can become empty.
    for (int i = 0; i < 2 && !name.isEmpty(); ++i) {
        const QChar c = name.back();
        if (c < low || c > u'9')
            break;
        name.chop(1);
    }
    return name;
}

} // namespace

QString GeneralTableName(const QString& generalTable) {
    const qsizetype dot = generalTable.indexOf(u'.');
    if (dot < 0)
        return generalTable;
    // Here digits start at '1', so a trailing zero stays: "orders.id_t10" gives "t10".
    return withoutTrailingDigits(generalTable.mid(dot + 1).mid(3), u'1');
}

QString DictionaryTableName(const QString& foreignKey) {
    const qsizetype dot = foreignKey.indexOf(u'.');
    if (dot < 0)
        return foreignKey;
    if (foreignKey.mid(dot + 1).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return foreignKey.left(dot);
    return withoutTrailingDigits(foreignKey.mid(dot + 1).mid(3), u'0');
}

QString ForeignKeyShort(const QString& foreignKey) {
    const qsizetype dot = foreignKey.indexOf(u'.');
    return dot < 0 ? foreignKey : foreignKey.mid(dot + 1);
}

QString GridKeyColumn(const QString& generalTable) {
    const qsizetype dot = generalTable.indexOf(u'.');
    return dot < 0 ? QStringLiteral("id_") + generalTable : generalTable.mid(dot + 1);
}

QString ColumnType(const QString& table, const QString& field) {
    return GetFieldType(table, field).toUpper();
}

QString ForeignKeyTablePart(const QString& generalTable) {
    const qsizetype dot = generalTable.indexOf(u'.');
    return dot < 0 ? QString() : generalTable.left(dot);
}

QString ForeignKeyNamePart(const QString& generalTable) {
    const qsizetype dot = generalTable.indexOf(u'.');
    return dot < 0 ? QString() : generalTable.mid(dot + 1);
}

} // namespace orv
