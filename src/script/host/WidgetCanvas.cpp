/*
 * Gives script canvases to widgets and picture controls. For a widget, a transparent CanvasOverlay
 * child is created lazily over its drawing area: a scroll area's viewport, a form's control host,
 * or the widget itself. The overlay holds a growing ARGB image that drawing paints into and
 * repaints from. The overlay owns one shared ScriptCanvas, whose OverlayTarget routes painting
 * into that image and raises once the overlay is gone. Picture controls instead get a
 * ScriptPicture through a PictureLink child, which reads and writes the control's pixmap.
 */
#include "script/host/WidgetCanvas.h"

#include "controls/PictureBox.h"
#include "script/engine/ScriptError.h"
#include "script/host/ScriptCanvas.h"
#include "script/host/ScriptGraphic.h"
#include "script/host/ScriptPicture.h"
#include "script/host/WidgetAccess.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace orv::host {

using namespace orv::script;

namespace {

// The retained picture over a drawing area. Owns the area's canvas.
class CanvasOverlay final : public QWidget {
public:
    explicit CanvasOverlay(QWidget* area) : QWidget(area) {
        // Clicks pass through to the area, and the overlay takes no focus, so the controls
        // underneath behave as before.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        // Starts covering the whole area; the event filter keeps it matched after each resize.
        setGeometry(area->rect());
        area->installEventFilter(this);
        // Stacked beneath the area's other children, so existing controls stay on top of the
        // drawing.
        lower();
        show();
    }

    QImage image;
    std::shared_ptr<ScriptCanvas> canvas;

    // The image, at least as large as the area, keeping what was drawn.
    QImage& surface() {
        // The image grows and never shrinks. For example, a 100x50 image in an area resized to
        // 80x120 becomes 100x120, keeping what was drawn outside the new area.
        const QSize need = parentWidget()->size().expandedTo(image.size());
        if (image.size() != need && !need.isEmpty()) {
            QImage grown(need, QImage::Format_ARGB32_Premultiplied);
            grown.fill(Qt::transparent);
            if (!image.isNull()) {
                QPainter p(&grown);
                // Source mode copies the old pixels exactly, alpha included.
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, image);
            }
            // With a zero-size area and no image yet, the image stays null and beginPaint returns
            // nullptr.
            image = grown;
        }
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (image.isNull())
            return;
        QPainter p(this);
        p.drawImage(0, 0, image);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets the area still handle its own resize.
        return false;
    }
};

class OverlayTarget final : public CanvasTarget {
public:
    explicit OverlayTarget(CanvasOverlay* overlay) : overlay_(overlay) {}
    QPaintDevice* beginPaint() override {
        QImage& image = live()->surface();
        // A null image yields no device, so nothing is painted.
        return image.isNull() ? nullptr : &image;
    }
    // Schedules a repaint, so the drawing appears after each paint.
    void endPaint() override { live()->update(); }
    QColor pixel(int x, int y) override {
        CanvasOverlay* o = live();
        QWidget* area = o->parentWidget();
        // Points outside the area give an invalid QColor.
        if (!area->rect().contains(x, y))
            return {};
        // A non-transparent overlay pixel wins. Otherwise the area is rendered for that single
        // pixel, so controls and backgrounds can be read too.
        if (o->image.valid(x, y) && qAlpha(o->image.pixel(x, y)) != 0)
            return o->image.pixelColor(x, y);
        return area->grab(QRect(x, y, 1, 1)).toImage().pixelColor(0, 0);
    }

private:
    CanvasOverlay* live() const {
        // The QPointer clears when the overlay is destroyed with its control; any use after that
        // raises.
        if (!overlay_)
            raiseError(QStringLiteral("EInvalidGraphicOperation"),
                       QStringLiteral("The control of this canvas has been freed"));
        return overlay_.data();
    }
    QPointer<CanvasOverlay> overlay_;
};

QWidget* drawingArea(QWidget* widget) {
    if (auto* scroller = qobject_cast<QAbstractScrollArea*>(widget))
        return scroller->viewport();
    if (widget->isWindow())
        return controlHost(widget);
    return widget;
}

CanvasOverlay* overlayOf(QWidget* area) {
    // widgetCanvas creates at most one overlay per area, so the first one found is the only one.
    for (QObject* child : area->children())
        if (auto* o = dynamic_cast<CanvasOverlay*>(child))
            return o;
    return nullptr;
}

// Keeps a picture control's linked picture with the control.
class PictureLink final : public QObject {
public:
    // Parented to the control, so it dies with it. The QPointer makes reads return an empty pixmap
    // and writes do nothing once the control is gone.
    explicit PictureLink(PictureBox* control) : QObject(control) {
        QPointer<PictureBox> guarded(control);
        auto graphic = std::make_shared<ScriptGraphic>(ScriptGraphic::Kind::Raster);
        graphic->setViewer([guarded] { return guarded ? guarded->picture() : QPixmap(); },
                           [guarded](const QPixmap& p) {
                               if (guarded)
                                   guarded->setPicture(p);
                           });
        picture = std::make_shared<ScriptPicture>(graphic);
    }
    std::shared_ptr<ScriptPicture> picture;
};

} // namespace

std::shared_ptr<ScriptCanvas> widgetCanvas(QWidget* widget) {
    QWidget* area = drawingArea(widget);
    CanvasOverlay* overlay = overlayOf(area);
    if (!overlay) {
        overlay = new CanvasOverlay(area);
        // Created only together with a new overlay, so later calls return this same canvas.
        overlay->canvas = std::make_shared<ScriptCanvas>(std::make_unique<OverlayTarget>(overlay));
    }
    return overlay->canvas;
}

void clearWidgetCanvas(QWidget* widget) {
    if (CanvasOverlay* overlay = overlayOf(drawingArea(widget))) {
        // Drops the image; the next paint regrows it fully transparent at the area's size.
        overlay->image = QImage();
        overlay->update();
    }
}

std::shared_ptr<ScriptPicture> pictureOfControl(PictureBox* control) {
    PictureLink* link = nullptr;
    // An existing link is reused, so every call returns the same ScriptPicture.
    for (QObject* child : control->children())
        if ((link = dynamic_cast<PictureLink*>(child)))
            break;
    if (!link)
        link = new PictureLink(control);
    return link->picture;
}

std::shared_ptr<ScriptCanvas> pictureCanvas(PictureBox* control) {
    const std::shared_ptr<ScriptGraphic> graphic = pictureOfControl(control)->bitmap();
    // An empty bitmap is first sized to the control, so the canvas has somewhere to draw.
    if (graphic->isEmpty())
        graphic->setSize(control->width(), control->height());
    return graphic->canvas();
}

} // namespace orv::host
