#include "controls/TdbFileToDatabase.h"

#include <QAction>
#include <QStyle>

namespace orv {

TdbFileToDatabase::TdbFileToDatabase(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    choose_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    choose_->setToolTip(tr("Choose a file"));
    open_ =
        addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QLineEdit::TrailingPosition);
    open_->setToolTip(tr("Open or save the file"));
    connect(choose_, &QAction::triggered, this, &TdbFileToDatabase::rightButtonClicked);
    connect(open_, &QAction::triggered, this, &TdbFileToDatabase::leftButtonClicked);
}

} // namespace orv
