// Raster tiles for one map view: a memory cache of decoded tiles in front of the disk cache
// (TileDiskCache, which keeps each tile with its expiry), and the downloads.
//
// A tile asked for and not in memory comes from the disk cache when it is fresh, else from the
// server (one download per tile at a time); when the server cannot be reached a stale copy
// from the disk cache is used, else the tile counts as failed for half a minute (the view
// draws it grey with a note). Runs without a person (Dialogs::interactive() false) only read
// the disk cache.
#pragma once

#include "controls/map/MapMath.h"
#include "controls/map/TileDiskCache.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <memory>

class QNetworkReply;

namespace orv::map {

class TileLoader : public QObject {
    Q_OBJECT
public:
    explicit TileLoader(QObject* parent = nullptr);
    ~TileLoader() override;

    void setUrlTemplate(const QString& urlTemplate);
    const QString& urlTemplate() const { return template_; }

    // The decoded tile when it is in memory; otherwise a download is started (unless one is
    // running or the tile failed recently) and nullptr is returned. `key.x` must be wrapped.
    const QImage* tile(const TileKey& key);
    // True when the last attempt to get `key` failed (no network, server error, not a picture).
    bool failed(const TileKey& key) const;
    // Downloads still running.
    int pending() const { return int(running_.size()); }
    // Forgets the decoded tiles (the disk cache stays).
    void clearMemory();

signals:
    // A tile arrived or failed; the view repaints.
    void tileChanged();

private:
    static QString keyText(const TileKey& key);
    void start(const TileKey& key);
    void finished(QNetworkReply* reply, const TileKey& key);
    bool remember(const QString& k, const QByteArray& data);

    QString template_;
    std::unique_ptr<TileDiskCache> disk_;
    QCache<QString, QImage> memory_{512};
    QHash<QString, QNetworkReply*> running_;
    QHash<QString, QDateTime> failedAt_;
};

} // namespace orv::map
