/*
 * Maps a QCheckBox onto three states: state() and setState() translate between TCheckBoxState and
 * Qt::CheckState, and sqlValue() writes that state as 1, 0 or NULL. Setting the default state also
 * applies it at once, and setAlignment flips the layout direction to move the caption.
 */
#include "controls/TdbCheckBox.h"

namespace orv {

TdbCheckBox::TdbCheckBox(QWidget* parent) : QCheckBox(parent) {}

void TdbCheckBox::setdbDefaultState(vcl::TCheckBoxState state) {
    defaultState_ = state;
    setState(state);
}

vcl::TCheckBoxState TdbCheckBox::state() const {
    switch (checkState()) {
    case Qt::Checked:
        return vcl::TCheckBoxState::cbChecked;
    case Qt::PartiallyChecked:
        return vcl::TCheckBoxState::cbGrayed;
    default:
        // Any state other than checked or partially checked reads as unchecked.
        return vcl::TCheckBoxState::cbUnchecked;
    }
}

void TdbCheckBox::setState(vcl::TCheckBoxState state) {
    switch (state) {
    case vcl::TCheckBoxState::cbChecked:
        setCheckState(Qt::Checked);
        break;
    case vcl::TCheckBoxState::cbGrayed:
        setCheckState(Qt::PartiallyChecked);
        break;
    case vcl::TCheckBoxState::cbUnchecked:
        setCheckState(Qt::Unchecked);
        break;
    }
}

QString TdbCheckBox::sqlValue() const {
    switch (state()) {
    case vcl::TCheckBoxState::cbChecked:
        return QStringLiteral("1");
    case vcl::TCheckBoxState::cbUnchecked:
        return QStringLiteral("0");
    case vcl::TCheckBoxState::cbGrayed:
        break;
    }
    // The grayed state leaves the switch and ends here, so it is written as NULL.
    return QStringLiteral("NULL");
}

void TdbCheckBox::setAlignment(vcl::TLeftRight alignment) {
    alignment_ = alignment;
    // Right-to-left mirrors the widget, placing the box right of the text and so the caption on
    // the left.
    setLayoutDirection(alignment == vcl::TLeftRight::taLeftJustify ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
}

} // namespace orv
