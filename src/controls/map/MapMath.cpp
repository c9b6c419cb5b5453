/*
 * Implements the Web Mercator projection and the helpers built on it. `toWorld` and `fromWorld`
 * convert between degrees and world pixels, where the world is `kTileSize * 2^zoom` pixels wide at
 * any zoom. Bounds centring, zoom fitting and the tile grid all work in those world pixels.
 * Distances are computed separately on the sphere with the haversine formula.
 */
#include "controls/map/MapMath.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::map {

namespace {

constexpr double kPi = std::numbers::pi;

double radians(double deg) {
    return deg * kPi / 180.0;
}

} // namespace

void LatLngBounds::extend(const LatLng& p) {
    if (!valid) {
        // The first point sets every edge, so a single-point box has zero size.
        south = north = p.lat;
        west = east = p.lng;
        valid = true;
        return;
    }
    south = std::min(south, p.lat);
    north = std::max(north, p.lat);
    west = std::min(west, p.lng);
    east = std::max(east, p.lng);
}

LatLng LatLngBounds::centre() const {
    // The centre in projected space, so that the box looks centred on the map.
    const QPointF a = toWorld({south, west}, 0);
    const QPointF b = toWorld({north, east}, 0);
    return fromWorld((a + b) / 2.0, 0);
}

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

QPointF toWorld(const LatLng& p, double zoom) {
    const double size = worldSize(zoom);
    // Clamping keeps `s` away from ±1, where the logarithm would be infinite.
    const double lat = std::clamp(p.lat, -kMaxLatitude, kMaxLatitude);
    const double x = (p.lng + 180.0) / 360.0 * size;
    const double s = std::sin(radians(lat));
    // For example, at zoom 0 (size 256), latitude 0 and longitude 0 give (128, 128), the middle of
    // the world.
    const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi)) * size;
    return {x, y};
}

LatLng fromWorld(const QPointF& world, double zoom) {
    const double size = worldSize(zoom);
    double lng = world.x() / size * 360.0 - 180.0;
    // Wraps any x into the range. For example, x = 384 at zoom 0 gives 360 before wrapping and 0
    // after.
    lng = std::fmod(lng + 180.0, 360.0);
    if (lng < 0)
        lng += 360.0;
    lng -= 180.0;
    const double n = kPi - 2.0 * kPi * world.y() / size;
    const double lat = 180.0 / kPi * std::atan(std::sinh(n));
    return {lat, lng};
}

int wrapTileX(int x, int z) {
    const int n = 1 << z;
    const int r = x % n;
    // C++ `%` keeps the sign of `x`, so negatives are shifted. For example, x = -1 at z = 2 gives
    // 3.
    return r < 0 ? r + n : r;
}

QString tileUrl(const QString& urlTemplate, const TileKey& key) {
    static const char subdomains[] = {'a', 'b', 'c'};
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(key.z));
    url.replace(QLatin1String("{x}"), QString::number(key.x));
    url.replace(QLatin1String("{y}"), QString::number(key.y));
    // The same tile always maps to the same letter, so a tile stays on one host.
    url.replace(QLatin1String("{s}"), QString(QChar::fromLatin1(subdomains[(key.x + key.y) % 3])));
    return url;
}

double Distance(double la1, double lo1, double la2, double lo2) {
    const double p1 = radians(la1), p2 = radians(la2);
    const double dp = radians(la2 - la1), dl = radians(lo2 - lo1);
    const double a = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // `max(0, ...)` guards against rounding that pushes `a` slightly above 1.
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

int fitZoom(const LatLngBounds& bounds, const QSize& viewport, int maxZoom, int margin) {
    if (!bounds.valid)
        return maxZoom;
    // For example, an 800×600 viewport with margin 24 leaves 752×552, and at least 1 in each
    // direction.
    const double w = std::max(1, viewport.width() - 2 * margin);
    const double h = std::max(1, viewport.height() - 2 * margin);
    // Tries zooms from the largest down. North-west to south-east gives the box's pixel width and
    // height at `z`. If nothing above `kMinZoom` fits, the result is `kMinZoom`.
    for (int z = maxZoom; z > kMinZoom; --z) {
        const QPointF a = toWorld({bounds.north, bounds.west}, z);
        const QPointF b = toWorld({bounds.south, bounds.east}, z);
        if (b.x() - a.x() <= w && b.y() - a.y() <= h)
            return z;
    }
    return kMinZoom;
}

std::optional<double> parseCoordinate(const QString& text, QChar decimalSeparator) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The engine writes REAL values with "."; a text typed with the locale's separator
    // reads too.
    if (decimalSeparator != QLatin1Char('.') && !t.contains(QLatin1Char('.')))
        t.replace(decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace orv::map
