// Map panning benchmark. Usage: orv_bench_map [MARKERS] [FRAMES]  (1000, 400)
//
// A 1024 x 768 map at zoom 13 with MARKERS pins spread over the view and the tiles of the
// area in the tile disk cache (no network). Each frame pans the map by 6 pixels and repaints
// it (rendered with grab()). Figures: mean, 95th percentile and worst frame time (goal: mean and
// 95th percentile under 16 ms), and the baseline of the same run: drawing the same tiles and pins
// straight onto an image with QPainter, which is the least any map must do per frame. Exit status 1
// when a goal is missed, 2 when the set-up fails.
#include "controls/map/MapServices.h"
#include "controls/map/MapView.h"
#include "controls/map/MarkerIcons.h"
#include "controls/map/TileDiskCache.h"
#include "controls/map/TileLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace orv::map;

namespace {

const QString kTemplate = QStringLiteral("http://bench.invalid/{z}/{x}/{y}.png");

QByteArray tilePng(int x, int y) {
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&img);
    p.setPen(QPen(Qt::white, 6));
    for (int i = 0; i < 256; i += 64) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    p.fillRect(((x * 7 + y) % 4) * 64 + 8, ((x + y * 3) % 4) * 64 + 8, 48, 48,
               QColor(0xC8, 0xE6, 0xB0));
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());
    QApplication app(argc, argv);
    const int markers = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 400;
    const LatLng centre{55.7558, 37.6173};
    const int zoom = 13;

    // Every tile the pan can reach, in the disk cache.
    const TileDiskCache cache(tileCacheFolder(), kTemplate);
    const QPointF c = toWorld(centre, zoom);
    const QDateTime until = QDateTime::currentDateTimeUtc().addDays(1);
    for (int tx = int(c.x() / 256) - 4; tx <= int((c.x() + frames * 6 + 600) / 256) + 1; ++tx)
        for (int ty = int(c.y() / 256) - 3; ty <= int(c.y() / 256) + 3; ++ty)
            cache.write({zoom, tx, ty}, tilePng(tx, ty), until);

    MapView view;
    view.setTileUrlTemplate(kTemplate);
    view.resize(1024, 768);
    view.panTo(centre);
    view.setZoom(zoom);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dx(-0.03, 0.08), dy(-0.02, 0.02);
    for (int i = 0; i < markers; ++i) {
        MapMarker m;
        m.latitude = centre.lat + dy(rng);
        m.longitude = centre.lng + dx(rng);
        m.iconColor = MarkerIconColor(i % 5);
        m.title = QStringLiteral("Marker %1").arg(i);
        view.addMapMarker(m);
    }
    view.show();
    // Each frame is rendered with grab(): the whole paint of the view, as the screen gets it.
    (void)view.grab(); // loads the first tiles from the cache
    if (view.tilesUnavailable()) {
        std::fprintf(stderr, "orv_bench_map: the cached tiles were not found\n");
        return 2;
    }

    std::vector<double> ours;
    QElapsedTimer t;
    for (int f = 0; f < frames; ++f) {
        t.start();
        view.panBy(6, 0);
        (void)view.grab();
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // Baseline: the same tiles (decoded once) and pins drawn straight onto an image.
    QImage target(1024, 768, QImage::Format_ARGB32_Premultiplied);
    std::vector<QImage> tiles;
    for (int i = 0; i < 24; ++i)
        tiles.push_back(QImage::fromData(tilePng(i, i * 3))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    std::vector<QPointF> pins;
    for (const MapMarker& m : view.markerList())
        pins.push_back(toWorld({m.latitude, m.longitude}, zoom) - c + QPointF(512, 384));
    const QPixmap& pin = markerPin(MarkerIconColor::icDefault, 1.0);
    std::vector<double> base;
    for (int f = 0; f < frames; ++f) {
        t.start();
        QPainter p(&target);
        const double shift = f * 6.0;
        for (int x = -256; x < 1024 + 256; x += 256)
            for (int y = 0; y < 768 + 256; y += 256)
                p.drawImage(QPointF(x - std::fmod(shift, 256.0), y - 128),
                            tiles[size_t((x / 256 + 1) * 4 + y / 256) % tiles.size()]);
        for (const QPointF& at : pins) {
            const QPointF tip = at - QPointF(shift, 0);
            if (tip.x() > -64 && tip.x() < 1088 && tip.y() > -64 && tip.y() < 832)
                p.drawPixmap(tip - markerPinAnchor(), pin);
        }
        p.end();
        base.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        return s / double(v.size());
    };
    const double m = mean(ours), p95 = percentile(ours, 0.95), worst = percentile(ours, 1.0);
    const double bm = mean(base);
    const bool ok = m < 16 && p95 < 16;
    std::printf("%-28s %10s %10s %10s\n", "case", "mean_ms", "p95_ms", "worst_ms");
    std::printf("%-28s %10.2f %10.2f %10.2f\n", "pan (map view)", m, p95, worst);
    std::printf("%-28s %10.2f %10.2f %10.2f\n", "pan (direct drawing)", bm, percentile(base, 0.95),
                percentile(base, 1.0));
    std::printf("markers %d, frames %d, ratio %.2f, goal mean and p95 < 16 ms: %s\n", markers,
                frames, m / bm, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
