/*
 * A link with one leading backslash is prefixed with the database file's folder. Every link then
 * goes through storedPathToNative.
 */
#include "controls/pictures/StoredLink.h"

#include "core/AppState.h"
#include "db/StoredPath.h"

#include <QFileInfo>

namespace orv {

bool isDatabaseRelativeLink(const QString& link) {
    return link.size() >= 2 && link[0] == u'\\' && link[1] != u'\\';
}

QString resolveStoredLink(const QString& link, const QString& databaseFile) {
    if (!isDatabaseRelativeLink(link))
        return storedPathToNative(link);
    const QString folder = QFileInfo(databaseFile).absolutePath();
    // The link keeps its leading backslash, so plain concatenation puts a separator in between:
    // "/data" + "\photos\a.jpg" gives "/data\photos\a.jpg" before conversion.
    return storedPathToNative(folder + link);
}

QString resolveStoredLink(const QString& link) {
    return resolveStoredLink(link, appState().DatabaseFile);
}

QString storedFileNamePart(const QString& path) {
    // With neither separator, both searches return -1, so mid(0) returns the whole text: "b.pdf"
    // stays "b.pdf".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

} // namespace orv
