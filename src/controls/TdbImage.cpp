/*
 * Shows a form picture named by dbFileName or passed to LoadPicture, completing relative paths
 * with the project folder.
 */
#include "controls/TdbImage.h"
#include "controls/pictures/PictureFormat.h"
#include "core/AppState.h"
#include "db/StoredPath.h"

#include <QDir>

namespace orv {

TdbImage::TdbImage(QWidget* parent) : PictureBox(parent) {}

void TdbImage::setdbFileName(const QString& fileName) {
    fileName_ = fileName;
    if (fileName.isEmpty()) {
        setPicture({});
        return;
    }
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/')); // project files use Windows separators
    // Plain concatenation: a ProjectFolder of "/proj/" and "img/a.png" give "/proj/img/a.png".
    if (QDir::isRelativePath(path))
        path = appState().ProjectFolder + path;
    setPicture(QPixmap(path));
}

bool TdbImage::LoadPicture(const QString& fileName) {
    QString path = storedPathToNative(fileName);
    if (QDir::isRelativePath(path))
        path = QDir(appState().ProjectFolder).filePath(path);
    const LoadedPicture loaded = readPictureFile(path);
    // A failed load leaves the current picture in place, and a successful one does not change
    // dbFileName.
    if (loaded.isNull())
        return false;
    setPicture(loaded.pixmap, loaded.bytes);
    return true;
}

} // namespace orv
