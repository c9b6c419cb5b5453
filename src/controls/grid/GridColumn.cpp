/*
 * Builds a grid column from its schema binding with the default alignment and drop-down items, and
 * classifies the numeric field types.
 */
#include "controls/grid/GridColumn.h"

namespace orv {

GridColumn GridColumn::fromBinding(const GridColumnBinding& binding, const QString& yes,
                                   const QString& no) {
    GridColumn c;
    c.binding = binding;
    if (c.isNumeric())
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (binding.FieldType == QLatin1String("BOOLEAN"))
        c.itemTexts = {QString(), yes, no};
    return c;
}

bool GridColumn::isNumeric() const {
    const QString& t = binding.FieldType;
    return t == QLatin1String("INTEGER") || t == QLatin1String("REAL") ||
           t == QLatin1String("CURRENCY") || t == QLatin1String("COUNTER");
}

} // namespace orv
