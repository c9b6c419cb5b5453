/*
 * Supplies what every map shares: the tile and geocoding configuration from settings.ini, the
 * User-Agent, the request template built with it, the cache folder, and one network access
 * manager. The built-in defaults apply when no settings folder is set and for any key the file
 * lacks.
 */
#include "controls/map/MapServices.h"

#include "core/AppState.h"
#include "core/settings/ProfileIni.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace orv::map {

MapServiceConfig mapServiceConfig() {
    MapServiceConfig c;
    c.tileUrlTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    c.attribution = QStringLiteral("\u00A9 OpenStreetMap contributors");
    c.geocoderUrl = QStringLiteral("https://nominatim.openstreetmap.org");
    const QString folder = appState().SettingsFolder;
    // Without a settings folder there is no file to read, so the built-in defaults are returned.
    if (folder.isEmpty())
        return c;
    const ProfileIni ini(folder + QStringLiteral("settings.ini"));
    const QString section = QStringLiteral("Map");
    c.tileUrlTemplate = ini.readString(section, QStringLiteral("TileServer"), c.tileUrlTemplate);
    c.attribution = ini.readString(section, QStringLiteral("TileAttribution"), c.attribution);
    c.geocoderUrl = ini.readString(section, QStringLiteral("GeocodingServer"), c.geocoderUrl);
    // Out-of-range values are pulled into 1..22. For example, 25 becomes 22.
    c.maxZoom = std::clamp(ini.readInteger(section, QStringLiteral("MaxZoom"), 19), 1, 22);
    return c;
}

QByteArray mapUserAgent() {
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Orvanta");
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("1.0");
    // The Qt version is added after the program's name and version, with fallbacks when the
    // application does not set them.
    return QStringLiteral("%1/%2 (Orvanta runtime map control; Qt %3)")
        .arg(name, version, QString::fromLatin1(qVersion()))
        .toUtf8();
}

QNetworkRequest mapRequest(const QUrl& url) {
    QNetworkRequest r(url);
    r.setRawHeader("User-Agent", mapUserAgent());
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
    // A default transfer timeout of 15 seconds. `fetch` in the geocoder replaces it with its own
    // timeout.
    r.setTransferTimeout(15000);
    return r;
}

QString tileCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Orvanta/map-tiles");
}

QNetworkAccessManager& mapNetwork() {
    // Parented to the application object, so the manager is destroyed with it. The lambda runs
    // once, on the first call.
    static QNetworkAccessManager* manager = [] {
        return new QNetworkAccessManager(QCoreApplication::instance());
    }();
    return *manager;
}

} // namespace orv::map
