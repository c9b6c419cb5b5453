// Canvases of widgets for scripts.
//
// Drawing on a control's canvas goes into a retained picture of that control: a transparent
// child widget (the overlay) that ignores the mouse, covers the control's drawing area, follows
// its size and sits below the control's own children (as drawing on a window's surface sits
// below the controls placed on it). What the script drew therefore shows on the control and
// survives every repaint, until the script clears it (Repaint, Refresh or Invalidate called by
// the script) or draws over it.
//
// The drawing area: a scrolling control's viewport (the grid's cells), a form's client area
// (the area holding its controls), else the control itself.
//
// Picture controls (TImage and the data-bound image controls) draw into their picture instead;
// `pictureOfControl` gives the picture linked to such a control.
#pragma once

#include <memory>

class QWidget;

namespace orv {
class PictureBox;
}

namespace orv::host {

class ScriptCanvas;
class ScriptPicture;

// The canvas of `widget` (the same one on every call while the widget lives).
std::shared_ptr<ScriptCanvas> widgetCanvas(QWidget* widget);
// Forgets what scripts drew on `widget` (nothing happens when they drew nothing).
void clearWidgetCanvas(QWidget* widget);

// The picture of a picture control, linked to it (the same one on every call).
std::shared_ptr<ScriptPicture> pictureOfControl(PictureBox* control);
// The canvas drawing into that picture; an empty picture first becomes a white bitmap of the
// control's size.
std::shared_ptr<ScriptCanvas> pictureCanvas(PictureBox* control);

} // namespace orv::host
