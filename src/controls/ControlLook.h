// Turning the designer's look values (colours, cursors, fonts, reading direction) into Qt's.
//
// Colours are integers in the designer's encoding: blue * 65536 + green * 256 + red for an RGB
// colour, and system colour n written as n - 16777216 (so negative). System colours resolve
// through the widget's palette, so a form keeps following the desktop theme.
#pragma once

#include "controls/VclTypes.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace orv {

// Well-known colour values of the encoding.
inline constexpr int kClBtnFace = 15 - 16777216;   // button face / dialog background
inline constexpr int kClWindow = 5 - 16777216;     // background of edits and lists
inline constexpr int kClWindowText = 8 - 16777216; // text of edits and lists
inline constexpr int kClHighlight = 13 - 16777216; // selection background
inline constexpr int kClBlack = 0;

// The colour `value` stands for, with system colours taken from `palette`. clNone and
// clDefault (and any out-of-range value) give an invalid QColor, meaning "leave as it is".
QColor vclColor(int value, const QPalette& palette);

// Sets the background of `widget` to `value`; `role` is the palette role the widget paints its
// background with (Window for panels and labels, Base for edits and lists). Also turns on
// background filling when `fill` is true.
void applyBackgroundColor(QWidget* widget, int value, QPalette::ColorRole role, bool fill);

// Sets the text colour of `widget` to `value` (font colour).
void applyTextColor(QWidget* widget, int value);

// The mouse pointer for a designer cursor; crDefault unsets the widget's own cursor.
void applyCursor(QWidget* widget, orv::vcl::TCursor cursor);

// Reading direction: right-to-left for bdRightToLeft and bdRightToLeftNoAlign.
void applyBiDiMode(QWidget* widget, orv::vcl::TBiDiMode mode);

// A font from the designer's description. `height` < 0 is the character height in pixels,
// `height` > 0 the cell height (characters plus internal leading), 0 means "use `pointSize`".
// Sizes are in the designer's 96-pixels-per-inch pixels, so fonts keep their proportion to
// the controls placed in the same units. `style` bits: 1 bold, 2 italic, 4 underline,
// 8 strike-out. An empty `family` keeps `base`'s family.
QFont vclFont(const QFont& base, const QString& family, int height, int pointSize, int style);

// The style bit mask of `font` (inverse of the `style` argument above).
int vclFontStyle(const QFont& font);

} // namespace orv
