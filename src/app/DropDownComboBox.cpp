/*
 * Emits dropDown before the base popup opens, so handlers refill items first.
 */
#include "app/DropDownComboBox.h"

namespace orv {

DropDownComboBox::DropDownComboBox(QWidget* parent) : QComboBox(parent) {}

void DropDownComboBox::showPopup() {
    Q_EMIT dropDown();
    QComboBox::showPopup();
}

} // namespace orv
