// A map with markers read from a table. The map service comes later; until then the control
// shows its centre and zoom on a plain background, and keeps its markers (position, id, title)
// so that a record's position survives showing and saving it.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QWidget>

namespace orv {

class TdbMap : public QWidget {
    Q_OBJECT
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbFieldLatitude, QString())
    ORV_PROP(QString, dbFieldLongitude, QString())
    // Key for the map service. It is part of the project and never shown or printed.
    ORV_PROP(QString, APIKey, QString())
    ORV_PROP(double, DefaultLatitude, 0.0)
    ORV_PROP(double, DefaultLongitude, 0.0)
    ORV_PROP(bool, DefaultToCurrentLocation, false)
    ORV_PROP(bool, DisableDoubleClickZoom, true)
    ORV_PROP(bool, DisableMenu, false)
    ORV_PROP(bool, DisablePOI, false)
    ORV_PROP(bool, Draggable, true)
    ORV_PROP(bool, EnableKeyboard, true)
    ORV_PROP(QString, FormMarker, QString())
    ORV_PROP(orv::vcl::TLanguage, Language, orv::vcl::TLanguage::lnDefault)
    ORV_PROP(orv::vcl::TMapType, MapType, orv::vcl::TMapType::mtDefault)
    ORV_PROP(bool, MarkersDraggable, false)
    ORV_PROP(QString, MarkerInfoHTML, QString())
    ORV_PROP(bool, ScrollWheel, true)
    ORV_PROP(bool, ShowBicycling, false)
    ORV_PROP(bool, ShowTraffic, false)
    ORV_PROP(int, ZoomMap, 10)
    ORV_EVENT(dbOnMapClick)
    ORV_EVENT(dbOnMapDblClick)
    ORV_EVENT(dbOnMapMouseEnter)
    ORV_EVENT(dbOnMapMouseExit)
    ORV_EVENT(dbOnMapMouseMove)
    ORV_EVENT(dbOnMapMove)
    ORV_EVENT(dbOnMapMoveEnd)
    ORV_EVENT(dbOnMapMoveStart)
    ORV_EVENT(dbOnMapTypeChange)
    ORV_EVENT(dbOnMapZoomChange)
    ORV_EVENT(dbOnMarkerClick)
    ORV_EVENT(dbOnMarkerDblClick)
    ORV_EVENT(dbOnMarkerDrag)
    ORV_EVENT(dbOnMarkerDragEnd)
    ORV_EVENT(dbOnMarkerDragStart)
    ORV_EVENT(dbOnMarkerInfoWindowCloseClick)
    ORV_EVENT(dbOnMarkerMouseDown)
    ORV_EVENT(dbOnMarkerMouseEnter)
    ORV_EVENT(dbOnMarkerMouseExit)
    ORV_EVENT(dbOnMarkerMouseUp)
    ORV_EVENT(dbOnMarkerZoomIn)
    ORV_EVENT(dbOnMarkerZoomOut)
    ORV_EVENT(dbOnStreetViewChange)
    ORV_EVENT(dbOnStreetViewMove)
    ORV_EVENT(dbOnWebGMapsError)
    ORV_EVENT(dbOnPolylineClick)
    ORV_EVENT(dbOnPolylineDblClick)
    ORV_EVENT(dbOnPolylineMouseDown)
    ORV_EVENT(dbOnPolylineMouseEnter)
    ORV_EVENT(dbOnPolylineMouseExit)
    ORV_EVENT(dbOnPolylineMouseUp)
    ORV_EVENT(dbOnPolylineChanged)
    ORV_EVENT(dbOnPolygonClick)
    ORV_EVENT(dbOnPolygonDblClick)
    ORV_EVENT(dbOnPolygonMouseDown)
    ORV_EVENT(dbOnPolygonMouseEnter)
    ORV_EVENT(dbOnPolygonMouseExit)
    ORV_EVENT(dbOnPolygonMouseUp)
    ORV_EVENT(dbOnPolygonChanged)

    Q_PROPERTY(int MarkerCount READ markerCount)

public:
    struct Marker {
        double latitude = 0;
        double longitude = 0;
        qint64 id = -1; // the marker row's id (-1: none)
        QString title;
    };

    explicit TdbMap(QWidget* parent = nullptr);

    const QList<Marker>& markers() const { return markers_; }
    int markerCount() const { return int(markers_.size()); }
    void addMarker(const Marker& marker);
    void clearMarkers();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Marker> markers_;
};

} // namespace orv
