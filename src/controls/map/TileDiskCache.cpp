/*
 * Keeps each tile as a file under folder/id/z/x/y.tile, with a sibling ".expires" file holding an
 * ISO UTC time. read returns the bytes and whether that time has passed, and write replaces both
 * files through QSaveFile. tileExpiry turns a response's caching headers into that time.
 */
#include "controls/map/TileDiskCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>

namespace orv::map {

namespace {
constexpr qint64 kDefaultLifetime = 7 * 24 * 3600;
}

TileDiskCache::TileDiskCache(const QString& folder, const QString& urlTemplate) {
    // The first 16 hex characters of the SHA-1 of the URL template name the subfolder, so each
    // tile server gets its own files and no URL character reaches the file system.
    const QByteArray id =
        QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    folder_ = folder + QLatin1Char('/') + QString::fromLatin1(id);
}

QString TileDiskCache::path(const TileKey& key) const {
    return QStringLiteral("%1/%2/%3/%4.tile").arg(folder_).arg(key.z).arg(key.x).arg(key.y);
}

std::optional<CachedTile> TileDiskCache::read(const TileKey& key, const QDateTime& now) const {
    QFile f(path(key));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    CachedTile t;
    t.data = f.readAll();
    QFile meta(path(key) + QStringLiteral(".expires"));
    QDateTime expires;
    if (meta.open(QIODevice::ReadOnly))
        expires = QDateTime::fromString(QString::fromLatin1(meta.readAll().trimmed()), Qt::ISODate);
    // A missing or unreadable ".expires" leaves `expires` invalid, which counts as stale: the tile
    // is still returned, but callers treat it as out of date.
    t.stale = !expires.isValid() || expires < now;
    return t;
}

void TileDiskCache::write(const TileKey& key, const QByteArray& data,
                          const QDateTime& expires) const {
    const QString file = path(key);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    // The expiry file is written only after the tile itself has been committed.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return;
    QSaveFile meta(file + QStringLiteral(".expires"));
    if (meta.open(QIODevice::WriteOnly)) {
        // Stored in UTC ISO form so that read() compares it correctly in any time zone.
        meta.write(expires.toUTC().toString(Qt::ISODate).toLatin1());
        meta.commit();
    }
}

QDateTime tileExpiry(const QByteArray& cacheControl, const QByteArray& expires,
                     const QDateTime& now) {
    // Directives are checked in order: no-store or no-cache makes the tile stale at once, and the
    // first parsable max-age wins. For example, "public, max-age=3600" gives now plus 3600 s, and
    // a negative max-age is clamped to now.
    for (const QByteArray& part : cacheControl.split(',')) {
        const QByteArray p = part.trimmed().toLower();
        if (p == "no-store" || p == "no-cache")
            return now;
        if (p.startsWith("max-age=")) {
            bool ok = false;
            const qint64 s = p.mid(8).toLongLong(&ok);
            if (ok)
                return now.addSecs(std::max<qint64>(0, s));
        }
    }
    if (!expires.isEmpty()) {
        // The C locale makes the English day and month names parse whatever the user's locale is.
        const QDateTime e =
            QLocale::c().toDateTime(QString::fromLatin1(expires).trimmed(),
                                    QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        if (e.isValid()) {
            QDateTime utc = e;
            // The parsed time carries no zone. setTimeSpec marks it as UTC without shifting its
            // clock fields, as the header is in GMT.
            utc.setTimeSpec(Qt::UTC);
            return utc;
        }
    }
    // Neither header is usable, so the tile is kept for a week (7 × 24 × 3600 s).
    return now.addSecs(kDefaultLifetime);
}

} // namespace orv::map
