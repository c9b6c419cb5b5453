#include "app/AppIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Resources of a static library must be registered by hand, outside any namespace.
static void initAppIconResources() {
    Q_INIT_RESOURCE(app);
}

namespace orv {

// Drawn from the SVG here rather than left to an icon-engine plugin, which a system may lack.
QIcon applicationIcon() {
    initAppIconResources();
    QSvgRenderer logo(QStringLiteral(":/orvanta/logo.svg"));
    QIcon icon;
    if (!logo.isValid())
        return icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        logo.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void installApplicationIcon() {
    QApplication::setWindowIcon(applicationIcon());
}

} // namespace orv
