// Key codes as scripts know them: the desktop's virtual-key numbers (VK_RETURN 13, VK_UP 38,
// 'A' 65 ...), whatever the platform's own key numbers are.
#pragma once

namespace orv::host {

// The virtual-key code of a Qt key (Qt::Key); 0 when it has none.
int virtualKeyOf(int qtKey);
// The Qt key of a virtual-key code; 0 when there is none.
int qtKeyOf(int virtualKey);

} // namespace orv::host
