// What the map reads from outside: GPX routes, POI text, geocoding answers, tile cache
// lifetimes and the [Map] section of settings.ini.
#include "controls/map/MapFiles.h"
#include "controls/map/Geocoder.h"
#include "controls/map/MapServices.h"
#include "controls/map/TileDiskCache.h"
#include "core/AppState.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::map;

namespace {

// The file holds a waypoint and a track. The route takes the track's two points and its name, not
// the waypoint. A file that has only waypoints uses them as the path and leaves the name empty.
TEST(MapFiles, GpxTakesTrackPointsFirstThenRoutePointsThenWaypoints) {
    const GpxRoute r = parseGpx(R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="1" lon="2"><name>Camp</name></wpt>
  <trk><name>Morning walk</name><trkseg>
    <trkpt lat="55.75" lon="37.61"><ele>140</ele></trkpt><trkpt lat="55.76" lon="37.62"/>
  </trkseg></trk>
</gpx>)");
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.name, QStringLiteral("Morning walk"));
    ASSERT_EQ(r.path.size(), 2);
    EXPECT_DOUBLE_EQ(r.path[1].lng, 37.62);
    const GpxRoute wpts = parseGpx(R"(<gpx><wpt lat="1" lon="2"/><wpt lat="3" lon="4"/></gpx>)");
    EXPECT_EQ(wpts.path.size(), 2);
    EXPECT_TRUE(wpts.name.isEmpty());
}

TEST(MapFiles, GpxErrorsNameTheLine) {
    EXPECT_EQ(parseGpx("<gpx>\n<trk><trkpt lat=\"95\" lon=\"1\"/></trk></gpx>").error,
              QStringLiteral("line 2: a trkpt without a valid lat and lon"));
    EXPECT_TRUE(parseGpx("<gpx><trk>").error.startsWith(QStringLiteral("line 1: ")));
    EXPECT_EQ(parseGpx("<gpx/>").error,
              QStringLiteral("the file holds no track, route or waypoint"));
}

// Names may be quoted, with commas inside and a doubled quote standing for one quote. The '#'
// line, the blank line and the CRLF ending are skipped. A point without a name gets an empty name.
// writePoi quotes every name, so its output parses back to the same points. A line with too few
// numeric fields, or with latitude 95, yields an error.
TEST(MapFiles, PoiTextRoundTripsWithQuotesAndCommas) {
    const PoiFile f = parsePoi(QStringLiteral("# points\n37.6173,55.7558,\"Red \"\"Square\"\", "
                                              "Moscow\"\r\n\n30.33,59.93\n-0.1,51.5,London\n"));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.points.size(), 3);
    EXPECT_EQ(f.points[0].name, QStringLiteral("Red \"Square\", Moscow"));
    EXPECT_DOUBLE_EQ(f.points[0].position.lat, 55.7558);
    EXPECT_TRUE(f.points[1].name.isEmpty());
    EXPECT_EQ(parsePoi(writePoi(f.points)).points.size(), 3);
    EXPECT_EQ(parsePoi(writePoi(f.points)).points[0].name, f.points[0].name);
    EXPECT_EQ(writePoi({f.points[2]}), QStringLiteral("-0.1,51.5,\"London\"\n"));
    EXPECT_EQ(parsePoi(QStringLiteral("1,2,a\nx,3\n")).error,
              QStringLiteral("line 2: expected longitude,latitude,\"name\""));
    EXPECT_FALSE(parsePoi(QStringLiteral("1,95,a\n")).error.isEmpty());
}

// Search answers give their coordinates as strings. An empty array, text that is not JSON, or a
// latitude that is not a number give no result. In reverse answers the country code comes back
// uppercased, and an "error" field is passed through as the outcome's error.
TEST(MapFiles, GeocodingAnswers) {
    const GeocodeOutcome found = parseSearchAnswer(
        R"([{"lat":"55.7539303","lon":"37.620795","display_name":"Red Square, Moscow"}])");
    ASSERT_TRUE(found.result);
    EXPECT_DOUBLE_EQ(found.result->position.lat, 55.7539303);
    EXPECT_EQ(found.result->displayName, QStringLiteral("Red Square, Moscow"));
    EXPECT_FALSE(parseSearchAnswer("[]").result);
    EXPECT_FALSE(parseSearchAnswer("not json").result);
    EXPECT_FALSE(parseSearchAnswer(R"([{"lat":"north","lon":"1"}])").result);
    const GeocodeOutcome place = parseReverseAnswer(
        R"({"lat":"55.75","lon":"37.62","display_name":"x","address":{"road":"Red Square",
        "house_number":"1","postcode":"109012","city":"Moscow","country":"Russia","country_code":"ru"}})");
    ASSERT_TRUE(place.result);
    EXPECT_EQ(place.result->street, QStringLiteral("Red Square"));
    EXPECT_EQ(place.result->countryCode, QStringLiteral("RU"));
    EXPECT_EQ(parseReverseAnswer(R"({"error":"Unable to geocode"})").error,
              QStringLiteral("Unable to geocode"));
}

TEST(MapFiles, TileLifetimeFollowsTheServerAndStaleTilesStayReadable) {
    const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    // max-age adds its seconds to now, and no-store makes the tile expire at once. An Expires
    // header one hour after now gives the same +3600. With neither header, a tile lasts seven
    // days.
    EXPECT_EQ(tileExpiry("public, max-age=3600", "", now), now.addSecs(3600));
    EXPECT_EQ(tileExpiry("no-store", "", now), now);
    EXPECT_EQ(tileExpiry("", "Thu, 01 Jan 2026 13:00:00 GMT", now), now.addSecs(3600));
    EXPECT_EQ(tileExpiry("", "", now), now.addDays(7));

    QTemporaryDir dir;
    const TileDiskCache cache(dir.path(), QStringLiteral("http://tiles.test/{z}/{x}/{y}.png"));
    // Both caches share one folder but use different URL templates. A tile written through cache
    // is not found through other, so the template keeps their entries apart.
    const TileDiskCache other(dir.path(), QStringLiteral("http://other.test/{z}/{x}/{y}.png"));
    cache.write({3, 1, 2}, "png bytes", now.addSecs(60));
    ASSERT_TRUE(cache.read({3, 1, 2}, now));
    EXPECT_EQ(cache.read({3, 1, 2}, now)->data, QByteArray("png bytes"));
    EXPECT_FALSE(cache.read({3, 1, 2}, now)->stale);
    // The tile was written to expire at now+60, so at now+61 it is still returned but marked
    // stale.
    EXPECT_TRUE(cache.read({3, 1, 2}, now.addSecs(61))->stale);
    EXPECT_FALSE(other.read({3, 1, 2}, now));
    EXPECT_FALSE(cache.read({3, 2, 1}, now));
}

TEST(MapFiles, ServicesComeFromTheMapSectionOfSettings) {
    // SettingsFolder lives in process-wide state, so it is saved here and put back right after the
    // settings are read, before the checks.
    const AppState saved = appState();
    QTemporaryDir dir;
    // With no settings folder, the built-in defaults apply, starting with the public tile server.
    appState().SettingsFolder = QString();
    EXPECT_EQ(mapServiceConfig().tileUrlTemplate,
              QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    appState().SettingsFolder = dir.path() + u'/';
    QFile ini(dir.filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section is written with CRLF line endings and sets tile server, geocoder and zoom limit.
    ini.write("[Map]\r\nTileServer=http://127.0.0.1:8080/{z}/{x}/{y}.png\r\n"
              "GeocodingServer=http://127.0.0.1:8081\r\nMaxZoom=17\r\n");
    ini.close();
    const MapServiceConfig c = mapServiceConfig();
    appState() = saved;
    EXPECT_EQ(c.tileUrlTemplate, QStringLiteral("http://127.0.0.1:8080/{z}/{x}/{y}.png"));
    EXPECT_EQ(c.geocoderUrl, QStringLiteral("http://127.0.0.1:8081"));
    EXPECT_EQ(c.maxZoom, 17);
    // The attribution is still the default one, even though the tile server has been changed.
    EXPECT_TRUE(c.attribution.contains(QStringLiteral("OpenStreetMap")));
    EXPECT_TRUE(mapUserAgent().contains("Orvanta"));
}

} // namespace
