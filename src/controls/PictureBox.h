// The picture-drawing base of the image controls: shows a picture at its natural size,
// stretched (optionally keeping its proportions) or centred.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace orv {

class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Proportional READ proportional WRITE setProportional)
    Q_PROPERTY(bool Center READ center WRITE setCenter)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QPixmap& picture() const { return picture_; }
    // Shows `picture` (a null pixmap clears it); AutoSize resizes the control to it. The
    // picture has no file bytes of its own: encodedPicture() encodes it as PNG.
    void setPicture(const QPixmap& picture);
    // Shows `picture` decoded from `bytes` (a picture file's content), which encodedPicture()
    // then gives back unchanged, so a stored or exported picture keeps its own format.
    void setPicture(const QPixmap& picture, const QByteArray& bytes);
    // The bytes of a file of the picture on show: the bytes it was decoded from when it has
    // them, else the picture encoded as PNG; empty when nothing is shown.
    QByteArray encodedPicture() const;

    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    // Larger pictures shrink to fit, keeping width and height in proportion.
    bool proportional() const { return proportional_; }
    void setProportional(bool on);
    bool center() const { return center_; }
    void setCenter(bool on);
    // Transparent: the parent shows through where the picture does not paint.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // Where the picture is drawn inside a client area of `area` size.
    QRect pictureRect(const QSize& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QByteArray pictureBytes_;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

} // namespace orv
