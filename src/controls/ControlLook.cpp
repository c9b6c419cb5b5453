/*
 * Turns encoded colour, cursor, bidi and font values into Qt palette entries, cursor shapes,
 * layout directions and QFont settings. vclColor is the core of the colour part. It shifts a
 * negative value to a system colour number, which systemColor resolves from the widget's own
 * palette. It reads a value up to 0xFFFFFF as packed bytes, and anything else yields an invalid
 * colour, which makes both colour-applying functions leave the widget untouched. vclFont and
 * vclFontStyle use the same four style bits, so each one reverses the other.
 */
#include "controls/ControlLook.h"

#include <QWidget>

#include <cmath>

namespace orv {

namespace {

// System colour numbers of the encoding mapped to the palette roles that play the same part.
QColor systemColor(int index, const QPalette& p) {
    // Numbers with no case here give an invalid colour, which callers treat as "leave unchanged".
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
    case 4:  // menu
    case 22: // 3D light
    case 30: // menu bar
        return p.color(QPalette::Button);
    case 1:  // desktop
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 27: // gradient active caption
        return p.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 28: // gradient inactive caption
    case 29: // menu highlight
        return p.color(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return p.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return p.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return p.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return p.color(QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
        return p.color(QPalette::Mid);
    case 12: // application workspace
        return p.color(QPalette::Dark);
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 23: // info text
        return p.color(QPalette::ToolTipText);
    case 24: // info background
        return p.color(QPalette::ToolTipBase);
    default:
        return {};
    }
}

} // namespace

QColor vclColor(int value, const QPalette& palette) {
    if (value < 0) {
        // Example: -16777201 becomes index 15 and gives the button colour. Indexes above 0xFF give
        // an invalid colour.
        const int index = value + 16777216;
        return index >= 0 && index <= 0xFF ? systemColor(index, palette) : QColor();
    }
    if (value > 0xFFFFFF) // clNone, clDefault and other special values
        return {};
    // The low byte is red, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void applyBackgroundColor(QWidget* widget, int value, QPalette::ColorRole role, bool fill) {
    QPalette p = widget->palette();
    const QColor c = vclColor(value, p);
    // With an invalid colour neither the palette nor the auto-fill setting changes.
    if (!c.isValid())
        return;
    p.setColor(role, c);
    widget->setPalette(p);
    // Auto-fill is switched on only when asked for; it is never switched off here.
    if (fill)
        widget->setAutoFillBackground(true);
}

void applyTextColor(QWidget* widget, int value) {
    QPalette p = widget->palette();
    const QColor c = vclColor(value, p);
    if (!c.isValid())
        return;
    // All three text roles are set, so labels, editors and buttons all show the colour.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    widget->setPalette(p);
}

void applyCursor(QWidget* widget, vcl::TCursor cursor) {
    using vcl::TCursor;
    // Arrow is the fallback for any value that no case covers.
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursor) {
    case TCursor::crDefault:
        // Removes the widget's own cursor so that it shows its parent's; the early return skips
        // setCursor.
        widget->unsetCursor();
        return;
    case TCursor::crNone:
        shape = Qt::BlankCursor;
        break;
    case TCursor::crArrow:
        shape = Qt::ArrowCursor;
        break;
    case TCursor::crCross:
        shape = Qt::CrossCursor;
        break;
    case TCursor::crIBeam:
        shape = Qt::IBeamCursor;
        break;
    case TCursor::crSizeNESW:
        shape = Qt::SizeBDiagCursor;
        break;
    case TCursor::crSizeNS:
        shape = Qt::SizeVerCursor;
        break;
    case TCursor::crSizeNWSE:
        shape = Qt::SizeFDiagCursor;
        break;
    case TCursor::crSizeWE:
        shape = Qt::SizeHorCursor;
        break;
    case TCursor::crUpArrow:
        shape = Qt::UpArrowCursor;
        break;
    case TCursor::crHourGlass:
    case TCursor::crSQLWait:
        shape = Qt::WaitCursor;
        break;
    case TCursor::crDrag:
    case TCursor::crMultiDrag:
        shape = Qt::DragCopyCursor;
        break;
    case TCursor::crNoDrop:
    case TCursor::crNo:
        shape = Qt::ForbiddenCursor;
        break;
    case TCursor::crHSplit:
        shape = Qt::SplitHCursor;
        break;
    case TCursor::crVSplit:
        shape = Qt::SplitVCursor;
        break;
    case TCursor::crAppStart:
        shape = Qt::BusyCursor;
        break;
    case TCursor::crHelp:
        shape = Qt::WhatsThisCursor;
        break;
    case TCursor::crHandPoint:
        shape = Qt::PointingHandCursor;
        break;
    case TCursor::crSize:
        shape = Qt::SizeAllCursor;
        break;
    }
    widget->setCursor(shape);
}

void applyBiDiMode(QWidget* widget, vcl::TBiDiMode mode) {
    // Only these two modes give right-to-left; every other mode gives left-to-right.
    const bool rtl =
        mode == vcl::TBiDiMode::bdRightToLeft || mode == vcl::TBiDiMode::bdRightToLeftNoAlign;
    widget->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

QFont vclFont(const QFont& base, const QString& family, int height, int pointSize, int style) {
    QFont f = base;
    if (!family.isEmpty())
        f.setFamily(family);
    int pixels = 0;
    // A negative height is taken as pixels as it stands: -13 gives 13.
    if (height < 0)
        pixels = -height;
    else if (height > 0) // cell height includes about 20% internal leading
        pixels = std::max(1, int(std::lround(height * 0.82)));
    else if (pointSize > 0)
        pixels = int(std::lround(pointSize * 96.0 / 72.0));
    // When no size is given, the base font's size is kept.
    if (pixels > 0)
        f.setPixelSize(pixels);
    // Bit 1 is bold, 2 italic, 4 underline, 8 strike-out: style 5 gives a bold, underlined font.
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
}

int vclFontStyle(const QFont& font) {
    // The reverse of the bits above: a bold italic font gives 3.
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

} // namespace orv
