#include "controls/TdbImage.h"
#include "core/AppState.h"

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
    if (QDir::isRelativePath(path))
        path = appState().ProjectFolder + path;
    setPicture(QPixmap(path));
}

} // namespace orv
