/*
 * tile() is called on each paint. It checks the decoded-image QCache, then the 30-second failure
 * back-off, then a fresh disk copy, and otherwise start() issues a GET. finished() decodes and
 * stores the reply, or falls back to any disk copy, or records the failure, and then emits
 * tileChanged so the view asks again. memory_, running_ and failedAt_ share the "z/x/y" text keys.
 * disk_ exists only once a non-empty template is set, which tile() checks before using it.
 */
#include "controls/map/TileLoader.h"

#include "controls/map/MapServices.h"
#include "core/Dialogs.h"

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
    // Disconnecting first keeps finished() from running on a destroyed loader when abort() ends
    // the reply.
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
    // A new template means a new disk subfolder. Decoded tiles and failure times belong to the old
    // server, so they are dropped.
    disk_ = std::make_unique<TileDiskCache>(tileCacheFolder(), template_);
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
    // secsTo counts from the failure to now; under 30 s nothing is tried.
    if (f != failedAt_.constEnd() && f->secsTo(QDateTime::currentDateTimeUtc()) < kRetrySeconds)
        return nullptr;
    // Only a fresh disk copy is used here. A stale or undecodable one falls through to a download,
    // and finished() may still use it.
    if (const auto cached = disk_->read(key, QDateTime::currentDateTimeUtc());
        cached && !cached->stale && remember(k, cached->data))
        return memory_.object(k);
    if (!dialogs().interactive()) {
        // A run without a person (headless, batch) downloads nothing: nobody sees the tiles,
        // and tile services ask not to be fetched from by unattended programs.
        failedAt_.insert(k, QDateTime::currentDateTimeUtc());
        return nullptr;
    }
    start(key);
    return nullptr;
}

bool TileLoader::remember(const QString& k, const QByteArray& data) {
    QImage img;
    if (!img.loadFromData(data))
        return false;
    failedAt_.remove(k);
    // QCache owns the new image and counts it at cost 1, so at most 512 tiles stay decoded. The
    // premultiplied format is the one QPainter draws fastest.
    memory_.insert(k, new QImage(img.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    return true;
}

bool TileLoader::failed(const TileKey& key) const {
    // A key that is being downloaded again is not reported as failed.
    return failedAt_.contains(keyText(key)) && !running_.contains(keyText(key));
}

void TileLoader::start(const TileKey& key) {
    QNetworkRequest req = mapRequest(QUrl(tileUrl(template_, key)));
    // Qt's own HTTP cache is bypassed both ways; TileDiskCache keeps the copies and their expiry.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = mapNetwork().get(req);
    running_.insert(keyText(key), reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
}

void TileLoader::finished(QNetworkReply* reply, const TileKey& key) {
    // deleteLater, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    const QString k = keyText(key);
    running_.remove(k);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray data =
        reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // An error reply yields empty data. That case, like bytes that do not decode, goes to the disk
    // fallback, which accepts stale copies too.
    if (!data.isEmpty() && remember(k, data)) {
        disk_->write(
            key, data,
            tileExpiry(reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"), now));
    } else if (const auto cached = disk_->read(key, now); cached && remember(k, cached->data)) {
        // The server could not give it: the copy from an earlier run is better than nothing.
    } else {
        // Recording the time starts the 30-second back-off in tile().
        failedAt_.insert(k, now);
    }
    emit tileChanged();
}

} // namespace orv::map
