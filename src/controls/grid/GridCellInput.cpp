/*
 * Turns a value that did not come from the database (an editor's, the new-record line's or a
 * script's QVariant) into the typed GridCell a grid column keeps. gridCellFromVariant picks the
 * path from the column's FieldType. Drop-down columns go through itemInput and date and time
 * columns through dateInput. Every other value is wrapped in an SqlValue and read by
 * gridCellValue, the same way a loaded value is read.
 */
#include "controls/grid/GridCellInput.h"

#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlDateTime.h"
#include "db/Dialect.h"
#include "db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace orv {

namespace {

// Only the integer and floating-point QMetaTypes count, so a Bool, a QChar or a numeric text is
// not a number here.
bool isNumberVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isIntegerVariant(const QVariant& v) {
    return isNumberVariant(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

GridCell itemCell(int item) {
    GridCell c;
    c.kind = GridCell::Kind::Item;
    c.item = item;
    return c;
}

// A value of exactly 0 days gives an empty cell, so the number 0 or the date 1899-12-30 at
// midnight comes back empty.
GridCell dateTimeCell(double days) {
    GridCell c;
    if (days == 0)
        return c;
    c.kind = GridCell::Kind::DateTime;
    c.number = days;
    return c;
}

GridCell itemInput(const QVariant& value, const GridColumn& col) {
    const bool boolean = col.binding.FieldType == QLatin1String("BOOLEAN");
    // True picks item 1 and false picks item 2, which match the empty/yes/no items that
    // GridColumn::fromBinding gives a BOOLEAN column; in an FK column a bool gives an empty cell.
    if (value.typeId() == QMetaType::Bool)
        return boolean ? itemCell(value.toBool() ? 1 : 2) : GridCell{};
    if (isNumberVariant(value)) {
        const qint64 i = value.toLongLong();
        return i >= 0 && i < col.itemTexts.size() ? itemCell(int(i)) : GridCell{};
    }
    const QString text = value.toString();
    // An empty text matches nothing in an FK column, but in a BOOLEAN column it finds the empty
    // item at index 0.
    const qsizetype at = text.isEmpty() && !boolean ? -1 : col.itemTexts.indexOf(text);
    if (at >= 0)
        return itemCell(int(at));
    if (boolean)
        return gridCellValue(SqlValue::fromText(text), col.binding.FieldType, false,
                             formatSettings());
    return {};
}

GridCell dateInput(const QVariant& value, const FormatSettings& fs) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateTimeCell(rtl::FromQDateTime(value.toDateTime()));
    case QMetaType::QDate:
        return dateTimeCell(rtl::FromQDateTime(value.toDate().startOfDay()));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        GridCell c;
        c.kind = GridCell::Kind::DateTime;
        // A QTime becomes a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25. Unlike
        // dateTimeCell, this path keeps midnight as a DateTime cell of 0.
        c.number = t.msecsSinceStartOfDay() / 86400000.0;
        return t.isValid() ? c : GridCell{};
    }
    default:
        break;
    }
    if (isNumberVariant(value))
        return dateTimeCell(value.toDouble());
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // A result of 0 counts as not parsed, and the text falls through to the regional parse.
    if (const double stored = ParseStoredDateTime(text); stored != 0)
        return dateTimeCell(stored);
    double typed = 0;
    return rtl::TryStrToDateTime(text, typed, fs) ? dateTimeCell(typed) : GridCell{};
}

} // namespace

GridCell gridCellFromVariant(const QVariant& value, const GridColumn& col,
                             const FormatSettings& fs) {
    const QString& type = col.binding.FieldType;
    const bool item = type == QLatin1String("FK") || type == QLatin1String("BOOLEAN");
    if (!value.isValid() || value.isNull())
        return item && type == QLatin1String("BOOLEAN") ? itemCell(0) : GridCell{};
    if (item)
        return itemInput(value, col);
    if (type == QLatin1String("DATE") || type == QLatin1String("TIME") ||
        type == QLatin1String("DATETIME"))
        return dateInput(value, fs);
    // Integer QMetaTypes become integer SqlValues and Double/Float become floats, so gridCellValue
    // sees the same value kinds a database read gives it.
    SqlValue v;
    if (isIntegerVariant(value))
        v = SqlValue::fromInteger(value.toLongLong());
    else if (isNumberVariant(value))
        v = SqlValue::fromFloat(value.toDouble());
    else if (value.typeId() == QMetaType::QByteArray)
        v = SqlValue::fromBlob(value.toByteArray());
    else
        v = SqlValue::fromText(value.toString());
    return gridCellValue(v, type, false, fs);
}

} // namespace orv
