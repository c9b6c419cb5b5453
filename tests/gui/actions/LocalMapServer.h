// A tile and geocoding server on 127.0.0.1 for the map tests, run by the test's own event loop:
//   /tiles/{z}/{x}/{y}.png   a 256-pixel tile drawn from world coordinates (land, parks,
//                            water, streets), sent with a day of cache lifetime
//   /search?q=...            Nominatim-style answer from `places` (an empty array otherwise)
//   /reverse?lat=..&lon=..   the first place, with an address
// With `silent` set, every connection is closed without an answer.
#pragma once

#include "controls/map/MapMath.h"

#include <QHash>
#include <QTcpServer>

namespace orv::test {

class LocalMapServer : public QObject {
public:
    LocalMapServer();
    quint16 port() const { return server_.serverPort(); }
    QString baseUrl() const;
    QString tileTemplate() const;
    void stop() { server_.close(); }

    QHash<QString, map::LatLng> places; // address -> position
    bool silent = false;
    int tileRequests = 0;
    int searchRequests = 0;

private:
    void answer(QTcpSocket* socket);
    QTcpServer server_;
};

// A tile as the server draws it.
QImage drawTestTile(int z, int x, int y);

} // namespace orv::test
