// ODS: the texts in the grid of buildSheetLayout as one table, a page break before the first
// row of each report page, fonts, colours and alignment of the texts kept.
#include "reports/export/ExportSupport.h"
#include "reports/export/OpenDocument.h"
#include "reports/export/ReportExport.h"

#include <set>

namespace orv::reports {

namespace {

// Builds the automatic cell style ceN for text style N. Pixel sizes become points at 0.75 (96
// pixels per inch), so pixelSize 16 gives 12pt. Without a pixel size the point size is used, and a
// size that is still not positive falls back to 10pt. Alignment indices are clamped into the
// tables, so hAlign 7 gives justify and vAlign -1 gives top. Bold and italic add their attributes
// only when set.
QString cellStyleXml(std::uint16_t index, const TextStyle& ts) {
    static const char* const horizontal[] = {"start", "end", "center", "justify"};
    static const char* const vertical[] = {"top", "bottom", "middle"};
    const double points =
        ts.font.pixelSize() > 0 ? ts.font.pixelSize() * 0.75 : ts.font.pointSizeF();
    QString xml = QStringLiteral("<style:style style:name=\"ce%1\" style:family=\"table-cell\">"
                                 "<style:table-cell-properties style:vertical-align=\"%2\" "
                                 "fo:wrap-option=\"wrap\"/>"
                                 "<style:paragraph-properties fo:text-align=\"%3\"/>")
                      .arg(index)
                      .arg(QLatin1String(vertical[std::clamp(ts.vAlign, 0, 2)]),
                           QLatin1String(horizontal[std::clamp(ts.hAlign, 0, 3)]));
    xml += QStringLiteral("<style:text-properties fo:font-family=\"%1\" fo:font-size=\"%2pt\" "
                          "fo:color=\"%3\"%4%5/></style:style>")
               .arg(xmlEscaped(ts.font.family()))
               .arg(points > 0 ? points : 10)
               .arg(hexColor(ts.color),
                    ts.font.bold() ? QStringLiteral(" fo:font-weight=\"bold\"") : QString(),
                    ts.font.italic() ? QStringLiteral(" fo:font-style=\"italic\"") : QString());
    return xml;
}

// The paragraphs of a cell: one per line.
QString cellParagraphs(const QString& text) {
    QString xml;
    // An empty text still gives one empty paragraph, and "a\n" gives "a" and an empty second
    // paragraph, since split keeps empty parts.
    for (const QString& line : text.split(u'\n'))
        xml += QStringLiteral("<text:p>") + xmlEscaped(line) + QStringLiteral("</text:p>");
    return xml;
}

} // namespace

// Lays the report out on a grid first, then writes the column, row and cell styles and the table
// into a package that holds only content.xml. A false from buildSheetLayout is reported as a
// stopped export.
bool exportOds(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error) {
    SheetLayout layout;
    if (!buildSheetLayout(report, layout, options.progress))
        return exportFailed(path, error, QStringLiteral("the export was stopped"));
    QString styles;
    for (size_t c = 0; c < layout.columnWidths.size(); ++c)
        styles += QStringLiteral("<style:style style:name=\"co%1\" style:family=\"table-column\">"
                                 "<style:table-column-properties style:column-width=\"%2\"/>"
                                 "</style:style>")
                      .arg(c)
                      .arg(odfMm(layout.columnWidths[c]));
    // The first entry of pageStarts is left out so the table does not open with a page break; the
    // empty check keeps begin() + 1 from passing end(). The set serves the per-row lookup below.
    const std::set<int> pageStarts(layout.pageStarts.begin() + (layout.pageStarts.empty() ? 0 : 1),
                                   layout.pageStarts.end());
    for (size_t r = 0; r < layout.rowHeights.size(); ++r)
        styles += QStringLiteral("<style:style style:name=\"ro%1\" style:family=\"table-row\">"
                                 "<style:table-row-properties style:row-height=\"%2\"%3/>"
                                 "</style:style>")
                      .arg(r)
                      .arg(odfMm(layout.rowHeights[r]),
                           pageStarts.count(int(r)) ? QStringLiteral(" fo:break-before=\"page\"")
                                                    : QString());
    // Only text styles that some cell uses get a ceN style, each one once and in index order.
    std::set<std::uint16_t> used;
    for (const SheetCell& cell : layout.cells)
        used.insert(cell.style);
    for (const std::uint16_t s : used)
        styles += cellStyleXml(s, report.textStyles[s]);

    QString body;
    // The table name falls back from the report's name to options.title, then to "Report" when
    // what is left is blank, for example a name of only spaces.
    const QString name = report.name.isEmpty() ? options.title : report.name;
    body += QStringLiteral("<table:table table:name=\"%1\">")
                .arg(xmlEscaped(name.trimmed().isEmpty() ? QStringLiteral("Report") : name));
    for (size_t c = 0; c < layout.columnWidths.size(); ++c)
        body += QStringLiteral("<table:table-column table:style-name=\"co%1\"/>").arg(c);
    // Without any column width the table still declares one column.
    if (layout.columnWidths.empty())
        body += QStringLiteral("<table:table-column/>");
    // next walks layout.cells once across all rows, so the cells must come sorted by row and,
    // within a row, by column. col is the first column of the current row not yet written.
    size_t next = 0;
    for (size_t r = 0; r < layout.rowHeights.size(); ++r) {
        body += QStringLiteral("<table:table-row table:style-name=\"ro%1\">").arg(r);
        int col = 0;
        for (; next < layout.cells.size() && layout.cells[next].row == int(r); ++next) {
            const SheetCell& cell = layout.cells[next];
            // Skipped columns become one repeated empty cell. After a cell in column 0, col is 1,
            // so a next cell in column 4 writes a repeat of 3 covering columns 1 to 3.
            if (cell.col > col)
                body += QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>")
                            .arg(cell.col - col);
            body += QStringLiteral("<table:table-cell table:style-name=\"ce%1\" "
                                   "office:value-type=\"string\">")
                        .arg(cell.style) +
                    cellParagraphs(cell.text) + QStringLiteral("</table:table-cell>");
            col = cell.col + 1;
        }
        // A row with no text still gets one empty cell.
        if (col == 0)
            body += QStringLiteral("<table:table-cell/>");
        body += QStringLiteral("</table:table-row>\n");
    }
    // A layout with no rows still gives a table with one row and one cell.
    if (layout.rowHeights.empty())
        body += QStringLiteral("<table:table-row><table:table-cell/></table:table-row>");
    body += QStringLiteral("</table:table>");

    const QString content = odfRootStart(QStringLiteral("document-content")) +
                            QStringLiteral("<office:automatic-styles>") + styles +
                            QStringLiteral("</office:automatic-styles><office:body>"
                                           "<office:spreadsheet>") +
                            body +
                            QStringLiteral("</office:spreadsheet></office:body>"
                                           "</office:document-content>\n");
    const QByteArray package =
        odfPackage(QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
                   {{QStringLiteral("content.xml"), QStringLiteral("text/xml"), content.toUtf8()}});
    // exportFailed gets no error pointer here, so error keeps whatever writeFileBytes put in it.
    if (!writeFileBytes(path, package, error))
        return exportFailed(path, nullptr, QString());
    return true;
}

} // namespace orv::reports
