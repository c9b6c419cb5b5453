/*
 * A framed container. updateFrame recomputes QFrame's shape, shadow and line width from the border
 * and bevel fields. paintEvent draws the caption over the frame, with the VCL alignments mapped to
 * Qt flags. Caption and alignment setters only repaint; bevel and border setters rebuild the
 * frame.
 */
#include "controls/TdbPanel.h"

#include <QPainter>

namespace orv {

TdbPanel::TdbPanel(QWidget* parent) : QFrame(parent) {
    // A panel paints its own background instead of showing its parent's.
    setAutoFillBackground(true);
    // The panel fills itself with the palette's Button color.
    setBackgroundRole(QPalette::Button);
    // Applies the default raised bevel of width 1 before any setter runs.
    updateFrame();
}

void TdbPanel::setCaption(const QString& text) {
    caption_ = text;
    update();
}

void TdbPanel::setShowCaption(bool on) {
    showCaption_ = on;
    update();
}

void TdbPanel::setVerticalAlignment(vcl::TVerticalAlignment a) {
    vAlign_ = a;
    update();
}

void TdbPanel::setAlignment(vcl::TAlignment a) {
    alignment_ = a;
    update();
}

void TdbPanel::setBevelOuter(vcl::TBevelCut cut) {
    bevelOuter_ = cut;
    updateFrame();
}

void TdbPanel::setBevelInner(vcl::TBevelCut cut) {
    bevelInner_ = cut;
    updateFrame();
}

void TdbPanel::setBevelWidth(int width) {
    bevelWidth_ = std::max(0, width);
    updateFrame();
}

void TdbPanel::setBorderStyle(vcl::TBorderStyle style) {
    borderStyle_ = style;
    updateFrame();
}

void TdbPanel::updateFrame() {
    // The outer cut wins, and the inner one counts only when the outer is bvNone: outer bvNone
    // with inner bvLowered gives a sunken panel.
    const vcl::TBevelCut cut = bevelOuter_ != vcl::TBevelCut::bvNone ? bevelOuter_ : bevelInner_;
    const bool bevel =
        bevelWidth_ > 0 && cut != vcl::TBevelCut::bvNone && cut != vcl::TBevelCut::bvSpace;
    // bsSingle takes precedence over any bevel and always draws a one-pixel plain box.
    if (borderStyle_ == vcl::TBorderStyle::bsSingle) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
    } else if (bevel) {
        setFrameShape(QFrame::Panel);
        // Any cut that reaches here other than bvRaised draws sunken.
        setFrameShadow(cut == vcl::TBevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken);
        setLineWidth(bevelWidth_);
    } else {
        // A zero width, bvNone or bvSpace leaves no frame at all.
        setFrameShape(QFrame::NoFrame);
    }
}

void TdbPanel::paintEvent(QPaintEvent* event) {
    // The frame is painted first, so the caption lies on top of it.
    QFrame::paintEvent(event);
    if (!showCaption_ || caption_.isEmpty())
        return;
    QPainter p(this);
    // Horizontal alignment defaults to centered for any value other than left or right justify.
    Qt::Alignment a = Qt::AlignHCenter;
    if (alignment_ == vcl::TAlignment::taLeftJustify)
        a = Qt::AlignLeft;
    else if (alignment_ == vcl::TAlignment::taRightJustify)
        a = Qt::AlignRight;
    switch (vAlign_) {
    case vcl::TVerticalAlignment::taAlignTop:
        a |= Qt::AlignTop;
        break;
    case vcl::TVerticalAlignment::taAlignBottom:
        a |= Qt::AlignBottom;
        break;
    case vcl::TVerticalAlignment::taVerticalCenter:
        a |= Qt::AlignVCenter;
        break;
    }
    p.setPen(palette().color(QPalette::WindowText));
    // The text is inset 2 pixels inside the contents rectangle so it does not touch the frame.
    p.drawText(contentsRect().adjusted(2, 2, -2, -2), int(a), caption_);
}

} // namespace orv
