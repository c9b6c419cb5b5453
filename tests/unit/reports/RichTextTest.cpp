// Formatted text: memos with HTML tags and rich text objects (RTF with [expressions]) drawn by
// Qt's rich text. The PDF keeps them as text (pdftotext), fonts show the bold face (pdffonts),
// colours show in the rendered page.
#include "reports/engine/ReportEngine.h"
#include "reports/engine/draw/MarkedHtml.h"
#include "reports/model/ReportReader.h"
#include "reports/output/PagePainter.h"
#include "reports/output/PdfExport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;
using orv::script::Value;

namespace {

// Returns standard output only, unlike the PDF test's helper; a tool that does not finish in 60 s
// gives a marker text.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return "<" + program + " did not finish>";
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString attr(QString t) {
    // Escapes text for an XML attribute; the ampersand goes first so the references added by the
    // later replacements are not escaped again, e.g. "1 < 2" becomes "1 &#60; 2", and a line break
    // becomes a CR LF pair.
    return t.replace("&", "&#38;")
        .replace("\"", "&#34;")
        .replace("<", "&#60;")
        .replace(">", "&#62;")
        .replace("\n", "&#13;&#10;");
}

// Wraps the given objects in a one-page A4 report (210 × 297); a failed completeness check is
// recorded but does not stop the test.
std::unique_ptr<Report> loadPage(const QString& objects) {
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<TfrxReport Version=\"4.12\">\n"
                        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n" +
                        objects + "</TfrxReportPage></TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

// The PropData of a rich text object holding `rtf`: property "RichEdit" as a binary value.
QString richPropData(const QByteArray& rtf) {
    // The name "RichEdit" follows a single byte, then come a type byte, the RTF's length as four
    // bytes, the RTF and a final byte.
    QByteArray blob;
    blob.append(char(8));
    blob.append("RichEdit");
    blob.append(char(10)); // vaBinary
    const quint32 n = quint32(rtf.size());
    // The length is copied straight from the quint32, so it is in the machine's own byte order.
    blob.append(reinterpret_cast<const char*>(&n), 4);
    blob.append(rtf);
    blob.append(char(0));
    // The reader is given the blob as upper-case hex text.
    return QString::fromLatin1(blob.toHex().toUpper());
}

struct Output {
    QString text;  // pdftotext
    QString fonts; // pdffonts
    QImage page;   // page 1 at 96 dpi
    PreparedReport prepared;
};

// Prepares the report, exports it to PDF and collects the extracted text, the font list and page 1
// rendered at 96 dpi; a failed run is recorded and gives an empty Output.
Output prepareAndExport(Report& rep, ReportDataProvider& data) {
    Output out;
    PrepareResult r = prepareReport(rep, data, PrepareOptions());
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    if (!r.ok)
        return out;
    // The temporary directory and the PDF in it are removed when the function returns, after both
    // tools have read the file.
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("rich.pdf");
    EXPECT_TRUE(exportPdf(*r.report, pdf));
    out.text = run("pdftotext", {pdf, "-"});
    out.fonts = run("pdffonts", {pdf});
    out.page = renderPage(*r.report, 0, 96);
    // Setting ORV_DUMP_DIR saves each rendered page as PNG, named by a hash of the extracted text.
    if (qEnvironmentVariableIsSet("ORV_DUMP_DIR")) // to look at the pages
        out.page.save(qEnvironmentVariable("ORV_DUMP_DIR") + "/" +
                      QString::number(qHash(out.text)) + ".png");
    // Moved last, since the calls above still read *r.report.
    out.prepared = std::move(*r.report);
    return out;
}

// Pixels of `img` in `area` close to `color`.
int pixelsNear(const QImage& img, const QRect& area, QColor color) {
    int n = 0;
    // The bottom and right bounds are cut to the image size.
    for (int y = area.top(); y <= area.bottom() && y < img.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts when each channel is within 59 of the target: (220, 30, 30) counts as
            // red, (255, 128, 128) does not.
            if (std::abs(c.red() - color.red()) < 60 && std::abs(c.green() - color.green()) < 60 &&
                std::abs(c.blue() - color.blue()) < 60)
                ++n;
        }
    return n;
}

} // namespace

TEST(FormattedText, MemoHtmlTagsFormatTheTextAndStayText) {
    // Three lines: bold and coloured text; subscript, superscript, italic, strike-out and
    // underline; then tags closed out of order, an unknown tag, a stray closing tag and bare <, &
    // and >.
    const QString text = "<b>Bold words</b> and <font color=\"#ff0000\">red words</font>\n"
                         "H<sub>2</sub>O, x<sup>2</sup>, <i>italic</i> <s>gone</s> <u>under</u>\n"
                         "<b><u><font color=blue>Crossed</b></u></font> tags, a <q>tag</q> "
                         "we do not know, a stray </b> and 1 < 2 & 3 > 2";
    // Font.Height -16 gives 16 px text; smActualHeight lets the memo's height follow its content,
    // which the height checks below rely on.
    auto rep = loadPage("<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"600\" "
                        "Height=\"20\" StretchMode=\"smActualHeight\" AllowHTMLTags=\"True\" "
                        "Font.Name=\"Liberation Sans\" Font.Height=\"-16\" ParentFont=\"False\" "
                        "Text=\"" +
                        attr(text) + "\"/>");
    SimpleDataProvider data;
    const Output out = prepareAndExport(*rep, data);
    // simplified() folds line breaks and runs of spaces, so each expected phrase can be matched as
    // one string.
    const QString plain = out.text.simplified();
    for (const char* t :
         {"Bold words and red words", "H2O, x2, italic gone under",
          "Crossed tags, a <q>tag</q> we do not know, a stray </b> and 1 < 2 & 3 > 2"})
        EXPECT_TRUE(plain.contains(QString::fromUtf8(t))) << t << "\n" << plain.toStdString();
    EXPECT_FALSE(plain.contains("<b>"));
    // pdffonts lists a bold and an italic face only when parts of the text were drawn in them.
    EXPECT_TRUE(out.fonts.contains("Bold")) << out.fonts.toStdString();
    EXPECT_TRUE(out.fonts.contains("Italic")) << out.fonts.toStdString();
    // Three lines at 16 px: the memo stretched to them.
    ASSERT_FALSE(out.prepared.pages.empty());
    const DrawCommand* rich = nullptr;
    // The last RichText command on page 1 is taken; the memo with HTML tags is drawn as one.
    for (const DrawCommand& c : out.prepared.pages[0].commands)
        if (c.kind == CmdKind::RichText)
            rich = &c;
    ASSERT_TRUE(rich);
    // Three 16 px lines need more than 48 px; the bound of 80 keeps the stretch from overshooting.
    EXPECT_GT(rich->h, 3 * 16);
    EXPECT_LT(rich->h, 5 * 16);
    // Red in the first line, blue in the third, at the page's top-left (margins of 10 mm).
    const QRect firstLine(38, 38, 600, 22);
    const QRect thirdLine(38, 38 + 2 * 18, 200, 24);
    EXPECT_GT(pixelsNear(out.page, firstLine, Qt::red), 20);
    EXPECT_GT(pixelsNear(out.page, thirdLine, Qt::blue), 20);
    // Blue shows only where its tags are: none in the first line.
    EXPECT_EQ(pixelsNear(out.page, firstLine, Qt::blue), 0);
}

TEST(FormattedText, RichTextExpandsExpressionsAndKeepsItsFormatting) {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}"
        "{\\f1\\froman Liberation Serif;}}\n"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
        "\\pard\\qc\\cf1\\b\\f0\\fs24 Dear [Customers.\"Contact\"]!\\b0\\par\n"
        "\\pard\\cf2\\i\\fs28 Caf\\'e9 \\u1046?ar\\i0\\cf1  total [Customers.\"Total\"] "
        "on page [Page#]\\par\n"
        "\\f1 Serif line\\tab end\\par\n}";
    auto rep = loadPage("<TfrxMasterData Name=\"MD\" Top=\"0\" Height=\"30\" Width=\"700\" "
                        "DataSetName=\"Customers\">"
                        "<TfrxRichView Name=\"R\" Left=\"0\" Top=\"0\" Width=\"500\" "
                        "Height=\"20\" StretchMode=\"smActualHeight\" PropData=\"" +
                        richPropData(rtf) + "\"/></TfrxMasterData>");
    // The first contact holds <, > and &, which must show as text and not be taken as markup.
    auto ds = std::make_unique<MemoryDataSet>("Customers", QStringList{"Contact", "Total"});
    ds->addRow({Value::fromString("Ann <Smith> & Co"), Value::fromInt(42)});
    ds->addRow({Value::fromString("Bob"), Value::fromInt(7)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    const Output out = prepareAndExport(*rep, data);
    const QString plain = out.text.simplified();
    // Each row repeats the band, so both contacts and both totals appear; [Page#] is expanded
    // inside rich text too.
    for (const char* t : {"Dear Ann <Smith> & Co!", "Café Жar total 42 on page 1", "Dear Bob!",
                          "total 7", "Serif line"})
        EXPECT_TRUE(plain.contains(QString::fromUtf8(t))) << t << "\n" << plain.toStdString();
    // No expression text stays behind, such as "Customers" from [Customers."Contact"].
    EXPECT_FALSE(plain.contains("Customers"));
    EXPECT_TRUE(out.fonts.contains("LiberationSans-Bold")) << out.fonts.toStdString();
    EXPECT_TRUE(out.fonts.contains("LiberationSerif")) << out.fonts.toStdString();
    // The second line is red; the first (colour 1, black) is not.
    EXPECT_GT(pixelsNear(out.page, QRect(38, 60, 400, 24), Qt::red), 20);
    EXPECT_EQ(pixelsNear(out.page, QRect(38, 38, 500, 18), Qt::red), 0);
    // The first line is centred: no ink in the left quarter.
    EXPECT_EQ(pixelsNear(out.page, QRect(38, 40, 120, 14), Qt::black), 0);
    EXPECT_GT(pixelsNear(out.page, QRect(38, 40, 500, 14), Qt::black), 20);
}

TEST(FormattedText, CorpusRichTextAndHtmlMemo) {
    // ORV_CORPUS_DIR is a macro given at build time that names the folder of sample templates.
    const QString dir = QStringLiteral(ORV_CORPUS_DIR);
    {
        QFile f(dir + "/frdemo_21_richtext.fr3");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The reader's completeness flag is not checked here; the exported text is what counts.
        ReadResult r = readReport(f.readAll());
        // Only the Contact field is supplied, in one row.
        auto ds = std::make_unique<MemoryDataSet>("Customers", QStringList{"Contact"});
        ds->addRow({Value::fromString("Maria Anders")});
        SimpleDataProvider data;
        data.add(std::move(ds));
        const Output out = prepareAndExport(*r.report, data);
        const QString plain = out.text.simplified();
        EXPECT_TRUE(plain.contains("Dear Maria Anders!")) << plain.toStdString();
        EXPECT_TRUE(plain.contains("new version of FastReport is available"))
            << plain.toStdString();
        EXPECT_TRUE(out.fonts.contains("Bold"));
    }
    {
        QFile f(dir + "/frdemo_32_html_picture.fr3");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ReadResult r = readReport(f.readAll());
        SimpleDataProvider data;
        // This template needs no data.
        const Output out = prepareAndExport(*r.report, data);
        const QString plain = out.text.simplified();
        EXPECT_TRUE(plain.contains("honor with FastReport (Fast Reports)")) << plain.toStdString();
        // No raw <font tags reach the PDF text.
        EXPECT_FALSE(plain.contains("<font")) << plain.toStdString();
        EXPECT_TRUE(out.fonts.contains("Bold"));
    }
}

TEST(FormattedText, RtfReaderTable) {
    struct Case {
        QByteArray rtf;
        QString contains;
    };
    // Each case pairs RTF with a piece the finished HTML must contain; plain text gets the 16 px
    // default size.
    const Case cases[] = {
        {"{\\rtf1 plain}", "plain"},
        {"{\\rtf1 a\\b bold\\b0 c}", "font-weight:bold;font-size:16.00px\">bold"},
        {"{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf1 x}", "color:#010203"},
        {"{\\rtf1\\qr right\\par}", "align=\"right\""},
        {"{\\rtf1\\ansicpg1251 \\'c0\\'e1}", QString::fromUtf8("Аб")},
        {"{\\rtf1\\uc1\\u8364?x}", QString::fromUtf8("€x")},
        {"{\\rtf1 {\\*\\generator Editor;}{\\pict ABCD}shown}", "shown</span>"},
        {"{\\rtf1 a\\{b\\}c\\\\}", "a{b}c\\"},
        {"{\\rtf1 x\\super 2\\nosupersub}", "vertical-align:super;font-size:16.00px\">2"},
        {"{\\rtf1 x<y & z}", "x&lt;y &amp; z"},
    };
    for (const Case& c : cases) {
        // Each RTF goes through both steps, rtfToMarkedHtml and then finishMarkedHtml.
        const QString html = finishMarkedHtml(rtfToMarkedHtml(c.rtf));
        EXPECT_TRUE(html.contains(c.contains)) << c.rtf.constData() << " -> " << html.toStdString();
        EXPECT_FALSE(html.contains("generator") || html.contains("ABCD")) << html.toStdString();
    }
    // Formatting that changes inside [...] waits for its end, so the expression stays whole.
    const QString marked = rtfToMarkedHtml("{\\rtf1 [Cust\\b omers.\"Na\\b0 me\"] x}");
    // Removes each span from U+E010 to the next U+E011, leaving only the visible text, in which
    // the expression must stand unbroken.
    const QString visible =
        QString(marked).remove(QRegularExpression(u"\uE010[^\uE011]*\uE011"_qs));
    EXPECT_EQ(visible, "[Customers.\"Name\"] x");
}

TEST(FormattedText, IsNotSplitWhenItsBandIs) {
    // AllowSplit lets the 1100-high band go over two pages; the HTML memo at top 1000 moves whole
    // to the second, while "Top text" stays on the first.
    auto rep = loadPage("<TfrxMasterData Name=\"MD\" Top=\"0\" Height=\"1100\" Width=\"700\" "
                        "DataSetName=\"Report\" AllowSplit=\"True\">"
                        "<TfrxMemoView Name=\"A\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                        "Text=\"Top text\"/>"
                        "<TfrxMemoView Name=\"H\" Left=\"0\" Top=\"1000\" Width=\"300\" "
                        "Height=\"80\" AllowHTMLTags=\"True\" Text=\"" +
                        attr("<b>Moved whole</b>\nsecond line") + "\"/></TfrxMasterData>");
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"x"});
    ds->addRow({Value::fromInt(1)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    PrepareResult r = prepareReport(*rep, data, PrepareOptions());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.report->pages.size(), 2u);
    EXPECT_TRUE(r.report->pageTexts(0).join('|').contains("Top text"));
    EXPECT_FALSE(r.report->pageTexts(0).join('|').contains("Moved whole"));
    EXPECT_TRUE(r.report->pageTexts(1).join('|').contains("Moved whole"));
    for (const DrawCommand& c : r.report->pages[1].commands)
        if (c.kind == CmdKind::RichText) {
            // The moved memo keeps its set height of 80.
            EXPECT_EQ(c.h, 80);
        }
}
