// The map's geometry: Web Mercator there and back, tile addresses, distances on the sphere,
// the zoom that fits a set of points, and coordinates read from text.
#include "controls/map/MapMath.h"

#include <gtest/gtest.h>

using namespace orv::map;

namespace {

TEST(MapMath, MercatorRoundTripAndKnownPixels) {
    // The world's corners and centre at zoom 0.
    EXPECT_NEAR(toWorld({0, 0}, 0).x(), 128, 1e-9);
    EXPECT_NEAR(toWorld({0, 0}, 0).y(), 128, 1e-9);
    EXPECT_NEAR(toWorld({kMaxLatitude, -180}, 0).y(), 0, 1e-6);
    EXPECT_NEAR(toWorld({-kMaxLatitude, 180}, 1).x(), 512, 1e-9);
    const LatLng points[] = {{55.7558261, 37.6173}, {-33.8688, 151.2093}, {0, -179.5}, {84, 0}};
    for (const LatLng& p : points)
        for (double z : {0.0, 3.0, 12.5, 19.0}) {
            const LatLng back = fromWorld(toWorld(p, z), z);
            EXPECT_NEAR(back.lat, p.lat, 1e-9) << z;
            EXPECT_NEAR(back.lng, p.lng, 1e-9) << z;
        }
    // Tile 10/619/320 holds Moscow's centre (the usual XYZ numbering).
    const QPointF w = toWorld({55.7558, 37.6173}, 10);
    EXPECT_EQ(int(w.x()) / kTileSize, 619);
    EXPECT_EQ(int(w.y()) / kTileSize, 320);
    // Beyond the Mercator limit the latitude is clamped, not infinite.
    EXPECT_NEAR(toWorld({90, 0}, 0).y(), 0, 1e-6);
}

TEST(MapMath, TileColumnsWrapAndUrlsFillTheTemplate) {
    EXPECT_EQ(wrapTileX(-1, 2), 3);
    EXPECT_EQ(wrapTileX(4, 2), 0);
    EXPECT_EQ(wrapTileX(5, 0), 0);
    EXPECT_EQ(tileUrl(QStringLiteral("https://{s}.tiles.test/{z}/{x}/{y}.png"), {3, 1, 2}),
              QStringLiteral("https://a.tiles.test/3/1/2.png"));
    EXPECT_EQ(tileUrl(QStringLiteral("http://127.0.0.1:8/t?z={z}&x={x}&y={y}"), {5, 17, 9}),
              QStringLiteral("http://127.0.0.1:8/t?z=5&x=17&y=9"));
}

TEST(MapMath, DistanceOnTheSphere) {
    EXPECT_DOUBLE_EQ(Distance(10, 20, 10, 20), 0);
    // Moscow to Saint Petersburg, about 634 km.
    EXPECT_NEAR(Distance(55.7558, 37.6173, 59.9343, 30.3351) / 1000, 634, 2);
    // A quarter of the equator.
    EXPECT_NEAR(Distance(0, 0, 0, 90), kEarthRadius * M_PI / 2, 1e-6);
    // Antipodes: half the circumference, no NaN.
    EXPECT_NEAR(Distance(0, 0, 0, 180), kEarthRadius * M_PI, 1e-6);
}

TEST(MapMath, FitZoomShowsAllPointsAtTheLargestZoom) {
    LatLngBounds b;
    EXPECT_EQ(fitZoom(b, {400, 300}), kMaxZoom);
    b.extend({55.75, 37.61});
    EXPECT_EQ(fitZoom(b, {400, 300}, 16), 16);
    b.extend({59.93, 30.33});
    const int z = fitZoom(b, {400, 300});
    EXPECT_EQ(z, 5);
    auto fits = [](int zoom) {
        const QPointF a = toWorld({59.93, 30.33}, zoom), b = toWorld({55.75, 37.61}, zoom);
        return b.x() - a.x() <= 400 - 48 && b.y() - a.y() <= 300 - 48;
    };
    EXPECT_TRUE(fits(z));
    EXPECT_FALSE(fits(z + 1));
}

TEST(MapMath, CoordinatesReadWithEitherSeparator) {
    EXPECT_EQ(parseCoordinate(QStringLiteral("55.7558261"), QLatin1Char('.')), 55.7558261);
    EXPECT_EQ(parseCoordinate(QStringLiteral("55,75"), QLatin1Char(',')), 55.75);
    // What the engine stores reads under a comma locale too.
    EXPECT_EQ(parseCoordinate(QStringLiteral("55.75"), QLatin1Char(',')), 55.75);
    EXPECT_FALSE(parseCoordinate(QStringLiteral("55,75"), QLatin1Char('.')));
    EXPECT_FALSE(parseCoordinate(QStringLiteral("north"), QLatin1Char('.')));
    EXPECT_FALSE(parseCoordinate(QString(), QLatin1Char('.')));
    EXPECT_FALSE(parseCoordinate(QStringLiteral("nan"), QLatin1Char('.')));
}

} // namespace
