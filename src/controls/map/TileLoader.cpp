#include "controls/map/TileLoader.h"

#include "controls/map/MapServices.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace orv::map {

namespace {
constexpr int kRetrySeconds = 30;
}

TileLoader::TileLoader(QObject* parent) : QObject(parent) {}

TileLoader::~TileLoader() {
    for (QNetworkReply* r : std::as_const(running_)) {
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void TileLoader::setUrlTemplate(const QString& urlTemplate) {
    if (urlTemplate == template_)
        return;
    template_ = urlTemplate;
    clearMemory();
}

void TileLoader::clearMemory() {
    memory_.clear();
    failedAt_.clear();
}

QString TileLoader::keyText(const TileKey& key) {
    return QStringLiteral("%1/%2/%3").arg(key.z).arg(key.x).arg(key.y);
}

const QImage* TileLoader::tile(const TileKey& key) {
    const QString k = keyText(key);
    if (const QImage* img = memory_.object(k))
        return img;
    if (running_.contains(k) || template_.isEmpty())
        return nullptr;
    const auto f = failedAt_.constFind(k);
    if (f != failedAt_.constEnd() && f->secsTo(QDateTime::currentDateTimeUtc()) < kRetrySeconds)
        return nullptr;
    start(key, false);
    return nullptr;
}

bool TileLoader::failed(const TileKey& key) const {
    return failedAt_.contains(keyText(key)) && !running_.contains(keyText(key));
}

void TileLoader::start(const TileKey& key, bool cacheOnly) {
    QNetworkRequest req = mapRequest(QUrl(tileUrl(template_, key)));
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                     cacheOnly ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferCache);
    QNetworkReply* reply = mapNetwork().get(req);
    running_.insert(keyText(key), reply);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key, cacheOnly] { finished(reply, key, cacheOnly); });
}

void TileLoader::finished(QNetworkReply* reply, const TileKey& key, bool cacheOnly) {
    reply->deleteLater();
    const QString k = keyText(key);
    running_.remove(k);
    QImage img;
    if (reply->error() == QNetworkReply::NoError)
        img.loadFromData(reply->readAll());
    if (!img.isNull()) {
        failedAt_.remove(k);
        const qsizetype cost = 1;
        memory_.insert(k, new QImage(img.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
                       cost);
    } else if (!cacheOnly && reply->error() != QNetworkReply::NoError &&
               reply->error() < QNetworkReply::ContentAccessDenied) {
        // The server could not be reached: a stale copy on disk is better than nothing.
        start(key, true);
        return;
    } else {
        failedAt_.insert(k, QDateTime::currentDateTimeUtc());
    }
    emit tileChanged();
}

} // namespace orv::map
