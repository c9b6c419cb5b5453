/*
 * Turns an address into a position, or a position into an address, with one blocking GET against a
 * search or reverse endpoint. `fetch` does the request and the waiting for both calls, and the two
 * parse functions read the JSON answer independently of the network. Every failure path fills
 * `GeocodeOutcome::error` and leaves `result` empty. A successful answer sets `result` and leaves
 * the error text empty.
 */
#include "controls/map/Geocoder.h"

#include "controls/map/MapServices.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace orv::map {

namespace {

// Runs a GET and waits for it; the body, or nothing with `error` set.
std::optional<QByteArray> fetch(const QUrl& url, int timeoutMs, QString& error) {
    QNetworkRequest req = mapRequest(url);
    // Forces a network fetch every time, so a cached answer is never returned.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = mapNetwork().get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A backup timer one second past the transfer timeout makes sure the loop ends even if the
    // reply never emits `finished`.
    QTimer::singleShot(timeoutMs + 1000, &loop, &QEventLoop::quit);
    // If the reply has already finished, `finished` may have fired before the connection was made,
    // and waiting would last until the backup timer.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    // Still unfinished here means the backup timer ended the loop, so the request is abandoned.
    if (!reply->isFinished()) {
        reply->abort();
        error = QStringLiteral("The geocoding service did not answer in time.");
        return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        return std::nullopt;
    }
    return reply->readAll();
}

QUrl endpoint(const QString& base, const QString& path) {
    QString b = base.trimmed();
    // Trailing slashes are stripped so the path does not produce a doubled slash. For example, a
    // base ending in "/ " plus "/search" gives a single slash before "search".
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return QUrl(b + path);
}

std::optional<LatLng> positionOf(const QJsonObject& place) {
    bool okLat = false, okLng = false;
    // Going through QVariant to text accepts "lat" given either as a JSON string or as a JSON
    // number.
    const double lat = place.value(QStringLiteral("lat")).toVariant().toString().toDouble(&okLat);
    const double lng = place.value(QStringLiteral("lon")).toVariant().toString().toDouble(&okLng);
    if (!okLat || !okLng)
        return std::nullopt;
    return LatLng{lat, lng};
}

} // namespace

GeocodeOutcome parseSearchAnswer(const QByteArray& json) {
    GeocodeOutcome out;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // Malformed JSON or a non-array document yields an empty array, which is reported as "no
    // match".
    const QJsonArray places = doc.array();
    if (places.isEmpty()) {
        out.error = QStringLiteral("No place matches the address.");
        return out;
    }
    // Only the first place is used, matching the `limit=1` that `geocodeAddress` requests.
    const QJsonObject first = places.first().toObject();
    const auto pos = positionOf(first);
    if (!pos) {
        out.error = QStringLiteral("The geocoding answer has no position.");
        return out;
    }
    GeocodeResult r;
    r.position = *pos;
    r.displayName = first.value(QStringLiteral("display_name")).toString();
    out.result = r;
    return out;
}

GeocodeOutcome parseReverseAnswer(const QByteArray& json) {
    GeocodeOutcome out;
    const QJsonObject place = QJsonDocument::fromJson(json).object();
    const auto pos = positionOf(place);
    if (place.isEmpty() || place.contains(QStringLiteral("error")) || !pos) {
        // The service's own "error" text is used when it is a string. Otherwise the generic
        // message is used.
        out.error = place.value(QStringLiteral("error"))
                        .toString(QStringLiteral("No address is known at this position."));
        return out;
    }
    GeocodeResult r;
    r.position = *pos;
    r.displayName = place.value(QStringLiteral("display_name")).toString();
    const QJsonObject a = place.value(QStringLiteral("address")).toObject();
    // Returns the first non-empty value among fallback keys. For example, a place with "town" but
    // no "city" gets the town as `city`.
    auto part = [&a](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            const QString v = a.value(QLatin1String(k)).toString();
            if (!v.isEmpty())
                return v;
        }
        return QString();
    };
    r.street = part({"road", "pedestrian", "street"});
    r.houseNumber = part({"house_number"});
    r.postalCode = part({"postcode"});
    r.city = part({"city", "town", "village", "hamlet"});
    r.region = part({"state", "region", "county"});
    r.country = part({"country"});
    // Upper-cased, so "de" becomes "DE".
    r.countryCode = part({"country_code"}).toUpper();
    out.result = r;
    return out;
}

GeocodeOutcome geocodeAddress(const QString& serviceUrl, const QString& address, int timeoutMs) {
    QUrl url = endpoint(serviceUrl, QStringLiteral("/search"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("q"), address);
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    q.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    url.setQuery(q);
    GeocodeOutcome out;
    const auto body = fetch(url, timeoutMs, out.error);
    // On a failed fetch, `out` already carries the error from `fetch` and has no result.
    return body ? parseSearchAnswer(*body) : out;
}

GeocodeOutcome reverseGeocode(const QString& serviceUrl, const LatLng& position, int timeoutMs) {
    QUrl url = endpoint(serviceUrl, QStringLiteral("/reverse"));
    QUrlQuery q;
    // Fifteen significant digits keep the coordinate's precision in the query text.
    q.addQueryItem(QStringLiteral("lat"), QString::number(position.lat, 'g', 15));
    q.addQueryItem(QStringLiteral("lon"), QString::number(position.lng, 'g', 15));
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    url.setQuery(q);
    GeocodeOutcome out;
    const auto body = fetch(url, timeoutMs, out.error);
    return body ? parseReverseAnswer(*body) : out;
}

} // namespace orv::map
