/*
 * A map widget that draws downloaded tiles and then its overlays: polygons, polylines, labels,
 * markers and the corner texts. The view's state is `centre_` in degrees and `zoom_`, which is
 * fractional while a zoom animation runs, plus `targetZoom_` as the whole-number goal. Screen
 * points convert to world pixels at `zoom_` relative to the centre, through `latLngAt` and
 * `pointOf`. Markers and info windows are referred to by list index, so removing a marker
 * renumbers those after it.
 */
#include "controls/map/MapView.h"

#include "controls/map/MapServices.h"
#include "controls/map/MarkerIcons.h"
#include "controls/map/TileLoader.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace orv::map {

namespace {

const QColor kNoTile(0xDD, 0xDD, 0xDD);
const QColor kNoTileLine(0xCC, 0xCC, 0xCC);

} // namespace

MapView::MapView(QWidget* parent) : QWidget(parent), tiles_(new TileLoader(this)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Declaring the widget opaque is valid because `paintTiles` fills the whole rectangle before
    // drawing anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    const MapServiceConfig config = mapServiceConfig();
    tiles_->setUrlTemplate(config.tileUrlTemplate);
    attribution_ = config.attribution;
    maxZoom_ = config.maxZoom;
    connect(tiles_, &TileLoader::tileChanged, this, qOverload<>(&QWidget::update));
    zoomAnim_ = new QVariantAnimation(this);
    zoomAnim_->setDuration(180);
    zoomAnim_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step applies the interpolated fractional zoom around the anchor stored when
    // the animation started.
    connect(zoomAnim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyZoom(v.toDouble(), zoomAnchor_); });
}

MapView::~MapView() = default;

void MapView::setTileUrlTemplate(const QString& urlTemplate) {
    tiles_->setUrlTemplate(urlTemplate);
    update();
}

QString MapView::tileUrlTemplate() const {
    return tiles_->urlTemplate();
}

void MapView::setAttribution(const QString& text) {
    attribution_ = text;
    update();
}

void MapView::setKeyboardEnabled(bool on) {
    keyboard_ = on;
}

// --- position and zoom -------------------------------------------------------------------

QPointF MapView::centreWorld() const {
    return toWorld(centre_, zoom_);
}

void MapView::setCentreWorld(const QPointF& w) {
    const double size = worldSize(zoom_);
    // Only y is clamped, to the top and bottom of the world. x may run past the edge because
    // `fromWorld` wraps the longitude.
    centre_ = fromWorld(QPointF(w.x(), std::clamp(w.y(), 0.0, size)), zoom_);
    placeInfoWindows();
    update();
}

void MapView::panTo(const LatLng& p) {
    centre_ = {std::clamp(p.lat, -kMaxLatitude, kMaxLatitude), p.lng};
    placeInfoWindows();
    update();
}

void MapView::panBy(int dx, int dy) {
    // World pixels at the current zoom match screen pixels, so a move of dx pixels shifts the
    // centre by dx.
    setCentreWorld(centreWorld() + QPointF(dx, dy));
}

void MapView::setZoom(int zoom, bool animate) {
    zoomAround(zoom, QPointF(width() / 2.0, height() / 2.0), animate);
}

void MapView::zoomAround(double newZoom, const QPointF& anchor, bool animate) {
    // Rounds and clamps the request. For example, 3.6 becomes 4.
    const int z = std::clamp(int(std::lround(newZoom)), kMinZoom, maxZoom_);
    const bool changed = z != targetZoom_;
    targetZoom_ = z;
    // A running animation is stopped, and a new one starts from the current fractional `zoom_`, so
    // chained zooms continue smoothly.
    zoomAnim_->stop();
    if (animate && isVisible()) {
        zoomAnchor_ = anchor;
        zoomAnim_->setStartValue(zoom_);
        zoomAnim_->setEndValue(double(z));
        zoomAnim_->start();
    } else {
        applyZoom(z, anchor);
    }
    // `zoomChanged` is emitted once with the target zoom at the start, not for each animation
    // step, and only when the target changes.
    if (changed)
        emit zoomChanged(z);
}

void MapView::applyZoom(double z, const QPointF& anchor) {
    // Keep the position under `anchor` where it is.
    const LatLng under = latLngAt(anchor);
    zoom_ = z;
    const QPointF shift = anchor - QPointF(width() / 2.0, height() / 2.0);
    // If the anchor is the widget centre, the shift is zero and only the zoom changes.
    setCentreWorld(toWorld(under, zoom_) - shift);
}

void MapView::zoomToBounds(const LatLngBounds& bounds) {
    if (!bounds.valid)
        return;
    // Before the widget has a size, the size hint stands in for the viewport.
    const int z = fitZoom(bounds, size().isEmpty() ? sizeHint() : size(), maxZoom_);
    centre_ = bounds.centre();
    setZoom(z);
    // Sets the centre exactly on the box centre, after the zoom step recomputed it through pixel
    // conversions.
    panTo(bounds.centre());
}

LatLng MapView::latLngAt(const QPointF& pt) const {
    const QPointF w = centreWorld() + pt - QPointF(width() / 2.0, height() / 2.0);
    return fromWorld(w, zoom_);
}

QPointF MapView::pointOf(const LatLng& p) const {
    QPointF d = toWorld(p, zoom_) - centreWorld();
    const double size = worldSize(zoom_);
    // The copy of the world nearest to the centre.
    if (d.x() > size / 2)
        d.rx() -= size;
    else if (d.x() < -size / 2)
        d.rx() += size;
    return d + QPointF(width() / 2.0, height() / 2.0);
}

void MapView::resizeEvent(QResizeEvent*) {
    // Tiles and overlays need no work here because they are computed from `width()` and `height()`
    // on each paint.
    placeInfoWindows();
}

// --- markers -----------------------------------------------------------------------------

int MapView::addMapMarker(const MapMarker& m) {
    markers_.append(m);
    update();
    // The returned index stays valid only until an earlier marker is deleted.
    return int(markers_.size()) - 1;
}

bool MapView::deleteMapMarker(int index) {
    if (index < 0 || index >= markers_.size())
        return false;
    closeInfoWindow(index);
    markers_.removeAt(index);
    // Info windows of later markers move down one index to match the shortened list.
    for (InfoWindow& w : infoWindows_)
        if (w.marker > index)
            --w.marker;
    // The hover index is reset whenever it refers to the removed marker or a later one.
    if (hoverMarker_ >= index)
        hoverMarker_ = -1;
    placeInfoWindows();
    update();
    return true;
}

void MapView::clearMapMarkers() {
    for (InfoWindow& w : infoWindows_)
        delete w.frame;
    infoWindows_.clear();
    markers_.clear();
    hoverMarker_ = -1;
    // Resetting the drag state keeps an ongoing drag from pointing at a removed marker.
    drag_ = Drag{};
    update();
}

void MapView::markersChanged() {
    placeInfoWindows();
    update();
}

LatLngBounds MapView::markersBounds() const {
    LatLngBounds b;
    for (const MapMarker& m : markers_)
        if (m.visible)
            b.extend({m.latitude, m.longitude});
    return b;
}

int MapView::markerAt(const QPointF& pt) const {
    // Searches from the last marker, which is painted on top, so the topmost marker wins where
    // markers overlap.
    for (int i = int(markers_.size()) - 1; i >= 0; --i) {
        const MapMarker& m = markers_[i];
        if (!m.visible || !m.clickable)
            continue;
        const QPointF tip = pointOf({m.latitude, m.longitude});
        QRectF r;
        if (!m.icon.isNull())
            r = QRectF(tip - QPointF(m.icon.width() / 2.0, m.icon.height()), m.icon.size());
        else
            r = QRectF(tip - markerPinAnchor(), markerPinSize());
        if (r.contains(pt))
            return i;
    }
    return -1;
}

// --- painting ----------------------------------------------------------------------------

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintTiles(p);
    // Tiles are drawn before antialiasing is switched on. Only the shapes, labels and markers are
    // antialiased.
    p.setRenderHint(QPainter::Antialiasing);
    paintShapes(p);
    paintLabels(p);
    paintMarkers(p);
    paintOverlayTexts(p);
}

void MapView::paintTiles(QPainter& p) {
    // The epsilon keeps a zoom that should be whole, such as 3.9999999999 after animation, on tile
    // level 4.
    const int z = std::clamp(int(std::floor(zoom_ + 1e-9)), kMinZoom, maxZoom_);
    // `scale` lies in [1, 2). For example, zoom 3.5 uses level-3 tiles drawn at about 362 pixels.
    const double scale = std::exp2(zoom_ - z);
    const double ts = kTileSize * scale;
    const QPointF topLeft = toWorld(centre_, z) - QPointF(width() / 2.0, height() / 2.0) / scale;
    const int n = 1 << z;
    const int x0 = int(std::floor(topLeft.x() / kTileSize));
    const int y0 = int(std::floor(topLeft.y() / kTileSize));
    const int x1 = int(std::floor((topLeft.x() + width() / scale) / kTileSize));
    const int y1 = int(std::floor((topLeft.y() + height() / scale) / kTileSize));
    int shown = 0, failed = 0;
    p.fillRect(rect(), kNoTile);
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    // Rows are limited to the world's 0..n-1 because the world does not repeat north to south.
    // Columns run freely and are wrapped by `wrapTileX`.
    for (int ty = std::max(0, y0); ty <= std::min(n - 1, y1); ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const QRectF target((tx * kTileSize - topLeft.x()) * scale,
                                (ty * kTileSize - topLeft.y()) * scale, ts, ts);
            const TileKey key{z, wrapTileX(tx, z), ty};
            if (const QImage* img = tiles_->tile(key)) {
                p.drawImage(target, *img);
                ++shown;
                continue;
            }
            if (tiles_->failed(key))
                ++failed;
            // A coarser tile stands in while this one loads.
            bool drawn = false;
            for (int up = 1; up <= 3 && z - up >= 0 && !drawn; ++up) {
                // For example, with up = 1 and key (x 5, y 2), the parent is (2, 1) and the source
                // square is (128, 0, 128, 128).
                const TileKey parent{z - up, key.x >> up, key.y >> up};
                if (const QImage* img = tiles_->tile(parent)) {
                    const int part = kTileSize >> up;
                    const QRectF src((key.x & ((1 << up) - 1)) * part,
                                     (key.y & ((1 << up) - 1)) * part, part, part);
                    p.drawImage(target, *img, src);
                    drawn = true;
                }
            }
            if (!drawn) {
                p.setPen(kNoTileLine);
                p.drawRect(target);
            }
        }
    }
    // The map counts as unavailable only when no tile at all was drawn and at least one failed.
    const bool unavailable = shown == 0 && failed > 0;
    if (unavailable && !tilesUnavailable_)
        QMetaObject::invokeMethod(this, &MapView::tilesFailed, Qt::QueuedConnection);
    tilesUnavailable_ = unavailable;
}

QPolygonF MapView::projectPath(const QList<LatLng>& path) const {
    QPolygonF poly;
    poly.reserve(path.size());
    for (const LatLng& ll : path)
        poly << pointOf(ll);
    return poly;
}

QPolygonF MapView::polygonShape(const MapPolygon& g) const {
    switch (g.type) {
    case PolygonType::ptCircle: {
        // The circle on the sphere: points at the radius in every direction.
        QList<LatLng> ring;
        const double d = g.radius / kEarthRadius;
        const double la = g.centre.lat * M_PI / 180, lo = g.centre.lng * M_PI / 180;
        // 73 points, every 5 degrees, and the last one repeats the first, so the ring closes.
        for (int i = 0; i <= 72; ++i) {
            const double b = i * 2 * M_PI / 72;
            // Finds the point at angular distance `d` and bearing `b` from the centre on the
            // sphere.
            const double lat2 =
                std::asin(std::sin(la) * std::cos(d) + std::cos(la) * std::sin(d) * std::cos(b));
            const double lng2 = lo + std::atan2(std::sin(b) * std::sin(d) * std::cos(la),
                                                std::cos(d) - std::sin(la) * std::sin(lat2));
            ring.append({lat2 * 180 / M_PI, lng2 * 180 / M_PI});
        }
        return projectPath(ring);
    }
    case PolygonType::ptRectangle:
        // The corners in order north-west, north-east, south-east, south-west.
        return projectPath({{g.bounds.north, g.bounds.west},
                            {g.bounds.north, g.bounds.east},
                            {g.bounds.south, g.bounds.east},
                            {g.bounds.south, g.bounds.west}});
    case PolygonType::ptPath:
        break;
    }
    return projectPath(g.path);
}

void MapView::paintShapes(QPainter& p) {
    // Polygons are drawn first, so polylines always lie above them.
    for (const MapPolygon& g : std::as_const(polygons_)) {
        if (!g.visible)
            continue;
        QColor fill = g.fillColor;
        fill.setAlphaF(float(std::clamp(g.fillOpacity, 0.0, 1.0)));
        QColor border = g.borderColor;
        border.setAlphaF(float(std::clamp(g.borderOpacity, 0.0, 1.0)));
        // A border width of 0 or less draws the fill without an outline.
        p.setPen(g.borderWidth > 0 ? QPen(border, g.borderWidth) : QPen(Qt::NoPen));
        p.setBrush(fill);
        p.drawPolygon(polygonShape(g));
    }
    // Without resetting the brush, the last polygon's fill would be used by the polyline drawing
    // too.
    p.setBrush(Qt::NoBrush);
    for (const MapPolyline& l : std::as_const(polylines_)) {
        if (!l.visible || l.path.size() < 2)
            continue;
        QColor c = l.color;
        c.setAlphaF(float(std::clamp(l.opacity, 0.0, 1.0)));
        // A width below 1 is drawn as 1. Round caps and joins avoid sharp corners at bends.
        p.setPen(QPen(c, std::max(1, l.width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(projectPath(l.path));
    }
}

void MapView::paintLabels(QPainter& p) {
    const QFontMetrics fm(font());
    for (const MapLabel& l : std::as_const(labels_)) {
        if (!l.visible || l.text.isEmpty())
            continue;
        const QPointF at = pointOf(l.position) + QPointF(l.offsetLeft, l.offsetTop);
        const QRect r = fm.boundingRect(l.text).adjusted(-4, -2, 4, 2);
        // The label box's bottom-left corner sits at the position plus the offsets.
        const QRectF box(at.x(), at.y() - r.height(), r.width(), r.height());
        p.setPen(QColor(0, 0, 0, 80));
        p.setBrush(l.background);
        p.drawRoundedRect(box, 3, 3);
        p.setPen(l.color);
        p.drawText(box, Qt::AlignCenter, l.text);
    }
}

void MapView::paintMarkers(QPainter& p) {
    const qreal dpr = devicePixelRatioF();
    // The 64-pixel margin keeps markers whose tip lies just off screen but whose picture reaches
    // into view.
    const QRectF area = QRectF(rect()).adjusted(-64, -64, 64, 64);
    const QPoint anchor = markerPinAnchor();
    for (const MapMarker& m : std::as_const(markers_)) {
        if (!m.visible)
            continue;
        const QPointF tip = pointOf({m.latitude, m.longitude});
        if (!area.contains(tip))
            continue;
        if (!m.icon.isNull())
            p.drawImage(tip - QPointF(m.icon.width() / 2.0, m.icon.height()), m.icon);
        else
            p.drawPixmap(tip - anchor, markerPin(m.iconColor, dpr));
    }
}

void MapView::paintOverlayTexts(QPainter& p) {
    QFont small = font();
    // Overlay text is drawn at 80% of the widget font, and never smaller than 6 points.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    p.setFont(small);
    const QFontMetrics fm(small);
    if (!attribution_.isEmpty()) {
        const QRect r = fm.boundingRect(attribution_).adjusted(-4, -1, 4, 1);
        // The attribution is drawn in the bottom-right corner.
        const QRect box(width() - r.width(), height() - r.height(), r.width(), r.height());
        p.fillRect(box, QColor(255, 255, 255, 200));
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(box, Qt::AlignCenter, attribution_);
    }
    if (tilesUnavailable_) {
        const QString note = tr("Map tiles cannot be loaded (no network?)");
        const QRect r = fm.boundingRect(note).adjusted(-8, -4, 8, 4);
        const QRect box(8, 8, r.width(), r.height());
        p.fillRect(box, QColor(255, 255, 255, 220));
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(box, Qt::AlignCenter, note);
    }
}

} // namespace orv::map
