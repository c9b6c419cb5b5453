// An interactive web map drawn by the program itself: raster XYZ tiles (Web Mercator) from the
// tile server in settings.ini, with markers, polylines, polygons, circles, rectangles, labels
// and HTML info windows on top. No browser engine and no service key.
//
// Input: drag with the left button pans (when panning is allowed), the wheel zooms at the
// cursor, a double click zooms in (unless switched off), the arrow keys pan, "+" and "-" zoom,
// a pinch zooms. Markers that are draggable follow the mouse. Every interaction is also a
// signal with the position and the button, so that the owner can route it further.
//
// Markers, polylines and polygons are addressed by their index in their list. The view never
// blocks: tiles arrive in the background and are drawn grey with a short note while the tile
// server cannot be reached.
#pragma once

#include "controls/map/MapMath.h"
#include "controls/map/MapOverlays.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QFrame;

namespace orv::map {

class TileLoader;

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // --- position and zoom ---
    LatLng centre() const { return centre_; }
    int zoom() const { return targetZoom_; }
    int maxZoom() const { return maxZoom_; }
    // Centres the map on `p` (no animation: the new centre holds at once).
    void panTo(const LatLng& p);
    // Moves the map by `dx`, `dy` pixels (positive: the content moves left and up).
    void panBy(int dx, int dy);
    // Sets the zoom (clamped to the tile server's range). `animate` eases into it.
    void setZoom(int zoom, bool animate = false);
    // Centres on `bounds` at the largest zoom that shows all of it.
    void zoomToBounds(const LatLngBounds& bounds);
    // The position under widget pixel `pt`, and the pixel of position `p`.
    LatLng latLngAt(const QPointF& pt) const;
    QPointF pointOf(const LatLng& p) const;

    // --- tiles ---
    void setTileUrlTemplate(const QString& urlTemplate);
    QString tileUrlTemplate() const;
    void setAttribution(const QString& text);
    // True while no tile of the current view could be loaded (drawn grey with a note).
    bool tilesUnavailable() const { return tilesUnavailable_; }
    TileLoader& tiles() { return *tiles_; }

    // --- markers ---
    QList<MapMarker>& markerList() { return markers_; }
    const QList<MapMarker>& markerList() const { return markers_; }
    int addMapMarker(const MapMarker& m);
    bool deleteMapMarker(int index);
    void clearMapMarkers();
    // The bounds of all visible markers (invalid without markers).
    LatLngBounds markersBounds() const;
    // The index of the top-most visible marker under `pt`, -1 when none.
    int markerAt(const QPointF& pt) const;
    // Call after changing markers through markerList().
    void markersChanged();

    // --- info windows ---
    bool openInfoWindow(int markerIndex, const QString& html);
    bool closeInfoWindow(int markerIndex);
    bool infoWindowOpen(int markerIndex) const;
    QString infoWindowHtml(int markerIndex) const;

    // --- shapes and labels ---
    QList<MapPolyline>& polylines() { return polylines_; }
    QList<MapPolygon>& polygons() { return polygons_; }
    QList<MapLabel>& labels() { return labels_; }
    void overlaysChanged() { update(); }
    int polylineAt(const QPointF& pt) const;
    int polygonAt(const QPointF& pt) const;

    // --- behaviour switches (the designer's options) ---
    void setPanningEnabled(bool on) { panning_ = on; }
    void setWheelZoom(bool on) { wheelZoom_ = on; }
    void setDoubleClickZoom(bool on) { doubleClickZoom_ = on; }
    void setKeyboardEnabled(bool on);

    QSize sizeHint() const override { return {400, 300}; }

signals:
    // Button: Qt::LeftButton, RightButton or MiddleButton.
    void mapClicked(double lat, double lng, int x, int y, Qt::MouseButton button);
    void mapDoubleClicked(double lat, double lng, int x, int y);
    void mapMouseEntered(double lat, double lng, int x, int y);
    void mapMouseLeft(double lat, double lng, int x, int y);
    void mapMouseMoved(double lat, double lng, int x, int y);
    void mapMoveStarted(double lat, double lng, int x, int y);
    void mapMoved(double lat, double lng, int x, int y);
    void mapMoveEnded(double lat, double lng, int x, int y);
    void zoomChanged(int zoom);
    void markerClicked(int index, Qt::MouseButton button);
    void markerDoubleClicked(int index);
    void markerMouseDown(int index);
    void markerMouseUp(int index);
    void markerMouseEntered(int index);
    void markerMouseLeft(int index);
    void markerDragStarted(int index);
    void markerDragged(int index);
    void markerDragEnded(int index, double lat, double lng);
    void infoWindowCloseClicked(int index);
    void polylineClicked(int index, Qt::MouseButton button);
    void polylineDoubleClicked(int index);
    void polylineMouseDown(int index);
    void polylineMouseUp(int index);
    void polylineMouseEntered(int index);
    void polylineMouseLeft(int index);
    void polygonClicked(int index, Qt::MouseButton button);
    void polygonDoubleClicked(int index);
    void polygonMouseDown(int index);
    void polygonMouseUp(int index);
    void polygonMouseEntered(int index);
    void polygonMouseLeft(int index);
    // An editable shape's path was changed by the user (shapes are not editable on this map
    // yet, so these come only from updates a script makes).
    void polylineChanged(int index);
    void polygonChanged(int index);
    // No tile of the view could be loaded (emitted when that starts).
    void tilesFailed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Drag {
        enum class Kind { None, Pan, Marker } kind = Kind::None;
        QPointF start;
        QPointF last;
        int marker = -1;
        bool moved = false;
        Qt::MouseButton button = Qt::NoButton;
        QPointF grabOffset; // marker tip minus press point
    };

    void paintTiles(QPainter& p);
    void paintShapes(QPainter& p);
    void paintMarkers(QPainter& p);
    void paintLabels(QPainter& p);
    void paintOverlayTexts(QPainter& p);
    QPolygonF projectPath(const QList<LatLng>& path) const;
    QPolygonF polygonShape(const MapPolygon& poly) const;
    QPointF centreWorld() const;
    void setCentreWorld(const QPointF& w);
    void zoomAround(double newZoom, const QPointF& anchor, bool animate);
    void applyZoom(double z, const QPointF& anchor);
    void hoverAt(const QPointF& pt);
    void placeInfoWindows();
    int infoIndex(int markerIndex) const;

    TileLoader* tiles_;
    LatLng centre_;
    double zoom_ = 10;    // shown zoom (fractional while animating)
    int targetZoom_ = 10; // the zoom the view settles at
    int maxZoom_ = kMaxZoom;
    QString attribution_;
    bool tilesUnavailable_ = false;
    QList<MapMarker> markers_;
    QList<MapPolyline> polylines_;
    QList<MapPolygon> polygons_;
    QList<MapLabel> labels_;
    struct InfoWindow {
        int marker;
        QString html;
        QPointer<QFrame> frame;
    };
    QList<InfoWindow> infoWindows_;
    Drag drag_;
    int hoverMarker_ = -1, hoverPolyline_ = -1, hoverPolygon_ = -1;
    bool panning_ = true, wheelZoom_ = true, doubleClickZoom_ = true, keyboard_ = true;
    QVariantAnimation* zoomAnim_ = nullptr;
    QPointF zoomAnchor_;
    double pinchStartZoom_ = 0;
};

} // namespace orv::map
