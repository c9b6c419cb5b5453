// The export filters on small prepared pages: picture files per page and their names, the
// resolution, a stopped or impossible export leaving nothing behind, and the cells of the
// spreadsheet formats (texts never formulas, one cell per text, a page break per page).
#include "reports/export/ReportExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;

namespace {

// Runs an external tool and returns only its standard output, waiting at most 60 seconds; if the
// tool cannot start, the result is empty and the expectation that uses it fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// `pages` A4 pages; page i holds "=1+1" at the left and "Page i" to its right on one line.
PreparedReport pagesOf(int pages) {
    PreparedReport r;
    TextStyle ts;
    ts.font = QFont(QStringLiteral("DejaVu Sans"));
    ts.font.setPixelSize(13);
    ts.color = Qt::black;
    // One style is registered once on the report and every text command carries only its index.
    const std::uint16_t style = r.textStyle(ts);
    for (int i = 0; i < pages; ++i) {
        PreparedPage page;
        // The "=1+1" text shows whether spreadsheet exports keep it as text or turn it into a
        // formula. Both texts share y and height, so each page forms one row: the first text in
        // column A, the second in column B.
        for (const auto& [x, text] : {std::pair{40.f, QStringLiteral("=1+1")},
                                      std::pair{200.f, QStringLiteral("Page %1").arg(i + 1)}}) {
            DrawCommand c{CmdKind::Text};
            c.x = x;
            c.y = 40;
            c.w = 150;
            c.h = 20;
            c.style = style;
            // The command holds what addText returns, not the string, so the text is looked up
            // through the report.
            c.data = r.addText(text);
            page.commands.push_back(c);
        }
        r.pages.push_back(page);
    }
    return r;
}

} // namespace

TEST(ExportFormats, PicturesGoToOneFileEachOrOneFileAtTheResolutionAsked) {
    QTemporaryDir dir;
    const PreparedReport three = pagesOf(3);
    ExportOptions separate;
    // With separate files, each page's number goes before the extension: three pages written as
    // r.jpg give r.1.jpg to r.3.jpg, and r.jpg itself is never created.
    separate.separateFiles = true;
    QStringList written;
    QString error;
    ASSERT_TRUE(
        exportReport(three, ExportFormat::Jpeg, dir.filePath("r.jpg"), separate, &error, &written))
        << error.toStdString();
    EXPECT_EQ(written, (QStringList{dir.filePath("r.1.jpg"), dir.filePath("r.2.jpg"),
                                    dir.filePath("r.3.jpg")}));
    EXPECT_FALSE(QFile::exists(dir.filePath("r.jpg")));
    // One page: the name asked for.
    ASSERT_TRUE(exportReport(pagesOf(1), ExportFormat::Tiff, dir.filePath("one.tiff"), separate,
                             &error, &written));
    // A single page keeps the exact name asked for, and `written` holds only this call's file.
    EXPECT_EQ(written, QStringList{dir.filePath("one.tiff")});

    // Not separate: JPEG stacks the pages, TIFF has a page per page; 150 dpi.
    ExportOptions together;
    together.resolution = 150;
    ASSERT_TRUE(exportReport(three, ExportFormat::Jpeg, dir.filePath("all.jpg"), together, &error));
    // At 150 dpi an A4 page is 210 / 25.4 × 150 ≈ 1240 by 297 / 25.4 × 150 ≈ 1753 pixels, so three
    // pages stacked in one JPEG give 1240 × 5259 (3 × 1753).
    EXPECT_EQ(run("identify", {"-format", "%w %h\n", dir.filePath("all.jpg")}), "1240 5259\n");
    ASSERT_TRUE(
        exportReport(three, ExportFormat::Tiff, dir.filePath("all.tiff"), together, &error));
    // identify prints one line per TIFF page with its index, size, resolution and compression,
    // here run-length on every page.
    EXPECT_EQ(run("identify", {"-units", "PixelsPerInch", "-format", "%p %w %h %x %C\n",
                               dir.filePath("all.tiff")}),
              "0 1240 1753 150 RLE\n1 1240 1753 150 RLE\n2 1240 1753 150 RLE\n");
}

TEST(ExportFormats, AStoppedOrImpossibleExportLeavesNoFile) {
    QTemporaryDir dir;
    const PreparedReport r = pagesOf(3);
    for (const ExportFormat format :
         {ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Rtf, ExportFormat::Html,
          ExportFormat::Odt, ExportFormat::Ods, ExportFormat::Jpeg, ExportFormat::Tiff}) {
        SCOPED_TRACE(exportFormatName(format).toStdString());
        ExportOptions options;
        // Only JPEG uses separate files, so the stopped JPEG run also checks that page files
        // already written are removed.
        options.separateFiles = format == ExportFormat::Jpeg;
        // The callback answers false for any page number of 2 or more, so a three-page export is
        // stopped before its end.
        options.progress = [](int page, int) { return page < 2; };
        QString error;
        EXPECT_FALSE(exportReport(r, format, dir.filePath("stopped" + exportExtension(format)),
                                  options, &error));
        EXPECT_EQ(error, "the export was stopped");
        // The directory is shared by all formats, so a file left by any earlier format also fails
        // this check for every later one.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
            << QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString();
        // Default options with a folder that does not exist must fail with an error starting
        // "cannot write". Nothing may be left behind, or the next format's check of the empty
        // folder fails.
        EXPECT_FALSE(exportReport(r, format, dir.filePath("no/such/folder/x"), {}, &error));
        EXPECT_TRUE(error.startsWith("cannot write")) << error.toStdString();
    }
}

TEST(ExportFormats, SpreadsheetsHoldEachTextInACellAsAStringWithABreakPerPage) {
    QTemporaryDir dir;
    const PreparedReport r = pagesOf(2);
    QString error;
    ASSERT_TRUE(exportReport(r, ExportFormat::Xlsx, dir.filePath("r.xlsx"), {}, &error));
    // unzip -p prints one member to standard output, so the worksheet XML is read without
    // extracting the package.
    const QString sheet = run("unzip", {"-p", dir.filePath("r.xlsx"), "xl/worksheets/sheet1.xml"});
    // Page 1's texts land in row 1 and page 2's in row 2, each as an inline string with style 1,
    // and one row break separates the two pages.
    for (const char* cell : {"<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>=1+1</t></is></c>",
                             "<c r=\"B1\" s=\"1\" t=\"inlineStr\"><is><t>Page 1</t></is></c>",
                             "<c r=\"A2\" s=\"1\" t=\"inlineStr\"><is><t>=1+1</t></is></c>",
                             "<c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t>Page 2</t></is></c>",
                             "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"1\""})
        EXPECT_TRUE(sheet.contains(cell)) << cell << "\n" << sheet.toStdString();
    // No formula element anywhere, so "=1+1" stayed a plain string.
    EXPECT_FALSE(sheet.contains("<f>"));

    ASSERT_TRUE(exportReport(r, ExportFormat::Ods, dir.filePath("r.ods"), {}, &error));
    const QString content = run("unzip", {"-p", dir.filePath("r.ods"), "content.xml"});
    // Both pages' "=1+1" cells are typed as strings, and exactly one page break comes before the
    // second page's content.
    EXPECT_EQ(content.count("office:value-type=\"string\"><text:p>=1+1</text:p>"), 2);
    EXPECT_EQ(content.count("fo:break-before=\"page\""), 1);
    EXPECT_FALSE(content.contains("table:formula"));
    // The package's first entry is the mimetype, stored (as OpenDocument requires).
    const QString listing = run("unzip", {"-v", dir.filePath("r.ods")});
    const QStringList lines = listing.split('\n');
    // unzip -v prints the archive name, a column heading and a dashed rule before the entries, so
    // the fourth line is the first entry.
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines[3].contains("Stored") && lines[3].endsWith("mimetype"))
        << listing.toStdString();
}
