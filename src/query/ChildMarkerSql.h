// The statements of a map's child markers: the query that loads them and the statements that
// store the changes made on the map (new, deleted, moved and edited markers), as pure
// functions of the markers' values.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orv {

// The names a map's markers are stored under.
struct ChildMarkerTable {
    QString table;     // the child table (dbTable)
    QString latitude;  // dbFieldLatitude
    QString longitude; // dbFieldLongitude
    QString quote;     // identifier quote (SqlQuote)
    bool mySql = false;
};

// One marker as the save sees it.
struct ChildMarker {
    qint64 dbID = -1;
    double latitude = 0, longitude = 0;
    bool deleted = false; // Data "delete"
    bool posChanged = false, dataChanged = false;
    QStringList fields;
    QVariantList values;
};

// SELECT lat, lng, id and the marker fields of the rows whose `foreignKey` is `parentId`.
QString childMarkersSelect(const ChildMarkerTable& t, const QStringList& markerFields,
                           const QString& foreignKey, qint64 parentId);

// The statements of a save, in order. Empty texts are not run.
struct ChildMarkerStatements {
    QString insert;      // all new markers in one INSERT (stops the save when it fails)
    QString remove;      // all deleted stored markers in one DELETE (stops it too)
    QStringList updates; // per changed marker: the position, then the values
};
ChildMarkerStatements childMarkerStatements(const ChildMarkerTable& t, const QString& foreignKey,
                                            qint64 parentId, const QList<ChildMarker>& markers);

// A marker value as SQL: null -> NULL, text -> escaped between apostrophes, floating point
// with ".", integer in decimal, Boolean 1 or 0. An empty value (invalid QVariant) gives an
// empty text.
QString markerValueSql(const QVariant& value, bool mySql);
// `value` rounded to 6 decimals (halves away from zero) in the shortest general form with "."
// as decimal separator: a coordinate in SQL. 55.7558261 -> "55.755826".
QString coordinateSql(double value);
// A floating-point value in SQL: shortest general form (up to 15 significant digits), ".".
QString floatSql(double value);
// A null marker value (as opposed to an empty one).
QVariant nullMarkerValue();
bool isNullMarkerValue(const QVariant& value);

} // namespace orv
