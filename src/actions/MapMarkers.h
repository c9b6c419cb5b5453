// The record side of the map control: which columns a marker form edits, the marker form
// itself, loading a record's child markers and storing the changes made on the map, and the
// position of a single-marker map in the record's own row.
#pragma once

#include "db/SqlValue.h"
#include "query/SaveRecordBuilder.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace orv {

class TdbMap;

// Fills map.MarkerFields and map.MarkerComponents from the first save button of `form` (its
// dbListControls): the columns of dbTable that the listed controls edit. True when at least
// one column was found.
bool findMarkerFields(TdbMap& map, QWidget* form);

// Edits marker `index` in the form named by map.FormMarker (as a new record or filled from the
// marker's values), modally. True when the form was confirmed; the marker then carries the
// form's values. False without such a form, when it is already open, or when cancelled.
bool showMarkerForm(TdbMap& map, int index, bool asNewRecord);

// Loads the markers of the rows of map.dbTable whose `foreignKey` is `parentId` (with the
// marker fields), then brings them into view. A failed query is reported and leaves the
// markers as they were; no rows leave them too.
void showChildMarkers(TdbMap& map, const QString& foreignKey, qint64 parentId);
// Stores the changes of a many-markers map under `parentId`: new markers inserted, deleted
// ones deleted, moved and edited ones updated; then the dictionaries of the table refresh.
void saveChildMarkers(TdbMap& map, const QString& foreignKey, qint64 parentId);

// The record's own position on a map without ManyMarkers: both columns NULL without a marker,
// else the first marker's position and values.
QList<SaveField> singleMarkerSaveFields(const TdbMap& map);
// Shows the record's position: one marker (dbID 0) at (latitude, longitude) unless either is
// NULL or unreadable, centred; with a marker form its fields' values come from `column`
// (nothing when the row has no such column).
void showRecordMarker(TdbMap& map, const SqlValue& latitude, const SqlValue& longitude,
                      const std::function<std::optional<SqlValue>(const QString&)>& column);

// A marker value read from a stored column of `fieldType` (see the marker model).
QVariant markerValueFromColumn(const SqlValue& v, const QString& fieldType, bool mySql);

// Installs TdbMap's marker-form hook (done by recordActions()).
void installMapHooks();

} // namespace orv
