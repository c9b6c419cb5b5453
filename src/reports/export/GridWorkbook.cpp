/*
 * Writes a result grid as an .xlsx workbook through libxlsxwriter. Column widths come from the
 * header and a sample of the rows. Then the header and each row are written top to bottom, as the
 * constant-memory mode requires, and closing the workbook produces the file. A failed close
 * removes the file.
 */
#include "reports/export/GridWorkbook.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>

namespace orv::reports {

namespace {

constexpr lxw_color_t kHeaderGrey = 0xC8C8C8;
constexpr int kWidthSampleRows = 2000; // rows looked at for the column widths

} // namespace

bool writeGridWorkbook(const QStringList& header, const std::vector<QStringList>& rows,
                       const QString& path, QString* error) {
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows are written in order and leave memory at once
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* headFormat = workbook_add_format(book);
    format_set_pattern(headFormat, LXW_PATTERN_SOLID);
    format_set_bg_color(headFormat, kHeaderGrey);
    format_set_border(headFormat, LXW_BORDER_THIN);
    format_set_shrink(headFormat);
    lxw_format* cellFormat = workbook_add_format(book);
    format_set_border(cellFormat, LXW_BORDER_THIN);
    format_set_shrink(cellFormat);

    const int columns = int(header.size());
    for (int c = 0; c < columns; ++c) {
        // The width in characters is the longest of the header and the first kWidthSampleRows
        // rows, plus 2, held between 8 and 60. Example: a longest text of 30 gives 32, and a
        // column of 3-letter texts gets 8.
        qsizetype longest = header[c].size();
        for (size_t r = 0; r < rows.size() && r < size_t(kWidthSampleRows); ++r)
            if (c < rows[r].size())
                longest = std::max(longest, rows[r][c].size());
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             std::clamp(double(longest) + 2, 8.0, 60.0), nullptr);
    }
    const auto writeRow = [&](lxw_row_t row, const QStringList& texts, lxw_format* format) {
        for (int c = 0; c < columns; ++c) {
            // Cells past a short row are written blank with the framed format, so every row is as
            // wide as the header. Texts beyond the header's width are not written.
            const QString text = c < texts.size() ? texts[c] : QString();
            if (text.isEmpty()) {
                worksheet_write_blank(sheet, row, lxw_col_t(c), format);
                continue;
            }
            const QByteArray utf8 = text.toUtf8();
            worksheet_write_string(sheet, row, lxw_col_t(c), utf8.constData(), format);
        }
    };
    // The header takes sheet row 0, and data row r goes to row r + 1.
    writeRow(0, header, headFormat);
    for (size_t r = 0; r < rows.size(); ++r)
        writeRow(lxw_row_t(r + 1), rows[r], cellFormat);
    // Write failures surface only here, when the workbook is assembled.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        if (error)
            *error = QStringLiteral("cannot write %1: %2")
                         .arg(path, QString::fromUtf8(lxw_strerror(closed)));
        return false;
    }
    return true;
}

} // namespace orv::reports
