// Tiles kept on disk between runs: one file per tile under the cache folder, in a subfolder
// per tile server, with the time until which the server said it stays valid beside it.
// A stale tile is still returned (marked stale), so that a map without network shows what it
// last saw.
#pragma once

#include "controls/map/MapMath.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace orv::map {

struct CachedTile {
    QByteArray data;
    bool stale = false;
};

class TileDiskCache {
public:
    // `folder`: the cache's root; `urlTemplate`: the tile server (its own subfolder).
    TileDiskCache(const QString& folder, const QString& urlTemplate);

    std::optional<CachedTile> read(const TileKey& key, const QDateTime& now) const;
    // Stores `data` valid until `expires`. Failures (disk full, no rights) are ignored: the
    // cache is only an aid.
    void write(const TileKey& key, const QByteArray& data, const QDateTime& expires) const;

private:
    QString path(const TileKey& key) const;
    QString folder_;
};

// The time a downloaded tile stays valid: Cache-Control max-age, else Expires, else a week.
// `cacheControl` and `expires` are the raw header values (empty when absent).
QDateTime tileExpiry(const QByteArray& cacheControl, const QByteArray& expires,
                     const QDateTime& now);

} // namespace orv::map
