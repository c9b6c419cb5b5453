#include "controls/GridFooterBar.h"

#include "controls/grid/GridModel.h"

#include <QHeaderView>
#include <QPainter>

namespace orv {

GridFooterBar::GridFooterBar(QHeaderView* header, const GridModel* model, QWidget* parent)
    : QWidget(parent), header_(header), model_(model) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

// Each footer text is drawn inside its column's section, with the column's alignment, so the
// footer follows column resizes and horizontal scrolling of the header.
void GridFooterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    for (int c = 0; c < model_->gridColumnCount(); ++c) {
        if (header_->isSectionHidden(c))
            continue;
        const QString text = model_->footerText(c);
        if (text.isEmpty())
            continue;
        const int x = header_->sectionViewportPosition(c);
        const int w = header_->sectionSize(c);
        if (x + w < 0 || x > width())
            continue;
        const QRect cell(x + 3, 1, w - 6, height() - 1);
        const Qt::Alignment horizontal = model_->column(c).alignment & Qt::AlignHorizontal_Mask;
        p.drawText(cell, int(horizontal | Qt::AlignVCenter), text);
    }
}

} // namespace orv
