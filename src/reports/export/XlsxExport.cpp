// XLSX through libxlsxwriter: the texts in the grid of buildSheetLayout, one sheet, a page
// break where each report page ends, fonts, colours and alignment of the texts kept.
#include "reports/export/ExportSupport.h"
#include "reports/export/ReportExport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <map>

namespace orv::reports {

namespace {

// Closes the workbook on every path (libxlsxwriter writes the file when it is closed).
struct WorkbookCloser {
    // The pointer is cleared before closing, so an explicit close() returns its result and the
    // destructor then does nothing; the workbook is never closed twice.
    lxw_workbook* book;
    lxw_error close() {
        lxw_workbook* b = book;
        book = nullptr;
        return b ? workbook_close(b) : LXW_NO_ERROR;
    }
    ~WorkbookCloser() { close(); }
};

// Each call adds a new format to the workbook; exportXlsx keeps one per style so that formats are
// not repeated.
lxw_format* cellFormat(lxw_workbook* book, const TextStyle& ts) {
    lxw_format* f = workbook_add_format(book);
    const QByteArray family = ts.font.family().toUtf8();
    format_set_font_name(f, family.constData());
    // Pixel sizes are converted to points (× 0.75: 12 px → 9 pt), and a size that is not positive
    // falls back to 10 pt.
    const double points =
        ts.font.pixelSize() > 0 ? ts.font.pixelSize() * 0.75 : ts.font.pointSizeF();
    format_set_font_size(f, points > 0 ? points : 10);
    if (ts.font.bold())
        format_set_bold(f);
    if (ts.font.italic())
        format_set_italic(f);
    if (ts.font.underline())
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (ts.font.strikeOut())
        format_set_font_strikeout(f);
    // Colours are masked to 24-bit RGB; an invalid colour is written as black (0).
    format_set_font_color(f, lxw_color_t(ts.color.isValid() ? ts.color.rgb() & 0xFFFFFF : 0));
    // Index order matches hAlign (left, right, centre, justify) and vAlign (top, bottom, centre);
    // out-of-range values are clamped.
    static const std::uint8_t horizontal[] = {LXW_ALIGN_LEFT, LXW_ALIGN_RIGHT, LXW_ALIGN_CENTER,
                                              LXW_ALIGN_JUSTIFY};
    static const std::uint8_t vertical[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_BOTTOM,
                                            LXW_ALIGN_VERTICAL_CENTER};
    format_set_align(f, horizontal[std::clamp(ts.hAlign, 0, 3)]);
    format_set_align(f, vertical[std::clamp(ts.vAlign, 0, 2)]);
    // Only quarter turns are kept, 270 as -90; any other rotation leaves the text upright.
    if (ts.rotation == 90 || ts.rotation == 270)
        format_set_rotation(f, ts.rotation == 90 ? 90 : -90);
    return f;
}

} // namespace

bool exportXlsx(const PreparedReport& report, const QString& path, const ExportOptions& options,
                QString* error) {
    SheetLayout layout;
    // The layout is built before the file is created, so a stopped export leaves no file behind.
    if (!buildSheetLayout(report, layout, options.progress))
        return exportFailed(path, error, QStringLiteral("the export was stopped"));
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    lxw_workbook_options wbOptions{};
    wbOptions.constant_memory = LXW_TRUE; // rows are written in order and leave memory at once
    WorkbookCloser book{workbook_new_opt(file.constData(), &wbOptions)};
    if (!book.book)
        return exportFailed(path, error, QStringLiteral("cannot write %1").arg(path));
    // Sheet names are limited to 31 characters and may not contain []:*?/\. Cutting happens before
    // removal, so the result can be shorter than 31. An empty or blank name becomes "Report".
    QString sheetName = (report.name.isEmpty() ? options.title : report.name).left(31);
    sheetName.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    const QByteArray sheetUtf8 =
        (sheetName.trimmed().isEmpty() ? QStringLiteral("Report") : sheetName.trimmed()).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book.book, sheetUtf8.constData());
    // If the name is still rejected, the library's default sheet name is used.
    if (!sheet)
        sheet = workbook_add_worksheet(book.book, nullptr);
    for (size_t c = 0; c < layout.columnWidths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             std::max(0.5, (layout.columnWidths[c] - 5) / 7.0), nullptr);
    std::vector<lxw_row_t> breaks;
    // Breaks go before each page's first row except the first page's, capped at 1023. The list
    // ends with the 0 that worksheet_set_h_pagebreaks expects, and it is set only when there is at
    // least one break.
    for (size_t p = 1; p < layout.pageStarts.size() && breaks.size() < 1023; ++p)
        breaks.push_back(lxw_row_t(layout.pageStarts[p]));
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    // Orientation is taken from the first page only.
    if (!report.pages.empty() && report.pages.front().widthMm > report.pages.front().heightMm)
        worksheet_set_landscape(sheet);
    std::map<std::uint16_t, lxw_format*> formats;
    // Multi-line texts need a wrapping format, so each style has up to two cached formats: plain
    // and wrapped.
    std::map<std::uint16_t, lxw_format*> wrapped;
    size_t next = 0;
    // cells must be sorted by row: next only moves forward, and constant-memory mode requires rows
    // to be written in order. Row heights are converted from pixels to points (× 0.75).
    for (size_t r = 0; r < layout.rowHeights.size(); ++r) {
        worksheet_set_row(sheet, lxw_row_t(r), layout.rowHeights[r] * 0.75, nullptr);
        for (; next < layout.cells.size() && layout.cells[next].row == int(r); ++next) {
            const SheetCell& cell = layout.cells[next];
            const bool multiLine = cell.text.contains(u'\n');
            auto& pool = multiLine ? wrapped : formats;
            lxw_format*& f = pool[cell.style];
            if (!f) {
                f = cellFormat(book.book, report.textStyles[cell.style]);
                if (multiLine)
                    format_set_text_wrap(f);
            }
            // Strings, never formulas: a text that begins with "=" stays that text.
            const QByteArray text = cell.text.toUtf8();
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.col), text.constData(), f);
        }
    }
    // The file is only written here, so this is where disk errors appear.
    const lxw_error closed = book.close();
    if (closed != LXW_NO_ERROR)
        return exportFailed(path, error,
                            QStringLiteral("cannot write %1: %2")
                                .arg(path, QString::fromUtf8(lxw_strerror(closed))));
    return true;
}

} // namespace orv::reports
