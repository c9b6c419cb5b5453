// The engine's output: pages of drawing commands, independent of any output device. Positions
// are in 96-dpi report pixels from the sheet's top-left corner; texts are already wrapped into
// lines; styles, texts and pictures live in pools shared by all pages, so a page costs about
// 28 bytes per command plus its texts.
//
// Page-number macros stay as placeholders in the texts (kPageMacro ...) and are filled in when
// a page is drawn (substituteMacros), because the total is only known at the end.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace orv::reports {

constexpr char16_t kPageMacro = 0xE000;       // [Page#]
constexpr char16_t kTotalPagesMacro = 0xE001; // [TotalPages#]
constexpr char16_t kCopyNameMacro = 0xE002;   // [CopyName#]
// Soft line break inserted by word wrapping (a hard break is '\n').
constexpr char16_t kSoftBreak = 0x2028;

enum class CmdKind : std::uint8_t {
    Fill,     // rectangle filled with brush `style`
    Frame,    // frame lines of rectangle with pen `style` (sides in `data`)
    Text,     // text `data` in rectangle with text style `style`
    Line,     // line from (x, y) to (x + w, y + h) with pen `style`
    Ellipse,  // ellipse in the rectangle: pen `style`, brush `data` (or none)
    Polygon,  // shape `data` (skTriangle..skDiagonal2) in the rectangle: pen `style`, brush in
              // `flags`<<8? no: brush index in `aux`
    Image,    // picture `data` scaled into the rectangle
    Modules,  // 2-D code `data` (module matrix) scaled into the rectangle
    Gradient, // gradient `data` in the rectangle
    Bars,     // linear barcode `data` (BarPattern) stretched into the rectangle, turned by
              // `flags` quarter turns counter-clockwise
    RichText, // formatted text `data` (Qt rich-text HTML, may hold macros) in the rectangle
              // with text style `style` (gaps, clip, rotation); flags 1 = has macros
    Picture   // recorded drawing `data` (a chart) played at the rectangle's top-left
};

struct DrawCommand {
    CmdKind kind;
    std::uint8_t flags = 0; // Text: 1 = has macros
    std::uint16_t style = 0;
    float x = 0, y = 0, w = 0, h = 0;
    std::uint32_t data = 0;
    std::uint32_t aux = 0;
};

struct TextStyle {
    QFont font;
    QColor color;
    int hAlign = 0; // 0 left, 1 right, 2 center, 3 justify
    int vAlign = 0; // 0 top, 1 bottom, 2 center
    int rotation = 0;
    double gapX = 2, gapY = 1, lineSpacing = 2;
    bool clip = true;
    bool operator==(const TextStyle& o) const {
        return font == o.font && color == o.color && hAlign == o.hAlign && vAlign == o.vAlign &&
               rotation == o.rotation && gapX == o.gapX && gapY == o.gapY &&
               lineSpacing == o.lineSpacing && clip == o.clip;
    }
};

struct PenStyle {
    QColor color;
    double width = 1;
    int style = 0; // fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble
    bool operator==(const PenStyle&) const = default;
};

struct BrushStyle {
    QColor color;
    int pattern = 0; // bsSolid, bsClear, bsHorizontal, ...
    bool operator==(const BrushStyle&) const = default;
};

struct GradientSpec {
    QColor begin, end;
    int style = 0;
};

struct ModuleMatrix {
    int size = 0;                   // modules across and down
    std::vector<std::uint8_t> dark; // size * size, row-major, 1 = dark
};

// The bars of a linear barcode: x and width in modules, y and height as parts (0..1) of the
// bar height (PostNet's short bars start lower).
struct BarPattern {
    double modules = 0;
    std::vector<QRectF> bars;
    QString humanText; // the text under the bars (EAN/UPC with their check digit)
};

struct PreparedPage {
    double widthMm = 210, heightMm = 297;
    bool landscape = false;
    std::vector<DrawCommand> commands;
};

struct OutlineEntry {
    QString text;
    int page = 0; // 0-based
    double y = 0;
    int level = 0;
};

class PreparedReport {
public:
    std::vector<PreparedPage> pages;
    std::vector<QString> texts;
    std::vector<TextStyle> textStyles;
    std::vector<PenStyle> pens;
    std::vector<BrushStyle> brushes;
    std::vector<QImage> images;
    std::vector<ModuleMatrix> modules;
    std::vector<GradientSpec> gradients;
    std::vector<BarPattern> barcodes;
    std::vector<QPicture> pictures;
    std::vector<OutlineEntry> outline;
    QStringList copyNames; // CopyName# per copy (0 = preview/export)
    QString name;          // the report's name in its template (ReportOptions.Name); may be empty

    std::uint16_t textStyle(const TextStyle& s);
    std::uint16_t pen(const PenStyle& p);
    std::uint16_t brush(const BrushStyle& b);
    std::uint32_t addText(const QString& text);

    // The text of command `c` with its macros filled in for page `pageIndex` (0-based).
    QString commandText(const DrawCommand& c, int pageIndex, int copy = 0) const;
    // Every text of a page, macros filled in, in drawing order (for tests and search).
    QStringList pageTexts(int pageIndex) const;
    // Approximate memory held by the prepared pages, in bytes.
    size_t memoryBytes() const;
};

} // namespace orv::reports
