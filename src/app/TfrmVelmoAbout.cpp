/*
 * Shows a small modal box holding a scaled picture from the program's resources, a rich-text line
 * with the version and a clickable link, and one OK button. Execute builds the box on the stack
 * over the parent. It runs the box only when the dialogs service has not already pressed OK
 * without showing it.
 */
#include "app/TfrmVelmoAbout.h"
#include "core/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Resources of a static library must be registered by hand, outside any namespace.
static void initAppResources() {
    Q_INIT_RESOURCE(app);
}

namespace orv {

QString TfrmVelmoAbout::productUrl() {
    return QStringLiteral("https://orvanta.org/");
}

void TfrmVelmoAbout::Execute(QWidget* parent) {
    TfrmVelmoAbout about(parent);
    if (!dialogs().pressWithoutShowing(about.windowTitle(), QStringLiteral("OK")))
        about.exec();
}

TfrmVelmoAbout::TfrmVelmoAbout(QWidget* parent) : QDialog(parent) {
    // Registers the resources before the picture below is loaded from them.
    initAppResources();
    setObjectName(QStringLiteral("frmVelmoAbout"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    // Scaled to fit within 96 by 96 pixels, keeping the picture's proportions.
    picture->setPixmap(QPixmap(QStringLiteral(":/orvanta/logo.svg"))
                           .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    // %2 is filled twice: once as the link target and once as its visible text.
    auto* product = new QLabel(QStringLiteral("Orvanta runtime %1<br><a href=\"%2\">%2</a>")
                                   .arg(QStringLiteral(ORV_VERSION), productUrl()),
                               this);
    product->setObjectName(QStringLiteral("lblProduct"));
    product->setAlignment(Qt::AlignCenter);
    product->setTextFormat(Qt::RichText);
    product->setOpenExternalLinks(true); // the desktop's browser opens the page
    layout->addWidget(product);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace orv
