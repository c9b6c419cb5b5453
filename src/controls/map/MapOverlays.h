// What a map draws over its tiles: markers, polylines, polygons (paths, circles, rectangles)
// and labels. Plain values; the map view owns them in lists and addresses them by index.
#pragma once

#include "controls/map/MapMath.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orv::map {

// Marker icon colours, in the order scripts know them (TMarkerIconColor).
enum class MarkerIconColor { icBlue, icDefault, icGreen, icRed, icPurple };

struct MapMarker {
    double latitude = 0;
    double longitude = 0;
    QString title; // shown as the marker's tool tip
    QString data;  // free text; "delete" marks a stored marker the user deleted
    bool draggable = false;
    bool visible = true;
    bool clickable = true;
    MarkerIconColor iconColor = MarkerIconColor::icDefault;
    QImage icon; // a picture instead of the pin (geo images, custom icons)

    // The record behind the marker.
    qint64 dbID = -1;         // row id; -1 not stored yet; 0 the record's own position
    bool PosChanged = false;  // dragged since it was loaded
    bool DataChanged = false; // values edited in the marker form and confirmed
    QStringList arrayFields;  // column names of the values
    QVariantList arrayValues; // null (invalid of type std::nullptr_t), text, double, qint64,
                              // bool; an invalid QVariant is "empty" (writes nothing)
};

struct MapPolyline {
    QList<LatLng> path;
    QColor color = QColor(0xE0, 0x20, 0x20);
    int width = 2;
    double opacity = 1.0;
    bool visible = true;
    bool clickable = true;
    bool editable = false;
    bool geodesic = false;
    QString hint;
};

enum class PolygonType { ptPath, ptCircle, ptRectangle };

struct MapPolygon {
    PolygonType type = PolygonType::ptPath;
    QList<LatLng> path;  // ptPath
    LatLng centre;       // ptCircle
    double radius = 0;   // ptCircle, metres
    LatLngBounds bounds; // ptRectangle
    QColor borderColor = QColor(0x20, 0x40, 0xC0);
    int borderWidth = 2;
    double borderOpacity = 1.0;
    QColor fillColor = QColor(0x40, 0x80, 0xE0);
    double fillOpacity = 0.3;
    bool visible = true;
    bool clickable = true;
    bool editable = false;
    QString hint;
};

struct MapLabel {
    LatLng position;
    QString text;
    QColor color = Qt::black;
    QColor background = QColor(255, 255, 255, 220);
    int offsetLeft = 0;
    int offsetTop = 0;
    bool visible = true;
};

} // namespace orv::map
