// Window handles as scripts see them: a number per widget of this program that stays the same
// for the widget's life. (A native window id changes whenever Qt re-creates the window, for
// example when the stay-on-top flag changes, so it cannot serve as a handle.)
#pragma once

#include <cstdint>

class QWidget;

namespace orv::scriptapi {

// The handle of `w` (assigned on first use); 0 for nullptr.
std::int64_t windowHandle(QWidget* w);
// The widget with handle `handle`, or nullptr (0, a handle of another program, a widget
// that is gone).
QWidget* widgetOfHandle(std::int64_t handle);

} // namespace orv::scriptapi
