// A map with markers bound to table rows (TdbMap), drawn by the program's own map view.
//
// Two modes, chosen by the record actions: with ManyMarkers false the map shows the record's
// own position (one marker, dbID 0); with ManyMarkers true every row of the child table
// dbTable that points at the shown record is a marker, and the user adds, moves, edits and
// deletes markers until the record is saved (the SQL lives in actions/MapMarkers).
//
// The right-click menu offers Set marker, Set marker at address (through the geocoder) and
// Delete marker; a double click opens the marker form named by FormMarker, which edits the
// values a marker carries (its arrayFields / arrayValues) until the save writes them.
//
// Every map event is first offered to the project script (scriptEvent, routed by the script
// host with the event's values) and then handled here.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"
#include "controls/map/MapView.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

class QAction;
class QMenu;

namespace orv {

class TdbMap : public map::MapView {
    Q_OBJECT
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbFieldLatitude, QString())
    ORV_PROP(QString, dbFieldLongitude, QString())
    // Kept for the project file; the tile server needs no key.
    ORV_PROP(QString, APIKey, QString())
    ORV_PROP(QString, APIChannel, QString())
    ORV_PROP(QString, APIClientID, QString())
    ORV_PROP(QString, APISignature, QString())
    ORV_PROP(QString, APIClientAuthURL, QString())
    Q_PROPERTY(double DefaultLatitude READ DefaultLatitude WRITE setDefaultLatitude)
    Q_PROPERTY(double DefaultLongitude READ DefaultLongitude WRITE setDefaultLongitude)
    ORV_PROP(bool, DefaultToCurrentLocation, false)
    Q_PROPERTY(
        bool DisableDoubleClickZoom READ DisableDoubleClickZoom WRITE setDisableDoubleClickZoom)
    ORV_PROP(bool, DisableMenu, false)
    ORV_PROP(bool, DisablePOI, false)
    Q_PROPERTY(bool Draggable READ Draggable WRITE setDraggable)
    Q_PROPERTY(bool EnableKeyboard READ EnableKeyboard WRITE setEnableKeyboard)
    ORV_PROP(QString, FormMarker, QString())
    ORV_PROP(orv::vcl::TLanguage, Language, orv::vcl::TLanguage::lnDefault)
    ORV_PROP(orv::vcl::TMapType, MapType, orv::vcl::TMapType::mtDefault)
    ORV_PROP(bool, MarkersDraggable, false)
    ORV_PROP(QString, MarkerInfoHTML, QString())
    Q_PROPERTY(bool ScrollWheel READ ScrollWheel WRITE setScrollWheel)
    ORV_PROP(bool, ShowBicycling, false)
    ORV_PROP(bool, ShowTraffic, false)
    Q_PROPERTY(int ZoomMap READ ZoomMap WRITE setZoomMap)
    ORV_PROP(bool, ManyMarkers, false)
    // The script's name for FormMarker.
    Q_PROPERTY(QString FormMarkerName READ FormMarker WRITE setFormMarker)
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
    using Marker = map::MapMarker;

    explicit TdbMap(QWidget* parent = nullptr);
    ~TdbMap() override;

    // The columns the marker form edits and the names of its controls that its save button
    // lists; filled by findMarkerFields (actions/MapMarkers).
    QStringList MarkerFields;
    QStringList MarkerComponents;

    const QList<Marker>& markers() const { return markerList(); }
    int markerCount() const { return int(markerList().size()); }
    void addMarker(const Marker& marker) { addMapMarker(marker); }
    void clearMarkers() { clearMapMarkers(); }

    // A visible, clickable marker with the default icon at (lat, lng), carrying `dbIdMarker`,
    // draggable when MarkersDraggable is set. Returns its index.
    int AddMarker(double latitude, double longitude, qint64 dbIdMarker, const QString& title);
    // Panned to one marker, or zoomed to the bounds of several (the page-loaded rule).
    void OnGoogleDownloadFinish();

    // --- the handlers of this control (after the script had the event) ---
    void OnGoogleMapClick(double lat, double lng, int x, int y, Qt::MouseButton button);
    void OnGoogleMarkerClick(int index, Qt::MouseButton button);
    void OnGoogleMarkerDblClick(int index);
    void OnGoogleMarkerDragEnd(int index, double lat, double lng);

    // --- the popup menu and its three commands ---
    QMenu* popupMenu() const { return menu_; }
    QAction* setMarkerAction() const { return setMarker_; }
    QAction* setMarkerAtAddressAction() const { return setMarkerAtAddress_; }
    QAction* deleteMarkerAction() const { return deleteMarker_; }
    void SetMarkerHere();
    void SetMarkerAtAddress();
    void DeleteMarker();
    // The position the last right click on the map surface named, and the marker index the
    // last right click on a marker named (-1 none).
    map::LatLng rightClickPosition() const { return rightClick_; }
    int rightClickedMarker() const { return rightClickedMarker_; }

    // The geocoding service (settings.ini [Map] GeocodingServer, or set here).
    QString geocoderUrl() const { return geocoderUrl_; }
    void setGeocoderUrl(const QString& url) { geocoderUrl_ = url; }

    // The info text of marker `index` from MarkerInfoHTML (see fillMarkerInfo).
    QString markerInfoText(int index) const;

    // Property accessors with effects on the view.
    double DefaultLatitude() const { return defaultLat_; }
    double DefaultLongitude() const { return defaultLng_; }
    void setDefaultLatitude(double v);
    void setDefaultLongitude(double v);
    bool DisableDoubleClickZoom() const { return disableDblZoom_; }
    void setDisableDoubleClickZoom(bool v);
    bool Draggable() const { return draggable_; }
    void setDraggable(bool v);
    bool EnableKeyboard() const { return keyboardOn_; }
    void setEnableKeyboard(bool v);
    bool ScrollWheel() const { return scrollWheel_; }
    void setScrollWheel(bool v);
    int ZoomMap() const { return zoom(); }
    void setZoomMap(int z) { setZoom(z); }

    // The marker form: shows the form named by FormMarker for marker `index` and returns true
    // when it was confirmed (actions/MapMarkers installs it; without it there is no form).
    using MarkerFormHook = std::function<bool(TdbMap& map, int index, bool asNewRecord)>;
    static MarkerFormHook& markerFormHook();
    bool ShowMarkerForm(int index, bool asNewRecord);

signals:
    // One map event for the project script: `event` is the property name without "dbOn"
    // ("MarkerClick"), `values` the values after Sender. Emitted before the own handling.
    void scriptEvent(const QString& event, const QVariantList& values);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectEvents();
    void openMenu(bool onMarker);

    QMenu* menu_ = nullptr;
    QAction* setMarker_ = nullptr;
    QAction* setMarkerAtAddress_ = nullptr;
    QAction* deleteMarker_ = nullptr;
    map::LatLng rightClick_;
    int rightClickedMarker_ = -1;
    QString geocoderUrl_;
    double defaultLat_ = 0, defaultLng_ = 0;
    bool disableDblZoom_ = true, draggable_ = true, keyboardOn_ = true, scrollWheel_ = true;
    bool pageLoaded_ = false;
};

// The info-window text of `marker` from `templ`: for each value in order, carriage returns and
// line feeds are removed from the text and "{column}" (letter case ignored) is replaced by the
// value's text (empty for null), escaped for HTML: stored data shows as text and cannot add
// markup or links to the window; then "{<latField>}" and "{<lngField>}" by the coordinates
// with `decimalSeparator`, and "{id}" by dbID.
QString fillMarkerInfo(const QString& templ, const map::MapMarker& marker, const QString& latField,
                       const QString& lngField, QChar decimalSeparator);
// The text of a marker value: empty for null and empty, "True"/"False" for Booleans, numbers
// in their shortest form with `decimalSeparator`.
QString markerValueText(const QVariant& value, QChar decimalSeparator);

} // namespace orv
