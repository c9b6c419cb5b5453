#include "controls/TdbImageDataBase.h"

#include <QPainter>

namespace orv {

TdbImageDataBase::TdbImageDataBase(QWidget* parent) : PictureBox(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TdbImageDataBase::paintEvent(QPaintEvent* event) {
    PictureBox::paintEvent(event);
    QPainter p(this);
    // An empty picture shows a framed placeholder so the user sees where it goes.
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (picture().isNull()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(rect(), Qt::AlignCenter, tr("No picture"));
    }
}

} // namespace orv
