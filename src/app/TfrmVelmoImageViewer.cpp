/*
 * Shows one picture in a top-level black window. Each ShowImageViewer call decides whether the
 * picture must be stretched; paintEvent then draws it centred, scaled in proportion to the window
 * when stretched and at its own size otherwise. Escape, a double click or any other close empties
 * picture_, so paints draw nothing until the next ShowImageViewer.
 */
#include "app/TfrmVelmoImageViewer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace orv {

TfrmVelmoImageViewer::TfrmVelmoImageViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Image Viewer"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

bool TfrmVelmoImageViewer::needsStretch(QSize picture, QSize screen) {
    // On a 1920x1080 screen a picture 1940 wide gives 1920, which is not greater, so it is not
    // stretched; a picture 1941 wide gives 1921 and is stretched.
    return picture.width() - 20 > screen.width() || picture.height() - 20 > screen.height();
}

void TfrmVelmoImageViewer::ShowImageViewer(const QPixmap& picture) {
    picture_ = picture;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // When no screen can be found, 1024x768 is assumed.
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    stretch_ = needsStretch(picture.size(), screenSize);
    if (stretch_) {
        showMaximized();
    } else {
        showNormal();
        // Without stretching, the window takes exactly the picture's size.
        resize(picture.size());
    }
    update();
}

void TfrmVelmoImageViewer::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    QSize size = picture_.size();
    if (stretch_)
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    // Centres the target: a 400x300 picture in an 800x600 window is drawn from (200, 150).
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // Smoothing is used only when the picture is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretch_);
    painter.drawPixmap(target, picture_);
}

void TfrmVelmoImageViewer::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyReleaseEvent(event);
}

void TfrmVelmoImageViewer::mouseDoubleClickEvent(QMouseEvent*) {
    close();
}

void TfrmVelmoImageViewer::closeEvent(QCloseEvent* event) {
    picture_ = QPixmap();
    QWidget::closeEvent(event);
}

} // namespace orv
