// The map view over tiles from a local server: tiles arrive and are drawn, a second view draws
// from the disk cache with the server gone, and without any server the view is grey with a
// note while markers still show. Also writes a screenshot of a form with markers, shapes and
// an info window (orvanta-map-screenshot.png in the temporary folder) for a person to look at.
#include "LocalMapServer.h"
#include "controls/TdbMap.h"
#include "controls/map/MapServices.h"
#include "controls/map/TileLoader.h"
#include "core/ScriptedDialogs.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// The tile cache of this test binary lives in a folder of its own.
const bool kCacheHome = [] {
    // The directory is a function-local static, so it outlives the lambda and stays on disk until
    // the program exits. The variable is initialised before main, so the cache location is set
    // before any test body runs.
    static QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", dir.path().toUtf8());
    return true;
}();

// Polls for up to 10 seconds, repainting each time so that tile loads can start and the grab shows
// them. It is done when no tile is pending, a grab exists, and either the view has given up on
// tiles or pixel (5,5) is no longer the grey 0xDD background that an empty view shows.
bool waitForTiles(map::MapView& view) {
    return QTest::qWaitFor(
        [&] {
            view.repaint();
            return view.tiles().pending() == 0 && !view.grab().isNull() &&
                   (view.tilesUnavailable() ||
                    view.grab().toImage().pixelColor(5, 5) != QColor(0xDD, 0xDD, 0xDD));
        },
        10000);
}

TEST(MapTiles, TilesAreDrawnAndASecondStartDrawsFromTheDiskCache) {
    // Reading the flag makes the cache setup an explicit precondition of this test.
    ASSERT_TRUE(kCacheHome);
    ScopedScriptedDialogs person; // tiles are downloaded only when someone looks
    LocalMapServer server;
    map::MapView view;
    view.setTileUrlTemplate(server.tileTemplate());
    view.resize(320, 240);
    view.panTo({55.7558, 37.6173});
    view.setZoom(12);
    view.show();
    ASSERT_TRUE(waitForTiles(view));
    EXPECT_GT(server.tileRequests, 0);
    EXPECT_FALSE(view.tilesUnavailable());
    const QImage first = view.grab().toImage();
    EXPECT_TRUE(QDir(map::tileCacheFolder()).exists());

    // The template is saved before the server stops so that the second view asks for the same tile
    // addresses. With nothing serving them, whatever it draws can only come from the disk cache
    // that the first view filled.
    const QString tiles = server.tileTemplate();
    server.stop();
    map::MapView second;
    second.setTileUrlTemplate(tiles);
    second.resize(320, 240);
    second.panTo({55.7558, 37.6173});
    second.setZoom(12);
    second.show();
    ASSERT_TRUE(waitForTiles(second));
    EXPECT_FALSE(second.tilesUnavailable());
    // Pixel equality with the first grab shows that the cached tiles match what the server sent.
    EXPECT_EQ(second.grab().toImage(), first);
}

// No ScopedScriptedDialogs here, so nobody looks at the view: it must report tiles unavailable
// without sending a single request.
TEST(MapTiles, HeadlessRunsDownloadNoTiles) {
    LocalMapServer server;
    map::MapView view;
    view.setTileUrlTemplate(server.tileTemplate());
    view.resize(200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view.repaint();
            return view.tilesUnavailable();
        },
        5000));
    EXPECT_EQ(server.tileRequests, 0);
}

TEST(MapTiles, WithoutAServerTheMapIsGreyWithANoteAndMarkersStillShow) {
    ScopedScriptedDialogs person;
    map::MapView view;
    // Loopback address on a port where this test starts no server, so every tile request fails.
    view.setTileUrlTemplate(QStringLiteral("http://127.0.0.1:9/tiles/{z}/{x}/{y}.png"));
    view.resize(320, 240);
    view.panTo({10, 10});
    view.setZoom(6);
    map::MapMarker m;
    m.latitude = 10;
    m.longitude = 10;
    view.addMapMarker(m);
    // The spy is attached before show() so that the failure signal cannot be missed. The count
    // check below expects exactly one emission, even though many tiles fail.
    QSignalSpy failed(&view, &map::MapView::tilesFailed);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view.repaint();
            return view.tilesUnavailable();
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 1000));
    const QImage img = view.grab().toImage();
    // Point (300,120) lies near the right edge, away from the centred marker, so it shows the bare
    // background.
    EXPECT_EQ(img.pixelColor(300, 120), QColor(0xDD, 0xDD, 0xDD));
    // The pin's head sits above its tip in the centre.
    EXPECT_NE(img.pixelColor(160, 100), QColor(0xDD, 0xDD, 0xDD));
}

TEST(MapTiles, PanAndZoomByMouseWheelAndKeys) {
    map::MapView view;
    // An empty template requests no tiles; only mouse and key handling is exercised.
    view.setTileUrlTemplate(QString());
    view.resize(400, 300);
    view.panTo({50, 10});
    view.setZoom(10);
    view.show();
    const map::LatLng before = view.centre();
    // The press starts at the view's centre (200,150) and moves through two steps to x=100, a
    // 100-pixel drag.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(150, 150));
    QTest::mouseMove(&view, QPoint(100, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 150));
    // Dragged 100 pixels to the left: the map's centre moved east by that much.
    EXPECT_NEAR(view.pointOf(before).x(), 100, 1.0);
    // Each key changes the zoom by one step: 10 to 11, then down twice to 9.
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_EQ(view.zoom(), 11);
    QTest::keyClick(&view, Qt::Key_Minus);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_EQ(view.zoom(), 9);
    const map::LatLng c = view.centre();
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(view.centre().lng, c.lng);
    // A marker under the cursor is dragged; the map stays.
    map::MapMarker m;
    m.latitude = view.centre().lat;
    m.longitude = view.centre().lng;
    m.draggable = true;
    view.addMapMarker(m);
    QSignalSpy ended(&view, &map::MapView::markerDragEnded);
    const map::LatLng centre = view.centre();
    // The marker sits at the centre, with its tip at (200,150), so a press 10 pixels higher lands
    // on its head. Moving 60 pixels right must carry the marker to x=260 while the centre
    // longitude stays exactly the same.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 140));
    QTest::mouseMove(&view, QPoint(220, 140));
    QTest::mouseMove(&view, QPoint(260, 140));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(260, 140));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_NEAR(view.pointOf({view.markerList()[0].latitude, view.markerList()[0].longitude}).x(),
                260, 1.0);
    EXPECT_DOUBLE_EQ(view.centre().lng, centre.lng);
}

TEST(MapTiles, ScreenshotOfAFormWithMarkers) {
    ScopedScriptedDialogs person;
    LocalMapServer server;
    QWidget form;
    form.setWindowTitle(QStringLiteral("Shops"));
    auto* layout = new QVBoxLayout(&form);
    auto* map = new TdbMap(&form);
    layout->addWidget(map);
    form.resize(720, 480);
    map->setTileUrlTemplate(server.tileTemplate());
    map->setAttribution(QStringLiteral("\u00A9 local test tiles"));
    map->panTo({55.7539, 37.6208});
    map->setZoomMap(14);
    // One colour for each of the five markers the loop adds, indexed by i.
    const map::MarkerIconColor colours[] = {
        map::MarkerIconColor::icDefault, map::MarkerIconColor::icBlue,
        map::MarkerIconColor::icGreen, map::MarkerIconColor::icRed, map::MarkerIconColor::icPurple};
    for (int i = 0; i < 5; ++i) {
        // The markers are spread on an ellipse around the centre, with angle i*1.3 radians. For
        // i=0, sin is 0 and cos is 1, giving (55.7539, 37.6328). AddMarker returns the marker's
        // index, which is used to set its icon colour.
        const int k =
            map->AddMarker(55.7539 + 0.004 * std::sin(i * 1.3), 37.6208 + 0.012 * std::cos(i * 1.3),
                           i + 1, QStringLiteral("Shop %1").arg(i + 1));
        map->markerList()[k].iconColor = colours[i];
    }
    map::MapPolyline route;
    route.path = {{55.750, 37.600}, {55.752, 37.612}, {55.7539, 37.6208}, {55.757, 37.632}};
    route.color = QColor(0x20, 0x60, 0xD0);
    route.width = 4;
    map->polylines() << route;
    map::MapPolygon circle;
    circle.type = map::PolygonType::ptCircle;
    circle.centre = {55.7585, 37.607};
    circle.radius = 300;
    map->polygons() << circle;
    map::MapLabel label;
    label.position = {55.7495, 37.628};
    label.text = QStringLiteral("Warehouse");
    map->labels() << label;
    form.show();
    // The info window opens before the wait so that it is part of the saved screenshot.
    map->openInfoWindow(0, QStringLiteral("<b>Shop 1</b><br>55,7539, 37,6208"));
    ASSERT_TRUE(waitForTiles(*map));
    // The file is overwritten on each run; the save must succeed for the test to pass.
    const QString file = QDir::temp().filePath(QStringLiteral("orvanta-map-screenshot.png"));
    ASSERT_TRUE(form.grab().save(file));
    EXPECT_FALSE(map->tilesUnavailable());
}

} // namespace
