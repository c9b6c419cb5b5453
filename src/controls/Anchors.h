// Anchoring of absolutely placed controls to the sides of their parent.
//
// Forms place every control at fixed pixel positions. A control anchored to both the left and
// the right side of its parent grows and shrinks with the parent's width; one anchored only to
// the right keeps its distance to the right side; one anchored to neither keeps its centre at
// the same relative place. The same holds vertically with top and bottom. Left and top is the
// default and needs no work.
//
// Each resize of a parent moves its anchored children by the change of the parent's size, so
// a control that the program moves in between keeps its new place as the base.
#pragma once

class QString;
class QWidget;

namespace orv {

enum AnchorSide : int { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
inline constexpr int kDefaultAnchors = AnchorLeft | AnchorTop;

// Parses the four-character anchors text (left, top, right, bottom; "2" anchors that side).
// Returns -1 for any other length, meaning "keep the default".
int parseAnchors(const QString& text);

// Anchors `widget` to the given sides of its parent (a set of AnchorSide). Stored in the
// widget's "Anchors" property; the parent's resize handler is installed on first use.
void setAnchors(QWidget* widget, int sides);

// The sides `widget` is anchored to (kDefaultAnchors when never set).
int anchors(const QWidget* widget);

// Takes the current sizes of `root` and every widget inside it as the base of later resizes.
// Call after placing controls directly (scaling a form), so that a resize still waiting to be
// delivered does not move anchored children a second time.
void resetAnchorBase(QWidget* root);

} // namespace orv
