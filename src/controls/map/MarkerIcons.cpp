#include "controls/map/MarkerIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace orv::map {

namespace {
constexpr int kW = 26, kH = 40;
}

QSize markerPinSize() {
    return {kW, kH};
}

QPoint markerPinAnchor() {
    return {kW / 2, kH - 1};
}

QColor markerColor(MarkerIconColor color) {
    switch (color) {
    case MarkerIconColor::icBlue:
        return QColor(0x2A, 0x7B, 0xE0);
    case MarkerIconColor::icGreen:
        return QColor(0x2E, 0xA0, 0x44);
    case MarkerIconColor::icRed:
        return QColor(0xD0, 0x21, 0x21);
    case MarkerIconColor::icPurple:
        return QColor(0x8E, 0x44, 0xAD);
    case MarkerIconColor::icDefault:
        break;
    }
    return QColor(0xEA, 0x43, 0x35);
}

const QPixmap& markerPin(MarkerIconColor color, qreal dpr) {
    // Pins are drawn on the user-interface thread only; the cache lives as long as the program.
    static QHash<QPair<int, int>, QPixmap> cache;
    const QPair<int, int> key(int(color), int(dpr * 100));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap pm(QSize(kW, kH) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A drop of colour with a round head and a pointed tip, and a white dot in the head.
    QPainterPath pin;
    const qreal r = kW / 2.0 - 1.5;
    const QPointF c(kW / 2.0, r + 1.5);
    pin.moveTo(kW / 2.0, kH - 1.5);
    pin.cubicTo(kW / 2.0 - 2, kH - 12, c.x() - r, c.y() + r * 0.75, c.x() - r, c.y());
    pin.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -180);
    pin.cubicTo(c.x() + r, c.y() + r * 0.75, kW / 2.0 + 2, kH - 12, kW / 2.0, kH - 1.5);
    const QColor fill = markerColor(color);
    p.setPen(QPen(fill.darker(160), 1.2));
    p.setBrush(fill);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(fill.darker(170));
    p.drawEllipse(c, r * 0.38, r * 0.38);
    p.end();
    return *cache.insert(key, pm);
}

} // namespace orv::map
