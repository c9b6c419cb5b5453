#include "controls/pictures/PictureButtonBar.h"

#include "controls/pictures/PictureIcons.h"
#include "core/lang/Lang.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QToolButton>

namespace orv {

namespace {

constexpr int kButtonSize = 26;

// The bar and its buttons stay unnamed: project code finds controls by name, and a "btnSave"
// of ours must never be taken for the form's own.
QToolButton* barButton(QWidget* bar, PictureIcon icon) {
    auto* b = new QToolButton(bar);
    b->setIcon(pictureIcon(icon));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(kButtonSize, kButtonSize);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

PictureButtonBar::PictureButtonBar(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    open_ = barButton(this, PictureIcon::OpenPicture);
    save_ = barButton(this, PictureIcon::ExportPicture);
    delete_ = barButton(this, PictureIcon::DeletePicture);
    row->addWidget(open_);
    row->addWidget(save_);
    row->addWidget(delete_);
    setFixedSize(3 * kButtonSize, kButtonSize);
    refreshHints();
    hide();
}

void PictureButtonBar::refreshHints() {
    open_->setToolTip(lang().Open_image_to_save_the_database);
    save_->setToolTip(lang().Export_image_from_database);
    delete_->setToolTip(lang().Delete_Image);
}

void PictureButtonBar::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    emit pointerLeft(QCursor::pos());
}

} // namespace orv
