/*
 * Serves map tiles and geocoding answers from a local TCP port, so the map tests need nothing from
 * outside. The constructor listens and wires each new socket's readyRead to answer(). answer()
 * reads the request line, routes on the URL path and writes one complete HTTP/1.1 response with
 * Content-Length, then closes the connection. Tiles come from drawTestTile, which draws every tile
 * in shared world coordinates, so neighbouring tiles meet without seams. The public counters let
 * tests see how many tile and search requests arrived, and silent turns every request into a bare
 * close.
 */
#include "LocalMapServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace orv::test {

LocalMapServer::LocalMapServer() {
    // With no port given, the system picks a free one, and port() reports it. A failed listen
    // leaves port() at 0.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so the loop drains them
        // all. Each socket deletes itself once the client disconnects.
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

// The address is the IPv4 loopback, which matches what the server listens on.
QString LocalMapServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// The map fills in {z}/{x}/{y}, and answer() splits the path back into those three numbers.
QString LocalMapServer::tileTemplate() const {
    return baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
}

// The output depends only on z, x and y, so the same tile always gives the same image. At zoom z
// the world is 256·2^z pixels across, and (x, y) picks a 256-pixel square of it.
QImage drawTestTile(int z, int x, int y) {
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(QColor(0xF2, 0xEF, 0xE9)); // land
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = std::exp2(z);
    // Everything is placed in world pixels of zoom 0 times the scale, so tiles fit together.
    auto world = [&](double wx, double wy) {
        // For example, at z = 1 and x = 1 the world x of 128 becomes 128·2 − 256 = 0, the tile's
        // left edge.
        return QPointF(wx * scale - x * 256.0, wy * scale - y * 256.0);
    };
    // A river along a sine, parks in a checker of blocks, streets every 1/64 of a world pixel.
    QPainterPath river;
    // The river is sampled once per tile pixel column, two columns beyond each edge, so the stroke
    // runs through the border. Example: z = 0, x = 0, i = 0 gives wx = 0 and wy = 80 + 0 +
    // 0.02·(−150) = 77.
    for (int i = -2; i <= 258; ++i) {
        const double wx = (x * 256.0 + i) / scale;
        const double wy = 80.0 + 0.6 * std::sin(wx * 3.1) + 0.02 * (wx - 150);
        const QPointF pt = world(wx, wy);
        i == -2 ? river.moveTo(pt) : river.lineTo(pt);
    }
    const double step = 1.0 / 256; // a street grid of about 150 m
    // This is the tile's rectangle in zoom-0 world pixels: origin (wx0, wy0) and side span.
    const double wx0 = x * 256.0 / scale, wy0 = y * 256.0 / scale, span = 256.0 / scale;
    // The loops start on the grid line at or before the tile's edge, so a cell cut by the edge is
    // still drawn.
    for (double gx = std::floor(wx0 / step) * step; gx < wx0 + span; gx += step)
        for (double gy = std::floor(wy0 / step) * step; gy < wy0 + span; gy += step) {
            // Cell indices are rounded rather than truncated, so drift from the repeated += step
            // cannot shift a cell. Since the park rule uses only these indices, neighbouring tiles
            // agree on every cell.
            const long long cx = std::llround(gx / step), cy = std::llround(gy / step);
            if ((cx * 7 + cy * 13) % 5 == 0)
                p.fillRect(QRectF(world(gx, gy), world(gx + step, gy + step)),
                           QColor(0xC8, 0xE6, 0xB0)); // park
        }
    // Streets appear from zoom 12, where one cell spans 4096/256 = 16 screen pixels. A wider grey
    // stroke goes down first and a narrower white one on top (at z = 12 about 2.3 and 1.6 pixels),
    // which gives outlined streets.
    if (z >= 12) {
        p.setPen(QPen(QColor(0xD0, 0xCC, 0xC4), std::max(2.0, scale / 1800)));
        for (double gx = std::floor(wx0 / step) * step; gx < wx0 + span; gx += step)
            p.drawLine(world(gx, wy0), world(gx, wy0 + span));
        for (double gy = std::floor(wy0 / step) * step; gy < wy0 + span; gy += step)
            p.drawLine(world(wx0, gy), world(wx0 + span, gy));
        p.setPen(QPen(Qt::white, std::max(1.0, scale / 2600)));
        for (double gx = std::floor(wx0 / step) * step; gx < wx0 + span; gx += step)
            p.drawLine(world(gx, wy0), world(gx, wy0 + span));
        for (double gy = std::floor(wy0 / step) * step; gy < wy0 + span; gy += step)
            p.drawLine(world(wx0, gy), world(wx0 + span, gy));
    }
    // The river is drawn last, so it lies over parks and streets. Its width is at least 3 pixels
    // and grows with the zoom, to about 13.7 at z = 12.
    p.setPen(
        QPen(QColor(0xAA, 0xD3, 0xDF), std::max(3.0, scale / 300), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(river);
    return img;
}

// The whole request is taken from a single readAll. silent closes the socket without any reply, so
// a client sees a server that never answers.
void LocalMapServer::answer(QTcpSocket* socket) {
    const QByteArray request = socket->readAll();
    if (silent) {
        socket->disconnectFromHost();
        return;
    }
    // The request line reads like "GET /path HTTP/1.1". If it has no second word, value(1) is
    // empty, the URL is empty and the answer is a 404.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QUrl url(QString::fromLatin1(line.value(1)));
    QByteArray body, type = "application/json";
    int status = 200;
    // For example, "/tiles/3/4/2.png" splits into tiles, 3, 4 and 2.png. chop(4) strips ".png" to
    // give y = 2, and text that is not a number reads as 0.
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 4 && parts[0] == QLatin1String("tiles")) {
        ++tileRequests;
        QBuffer buf(&body);
        buf.open(QIODevice::WriteOnly);
        QString last = parts[3];
        last.chop(4);
        drawTestTile(parts[1].toInt(), parts[2].toInt(), last.toInt()).save(&buf, "PNG");
        type = "image/png";
    } else if (url.path() == QLatin1String("/search")) {
        ++searchRequests;
        // The query value is fully decoded, so an address sent with %20 and %2C matches its key in
        // places. The match is exact and case-sensitive, and an unknown address gives an empty
        // JSON array.
        const QString q = QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        QJsonArray out;
        if (places.contains(q)) {
            const map::LatLng p = places.value(q);
            // Coordinates are sent as strings with seven decimals, which keeps 55.7539303 intact.
            out.append(QJsonObject{{"lat", QString::number(p.lat, 'f', 7)},
                                   {"lon", QString::number(p.lng, 'f', 7)},
                                   {"display_name", q}});
        }
        body = QJsonDocument(out).toJson(QJsonDocument::Compact);
    } else if (url.path() == QLatin1String("/reverse") && !places.isEmpty()) {
        const map::LatLng p = places.begin().value();
        body = QJsonDocument(QJsonObject{{"lat", QString::number(p.lat, 'f', 7)},
                                         {"lon", QString::number(p.lng, 'f', 7)},
                                         {"display_name", places.begin().key()},
                                         {"address", QJsonObject{{"road", "Red Square"},
                                                                 {"city", "Moscow"},
                                                                 {"country_code", "ru"}}}})
                   .toJson(QJsonDocument::Compact);
    } else {
        status = 404;
    }
    // Cache-Control of 86400 seconds is one day. Connection: close matches the disconnect that
    // follows the write.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
                      (status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nCache-Control: max-age=86400\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // disconnectFromHost waits until the written data has been sent before it closes the socket.
    socket->disconnectFromHost();
}

} // namespace orv::test
