// Table and column names derived from the binding properties that designers write: a grid's
// dbGeneralTable ("orders" or "orders.id_customers2") and the dbForeignKey of combo boxes and
// trees ("customers", "customers.id" or "orders.id_customers2").
#pragma once

#include <QString>

namespace orv {

// The table a grid searches: `generalTable` itself without a '.', otherwise the text after the
// first '.' without its "id_" prefix and without up to two trailing digits 1 to 9
// ("orders.id_customers2" -> "customers").
QString GeneralTableName(const QString& generalTable);

// The dictionary table of a dbForeignKey: a bare name as it is; "T.id" (any letter case) gives
// T; "X.id_T" gives T without up to two trailing digits 0 to 9. Empty for an empty key.
QString DictionaryTableName(const QString& foreignKey);

// The column a save writes for a dbForeignKey: the text after its first '.', or the whole text.
QString ForeignKeyShort(const QString& foreignKey);

// The key column that records a grid's selected row in another table: "id_" + dbGeneralTable,
// or the part after the point when dbGeneralTable names a foreign key ("orders.id_clients2"
// -> "id_clients2"). Used by saving (the column written) and by showing a record (the column
// whose value selects the grid's row).
QString GridKeyColumn(const QString& generalTable);

// GetFieldType in upper case: type names in tables.ini compare without letter case, as the
// table builder reads them ("real" is REAL).
QString ColumnType(const QString& table, const QString& field);

// The text before / after the first '.' of a grid's dbGeneralTable; both empty without a '.'.
QString ForeignKeyTablePart(const QString& generalTable);
QString ForeignKeyNamePart(const QString& generalTable);

} // namespace orv
