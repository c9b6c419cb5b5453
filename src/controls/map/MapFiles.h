// Files a map reads and writes: GPS routes in GPX and points of interest as simple text.
//
// POI text: one point per line, "longitude,latitude,"name"" with "." as decimal separator
// (the common comma-separated POI layout of navigation devices); the name is optional, may be
// quoted (a quote inside doubled) and may hold commas when quoted. Empty lines and lines
// starting with ";" or "#" are comments.
#pragma once

#include "controls/map/MapMath.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv::map {

struct GpxRoute {
    QString name;       // the first track's or route's name
    QList<LatLng> path; // track points, else route points, else waypoints, in file order
    QString error;      // empty when the file was read
};
// Reads GPX 1.0 / 1.1 text.
GpxRoute parseGpx(const QByteArray& xml);

struct PoiPoint {
    LatLng position;
    QString name;
};
struct PoiFile {
    QList<PoiPoint> points;
    QString error; // "line N: ..." for the first line that is not a point
};
PoiFile parsePoi(const QString& text);
QString writePoi(const QList<PoiPoint>& points);

} // namespace orv::map
