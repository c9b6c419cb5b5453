// Backgrounds and shadows drawn on a rendered page: gradient, glass and brush fills of newer
// templates, hatch brushes, drop shadows; and rotated text keeps its text in the PDF.
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"
#include "reports/output/PagePainter.h"
#include "reports/output/PdfExport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;

namespace {

// A memo 200 × 100 px at (100, 100) of the sheet (page margins 0) with `attrs`.
PreparedReport preparedMemo(const QString& attrs, const QString& text = QString()) {
    // The text and attributes are pasted into the XML unescaped, so they must hold no quotes or
    // markup. With zero margins the memo's coordinates are also sheet pixels at 96 dpi.
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"5.0\">"
                        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
                        "LeftMargin=\"0\" TopMargin=\"0\" RightMargin=\"0\" BottomMargin=\"0\">"
                        "<TfrxMemoView Name=\"M\" Left=\"100\" Top=\"100\" Width=\"200\" "
                        "Height=\"100\" Text=\"" +
                        text + "\" " + attrs + "/></TfrxReportPage></TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    // Failures are only reported. An empty report is returned instead, so callers stop at their
    // check for pages.
    EXPECT_TRUE(r.complete);
    SimpleDataProvider data;
    PrepareResult p = prepareReport(*r.report, data, PrepareOptions());
    EXPECT_TRUE(p.ok) << p.error.toStdString();
    return p.ok ? std::move(*p.report) : PreparedReport();
}

QColor at(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}

// Red, green and blue must each lie within the tolerance and alpha is ignored, so antialiasing and
// gradient steps still pass.
bool near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(Fills, GradientGlassBrushAndShadowOnThePage) {
    struct Case {
        const char* name;
        QString attrs;
        QPoint point; // a point of the sheet at 96 dpi
        QColor expected;
    };
    // Colours as TColor ($00BBGGRR): 255 red, 16711680 blue, 65280 green.
    const Case cases[] = {
        {"vertical gradient, top",
         "FillType=\"ftGradient\" Fill.StartColor=\"16711680\" "
         "Fill.EndColor=\"65280\" Fill.GradientStyle=\"gsVertical\"",
         {200, 101},
         Qt::blue},
        {"vertical gradient, bottom",
         "FillType=\"ftGradient\" Fill.StartColor=\"16711680\" "
         "Fill.EndColor=\"65280\" Fill.GradientStyle=\"gsVertical\"",
         {200, 198},
         Qt::green},
        {"centre gradient, middle",
         "FillType=\"ftGradient\" Fill.StartColor=\"16711680\" "
         "Fill.EndColor=\"65280\" Fill.GradientStyle=\"gsVertCenter\"",
         {200, 150},
         Qt::green},
        {"glass, light half",
         "FillType=\"ftGlass\" Fill.Color=\"255\" Fill.Blend=\"0,5\"",
         {200, 120},
         QColor(255, 127, 127)},
        {"glass, base half",
         "FillType=\"ftGlass\" Fill.Color=\"255\" Fill.Blend=\"0,5\"",
         {200, 180},
         Qt::red},
        {"brush back colour",
         "FillType=\"ftBrush\" Fill.BackColor=\"65280\"",
         {200, 150},
         Qt::green},
        {"old colour", "Color=\"255\"", {200, 150}, Qt::red},
        {"shadow right",
         "Frame.Typ=\"15\" Frame.DropShadow=\"True\" Frame.ShadowColor=\"255\" "
         "Frame.ShadowWidth=\"8\"",
         {304, 150},
         Qt::red},
        {"shadow bottom",
         "Frame.Typ=\"15\" Frame.DropShadow=\"True\" Frame.ShadowColor=\"255\" "
         "Frame.ShadowWidth=\"8\"",
         {200, 204},
         Qt::red},
        {"no shadow above",
         "Frame.Typ=\"15\" Frame.DropShadow=\"True\" Frame.ShadowColor=\"255\" "
         "Frame.ShadowWidth=\"8\"",
         {200, 96},
         Qt::white},
    };
    // The memo spans x 100–300 and y 100–200. On the vertical gradient, y 101 and 198 sit at its
    // two ends; y 150 is the centre, where gsVertCenter reaches its end colour. An 8 px shadow
    // puts x 304 and y 204 inside the strips to the right and below, while y 96 lies above the
    // memo. Glass with Blend 0,5 lightens the upper part halfway to white, so red 255,0,0 becomes
    // about 255,127,127, and the lower part keeps the base colour.
    for (const Case& c : cases) {
        const PreparedReport r = preparedMemo(c.attrs);
        ASSERT_FALSE(r.pages.empty()) << c.name;
        // Page 0 at 96 dpi, so image pixels match the sheet coordinates used in the cases.
        const QImage img = renderPage(r, 0, 96);
        EXPECT_TRUE(near(at(img, c.point.x(), c.point.y()), c.expected))
            << c.name << ": " << at(img, c.point.x(), c.point.y()).name().toStdString();
    }
    // A hatch: lines of the fore colour over the back colour.
    const QImage hatch = renderPage(
        preparedMemo("FillType=\"ftBrush\" Fill.BackColor=\"65280\" Fill.ForeColor=\"255\" "
                     "Fill.Style=\"bsCross\""),
        0, 96);
    // One row through the middle of the memo, x 110–289 or 180 pixels: the cross lines must cover
    // more than 10 of them and the green back colour more than 100.
    int red = 0, green = 0;
    for (int x = 110; x < 290; ++x) {
        red += near(at(hatch, x, 150), Qt::red) ? 1 : 0;
        green += near(at(hatch, x, 150), Qt::green) ? 1 : 0;
    }
    EXPECT_GT(red, 10);
    EXPECT_GT(green, 100);
}

TEST(Fills, RotatedTextStaysTextInThePdf) {
    for (int rotation : {90, 45, 180}) {
        const PreparedReport r =
            preparedMemo(QStringLiteral("Rotation=\"%1\" Font.Height=\"-16\" ParentFont=\"False\"")
                             .arg(rotation),
                         "Turned words");
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("turned.pdf");
        ASSERT_TRUE(exportPdf(r, pdf));
        QProcess p;
        // Given "-" as the output file, pdftotext writes the text to standard output.
        p.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Whitespace is removed before comparing, since rotated text can come out of the PDF with
        // extra breaks or spaces between the words.
        EXPECT_TRUE(QString(text).remove(QRegularExpression("\\s")).contains("Turnedwords"))
            << rotation << text.toStdString();
        // Ink inside the memo's box only, around its centre.
        const QImage img = renderPage(r, 0, 96);
        // The scanned box, x 90–310 by y 90–210, is the memo's 100–300 by 100–200 with 10 px to
        // spare. More than 30 dark pixels there show the turned text was drawn in place.
        int ink = 0;
        for (int y = 90; y < 210; ++y)
            for (int x = 90; x < 310; ++x)
                ink += at(img, x, y).lightness() < 128 ? 1 : 0;
        EXPECT_GT(ink, 30) << rotation;
    }
}
