// Export benchmark. Usage: orv_bench_exports [ROWS] [REPEATS]   (defaults: 10000, 3)
//
// A list of ROWS rows like bench/reports' (6 framed columns, a group per 250 rows with a total,
// a page header and a page footer "Page N of M") is prepared once; then, best of REPEATS, the
// prepared pages are written to PDF (the baseline) and to every other format. Goal: no export
// takes more than 2x the PDF export.
// Then a grid block of 100 000 rows x 6 columns is written by writeGridWorkbook against the
// same texts written with libxlsxwriter directly (goal: under 3x).
// Exit status 1 when a goal is missed.
#include "reports/engine/ReportEngine.h"
#include "reports/export/GridWorkbook.h"
#include "reports/export/ReportExport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>

using namespace orv::reports;
using orv::script::Value;

namespace {

// Builds the XML of one memo view placed at Top 0 of its band, with Left, Width and Height from
// the arguments and right or left alignment. When numeric is true it adds the DisplayFormat
// attributes; otherwise that slot is filled with an empty string.
QString memo(const QString& name, double left, double width, double height, const QString& text,
             bool right, bool numeric) {
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"%3\" "
                          "Height=\"%4\" Font.Name=\"Arial\" Font.Height=\"-12\" "
                          "ParentFont=\"False\" HAlign=\"%5\"%6 Frame.Typ=\"8\" Text=\"%7\"/>")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(height)
        .arg(right ? "haRight" : "haLeft")
        .arg(numeric ? " DisplayFormat.FormatStr=\"%2.2n\" DisplayFormat.Kind=\"fkNumeric\"" : "")
        .arg(text);
}

// Builds the list report as XML text and parses it. The six column widths add up to the band width
// 718: 60 + 220 + 140 + 70 + 110 + 118. Each column's left is the sum of the widths before it, so
// the columns sit edge to edge.
std::unique_ptr<Report> listTemplate() {
    const struct {
        const char* title;
        const char* field;
        double left, width;
        bool right, numeric;
    } columns[] = {{"No", "id", 0, 60, true, false},
                   {"Name", "name", 60, 220, false, false},
                   {"Category", "category", 280, 140, false, false},
                   {"Qty", "qty", 420, 70, true, false},
                   {"Price", "price", 490, 110, true, true},
                   {"Amount", "amount", 600, 118, true, true}};
    // Both strings collect six memos, one per column. The header memos are 22 high and named H0 to
    // H5; the data memos are 18 high and named D0 to D5.
    QString header, row;
    int i = 0;
    for (const auto& c : columns) {
        header += memo(QStringLiteral("H%1").arg(i), c.left, c.width, 22, c.title, c.right, false);
        // The &#34; entities put quotes inside the XML attribute, so the id column's text becomes
        // [Report."id"].
        row += memo(QStringLiteral("D%1").arg(i), c.left, c.width, 18,
                    QStringLiteral("[Report.&#34;%1&#34;]").arg(c.field), c.right, c.numeric);
        ++i;
    }
    // The group header's Condition is the category field. rows() moves to the next category every
    // 250 rows, so each group holds 250 rows. The footer memo sums amount over the MD band, and
    // the page footer prints the page number and the page total.
    const QString xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.12\">\n"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
        "<TfrxPageHeader Name=\"PH\" Top=\"0\" Height=\"22\" Width=\"718\">" +
        header +
        "</TfrxPageHeader>\n<TfrxGroupHeader Name=\"GH\" Top=\"40\" Height=\"22\" Width=\"718\" "
        "Condition=\"Report.&#34;category&#34;\">" +
        memo("G", 0, 718, 22, "Category [Report.&#34;category&#34;]", false, false) +
        "</TfrxGroupHeader>\n<TfrxMasterData Name=\"MD\" Top=\"80\" Height=\"18\" Width=\"718\" "
        "DataSetName=\"Report\">" +
        row +
        "</TfrxMasterData>\n<TfrxGroupFooter Name=\"GF\" Top=\"120\" Height=\"20\" Width=\"718\">" +
        memo("S", 490, 228, 20, "Total [SUM(&#60;Report.&#34;amount&#34;&#62;, MD) #n%2,2n]", true,
             false) +
        "</TfrxGroupFooter>\n<TfrxPageFooter Name=\"PF\" Top=\"160\" Height=\"20\" Width=\"718\">" +
        memo("P", 0, 718, 20, "Page [Page#] of [TotalPages#]", true, false) +
        "</TfrxPageFooter>\n</TfrxReportPage></TfrxReport>\n";
    // Only the report part of the parse result is kept and moved out to the caller.
    ReadResult r = readReport(xml.toUtf8());
    return std::move(r.report);
}

// Deterministic data, so every run exports the same pages. For i = 1 the row is: id 2, name
// "Article 07919", qty 2, price 0.5 + 37 / 10 = 4.2 and amount 8.4. The category is i / 250,
// zero-padded to three digits, so i = 250 gives "Category 001".
std::unique_ptr<MemoryDataSet> rows(int n) {
    auto ds = std::make_unique<MemoryDataSet>(
        "Report", QStringList{"id", "name", "category", "qty", "price", "amount"},
        std::vector<FieldKind>{FieldKind::Number, FieldKind::Text, FieldKind::Text,
                               FieldKind::Number, FieldKind::Number, FieldKind::Number});
    for (int i = 0; i < n; ++i) {
        const qint64 qty = 1 + i % 17;
        // i * 37 % 1000 lies in 0..999, so the price lies between 0.5 and 100.4.
        const double price = 0.5 + (i * 37 % 1000) / 10.0;
        ds->addRow(
            {Value::fromInt(i + 1),
             Value::fromString(
                 QStringLiteral("Article %1").arg(i * 7919 % 100000, 5, 10, QChar('0'))),
             Value::fromString(QStringLiteral("Category %1").arg(i / 250, 3, 10, QChar('0'))),
             Value::fromInt(qty), Value::fromFloat(price), Value::fromFloat(qty * price)});
    }
    return ds;
}

// Best time of `repeats` runs of `work` in ms; -1 when it failed.
double bestMs(int repeats, const std::function<bool()>& work) {
    // -1 marks that no run has been timed yet; the first successful run replaces it.
    double best = -1;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        // A single failed run discards all earlier times, so callers test for a negative result.
        if (!work())
            return -1;
        const double ms = t.nsecsElapsed() / 1e6;
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

// Baseline for the grid case: the same header and texts, written as strings straight through
// libxlsxwriter. The header goes in row 0 and block row r in sheet row r + 1.
bool directWorkbook(const QStringList& header, const std::vector<QStringList>& block,
                    const QString& path) {
    const QByteArray file = path.toUtf8();
    lxw_workbook_options options{};
    // In constant-memory mode rows are streamed out as they are written, so they must be written
    // in increasing row order, which both loops keep.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Each toUtf8() temporary lives until the end of the full expression, so constData() stays
    // valid for the whole call.
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), nullptr);
    for (size_t r = 0; r < block.size(); ++r)
        for (int c = 0; c < block[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                   block[r][c].toUtf8().constData(), nullptr);
    // Closing writes the file and frees the workbook; only LXW_NO_ERROR counts as success.
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform so the benchmark runs without a display, unless the caller
    // already chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number.
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::unique_ptr<Report> report = listTemplate();
    SimpleDataProvider provider;
    provider.add(rows(rowCount));
    // The report is prepared only once. The timed work below starts from the prepared pages and
    // only writes them out.
    const PrepareResult prepared = prepareReport(*report, provider);
    if (!prepared.ok) {
        std::fprintf(stderr, "orv_bench_exports: %s\n", qPrintable(prepared.error));
        return 1;
    }
    QTemporaryDir dir;
    QString error;
    // Every run of a format overwrites the same file, "list" plus that format's extension.
    // Failures leave their text in the shared error string.
    const auto timeOf = [&](ExportFormat format) {
        return bestMs(repeats, [&] {
            return exportReport(*prepared.report, format,
                                dir.filePath("list" + exportExtension(format)), {}, &error);
        });
    };
    // PDF is the baseline, so a failed PDF export ends the run before any ratio is computed.
    const double pdf = timeOf(ExportFormat::Pdf);
    if (pdf < 0) {
        std::fprintf(stderr, "orv_bench_exports: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("list of %d rows, %zu pages, written from the prepared pages\n", rowCount,
                prepared.report->pages.size());
    std::printf("  %-26s %9.1f ms (baseline)\n", "PDF", pdf);
    bool ok = true;
    for (const ExportFormat format :
         {ExportFormat::Xlsx, ExportFormat::Rtf, ExportFormat::Html, ExportFormat::Odt,
          ExportFormat::Ods, ExportFormat::Jpeg, ExportFormat::Tiff}) {
        const double ms = timeOf(format);
        if (ms < 0) {
            std::fprintf(stderr, "orv_bench_exports: %s\n", qPrintable(error));
            return 1;
        }
        // JPEG without separate files stacks the pages; a long list does not fit one picture.
        const double ratio = ms / pdf;
        // Once a format misses its goal, ok stays false for the rest of the run.
        ok = ok && ratio <= 2.0;
        std::printf("  %-26s %9.1f ms  ratio %5.2f (goal <= 2)\n",
                    qPrintable(exportFormatName(format)), ms, ratio);
    }

    const int gridRows = 100000;
    const QStringList header{"No", "Name", "Category", "Qty", "Price", "Amount"};
    std::vector<QStringList> block;
    block.reserve(gridRows);
    // Texts for the grid case. Unlike rows(), nothing here is zero-padded. For i = 0 the row is
    // "1", "Article 0", "Category 0", "1", "0.50", "=0".
    for (int i = 0; i < gridRows; ++i)
        block.push_back(
            {QString::number(i + 1), QStringLiteral("Article %1").arg(i * 7919 % 100000),
             QStringLiteral("Category %1").arg(i / 250), QString::number(1 + i % 17),
             QString::number(0.5 + (i * 37 % 1000) / 10.0, 'f', 2), QStringLiteral("=%1").arg(i)});
    // Both sides receive the same header and block, each writing its own file in the same folder.
    const double grid = bestMs(repeats, [&] {
        return writeGridWorkbook(header, block, dir.filePath("grid.xlsx"), &error);
    });
    const double direct =
        bestMs(repeats, [&] { return directWorkbook(header, block, dir.filePath("direct.xlsx")); });
    // Only writeGridWorkbook sets the error string; directWorkbook reports failure through its
    // result alone.
    if (grid < 0 || direct < 0) {
        std::fprintf(stderr, "orv_bench_exports: grid workbook: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("grid block of %d rows x 6 columns to .xlsx\n", gridRows);
    std::printf("  ours      %9.1f ms\n  baseline  %9.1f ms (libxlsxwriter, same texts)\n", grid,
                direct);
    std::printf("  ratio     %9.2f (goal < 3)\n", grid / direct);
    // This goal is strict (below 3), while each format's goal above allows a ratio of exactly 2.
    ok = ok && grid / direct < 3.0;
    // Prints the PDF baseline again as the last timing line.
    std::printf("ms %.1f\n", pdf);
    if (!ok)
        std::printf("GOAL MISSED\n");
    return ok ? 0 : 1;
}
