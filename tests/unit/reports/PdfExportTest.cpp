// The PDF file itself: document information read back with pdfinfo, the file structure with
// qpdf --check, pictures as JPEG or lossless (pdfimages), and an export stopped half-way.
#include "reports/output/PdfExport.h"
#include "reports/output/PdfInfo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;

namespace {

// Runs a tool and returns its standard output followed by its standard error, waiting at most 60
// s; when the wait fails (a timeout, or a program that cannot start) the text says so and
// *exitCode keeps the value the caller set.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// "Key: value" lines of pdfinfo.
QMap<QString, QString> pdfInfo(const QString& path) {
    QMap<QString, QString> out;
    // Each line is split at its first colon, so "Pages:           3" gives key "Pages" and value
    // "3", while a date value keeps its own colons; lines with no colon, or starting with one, are
    // dropped.
    for (const QString& line : run("pdfinfo", {path}).split(u'\n')) {
        const int colon = line.indexOf(u':');
        if (colon > 0)
            out.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return out;
}

// Pages with a text each, and a photo-like picture on the first.
PreparedReport samplePages(int pages) {
    PreparedReport r;
    TextStyle ts;
    ts.font = QFont(QStringLiteral("DejaVu Sans"));
    ts.font.setPixelSize(14);
    ts.color = Qt::black;
    const std::uint16_t style = r.textStyle(ts);
    // A 64×48 gradient: red rises 4 per column (up to 252) and green 5 per row (up to 235), so
    // every channel stays within 0..255.
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    // The picture is stored once in the report; only page one gets an image command, 128×96, twice
    // the picture's pixel size.
    r.images.push_back(photo);
    for (int i = 0; i < pages; ++i) {
        PreparedPage page;
        DrawCommand text{CmdKind::Text};
        text.x = 40;
        text.y = 40;
        text.w = 400;
        text.h = 20;
        text.style = style;
        // Texts are numbered from 1, so the last of three pages reads "Sheet 3", which the text
        // extraction below looks for.
        text.data = r.addText(QStringLiteral("Sheet %1").arg(i + 1));
        page.commands.push_back(text);
        if (i == 0) {
            DrawCommand image{CmdKind::Image};
            image.x = 40;
            image.y = 80;
            image.w = 128;
            image.h = 96;
            page.commands.push_back(image);
        }
        r.pages.push_back(page);
    }
    return r;
}

} // namespace

TEST(PdfExport, WritesTheDocumentInformation) {
    QTemporaryDir tmp;
    struct Case {
        QString name;  // ReportOptions.Name of the template
        QString title; // the caller's title (the file's name)
        QString expectedTitle;
    };
    // With no template name the caller's title is used; a set name wins over it, and its quotes,
    // angle brackets, ampersand and Cyrillic letters must come back from pdfinfo unchanged.
    const Case cases[] = {{"", "orders", "orders"},
                          {QString::fromUtf8("Счёт № 7 (\"final\") <a&b>"), "invoice",
                           QString::fromUtf8("Счёт № 7 (\"final\") <a&b>")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedTitle.toStdString());
        PreparedReport r = samplePages(3);
        r.name = c.name;
        PdfOptions options;
        options.title = c.title;
        // Each case writes its own file, named after its title, so the cases do not overwrite each
        // other.
        const QString path = tmp.filePath(c.title + ".pdf");
        QString error;
        ASSERT_TRUE(exportPdf(r, path, options, &error)) << error.toStdString();
        const QMap<QString, QString> info = pdfInfo(path);
        EXPECT_EQ(info.value("Title"), c.expectedTitle);
        EXPECT_EQ(info.value("Author"), "FastReport");
        EXPECT_EQ(info.value("Subject"), "FastReport PDF export");
        EXPECT_FALSE(info.value("Creator").isEmpty());
        EXPECT_TRUE(info.value("Producer").startsWith("Qt "))
            << info.value("Producer").toStdString();
        EXPECT_FALSE(info.value("CreationDate").isEmpty());
        EXPECT_EQ(info.value("Encrypted"), "no"); // printing, copying, changing allowed
        EXPECT_EQ(info.value("Pages"), "3");
        // Starting at -1 means a qpdf that never finishes leaves the code as -1 and cannot pass as
        // exit code 0.
        int code = -1;
        const QString check = run("qpdf", {"--check", path}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
        // Given "-" as the output file, pdftotext writes to standard output.
        EXPECT_TRUE(run("pdftotext", {path, "-"}).contains("Sheet 3"));
        // The XMP packet says the same.
        EXPECT_TRUE(run("pdfinfo", {"-meta", path}).contains("<rdf:li>FastReport</rdf:li>"));
    }
    // A custom author, subject and creator.
    PreparedReport r = samplePages(1);
    // Any author, subject or creator set in the options replaces the defaults checked above.
    PdfOptions options;
    options.author = "Accounts";
    options.subject = "Monthly list";
    options.creator = "Batch";
    ASSERT_TRUE(exportPdf(r, tmp.filePath("custom.pdf"), options));
    const QMap<QString, QString> info = pdfInfo(tmp.filePath("custom.pdf"));
    EXPECT_EQ(info.value("Author"), "Accounts");
    EXPECT_EQ(info.value("Subject"), "Monthly list");
    EXPECT_EQ(info.value("Creator"), "Batch");
}

TEST(PdfExport, PicturesAsJpegOrLossless) {
    QTemporaryDir tmp;
    for (const bool lossless : {false, true}) {
        PreparedReport r = samplePages(1);
        PdfOptions options;
        // Both settings export the same gradient picture; only its encoding in the file may
        // differ.
        options.losslessPictures = lossless;
        const QString path = tmp.filePath(lossless ? "lossless.pdf" : "jpeg.pdf");
        ASSERT_TRUE(exportPdf(r, path, options));
        // pdfimages -list: "page num type width height color comp bpc enc ..."
        const QStringList lines = run("pdfimages", {"-list", path}).split(u'\n');
        // pdfimages prints two header lines, the column names and a rule, so the first picture is
        // on the third line.
        ASSERT_GE(lines.size(), 3) << lines.join('\n').toStdString();
        // simplified() folds the padding between columns into single spaces, so the split gives
        // one entry per column.
        const QStringList cols = lines[2].simplified().split(u' ');
        ASSERT_GE(cols.size(), 9);
        // Width 64 is the picture's own size, not the 128 it is drawn at, so the picture is
        // embedded without resampling.
        EXPECT_EQ(cols[3], "64");
        // Column 8 is "enc": "jpeg" for the compressed picture, "image" for the lossless one.
        EXPECT_EQ(cols[8], lossless ? "image" : "jpeg") << lines[2].toStdString();
    }
}

TEST(PdfExport, ReportsProgressAndStopsWhenAsked) {
    QTemporaryDir tmp;
    PreparedReport r = samplePages(5);
    PdfOptions options;
    std::vector<std::pair<int, int>> calls;
    // Returning false stops the export; with page < 2 the call for page 1 continues and the one
    // for page 2 stops, so exactly two calls are expected, pages numbered from 1 with the total of
    // 5.
    options.progress = [&](int page, int pages) {
        calls.push_back({page, pages});
        return page < 2;
    };
    const QString path = tmp.filePath("stopped.pdf");
    QString error;
    EXPECT_FALSE(exportPdf(r, path, options, &error));
    EXPECT_EQ(error, "the export was stopped");
    EXPECT_FALSE(QFile::exists(path)); // no half-written file stays
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));

    // A file that is not a PDF written by the exporter gets no information added.
    QFile junk(tmp.filePath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf");
    junk.close();
    // The call gets empty options; the file has no trailer to add information to, so it fails and
    // says why.
    EXPECT_FALSE(addPdfInfo(junk.fileName(), {}, &error));
    EXPECT_TRUE(error.contains("no trailer")) << error.toStdString();
}
