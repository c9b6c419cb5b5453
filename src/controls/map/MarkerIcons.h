// The marker pictures: a map pin in the colours scripts can choose (TMarkerIconColor). Drawn
// once per colour and device pixel ratio and then reused, so a thousand markers cost a
// thousand pixmap blits.
#pragma once

#include "controls/map/MapOverlays.h"

#include <QPixmap>
#include <QPoint>

namespace orv::map {

// The pin for `color` at `dpr`; its tip is at anchor() from the top-left corner (in logical
// pixels).
const QPixmap& markerPin(MarkerIconColor color, qreal dpr);
QSize markerPinSize();
QPoint markerPinAnchor();
// The fill colour of the pin of `color`.
QColor markerColor(MarkerIconColor color);

} // namespace orv::map
