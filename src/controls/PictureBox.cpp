/*
 * Keeps a pixmap, plus the file bytes it was decoded from when the caller gave them, and paints it
 * inside the rectangle pictureRect derives from the Stretch, Proportional and Center flags. Each
 * flag setter stores its value and schedules a repaint. AutoSize resizes the widget to the picture
 * when it is switched on and whenever a non-null picture is set.
 */
#include "controls/PictureBox.h"

#include <QBuffer>
#include <QPainter>

namespace orv {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap& picture) {
    setPicture(picture, QByteArray());
}

void PictureBox::setPicture(const QPixmap& picture, const QByteArray& bytes) {
    picture_ = picture;
    // Bytes are dropped together with a null picture, so encodedPicture gives an empty array
    // rather than bytes of a picture no longer shown.
    pictureBytes_ = picture.isNull() ? QByteArray() : bytes;
    if (autoSize_ && !picture_.isNull())
        resize(picture_.size());
    update();
}

QByteArray PictureBox::encodedPicture() const {
    if (picture_.isNull() || !pictureBytes_.isEmpty())
        return pictureBytes_;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture_.save(&buffer, "PNG");
    return bytes;
}

void PictureBox::setStretch(bool on) {
    stretch_ = on;
    update();
}

void PictureBox::setProportional(bool on) {
    proportional_ = on;
    update();
}

void PictureBox::setCenter(bool on) {
    center_ = on;
    update();
}

void PictureBox::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void PictureBox::setAutoSize(bool on) {
    autoSize_ = on;
    if (on && !picture_.isNull())
        resize(picture_.size());
}

QRect PictureBox::pictureRect(const QSize& area) const {
    if (picture_.isNull())
        return {};
    QSize size = picture_.size();
    if (stretch_) {
        size = proportional_ ? size.scaled(area, Qt::KeepAspectRatio) : area;
    } else if (proportional_ && (size.width() > area.width() || size.height() > area.height())) {
        size = size.scaled(area, Qt::KeepAspectRatio);
    }
    QPoint topLeft(0, 0);
    if (center_)
        topLeft = QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return QRect(topLeft, size);
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(pictureRect(size()), picture_);
}

} // namespace orv
