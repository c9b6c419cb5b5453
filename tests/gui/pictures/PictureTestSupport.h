// Small helpers of the picture and file tests: picture bytes of each format, files on disk,
// and desktop services that record what they were asked.
#pragma once

#include "controls/pictures/DesktopLauncher.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

namespace orv::test {

// A `size` picture filled with `color`, encoded as `format` ("PNG", "BMP", "JPG").
inline QByteArray pictureBytes(const char* format, QColor color = Qt::red, QSize size = {4, 3}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1 x 1 red GIF (Qt reads GIF but does not write it).
inline QByteArray gifBytes() {
    return QByteArray::fromHex("47494638396101000100800000ff000000000021f90400000000002c0000000001"
                               "0001000002024401003b");
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Desktop services that only record their calls, for the lifetime of the object.
class RecordedDesktop {
public:
    RecordedDesktop() : scope_(make(this)) {}
    QStringList opened; // openPath
    QStringList shown;  // showInFolder
    int previews = 0;   // showPicture
    QSize previewSize;

private:
    static DesktopLauncher make(RecordedDesktop* self) {
        DesktopLauncher d;
        d.openPath = [self](const QString& p) {
            self->opened << p;
            return true;
        };
        d.showInFolder = [self](const QString& p) {
            self->shown << p;
            return true;
        };
        d.showPicture = [self](const QPixmap& p) {
            ++self->previews;
            self->previewSize = p.size();
        };
        return d;
    }
    ScopedDesktopLauncher scope_;
};

} // namespace orv::test
