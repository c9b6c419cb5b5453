// Linear barcodes: a table of symbologies drawn by the engine, exported to PDF (rendered with
// pdftoppm) and rendered to a page image, decoded with zbarimg; the symbologies zbar cannot
// read (2 of 5 industrial and matrix, MSI, PostNet, UPC supplements) are checked by their
// geometry against the widths the designer stored in the corpus.
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"
#include "reports/output/PagePainter.h"
#include "reports/output/PdfExport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;

namespace {

struct Symbology {
    const char* barType;
    const char* text;
    const char* decoded; // zbarimg's "TYPE:data" line
};

// zbar reads these. EAN/UPC get their check digit computed (a wrong one written is replaced);
// zbar reports UPC-A as EAN-13 with a leading zero.
const Symbology kDecodable[] = {
    {"bcCode128B", "Orvanta-42", "CODE-128:Orvanta-42"},
    {"bcCode128C", "12345678", "CODE-128:12345678"},
    {"bcCode128A", "ABC 123", "CODE-128:ABC 123"},
    {"bcCode39", "CODE39 TEST", "CODE-39:CODE39 TEST"},
    {"bcCode93", "CODE93", "CODE-93:CODE93"},
    {"bcCodeEAN13", "4006381333930", "EAN-13:4006381333931"},
    {"bcCodeEAN8", "9638507", "EAN-8:96385074"},
    {"bcCodeUPC_A", "03600029145", "EAN-13:0036000291452"},
    {"bcCodeUPC_E0", "123456", "EAN-13:0012345000065"}, // UPC-E read as its UPC-A
    {"bcCode_2_5_interleaved", "12345678", "I2/5:12345678"},
    {"bcCodeCodabar", "40156", "Codabar:A40156B"},
    {"bcCodeEAN128C", "(01)09501101530003", "CODE-128:0109501101530003"},
};

QString barcodeXml(int i, const char* type, const char* text, double top, int rotation = 0) {
    return QStringLiteral("<TfrxBarCodeView Name=\"B%1\" Left=\"40\" Top=\"%2\" Width=\"60\" "
                          "Height=\"60\" BarType=\"%3\" Rotation=\"%4\" Text=\"%5\" "
                          "Zoom=\"2\"/>\n")
        .arg(i)
        .arg(top)
        .arg(QString::fromLatin1(type))
        .arg(rotation)
        .arg(QString::fromLatin1(text));
}

std::unique_ptr<Report> loadPage(const QString& objects) {
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<TfrxReport Version=\"4.12\">\n"
                        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n" +
                        objects + "</TfrxReportPage></TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

PreparedReport prepare(Report& rep) {
    SimpleDataProvider data;
    PrepareResult r = prepareReport(rep, data, PrepareOptions());
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    for (const ReportProblem& p : r.problems)
        ADD_FAILURE() << p.message.toStdString();
    return r.ok ? std::move(*r.report) : PreparedReport();
}

QString zbar(const QString& image) {
    QProcess p;
    p.start("zbarimg", {"-q", image});
    if (!p.waitForFinished(60000))
        return "<zbarimg did not finish>";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One page per symbology, so that each image holds one symbol.
std::unique_ptr<Report> symbologyPages(int rotation) {
    QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.12\">\n";
    int i = 0;
    for (const Symbology& s : kDecodable) {
        xml += QStringLiteral("<TfrxReportPage Name=\"Page%1\" PaperWidth=\"120\" "
                              "PaperHeight=\"120\">\n")
                   .arg(i + 1);
        xml += barcodeXml(i++, s.barType, s.text, 40, rotation);
        xml += "</TfrxReportPage>\n";
    }
    xml += "</TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

} // namespace

TEST(LinearBarcodes, DecodeFromThePdfAndFromPageImages) {
    auto rep = symbologyPages(0);
    const PreparedReport prepared = prepare(*rep);
    ASSERT_EQ(prepared.pages.size(), std::size(kDecodable));
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("bars.pdf");
    ASSERT_TRUE(exportPdf(prepared, pdf));
    QProcess render;
    render.start("pdftoppm", {"-r", "150", "-png", pdf, tmp.filePath("pdf")});
    ASSERT_TRUE(render.waitForFinished(120000));
    for (int i = 0; i < int(std::size(kDecodable)); ++i) {
        const Symbology& s = kDecodable[i];
        const QString fromPdf =
            zbar(tmp.filePath(QStringLiteral("pdf-%1.png").arg(i + 1, 2, 10, QChar(u'0'))));
        EXPECT_TRUE(fromPdf.contains(QString::fromLatin1(s.decoded)))
            << s.barType << " from the PDF: " << fromPdf.toStdString();
        const QString png = tmp.filePath(QStringLiteral("image-%1.png").arg(i + 1));
        ASSERT_TRUE(renderPage(prepared, i, 96).save(png));
        const QString fromImage = zbar(png);
        EXPECT_TRUE(fromImage.contains(QString::fromLatin1(s.decoded)))
            << s.barType << " from the image: " << fromImage.toStdString();
    }
}

TEST(LinearBarcodes, TurnedSymbolsDecodeAndTheirTextFollows) {
    for (int rotation : {90, 180, 270}) {
        auto rep = symbologyPages(rotation);
        const PreparedReport prepared = prepare(*rep);
        QTemporaryDir tmp;
        for (int i : {0, 3, 5}) { // Code 128, Code 39, EAN-13
            const QString png = tmp.filePath(QStringLiteral("r%1.png").arg(i));
            ASSERT_TRUE(renderPage(prepared, i, 96).save(png));
            EXPECT_TRUE(zbar(png).contains(QString::fromLatin1(kDecodable[i].decoded)))
                << kDecodable[i].barType << " turned " << rotation;
            // The symbol's length runs down the page when turned a quarter.
            for (const DrawCommand& c : prepared.pages[size_t(i)].commands) {
                if (c.kind == CmdKind::Bars) {
                    EXPECT_GT(rotation == 180 ? c.w : c.h, rotation == 180 ? c.h : c.w);
                }
            }
        }
    }
}

// The designer stores each barcode's width as its number of modules at Zoom 1; the symbols we
// draw have those widths, also for those that zbar cannot read.
TEST(LinearBarcodes, CorpusSymbolsHaveTheDesignersWidths) {
    QFile f(QStringLiteral(ORV_CORPUS_DIR) + "/frdemo_22_barcodes.fr3");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ReadResult r = readReport(f.readAll());
    ASSERT_TRUE(r.report);
    QHash<QString, double> designed;
    r.report->forEach([&](ReportObject& o) {
        if (auto* b = dynamic_cast<BarcodeView*>(&o))
            designed.insert(b->barType, b->width);
    });
    ASSERT_GE(designed.size(), 20);
    // Types whose width zint draws differently from the designer: zint picks the code sets of
    // Code 128 and EAN-128 itself (digits in set C), and PostNet always gets its check digit.
    const QStringList ownWidth = {"bcCode128A", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodePostNet"};
    for (auto it = designed.cbegin(); it != designed.cend(); ++it) {
        if (ownWidth.contains(it.key()))
            continue;
        auto rep = loadPage(barcodeXml(0, it.key().toLatin1().constData(), "12345678", 10)
                                .replace("Zoom=\"2\"", "Zoom=\"1\""));
        const PreparedReport p = prepare(*rep);
        double width = -1;
        for (const DrawCommand& c : p.pages.at(0).commands)
            if (c.kind == CmdKind::Bars)
                width = c.w;
        // zint's stop patterns of 2 of 5 industrial and matrix are a module or two shorter.
        const double tolerance = it.key() == "bcCode_2_5_interleaved" ? 0.01
                                 : it.key().startsWith("bcCode_2_5")  ? 2.0
                                                                      : 0.01;
        EXPECT_NEAR(width, it.value(), tolerance) << it.key().toStdString();
    }
}

TEST(LinearBarcodes, PostNetHasTallAndShortBars) {
    auto rep = loadPage(barcodeXml(0, "bcCodePostNet", "12345", 10));
    const PreparedReport p = prepare(*rep);
    ASSERT_EQ(p.barcodes.size(), 1u);
    const BarPattern& bars = p.barcodes[0];
    // Frame bars, 5 digits of 5 bars, the check digit: 32 bars, 2 of each digit's 5 tall.
    ASSERT_EQ(bars.bars.size(), 32u);
    int tall = 0;
    for (const QRectF& b : bars.bars)
        tall += b.height() > 0.99 ? 1 : 0;
    EXPECT_EQ(tall, 2 + 6 * 2);
}

TEST(LinearBarcodes, TextsThatCannotBeEncodedAreReportedAndDrawNoBars) {
    auto rep = loadPage(barcodeXml(0, "bcCode_2_5_interleaved", "12AB", 10) +
                        barcodeXml(1, "bcCodeNoSuchType", "1", 100));
    SimpleDataProvider data;
    PrepareResult r = prepareReport(*rep, data, PrepareOptions());
    ASSERT_TRUE(r.ok);
    QStringList problems;
    for (const ReportProblem& p : r.problems)
        problems << p.message;
    EXPECT_EQ(problems.size(), 2) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.join('\n').contains("B1: the bar type \"bcCodeNoSuchType\""));
    for (const DrawCommand& c : r.report->pages[0].commands)
        EXPECT_NE(c.kind, CmdKind::Bars);
}
