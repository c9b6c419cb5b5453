// The program's window icon: the product logo, for every window and the taskbar.
#pragma once

#include <QIcon>

namespace orv {

// The logo drawn at the usual icon sizes (16 to 256 pixels).
QIcon applicationIcon();

// Makes the logo the icon of every window of the application (QApplication must exist).
void installApplicationIcon();

} // namespace orv
