// Plain values of the template format: numbers written with either decimal separator, Windows
// colours (TColor), logical fonts in 96-dpi pixels and frames. Pure functions, no widgets.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv::reports {

// A Delphi TColor as stored: 0x00BBGGRR for RGB, 0xFF0000nn / 0x800000nn for system colours,
// 0x1FFFFFFF for "none" (transparent) and 0x20000000 for "default".
using TColor = qint32;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0;
constexpr TColor clWhite = 0xFFFFFF;

// The colour to paint; invalid for clNone. System colours map through a fixed table of the
// classic Windows defaults (reproducible output); clDefault and out-of-range values are black
// or the RGB of their low 24 bits.
QColor toQColor(TColor c);

// Reads a number written with "." or "," as the decimal point ("18,89765", "-75.5906").
// nullopt for anything else.
std::optional<double> parseNumber(const QString& text);
// Writes `v` with `decimalSeparator` and up to 15 significant digits, no exponent.
QString formatNumber(double v, QChar decimalSeparator);

struct ReportFont {
    QString name = QStringLiteral("Arial");
    int height = -13; // negative: character height in 96-dpi pixels
    int style = 0;    // 1 bold, 2 italic, 4 underline, 8 strike-out
    TColor color = clBlack;
    int charset = 1;

    // Size in 96-dpi pixels (always positive).
    double pixelSize() const;
    // A QFont of that pixel size with the style bits (only the low four count).
    QFont toQFont() const;
    bool operator==(const ReportFont&) const = default;
};

enum class FrameStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };

struct ReportFrame {
    int typ = 0; // 1 left, 2 right, 4 top, 8 bottom
    double width = 1;
    TColor color = clBlack;
    FrameStyle style = FrameStyle::Solid;
    bool dropShadow = false;
    TColor shadowColor = clBlack;
    double shadowWidth = 4;
    bool operator==(const ReportFrame&) const = default;
};

// Names of an enumeration in declaration order; index() is -1 for an unknown name
// (letter case ignored).
struct EnumNames {
    QStringList names;
    int index(const QString& name) const;
};

// Text lines of a "...Text" attribute (CR LF separated) and back.
QStringList splitLines(const QString& text);

} // namespace orv::reports
