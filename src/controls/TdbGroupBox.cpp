/*
 * Constructs the group box with QGroupBox's behaviour unchanged.
 */
#include "controls/TdbGroupBox.h"

namespace orv {

TdbGroupBox::TdbGroupBox(QWidget* parent) : QGroupBox(parent) {}

} // namespace orv
