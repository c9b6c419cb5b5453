/*
 * Holds picture content either as a QImage (raster) or as a QPicture recording with a separate
 * nominal size (metafile), and keeps an optional linked viewer in step with it. Canvases reach the
 * graphic through GraphicTarget, which holds it weakly. Before painting, refresh pulls the
 * viewer's current pixmap; after painting, the raster is published or the session's drawing is
 * appended to the recording. Content changes end in publish, which pushes the content as a pixmap
 * and remembers its cacheKey so the next refresh does not re-read the same picture. newCanvas
 * relies on weak_from_this, so the graphic must be owned by a shared_ptr.
 */
#include "script/host/ScriptGraphic.h"

#include "script/host/ScriptCanvas.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace orv::host {

using namespace orv::script;

namespace {

// Opaque pictures are kept as RGB32 (what raster operations expect), others keep their alpha.
QImage normalized(const QImage& image) {
    if (image.isNull())
        return {};
    // For example, a PNG with transparency stays ARGB32_Premultiplied, while an opaque JPEG
    // becomes RGB32.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// The canvas of a graphic. Holds the graphic weakly: the graphic owns its canvas.
class GraphicTarget final : public CanvasTarget {
public:
    explicit GraphicTarget(std::weak_ptr<ScriptGraphic> graphic) : graphic_(std::move(graphic)) {}

    QPaintDevice* beginPaint() override {
        // live() raises a script error when the graphic is gone, so a canvas kept after its
        // graphic is freed fails in the script.
        const auto g = live();
        // Refreshing first makes the drawing land on the viewer's current picture rather than on
        // an older copy.
        g->refresh();
        if (g->kind() == ScriptGraphic::Kind::Metafile) {
            // Each paint session records into an empty picture; endPaint merges it onto the
            // existing recording.
            pending_ = QPicture();
            return &pending_;
        }
        QImage& image = g->raster();
        // A raster with no area is null, so no paint device is offered.
        return image.isNull() ? nullptr : &image;
    }
    void endPaint() override {
        const auto g = live();
        if (g->kind() == ScriptGraphic::Kind::Metafile)
            g->appendRecording(pending_);
        else
            g->publish();
    }
    QColor pixel(int x, int y) override {
        const auto g = live();
        g->refresh();
        // image() replays a metafile at its nominal size, so a metafile's pixel comes from that
        // rendering; a point outside the image gives an invalid QColor.
        const QImage image = g->image();
        return image.valid(x, y) ? image.pixelColor(x, y) : QColor();
    }

private:
    std::shared_ptr<ScriptGraphic> live() const {
        auto g = graphic_.lock();
        if (!g)
            raiseError(QStringLiteral("EInvalidGraphicOperation"),
                       QStringLiteral("The graphic of this canvas has been freed"));
        return g;
    }
    std::weak_ptr<ScriptGraphic> graphic_;
    QPicture pending_;
};

} // namespace

ScriptGraphic::ScriptGraphic(Kind kind) : kind_(kind) {}

ScriptGraphic::~ScriptGraphic() = default;

QImage ScriptGraphic::image() const {
    if (kind_ == Kind::Raster)
        return image_;
    if (metaWidth_ <= 0 || metaHeight_ <= 0)
        return {};
    QImage out(metaWidth_, metaHeight_, QImage::Format_ARGB32_Premultiplied);
    // The replay starts from a transparent area, so parts the recording never draws stay
    // transparent.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPicture(0, 0, recording_);
    return out;
}

void ScriptGraphic::setImage(const QImage& image) {
    if (kind_ == Kind::Raster) {
        image_ = normalized(image);
        rasterSize_ = image_.size();
    } else {
        // A metafile given an image records one drawing of it and takes the image's size as its
        // nominal size.
        QPicture picture;
        QPainter p(&picture);
        p.drawImage(0, 0, image);
        p.end();
        recording_ = picture;
        metaWidth_ = image.width();
        metaHeight_ = image.height();
    }
    publish();
}

void ScriptGraphic::setRecording(const QPicture& picture) {
    recording_ = picture;
    publish();
}

void ScriptGraphic::appendRecording(const QPicture& drawing) {
    QPicture merged;
    QPainter p(&merged);
    // The old recording is replayed first and the new drawing second, so newer drawing lies on
    // top.
    p.drawPicture(0, 0, recording_);
    p.drawPicture(0, 0, drawing);
    p.end();
    recording_ = merged;
    // The size is derived only while none is set; for example, a bounding rect from (10,10) to
    // (49,29) gives 50 by 30, counting from the origin.
    if (metaWidth_ <= 0 || metaHeight_ <= 0) {
        const QRect r = recording_.boundingRect();
        metaWidth_ = std::max(0, r.right() + 1);
        metaHeight_ = std::max(0, r.bottom() + 1);
    }
    publish();
}

bool ScriptGraphic::isEmpty() const {
    return width() <= 0 || height() <= 0;
}

int ScriptGraphic::width() const {
    return kind_ == Kind::Raster ? rasterSize_.width() : metaWidth_;
}

int ScriptGraphic::height() const {
    return kind_ == Kind::Raster ? rasterSize_.height() : metaHeight_;
}

void ScriptGraphic::setSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (kind_ == Kind::Metafile) {
        metaWidth_ = width;
        metaHeight_ = height;
        return;
    }
    // An unchanged size returns without publishing.
    if (QSize(width, height) == rasterSize_)
        return;
    rasterSize_ = QSize(width, height);
    if (width == 0 || height == 0) {
        image_ = QImage();
    } else {
        // The new area is filled with white. Source composition copies the old pixels as they are,
        // alpha included, instead of blending them. A smaller size crops from the bottom and
        // right.
        QImage grown(width, height, image_.isNull() ? QImage::Format_RGB32 : image_.format());
        grown.fill(Qt::white);
        if (!image_.isNull()) {
            QPainter p(&grown);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, image_);
        }
        image_ = grown;
    }
    publish();
}

bool ScriptGraphic::loadFromFile(const QString& fileName, QString* error) {
    // error must point to a string; it is written on every failure path.
    if (!QFileInfo(fileName).isFile()) {
        *error = QStringLiteral("Cannot open file \"%1\": the file does not exist").arg(fileName);
        return false;
    }
    QImageReader reader(fileName);
    // The format is decided from the content, so a file with a misleading extension is still read.
    reader.setDecideFormatFromContent(true);
    const QImage read = reader.read();
    if (read.isNull()) {
        QPicture recorded;
        // Only a metafile falls back to the QPicture format, and only when no image format could
        // read the file.
        if (kind_ == Kind::Metafile && recorded.load(fileName)) {
            recording_ = recorded;
            const QRect r = recorded.boundingRect();
            metaWidth_ = std::max(0, r.right() + 1);
            metaHeight_ = std::max(0, r.bottom() + 1);
            publish();
            return true;
        }
        *error = QStringLiteral("\"%1\" is not a picture this program can read (%2)")
                     .arg(fileName, reader.errorString());
        return false;
    }
    setImage(read);
    return true;
}

bool ScriptGraphic::saveToFile(const QString& fileName, QString* error) const {
    const QByteArray ext = QFileInfo(fileName).suffix().toLower().toLatin1();
    // The lowercased extension is matched against the formats QImageWriter can write; for example,
    // "PIC.PNG" counts as png.
    const bool writable = !ext.isEmpty() && QImageWriter::supportedImageFormats().contains(ext);
    bool ok = false;
    if (kind_ == Kind::Metafile && !writable) {
        // A metafile with no raster extension saves its recording; saving goes through a copy
        // because QPicture::save is not const.
        ok = QPicture(recording_).save(fileName);
    } else {
        const QImage content = image();
        if (content.isNull()) {
            *error = QStringLiteral("Cannot save an empty picture to \"%1\"").arg(fileName);
            return false;
        }
        // An unknown or missing extension falls back to BMP, so "out.xyz" holds BMP data.
        QImageWriter writer(fileName, writable ? ext : QByteArray("bmp"));
        ok = writer.write(content);
        if (!ok) {
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(fileName, writer.errorString());
            return false;
        }
    }
    if (!ok)
        *error = QStringLiteral("Cannot write \"%1\"").arg(fileName);
    return ok;
}

void ScriptGraphic::assign(const ScriptGraphic& other) {
    if (&other == this)
        return;
    // Only metafile-to-metafile copies the recording itself; every other pairing goes through
    // image(), so a raster receives the rendered metafile and a metafile records the raster.
    if (kind_ == Kind::Metafile && other.kind_ == Kind::Metafile) {
        recording_ = other.recording_;
        metaWidth_ = other.metaWidth_;
        metaHeight_ = other.metaHeight_;
        publish();
        return;
    }
    setImage(other.image());
}

std::shared_ptr<ScriptCanvas> ScriptGraphic::canvas() {
    // Made once and kept; since the canvas holds the graphic only weakly, keeping it here forms no
    // ownership cycle.
    if (!canvas_)
        canvas_ = newCanvas();
    return canvas_;
}

std::shared_ptr<ScriptCanvas> ScriptGraphic::newCanvas() {
    return std::make_shared<ScriptCanvas>(std::make_unique<GraphicTarget>(weak_from_this()));
}

void ScriptGraphic::setViewer(std::function<QPixmap()> pull,
                              std::function<void(const QPixmap&)> push) {
    pull_ = std::move(pull);
    push_ = std::move(push);
    // Resetting the remembered key makes the refresh below take the viewer's picture as new.
    seenKey_ = -1;
    refresh();
}

void ScriptGraphic::refresh() {
    if (!pull_)
        return;
    const QPixmap shown = pull_();
    // An unchanged key means this is the picture last read or published, so the raster is left
    // alone.
    if (shown.cacheKey() == seenKey_)
        return;
    seenKey_ = shown.cacheKey();
    image_ = shown.isNull() ? QImage() : normalized(shown.toImage());
    rasterSize_ = image_.size();
}

void ScriptGraphic::publish() {
    if (!push_)
        return;
    const QImage content = image();
    const QPixmap shown = content.isNull() ? QPixmap() : QPixmap::fromImage(content);
    push_(shown);
    // Remembering the key of what was pushed keeps the next refresh from reading back the
    // graphic's own picture.
    seenKey_ = shown.cacheKey();
}

} // namespace orv::host
