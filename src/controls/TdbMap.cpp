#include "controls/TdbMap.h"

#include <QPainter>

namespace orv {

TdbMap::TdbMap(QWidget* parent) : QWidget(parent) {}

void TdbMap::addMarker(const Marker& marker) {
    markers_.append(marker);
    update();
}

void TdbMap::clearMarkers() {
    markers_.clear();
    update();
}

void TdbMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE8, 0xEE, 0xE4));
    p.setPen(QColor(0xC8, 0xD2, 0xC4));
    for (int x = 32; x < width(); x += 64)
        p.drawLine(x, 0, x, height());
    for (int y = 32; y < height(); y += 64)
        p.drawLine(0, y, width(), y);
    p.setPen(QColor(0x60, 0x66, 0x60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QString centre = QStringLiteral("%1, %2 (zoom %3)")
                               .arg(m_DefaultLatitude, 0, 'f', 5)
                               .arg(m_DefaultLongitude, 0, 'f', 5)
                               .arg(m_ZoomMap);
    p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignBottom, centre);
    if (!markers_.isEmpty()) {
        const Marker& m = markers_.first();
        p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("%1 marker(s); first at %2, %3")
                       .arg(markers_.size())
                       .arg(m.latitude, 0, 'f', 5)
                       .arg(m.longitude, 0, 'f', 5));
    }
}

} // namespace orv
