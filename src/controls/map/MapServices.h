// Where the map gets its tiles and addresses, read from settings.ini, section [Map]:
//
//   TileServer=https://tile.openstreetmap.org/{z}/{x}/{y}.png   (XYZ template; {s} = a/b/c)
//   TileAttribution=© OpenStreetMap contributors                (shown in the map's corner)
//   GeocodingServer=https://nominatim.openstreetmap.org         (Nominatim-compatible base URL)
//   MaxZoom=19
//
// Missing keys give the defaults above. One access manager serves every map for the whole run.
#pragma once

#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

namespace orv::map {

struct MapServiceConfig {
    QString tileUrlTemplate;
    QString attribution;
    QString geocoderUrl;
    int maxZoom = 19;
};

// The configuration from settings.ini of the settings folder in use (defaults without one).
MapServiceConfig mapServiceConfig();

// The User-Agent every map request sends: the program's name and version, as tile and
// geocoding services ask of their users.
QByteArray mapUserAgent();
// A GET request for `url` with the map's User-Agent.
QNetworkRequest mapRequest(const QUrl& url);

// The shared access manager of the maps (created on first use). Only for the user-interface
// thread.
QNetworkAccessManager& mapNetwork();
// The folder of the tile cache: $XDG_CACHE_HOME/Orvanta/map-tiles.
QString tileCacheFolder();

} // namespace orv::map
