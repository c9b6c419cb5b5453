// The picture content behind TGraphic, TBitmap and TMetafile.
//
// A raster graphic (TBitmap, and whatever a file held: BMP, PNG, JPEG, GIF's first frame) is a
// QImage. A metafile is a recorded drawing (QPicture): drawing on its canvas appends to the
// recording, and it is replayed at any size when drawn elsewhere; its Width and Height are
// its nominal size.
//
// A graphic may be linked to a viewer (the picture of a TImage): `setViewer` gives the
// functions that read the viewer's current picture before each use and publish each change
// to it, so the control and the script always see the same picture.
#pragma once

#include "script/host/GfxObjects.h"

#include <QImage>
#include <QPicture>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace orv::host {

class ScriptCanvas;

class ScriptGraphic final : public GfxObject, public std::enable_shared_from_this<ScriptGraphic> {
public:
    enum class Kind { Raster, Metafile };
    explicit ScriptGraphic(Kind kind = Kind::Raster);
    ~ScriptGraphic() override;

    Kind kind() const { return kind_; }
    // The raster content (a metafile answers its replay at its nominal size).
    QImage image() const;
    void setImage(const QImage& image); // publishes
    const QPicture& recording() const { return recording_; }
    void setRecording(const QPicture& picture); // publishes

    bool isEmpty() const;
    int width() const;
    int height() const;
    // New size; a raster keeps its content at the top left and fills new area with white.
    void setSize(int width, int height);

    // Reads a picture file, recognised by its content (BMP, PNG, JPEG, GIF ...). A metafile
    // also reads its own recorded format. False with `*error` set when the file is missing or
    // not a picture; the graphic is then unchanged.
    bool loadFromFile(const QString& fileName, QString* error);
    // Writes the picture in the format the file's extension names (bmp, png, jpg/jpeg, ...;
    // a metafile without a raster extension writes its recording). No or an unknown extension:
    // BMP for a raster. False with `*error` set when the file cannot be written.
    bool saveToFile(const QString& fileName, QString* error) const;

    // Copies content and kind-specific size from `other` (Assign).
    void assign(const ScriptGraphic& other);

    // The canvas drawing into this graphic (made on first use, kept with the graphic).
    std::shared_ptr<ScriptCanvas> canvas();
    // Another canvas drawing into this graphic, with tools of its own (TMetafileCanvas).
    std::shared_ptr<ScriptCanvas> newCanvas();

    // Links to a viewer: `pull` answers the viewer's picture (a null pixmap when it has none),
    // `push` shows a new one. Either may be empty.
    void setViewer(std::function<QPixmap()> pull, std::function<void(const QPixmap&)> push);
    // Re-reads the viewer's picture when it changed behind the script's back.
    void refresh();
    // Publishes the current content to the viewer (after drawing).
    void publish();

    // The raster image drawing goes into (null while the graphic has no size).
    QImage& raster() { return image_; }
    // Adds a drawing to a metafile's recording; a metafile without a size takes the size of
    // what it holds.
    void appendRecording(const QPicture& drawing);

private:
    Kind kind_;
    QImage image_;     // null while the raster has no area
    QSize rasterSize_; // the raster's Width and Height, one of them possibly 0
    QPicture recording_;
    int metaWidth_ = 0;
    int metaHeight_ = 0;
    std::shared_ptr<ScriptCanvas> canvas_;
    std::function<QPixmap()> pull_;
    std::function<void(const QPixmap&)> push_;
    qint64 seenKey_ = 0; // cacheKey of the viewer picture last read or published
};

} // namespace orv::host
