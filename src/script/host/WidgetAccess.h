// The familiar control members (Caption, Text, Color, Font, Parent ...) read and written on any
// widget, whatever Qt class stands for the designer's control. Shared by the class
// registration and the event routing.
#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

namespace orv::host {

// The widget that holds a form's controls: the main form's client area when it has one
// (a direct child named "clientArea"), else the form itself.
QWidget* controlHost(QWidget* w);
// The control's parent as the script sees it: the form instead of its client area.
QWidget* visibleParent(QWidget* w);

// Caption and Text by the control's kind (a Caption/Text designer property wins).
QString captionOf(QWidget* w);
void setCaptionOf(QWidget* w, const QString& text);
QString textOf(QWidget* w);
void setTextOf(QWidget* w, const QString& text);

// Background and font colour in the designer's encoding (remembered as set; defaults from
// the palette).
int colorOf(QWidget* w);
void setColorOf(QWidget* w, int color);
int fontColorOf(QWidget* w);
void setFontColorOf(QWidget* w, int color);

// The components a form owns (every named widget below it) or a control's named children.
QList<QObject*> componentsOf(QWidget* w);
// The direct child controls (for the main form those of its client area).
QList<QWidget*> controlsOf(QWidget* w);
// The component of that name (letter case ignored) among componentsOf(w), or nullptr.
QObject* findComponentIn(QWidget* w, const QString& name);

} // namespace orv::host
