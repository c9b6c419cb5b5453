/*
 * Turns an edited record into INSERT or UPDATE text, and converts editor values into SQL value
 * texts. The *SaveValue helpers and storedFileFields produce the value texts and SaveField entries
 * that a SaveRequest carries; buildSaveStatement joins them, and on insert adds the tree parent
 * and the parent-record key. A stored file's data travels as a ":field" parameter rather than
 * inline text, and buildSaveStatement lists those parameter names for binding. Values that do not
 * fit their column come back as a ValueFault with empty text.
 */
#include "query/SaveRecordBuilder.h"

#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Schema.h"

#include <cmath>

namespace orv {

namespace {

const QString kNull = QStringLiteral("NULL");

QString insertColumn(const SaveField& f, const SqlDialect& d) {
    // A Counter column's name is pasted as given, unquoted; every other column is quoted by the
    // dialect.
    return f.kind == SaveField::Column::Counter ? f.column : d.quoted(f.column);
}

QString updateColumn(const SaveField& f, const SqlDialect& d) {
    return insertColumn(f, d);
}

QString singleQuoted(const QString& text) {
    return u'\'' + text + u'\'';
}

SaveField plain(const QString& column, const QString& value, bool blob = false) {
    return SaveField{column, value, SaveField::Column::Plain, blob};
}

} // namespace

SaveStatement buildSaveStatement(const SaveRequest& r, const SqlDialect& d) {
    SaveStatement out;
    const bool insert = r.recordId == -1;
    // The parameter name drops the leading colon of the value. Example: ":Photo" from
    // storedFileFields gives "Photo".
    for (const SaveField& f : r.fields)
        if (f.blob)
            out.blobParameters << f.value.mid(1);
    if (!insert) {
        // An update with nothing to set produces no statement and no parameters.
        if (r.fields.isEmpty()) {
            out.blobParameters.clear();
            return out;
        }
        QStringList assignments;
        for (const SaveField& f : r.fields)
            assignments << updateColumn(f, d) + u'=' + f.value;
        out.sql = QStringLiteral("UPDATE ") + d.quoted(r.table) + QStringLiteral(" SET ") +
                  assignments.join(u',') + QStringLiteral(" WHERE id = ") +
                  QString::number(r.recordId);
        return out;
    }
    QStringList columns, values;
    for (const SaveField& f : r.fields) {
        columns << insertColumn(f, d);
        values << f.value;
    }
    // The tree parent is only added on insert; an id of -1 stores NULL.
    if (!r.treeParentField.isEmpty()) {
        columns << d.quoted(r.treeParentField);
        values << idSaveValue(r.treeParentId);
    }
    // With no fields and no tree parent the insert is abandoned; the parent-record key alone does
    // not count as data.
    if (columns.isEmpty()) {
        out.noDataToAdd = true;
        out.blobParameters.clear();
        return out;
    }
    const QString parentKey = QStringLiteral("id_") + r.parentTable;
    // The parent key is added only for a parent id of 0 or more and when the table has an
    // id_<parentTable> column.
    if (r.parentTableId >= 0 && FieldExists(r.table, parentKey)) {
        columns << d.quoted(parentKey);
        values << QString::number(r.parentTableId);
    }
    out.sql = QStringLiteral("INSERT INTO ") + d.quoted(r.table) + QStringLiteral(" (") +
              columns.join(u',') + QStringLiteral(") VALUES (") + values.join(u',') +
              QStringLiteral(");");
    return out;
}

FittedValue editSaveValue(const EditValue& edit, const QString& type, const FormatSettings& fs,
                          const SqlDialect& d) {
    // Order matters: emptiness wins, then numeric columns, then date and time checks, and only
    // then the general text check.
    if (edit.isEmpty)
        return {kNull, ValueFault::None};
    if (isRealColumn(type) || isIntegerColumn(type))
        return fitNumber(edit.numberText, isIntegerColumn(type), edit.decimal,
                         integerWidth(d.mySql));
    // A TIME column reports NotATime; any other date or time column reports NotADate.
    if (isDateTimeColumn(type) && !readsAsDateTime(edit.text, fs))
        return {QString(), type.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0
                               ? ValueFault::NotATime
                               : ValueFault::NotADate};
    if (const ValueFault f = textFault(edit.text, d.mySql); f != ValueFault::None)
        return {QString(), f};
    return {d.literal(edit.text), ValueFault::None};
}

// Text made only of line breaks is stored as NULL. Otherwise the original text, line breaks
// included, is stored. Example: "\r\n" gives NULL, while "a\r\nb" is stored whole.
QString memoSaveValue(const QString& text, const SqlDialect& d) {
    QString lines = text;
    lines.remove(u'\r');
    lines.remove(u'\n');
    return lines.isEmpty() ? kNull : d.literal(text);
}

FittedValue counterSaveValue(const QString& text, const SqlDialect& d) {
    if (text.isEmpty())
        return {kNull, ValueFault::None};
    // Text that is not an integer is stored as a text literal, not refused.
    if (!isSqlInteger(text))
        return {d.literal(text), ValueFault::None};
    return fitNumber(text, true, u'.', integerWidth(d.mySql));
}

QString idSaveValue(qint64 id) {
    return id == -1 ? kNull : QString::number(id);
}

PickerSave pickerSaveValue(double dateTime, const QString& fieldType, bool timeKind,
                           const QString& dbKind, std::optional<double> calendarDate) {
    const QString type = fieldType.toUpper();
    double v = dateTime;
    // A time picker paired with a calendar takes its day from the calendar and its time of day
    // from the picker.
    if (timeKind && calendarDate)
        v = rtl::ComposeDateTime(rtl::Int(*calendarDate), timeOfDayOnly(v));
    if (type == QLatin1String("DATE")) {
        v = rtl::Int(v);
        // Month-year pickers store the first day of the chosen month. Example: a value in
        // mid-March is decoded and re-encoded with day 1.
        if (dbKind == QLatin1String("dtkMonthYear")) {
            int y = 0, m = 0, day = 0;
            rtl::DecodeDate(v, y, m, day);
            rtl::TryEncodeDate(y, m, 1, v);
        }
    } else if (type == QLatin1String("TIME")) {
        v = timeOfDayOnly(v);
    }
    return {v, singleQuoted(sqlDateTimeText(v))};
}

QString calendarSaveValue(double date) {
    return singleQuoted(sqlDateTimeText(rtl::Int(date)));
}

// Empty file name: an insert, or a changed stored file, clears both columns, and a changed link
// clears only the name. A non-empty name on an unchanged update writes nothing. A linked file
// writes only its name; a stored file writes the ":field" blob parameter and its name.
QList<SaveField> storedFileFields(const StoredFileState& s, bool insert, const SqlDialect& d) {
    const QString nameColumn = s.field + QStringLiteral("_filename");
    const bool stored = s.storage == StorageKind::Store;
    if (s.fileName.isEmpty()) {
        if (insert || (s.changed && stored))
            return {plain(s.field, kNull), plain(nameColumn, kNull)};
        if (s.changed)
            return {plain(nameColumn, kNull)};
        return {};
    }
    if (!insert && !s.changed)
        return {};
    const SaveField name = plain(nameColumn, d.literal(s.fileName));
    if (!stored)
        return {name};
    // A file that cannot be read on update keeps what is stored.
    if (!s.picture && !insert && !s.fileExists)
        return {};
    return {plain(s.field, u':' + s.field, true), name};
}

QString mapCoordinateSaveValue(double degrees) {
    // Rounds to six decimal places. Example: 12.3456789 becomes 12.345679.
    return sqlNumberText(std::round(degrees * 1e6) / 1e6);
}

QString markerFieldSaveValue(const QVariant& value, const SqlDialect& d) {
    // A missing or null value is stored as NULL. Booleans become 1 or 0, floating values go
    // through sqlNumberText, integer types through toLongLong, and anything else becomes a text
    // literal.
    if (!value.isValid() || value.isNull())
        return kNull;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlNumberText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return d.literal(value.toString());
    }
}

} // namespace orv
