// The map view's input handling (mouse, wheel, keys, pinch, tool tips) and its info windows.
#include "controls/map/MapView.h"

#include "controls/map/MarkerIcons.h"

#include <QFrame>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPinchGesture>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace orv::map {

namespace {

constexpr int kKeyPanPixels = 96;
constexpr double kDragThreshold = 3.0;

// Returns the distance from `p` to the nearest point of segment `ab`. The projection factor `t` is
// clamped to [0, 1] so that the nearest point stays on the segment, and a zero-length segment
// falls back to `a`. Example: a=(0,0), b=(10,0), p=(15,4) gives t=1.5, clamped to 1, so q=(10,0)
// and the distance is hypot(5,4) ≈ 6.4.
double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

} // namespace

// Searches from the last polyline to the first, so a later entry wins where lines overlap. Hidden
// or non-clickable lines are skipped. A hit lies within half the stroke width plus 3 px of any
// segment: width 4 gives 5 px. A path with fewer than two points never hits.
int MapView::polylineAt(const QPointF& pt) const {
    for (int i = int(polylines_.size()) - 1; i >= 0; --i) {
        const MapPolyline& l = polylines_[i];
        if (!l.visible || !l.clickable)
            continue;
        // The path is projected again on every query, so the result follows the current centre and
        // zoom.
        const QPolygonF poly = projectPath(l.path);
        for (int k = 1; k < poly.size(); ++k)
            if (segmentDistance(pt, poly[k - 1], poly[k]) <= l.width / 2.0 + 3)
                return i;
    }
    return -1;
}

// Later polygons win, as with polylines. The odd-even rule counts a point inside when a ray from
// it crosses the outline an odd number of times.
int MapView::polygonAt(const QPointF& pt) const {
    for (int i = int(polygons_.size()) - 1; i >= 0; --i) {
        const MapPolygon& g = polygons_[i];
        if (g.visible && g.clickable && polygonShape(g).containsPoint(pt, Qt::OddEvenFill))
            return i;
    }
    return -1;
}

// Taking focus here lets the arrow and zoom keys work after a click. Every press starts from a
// fresh Drag.
void MapView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const QPointF pt = e->position();
    drag_ = Drag{};
    drag_.start = drag_.last = pt;
    drag_.button = e->button();
    const int m = markerAt(pt);
    // A marker hit takes precedence over shapes and panning. A press on a marker never pans, even
    // when the marker is not draggable. Only the left button on a draggable marker starts a marker
    // drag.
    if (m >= 0) {
        emit markerMouseDown(m);
        drag_.marker = m;
        if (e->button() == Qt::LeftButton && m < markers_.size() && markers_[m].draggable) {
            drag_.kind = Drag::Kind::Marker;
            // The offset from the cursor to the marker tip is kept during the drag, so the marker
            // does not jump its tip onto the cursor.
            drag_.grabOffset = pointOf({markers_[m].latitude, markers_[m].longitude}) - pt;
        }
        return;
    }
    // Only one shape gets mouseDown, and a polyline beats a polygon. Panning still starts over a
    // shape.
    if (const int l = polylineAt(pt); l >= 0)
        emit polylineMouseDown(l);
    else if (const int g = polygonAt(pt); g >= 0)
        emit polygonMouseDown(g);
    if (e->button() == Qt::LeftButton && panning_)
        drag_.kind = Drag::Kind::Pan;
}

// mapMouseMoved is emitted for every move. Hover tracking runs only while no left-button drag is
// in progress.
void MapView::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pt = e->position();
    const LatLng ll = latLngAt(pt);
    emit mapMouseMoved(ll.lat, ll.lng, int(pt.x()), int(pt.y()));
    if (drag_.kind == Drag::Kind::None || !(e->buttons() & Qt::LeftButton)) {
        hoverAt(pt);
        return;
    }
    const QPointF delta = pt - drag_.last;
    // Until the cursor leaves the 3 px threshold nothing happens, and `last` stays at the press
    // point.
    if (!drag_.moved &&
        std::hypot(pt.x() - drag_.start.x(), pt.y() - drag_.start.y()) < kDragThreshold)
        return;
    const bool first = !drag_.moved;
    drag_.moved = true;
    drag_.last = pt;
    if (drag_.kind == Drag::Kind::Pan) {
        const LatLng c = centre_;
        if (first)
            emit mapMoveStarted(c.lat, c.lng, int(pt.x()), int(pt.y()));
        // Subtracting the cursor offset from the centre makes the content follow the mouse. The
        // first step applies the whole distance from the press point, so the threshold pixels are
        // not lost. Later steps apply only the move since the previous event.
        setCentreWorld(centreWorld() - (first ? pt - drag_.start : delta));
        emit mapMoved(centre_.lat, centre_.lng, int(pt.x()), int(pt.y()));
        return;
    }
    // Guards against a marker index that no longer fits the list after markers changed mid-drag.
    const int m = drag_.marker;
    if (m < 0 || m >= markers_.size())
        return;
    if (first)
        emit markerDragStarted(m);
    const LatLng to = latLngAt(pt + drag_.grabOffset);
    markers_[m].latitude = to.lat;
    markers_[m].longitude = to.lng;
    // Open info windows follow the dragged marker.
    placeInfoWindows();
    update();
    emit markerDragged(m);
}

// The drag state is copied and cleared first, so signal handlers already see no drag in progress.
// A release of a button other than the one that pressed is ignored.
void MapView::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF pt = e->position();
    const Drag d = drag_;
    drag_ = Drag{};
    if (d.button != e->button())
        return;
    if (d.marker >= 0 && d.marker < markers_.size()) {
        emit markerMouseUp(d.marker);
        // A moved marker drag reports its final position. An unmoved press counts as a click with
        // the pressing button. A non-draggable marker never becomes moved, because its moves only
        // do hover tracking.
        if (d.moved && d.kind == Drag::Kind::Marker) {
            const MapMarker& m = markers_[d.marker];
            emit markerDragEnded(d.marker, m.latitude, m.longitude);
        } else if (!d.moved) {
            emit markerClicked(d.marker, e->button());
        }
        return;
    }
    // After a pan only mapMoveEnded is sent, so shapes under the cursor get no mouseUp or click.
    if (d.moved) {
        emit mapMoveEnded(centre_.lat, centre_.lng, int(pt.x()), int(pt.y()));
        return;
    }
    // A polyline hit ends here, whereas a polygon hit also falls through to mapClicked below.
    if (const int l = polylineAt(pt); l >= 0) {
        emit polylineMouseUp(l);
        emit polylineClicked(l, e->button());
        return;
    }
    if (const int g = polygonAt(pt); g >= 0) {
        emit polygonMouseUp(g);
        emit polygonClicked(g, e->button());
    }
    const LatLng ll = latLngAt(pt);
    emit mapClicked(ll.lat, ll.lng, int(pt.x()), int(pt.y()), e->button());
}

// Qt delivers this in place of the second press, so the first click has already sent its click
// signals. Markers and polylines take the double click without zooming. A polygon or the bare map
// gets mapDoubleClicked and, when enabled, an animated zoom-in of one level around the cursor.
void MapView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPointF pt = e->position();
    if (e->button() != Qt::LeftButton)
        return;
    if (const int m = markerAt(pt); m >= 0) {
        emit markerDoubleClicked(m);
        return;
    }
    if (const int l = polylineAt(pt); l >= 0) {
        emit polylineDoubleClicked(l);
        return;
    }
    if (const int g = polygonAt(pt); g >= 0)
        emit polygonDoubleClicked(g);
    const LatLng ll = latLngAt(pt);
    emit mapDoubleClicked(ll.lat, ll.lng, int(pt.x()), int(pt.y()));
    if (doubleClickZoom_)
        zoomAround(targetZoom_ + 1, pt, true);
}

void MapView::wheelEvent(QWheelEvent* e) {
    // Ignoring the event lets it propagate to the parent, for example a scroll area.
    if (!wheelZoom_) {
        e->ignore();
        return;
    }
    // One wheel notch is 120 units of angle delta. Integer division drops partial deltas per
    // event: 240 zooms two levels, while 60 does nothing but is still accepted.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        zoomAround(targetZoom_ + steps, e->position(), true);
    e->accept();
}

void MapView::keyPressEvent(QKeyEvent* e) {
    // With keys switched off, or for keys not handled here, the base handler gets the event, so a
    // parent can use it.
    if (!keyboard_) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Left:
        panBy(-kKeyPanPixels, 0);
        break;
    case Qt::Key_Right:
        panBy(kKeyPanPixels, 0);
        break;
    case Qt::Key_Up:
        panBy(0, -kKeyPanPixels);
        break;
    case Qt::Key_Down:
        panBy(0, kKeyPanPixels);
        break;
    case Qt::Key_Plus:
    // Key_Equal is accepted too because "+" usually needs Shift on the key that also carries "=".
    case Qt::Key_Equal:
        setZoom(targetZoom_ + 1, true);
        break;
    case Qt::Key_Minus:
        setZoom(targetZoom_ - 1, true);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void MapView::enterEvent(QEnterEvent* e) {
    const LatLng ll = latLngAt(e->position());
    emit mapMouseEntered(ll.lat, ll.lng, int(e->position().x()), int(e->position().y()));
}

// A leave event carries no position, so the cursor position is mapped from the screen instead.
// Probing a point a million pixels away ends the hover states and fires their Left signals before
// mapMouseLeft.
void MapView::leaveEvent(QEvent*) {
    const QPointF pt = mapFromGlobal(QCursor::pos());
    const LatLng ll = latLngAt(pt);
    hoverAt(QPointF(-1e6, -1e6));
    emit mapMouseLeft(ll.lat, ll.lng, int(pt.x()), int(pt.y()));
}

// At most one item is hovered at a time, with the priority marker, then polyline, then polygon.
// Left and Entered signals fire only on change, with Left first. The cursor changes only when the
// hovered marker changes.
void MapView::hoverAt(const QPointF& pt) {
    const int m = markerAt(pt);
    if (m != hoverMarker_) {
        if (hoverMarker_ >= 0)
            emit markerMouseLeft(hoverMarker_);
        hoverMarker_ = m;
        if (m >= 0)
            emit markerMouseEntered(m);
        setCursor(m >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    const int l = m >= 0 ? -1 : polylineAt(pt);
    if (l != hoverPolyline_) {
        if (hoverPolyline_ >= 0)
            emit polylineMouseLeft(hoverPolyline_);
        hoverPolyline_ = l;
        if (l >= 0)
            emit polylineMouseEntered(l);
    }
    const int g = (m >= 0 || l >= 0) ? -1 : polygonAt(pt);
    if (g != hoverPolygon_) {
        if (hoverPolygon_ >= 0)
            emit polygonMouseLeft(hoverPolygon_);
        hoverPolygon_ = g;
        if (g >= 0)
            emit polygonMouseEntered(g);
    }
}

bool MapView::event(QEvent* e) {
    // The tool tip uses the same priority as hovering. An empty title or hint hides any visible
    // tip. Returning true keeps the base class from showing the widget's own tool tip.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int m = markerAt(help->pos());
        QString tip;
        if (m >= 0)
            tip = markers_[m].title;
        else if (const int l = polylineAt(help->pos()); l >= 0)
            tip = polylines_[l].hint;
        else if (const int g = polygonAt(help->pos()); g >= 0)
            tip = polygons_[g].hint;
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    if (e->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(e);
        // gesture() yields null when the event holds no pinch, and the event then falls through to
        // the base class.
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted)
                pinchStartZoom_ = zoom_;
            // The scale maps to zoom levels logarithmically: starting at 10, a scale of 4 gives 12
            // and 0.5 gives 9, clamped to the zoom range. While the pinch runs the fractional zoom
            // is applied directly. On finish or cancel it eases through zoomAround.
            const double z = std::clamp(pinchStartZoom_ + std::log2(pinch->totalScaleFactor()),
                                        double(kMinZoom), double(maxZoom_));
            // The pinch centre is in screen coordinates, so it is mapped into the widget.
            const QPointF at = mapFromGlobal(pinch->centerPoint().toPoint());
            if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled)
                zoomAround(z, at, true);
            else
                applyZoom(z, at);
            return true;
        }
    }
    return QWidget::event(e);
}

// --- info windows ------------------------------------------------------------------------

int MapView::infoIndex(int markerIndex) const {
    // Linear search. Each marker has at most one entry, because opening closes any existing window
    // first.
    for (int i = 0; i < infoWindows_.size(); ++i)
        if (infoWindows_[i].marker == markerIndex)
            return i;
    return -1;
}

// Returns false for an index outside the marker list. The frame is a child widget over the map
// with a fixed white palette, and the label opens links externally.
bool MapView::openInfoWindow(int markerIndex, const QString& html) {
    if (markerIndex < 0 || markerIndex >= markers_.size())
        return false;
    closeInfoWindow(markerIndex);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("mapInfoWindow"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(pal);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 6, 4, 6);
    auto* text = new QLabel(html, frame);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setMaximumWidth(300);
    text->setOpenExternalLinks(true);
    text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    row->addWidget(text);
    auto* close = new QToolButton(frame);
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    row->addWidget(close, 0, Qt::AlignTop);
    // The window is found by its frame at click time. The marker is copied before closing, because
    // removeAt invalidates `w`. The window is closed before the signal, so handlers see it closed.
    // The loop returns at once because the list it walks has just changed.
    connect(close, &QToolButton::clicked, this, [this, frame] {
        for (const InfoWindow& w : std::as_const(infoWindows_))
            if (w.frame == frame) {
                const int marker = w.marker;
                closeInfoWindow(marker);
                emit infoWindowCloseClicked(marker);
                return;
            }
    });
    // The QPointer turns null if the frame is deleted elsewhere, which placeInfoWindows checks.
    infoWindows_.append({markerIndex, html, frame});
    frame->adjustSize();
    frame->show();
    placeInfoWindows();
    return true;
}

bool MapView::closeInfoWindow(int markerIndex) {
    const int i = infoIndex(markerIndex);
    if (i < 0)
        return false;
    // deleteLater rather than delete, because this can run from a slot on the frame's own close
    // button.
    if (infoWindows_[i].frame)
        infoWindows_[i].frame->deleteLater();
    infoWindows_.removeAt(i);
    return true;
}

bool MapView::infoWindowOpen(int markerIndex) const {
    return infoIndex(markerIndex) >= 0;
}

QString MapView::infoWindowHtml(int markerIndex) const {
    const int i = infoIndex(markerIndex);
    return i < 0 ? QString() : infoWindows_[i].html;
}

// Centres each window above its marker. For a tip at (200,150), a 120×60 frame and pin height h,
// the frame goes to x=140 and y=150−h−62. Windows whose frame is gone or whose marker index is
// past the list are skipped. A hidden marker hides its window.
void MapView::placeInfoWindows() {
    for (const InfoWindow& w : std::as_const(infoWindows_)) {
        if (!w.frame || w.marker >= markers_.size())
            continue;
        const MapMarker& m = markers_[w.marker];
        const QPointF tip = pointOf({m.latitude, m.longitude});
        const QSize s = w.frame->sizeHint();
        w.frame->resize(s);
        w.frame->move(int(tip.x() - s.width() / 2.0),
                      int(tip.y() - markerPinSize().height() - s.height() - 2));
        w.frame->setVisible(m.visible);
    }
}

} // namespace orv::map
