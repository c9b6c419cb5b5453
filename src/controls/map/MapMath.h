// Pure geometry of a web map: the spherical Web Mercator projection used by XYZ tile servers,
// tile addressing, distances on the sphere, the zoom that fits a set of points, and the
// reading of a coordinate from text. No widgets and no state: everything here is a free function.
#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

namespace orv::map {

constexpr int kTileSize = 256;
constexpr int kMinZoom = 0;
constexpr int kMaxZoom = 19;
// Web Mercator is defined up to this latitude (the square world of the tile servers).
constexpr double kMaxLatitude = 85.0511287798066;
// Mean earth radius in metres (IUGG), for distances on the sphere.
constexpr double kEarthRadius = 6371008.8;

struct LatLng {
    double lat = 0;
    double lng = 0;
};

// The smallest box holding a set of points; empty until the first point is added.
struct LatLngBounds {
    double south = 0, west = 0, north = 0, east = 0;
    bool valid = false;
    void extend(const LatLng& p);
    LatLng centre() const;
};

struct TileKey {
    int z = 0, x = 0, y = 0;
    bool operator==(const TileKey&) const = default;
};

// Width (and height) in pixels of the whole world at `zoom` (fractional zooms allowed).
double worldSize(double zoom);
// Pixel position of (lat, lng) in the world at `zoom`; latitudes beyond the Mercator limit are
// clamped, longitudes are taken as they are (so positions east of 180 lie beyond the world).
QPointF toWorld(const LatLng& p, double zoom);
// The inverse of toWorld; the longitude is wrapped into [-180, 180).
LatLng fromWorld(const QPointF& world, double zoom);
// `x` wrapped into the tile columns 0 .. 2^z - 1 (the world repeats east and west).
int wrapTileX(int x, int z);
// The URL of a tile from a template with {z}, {x}, {y} and optionally {s} (subdomain a, b or
// c, chosen from the tile so that a tile always comes from the same host).
QString tileUrl(const QString& urlTemplate, const TileKey& key);

// Great-circle distance in metres between two points given in degrees (haversine formula).
double Distance(double la1, double lo1, double la2, double lo2);

// The largest whole zoom (at most `maxZoom`) at which `bounds` fits into `viewport` pixels with
// `margin` pixels kept free on every side. A bounds of one point gives `maxZoom`.
int fitZoom(const LatLngBounds& bounds, const QSize& viewport, int maxZoom = kMaxZoom,
            int margin = 24);

// A coordinate read from text with "." or `decimalSeparator`; nothing when it does not parse.
std::optional<double> parseCoordinate(const QString& text, QChar decimalSeparator);

} // namespace orv::map
