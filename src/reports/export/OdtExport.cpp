// ODT: each report page a page of the document (its own size), every object anchored to its
// page at its place: texts in text frames (their lines as the report broke them), fills as
// rectangles, frames and straight lines as lines, everything else as a PNG picture stored
// once in the package however often the pages repeat it.
#include "reports/export/ExportSupport.h"
#include "reports/export/OpenDocument.h"
#include "reports/export/ReportExport.h"

#include <QFontMetricsF>

#include <map>
#include <set>

namespace orv::reports {

namespace {

// Converts report pixels to points at 96 pixels per inch, so 16 gives "12.00pt".
QString pt(double px) {
    return QString::number(px * 0.75, 'f', 2) + QStringLiteral("pt");
}

// Collects the document while addPage runs over the pages. It keeps a master page per distinct
// page size, each page's master in order, styles made on the first use of a pen, brush or text
// style index, and every shape as page-anchored XML. content(), styles() and pictures() read that
// state, so they are called after the last addPage.
class OdtWriter {
public:
    OdtWriter(const PreparedReport& r) : r_(r), pictures_(r) {}

    // The frames and shapes of page `p` (0-based).
    void addPage(int p) {
        const PreparedPage& page = r_.pages[size_t(p)];
        const auto size = std::make_pair(page.widthMm, page.heightMm);
        // Each new page size gets the next master number, so pages of 210×297, 297×210 and again
        // 210×297 mm get masters 0, 1 and 0. pageMasters_ lines up with the pages only when
        // addPage is called for pages 0, 1, 2 ... in order.
        if (!masters_.count(size))
            masters_.emplace(size, int(masters_.size()));
        pageMasters_.push_back(masters_[size]);
        for (const DrawCommand& c : page.commands)
            shape(c, p);
    }

    // Writes the fixed styles first: a paragraph style PgN per master that names master page MN,
    // and frame styles fr0 to fr2 for top, bottom and middle text. The frames, rectangles and
    // lines of all pages come next, each anchored by page number, followed by one empty paragraph
    // per page.
    QString content() const {
        QString xml = odfRootStart(QStringLiteral("document-content")) +
                      QStringLiteral("<office:automatic-styles>");
        for (int m = 0; m < int(masters_.size()); ++m)
            xml += QStringLiteral("<style:style style:name=\"Pg%1\" style:family=\"paragraph\" "
                                  "style:master-page-name=\"M%1\"><style:paragraph-properties "
                                  "fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\"/>"
                                  "<style:text-properties fo:font-size=\"1pt\"/></style:style>")
                       .arg(m);
        for (int v = 0; v < 3; ++v) {
            static const char* const vertical[] = {"top", "bottom", "middle"};
            xml += QStringLiteral("<style:style style:name=\"fr%1\" style:family=\"graphic\">"
                                  "<style:graphic-properties fo:border=\"none\" fo:padding=\"0mm\" "
                                  "draw:fill=\"none\" style:wrap=\"run-through\" "
                                  "style:run-through=\"foreground\" "
                                  "draw:textarea-vertical-align=\"%2\" "
                                  "style:vertical-pos=\"from-top\" style:vertical-rel=\"page\" "
                                  "style:horizontal-pos=\"from-left\" "
                                  "style:horizontal-rel=\"page\"/></style:style>")
                       .arg(v)
                       .arg(QLatin1String(vertical[v]));
        }
        xml += graphicStyles_ + paragraphStyles_ +
               QStringLiteral("</office:automatic-styles><office:body><office:text>\n") + shapes_;
        // These paragraphs make the pages. There is one per added page, each with the Pg style of
        // its page's master, so the document has as many pages as were added and each page has its
        // report page's size.
        for (const int m : pageMasters_)
            xml += QStringLiteral("<text:p text:style-name=\"Pg%1\"/>\n").arg(m);
        return xml + QStringLiteral("</office:text></office:body></office:document-content>\n");
    }

    // Writes one page layout LN and master page MN per distinct size, with zero margins so that
    // positions measured from the page corner stay where the report put them. A page wider than it
    // is tall is marked landscape, and a square one portrait.
    QString styles() const {
        QString layouts, masters;
        for (const auto& [size, m] : masters_) {
            layouts += QStringLiteral("<style:page-layout style:name=\"L%1\">"
                                      "<style:page-layout-properties fo:page-width=\"%2mm\" "
                                      "fo:page-height=\"%3mm\" fo:margin-top=\"0mm\" "
                                      "fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" "
                                      "fo:margin-right=\"0mm\" style:print-orientation=\"%4\"/>"
                                      "</style:page-layout>")
                           .arg(m)
                           .arg(size.first)
                           .arg(size.second)
                           .arg(size.first > size.second ? QStringLiteral("landscape")
                                                         : QStringLiteral("portrait"));
            masters += QStringLiteral("<style:master-page style:name=\"M%1\" "
                                      "style:page-layout-name=\"L%1\"/>")
                           .arg(m);
        }
        return odfRootStart(QStringLiteral("document-styles")) +
               QStringLiteral("<office:automatic-styles>") + layouts +
               QStringLiteral("</office:automatic-styles><office:master-styles>") + masters +
               QStringLiteral("</office:master-styles></office:document-styles>\n");
    }

    // Pictures are named by their position in pngs(), which is the number that shape() writes into
    // each image link.
    QList<OdfPart> pictures() const {
        QList<OdfPart> parts;
        for (size_t i = 0; i < pictures_.pngs().size(); ++i)
            parts.append({QStringLiteral("Pictures/%1.png").arg(i), QStringLiteral("image/png"),
                          pictures_.pngs()[i]});
        return parts;
    }

private:
    // ODF page numbers count from 1. z_ grows with each command, so later commands lie above
    // earlier ones.
    QString anchor(int p) const {
        return QStringLiteral("text:anchor-type=\"page\" text:anchor-page-number=\"%1\" "
                              "draw:z-index=\"%2\"")
            .arg(p + 1)
            .arg(z_);
    }

    // Width and height are at least 0.5 pixels (0.132mm), so a zero-sized object still gets a
    // positive size.
    QString rect(double x, double y, double w, double h) const {
        return QStringLiteral("svg:x=\"%1\" svg:y=\"%2\" svg:width=\"%3\" svg:height=\"%4\"")
            .arg(odfMm(x), odfMm(y), odfMm(std::max(0.5, w)), odfMm(std::max(0.5, h)));
    }

    void line(const QString& style, double x1, double y1, double x2, double y2, int p) {
        shapes_ +=
            QStringLiteral("<draw:line draw:style-name=\"%1\" %2 svg:x1=\"%3\" svg:y1=\"%4\" "
                           "svg:x2=\"%5\" svg:y2=\"%6\"/>\n")
                .arg(style, anchor(p), odfMm(x1), odfMm(y1), odfMm(x2), odfMm(y2));
    }

    // Writes graphic style gpN the first time pen N is used; later calls only return the name.
    // Stroke widths below 0.5 pixels are raised to 0.5.
    QString penStyle(std::uint16_t index) {
        const QString name = QStringLiteral("gp%1").arg(index);
        if (pens_.insert(index).second) {
            const PenStyle& pen = r_.pens[index];
            graphicStyles_ +=
                QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\">"
                               "<style:graphic-properties draw:stroke=\"solid\" "
                               "svg:stroke-width=\"%2\" svg:stroke-color=\"%3\" draw:fill=\"none\" "
                               "style:wrap=\"run-through\" style:run-through=\"foreground\"/>"
                               "</style:style>")
                    .arg(name, odfMm(std::max(0.5, pen.width)), hexColor(pen.color));
        }
        return name;
    }

    // Makes fill style gbN once per brush. It runs through in the background, so the texts of the
    // page stay above it.
    QString brushStyle(std::uint16_t index) {
        const QString name = QStringLiteral("gb%1").arg(index);
        if (brushes_.insert(index).second)
            graphicStyles_ +=
                QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\">"
                               "<style:graphic-properties draw:stroke=\"none\" draw:fill=\"solid\" "
                               "draw:fill-color=\"%2\" style:wrap=\"run-through\" "
                               "style:run-through=\"background\"/></style:style>")
                    .arg(name, hexColor(r_.brushes[index].color));
        return name;
    }

    // Makes paragraph style PtN once per text style. A point size becomes pixels at 96/72 and pt()
    // turns it back, so 12pt gives 16 pixels and "12.00pt". The line height is fixed at the font's
    // metric height plus the style's line spacing, so the lines keep the spacing the report gave
    // them. Only rotations of 90 and 270 are written.
    QString paragraphStyle(std::uint16_t index) {
        const QString name = QStringLiteral("Pt%1").arg(index);
        if (!texts_.insert(index).second)
            return name;
        const TextStyle& ts = r_.textStyles[index];
        static const char* const align[] = {"start", "end", "center", "justify"};
        const double px =
            ts.font.pixelSize() > 0 ? ts.font.pixelSize() : ts.font.pointSizeF() * 96 / 72;
        QString text = QStringLiteral("fo:font-family=\"%1\" fo:font-size=\"%2\" fo:color=\"%3\"")
                           .arg(xmlEscaped(ts.font.family()), pt(px), hexColor(ts.color));
        if (ts.font.bold())
            text += QStringLiteral(" fo:font-weight=\"bold\"");
        if (ts.font.italic())
            text += QStringLiteral(" fo:font-style=\"italic\"");
        if (ts.font.underline())
            text += QStringLiteral(" style:text-underline-style=\"solid\" "
                                   "style:text-underline-width=\"auto\" "
                                   "style:text-underline-color=\"font-color\"");
        if (ts.rotation == 90 || ts.rotation == 270)
            text += QStringLiteral(" style:text-rotation-angle=\"%1\"").arg(ts.rotation);
        paragraphStyles_ +=
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\">"
                           "<style:paragraph-properties fo:text-align=\"%2\" fo:margin-top=\"0mm\" "
                           "fo:margin-bottom=\"0mm\" fo:line-height=\"%3\"/>"
                           "<style:text-properties %4/></style:style>")
                .arg(name, QLatin1String(align[std::clamp(ts.hAlign, 0, 3)]),
                     pt(QFontMetricsF(ts.font).height() + ts.lineSpacing), text);
        return name;
    }

    // z_ is raised for every command, including those that write nothing, so z-index values can
    // skip numbers.
    void shape(const DrawCommand& c, int p) {
        ++z_;
        switch (c.kind) {
        case CmdKind::RichText:
        case CmdKind::Text: {
            const TextStyle& ts = r_.textStyles[c.style];
            // The lines come as the report broke them, and textBlock places the frame for that
            // number of lines. The lines go into one paragraph joined by line breaks, each passed
            // through odfLine so its spaces and tabs survive.
            QStringList lines = commandLines(r_, c, p);
            const QRectF block = textBlock(c, ts, int(lines.size()));
            for (QString& l : lines)
                l = odfLine(l);
            shapes_ +=
                QStringLiteral("<draw:frame draw:style-name=\"fr%1\" %2 %3><draw:text-box>"
                               "<text:p text:style-name=\"%4\">%5</text:p>"
                               "</draw:text-box></draw:frame>\n")
                    .arg(std::clamp(ts.vAlign, 0, 2))
                    .arg(anchor(p), rect(block.x(), block.y(), block.width(), block.height()),
                         paragraphStyle(c.style), lines.join(QStringLiteral("<text:line-break/>")));
            return;
        }
        // A brush with pattern 1 draws nothing and pattern 0 draws a solid rectangle; any other
        // pattern leaves the switch and becomes a picture.
        case CmdKind::Fill:
            if (r_.brushes[c.style].pattern == 1)
                return;
            if (r_.brushes[c.style].pattern == 0) {
                shapes_ += QStringLiteral("<draw:rect draw:style-name=\"%1\" %2 %3/>\n")
                               .arg(brushStyle(c.style), anchor(p), rect(c.x, c.y, c.w, c.h));
                return;
            }
            break;
        case CmdKind::Frame: {
            const QString style = penStyle(c.style);
            const double x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
            // The bits of data pick the edges: 1 left, 2 right, 4 top, 8 bottom, so data 5 draws
            // the left and top lines. Each edge is its own line with the frame's pen.
            if (c.data & 1)
                line(style, x0, y0, x0, y1, p);
            if (c.data & 2)
                line(style, x1, y0, x1, y1, p);
            if (c.data & 4)
                line(style, x0, y0, x1, y0, p);
            if (c.data & 8)
                line(style, x0, y1, x1, y1, p);
            return;
        }
        case CmdKind::Line:
            // The line runs from (x, y) to (x + w, y + h).
            line(penStyle(c.style), c.x, c.y, c.x + c.w, c.y + c.h, p);
            return;
        default:
            break;
        }
        // Every kind not handled above, and patterned fills, is stored as a PNG in a frame with
        // style fr0 and the command's own rectangle.
        const int picture = pictures_.pictureOf(c, p);
        shapes_ += QStringLiteral("<draw:frame draw:style-name=\"fr0\" %1 %2><draw:image "
                                  "xlink:href=\"Pictures/%3.png\" xlink:type=\"simple\" "
                                  "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>\n")
                       .arg(anchor(p), rect(c.x, c.y, c.w, c.h))
                       .arg(picture);
    }

    // The report is held by reference and must outlive the writer.
    const PreparedReport& r_;
    CommandPictures pictures_;
    // Maps page width and height in millimetres to a master number.
    std::map<std::pair<double, double>, int> masters_;
    // Holds the master of each added page, in the order the pages were added.
    std::vector<int> pageMasters_;
    // Indices of the pens, brushes and text styles whose style is already written.
    std::set<std::uint16_t> pens_, brushes_, texts_;
    // Styles in order of first use, and the shapes of all pages.
    QString graphicStyles_, paragraphStyles_, shapes_;
    int z_ = 0;
};

} // namespace

// Adds the pages one by one and asks progress after each; a false from it stops the export before
// any file is written. The parts are content.xml, styles.xml and then the pictures, built only
// after the last page so that every style and picture is in.
bool exportOdt(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error) {
    OdtWriter writer(report);
    const int count = int(report.pages.size());
    for (int p = 0; p < count; ++p) {
        writer.addPage(p);
        if (options.progress && !options.progress(p + 1, count))
            return exportFailed(path, error, QStringLiteral("the export was stopped"));
    }
    QList<OdfPart> parts{
        {QStringLiteral("content.xml"), QStringLiteral("text/xml"), writer.content().toUtf8()},
        {QStringLiteral("styles.xml"), QStringLiteral("text/xml"), writer.styles().toUtf8()}};
    parts += writer.pictures();
    const QByteArray package =
        odfPackage(QStringLiteral("application/vnd.oasis.opendocument.text"), parts);
    if (!writeFileBytes(path, package, error))
        return exportFailed(path, nullptr, QString());
    return true;
}

} // namespace orv::reports
