// Pieces that the export filters share: the text of a command as a document or a cell shows
// it, XML escaping, colours, pictures of the objects a format cannot draw itself, and the
// grid of cells that the spreadsheet formats build from the positions of the texts.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QByteArray>
#include <QHash>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orv::reports {

// Whether `c` is a text: plain (Text) or formatted (RichText, exported as its plain text).
bool isText(const DrawCommand& c);
// The lines of a text command, macros filled in for page `page` (word-wrapped lines stay
// separate lines: documents keep the report's line breaks).
QStringList commandLines(const PreparedReport& report, const DrawCommand& c, int page);
// The text of a command for a spreadsheet cell: word-wrapped lines joined by spaces, hard line
// breaks kept.
QString cellText(const PreparedReport& report, const DrawCommand& c, int page);

// `text` escaped for XML character data and attribute values; characters XML cannot hold
// (controls other than tab, line feed, carriage return) are dropped.
QString xmlEscaped(const QString& text);
// "#rrggbb".
QString hexColor(const QColor& color);
// Whether a document format draws command `c` itself (texts, fills, frames, straight lines
// along an axis); the others go in as pictures.
bool drawnNatively(const DrawCommand& c);
// Where a document format puts the lines of text command `c` (`lines` of them): the box
// inside the gaps, as tall as the lines need at least and placed by the vertical alignment,
// and a little wider than the report's box (by the alignment) so that a program whose font
// measures a shade wider does not break the report's lines once more.
QRectF textBlock(const DrawCommand& c, const TextStyle& ts, int lines);
// Height of one line of `ts` in report pixels (the font's height plus the line spacing).
double lineHeight(const TextStyle& ts);
// Millimetres to report pixels (96 dpi) and back.
double mmToPx(double mm);
double pxToMm(double px);

// Pictures (PNG) of the commands that a document format cannot draw itself, each drawn by the
// page painter at twice the report's resolution. The same object on many pages (a logo, a
// page's code) is drawn and encoded once.
class CommandPictures {
public:
    explicit CommandPictures(const PreparedReport& report);
    ~CommandPictures();
    // The index of the picture of command `c` of page `page`.
    int pictureOf(const DrawCommand& c, int page);
    const std::vector<QByteArray>& pngs() const { return pngs_; }

private:
    const PreparedReport& report_;
    std::unique_ptr<PreparedReport> scratch_; // pools of the report with a one-command page
    QHash<QByteArray, int> known_;
    std::vector<QByteArray> pngs_;
};

// A grid of cells for the spreadsheet formats: a column starts at every distinct left edge of
// a text (over all pages), a row at every distinct top edge within a page; pages follow each
// other downwards.
struct SheetCell {
    int row = 0, col = 0;
    QString text;
    std::uint16_t style = 0; // text style of the report
};
struct SheetLayout {
    std::vector<double> columnWidths; // report pixels
    std::vector<double> rowHeights;   // report pixels
    std::vector<SheetCell> cells;     // ordered by row, then column
    std::vector<int> pageStarts;      // first row of each page
};
// Builds the grid; `progress` is called after each page (false stops: returns false).
bool buildSheetLayout(const PreparedReport& report, SheetLayout& out,
                      const std::function<bool(int page, int pages)>& progress);

// Removes `path` and sets `error`; always false (the failure exit of a filter).
bool exportFailed(const QString& path, QString* error, const QString& why);
// Writes `data` to `path`; false with `error` set.
bool writeFileBytes(const QString& path, const QByteArray& data, QString* error);

} // namespace orv::reports
