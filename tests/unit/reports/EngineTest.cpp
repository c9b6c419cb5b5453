// The engine on small templates made here: groups and totals over pages, page-number macros,
// the report functions and variables, and QR codes that a reader decodes from the PDF.
#include "db/SqliteConnection.h"
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"
#include "reports/output/PdfExport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;
using orv::script::Value;

namespace {

std::unique_ptr<Report> load(const QString& bands, const QString& script = "begin end.") {
    QString s = script;
    // Newlines become CR LF character references so a multi-line script fits in one attribute
    // value, and angle brackets become numeric references so the XML stays well formed.
    s.replace("\n", "&#13;&#10;").replace("'", "'").replace("<", "&#60;").replace(">", "&#62;");
    // Every test's bands go onto this one page, so the bands' Top values alone set their order on
    // it.
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<TfrxReport Version=\"4.12\" ScriptText.Text=\"" +
                        s +
                        "\">\n"
                        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n" +
                        bands + "</TfrxReportPage></TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    // A failed read is recorded but the report is still returned, so the test goes on and reports
    // later failures too.
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

// Builds one memo at Left 0 and Height 18, 300 wide unless a width is given.
QString memo(const QString& name, double top, const QString& text, double width = 300) {
    QString t = text;
    // The ampersand is replaced first; done later, it would escape the ampersands of the
    // references added for quotes and brackets a second time.
    t.replace("&", "&#38;").replace("\"", "&#34;").replace("<", "&#60;").replace(">", "&#62;");
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"0\" Top=\"%2\" Width=\"%3\" "
                          "Height=\"18\" Text=\"%4\"/>\n")
        .arg(name)
        .arg(top)
        .arg(width)
        .arg(t);
}

// Makes a data set named Report whose grp is G followed by i / 10, so 60 rows give groups G0 to G5
// of ten rows each. For example, row 15 has grp G1, name Item 15 and amount 15.
std::unique_ptr<MemoryDataSet> rows(int n) {
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"grp", "name", "amount"});
    for (int i = 0; i < n; ++i)
        ds->addRow({Value::fromString(QStringLiteral("G%1").arg(i / 10)),
                    Value::fromString(QStringLiteral("Item %1").arg(i)), Value::fromInt(i)});
    return ds;
}

// Joins each page's texts with '|' and ends each page with a newline, so a test can look for
// neighbouring texts such as "|a|b|" within one page.
QString allText(const PreparedReport& r) {
    QString out;
    for (int p = 0; p < int(r.pages.size()); ++p)
        out += r.pageTexts(p).join('|') + "\n";
    return out;
}

// US English format settings, so numbers print with a decimal point and comma thousands, as in
// 18.00.
PrepareOptions usLocale() {
    PrepareOptions o;
    o.format = orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return o;
}

} // namespace

TEST(ReportEngine, GroupsTotalsAndPageNumbersOverSeveralPages) {
    auto rep = load("<TfrxPageHeader Name=\"PH\" Top=\"0\" Height=\"20\" Width=\"700\">" +
                    memo("H", 0, "List") +
                    "</TfrxPageHeader>"
                    "<TfrxGroupHeader Name=\"GH\" Top=\"40\" Height=\"20\" Width=\"700\" "
                    "Condition=\"Report.&#34;grp&#34;\">" +
                    memo("G", 0, "Group [Report.\"grp\"]") +
                    "</TfrxGroupHeader>"
                    "<TfrxMasterData Name=\"MD\" Top=\"80\" Height=\"20\" Width=\"700\" "
                    "DataSetName=\"Report\">" +
                    memo("N", 0, "[Line#]. [Report.\"name\"] [<Report.\"amount\"> * 2 #n%2,2n]") +
                    "</TfrxMasterData>"
                    "<TfrxGroupFooter Name=\"GF\" Top=\"120\" Height=\"20\" Width=\"700\">" +
                    memo("S", 0,
                         "Sum [SUM(<Report.\"amount\">, MD)] of [COUNT(MD)] in "
                         "[Report.\"grp\"]") +
                    "</TfrxGroupFooter>"
                    "<TfrxReportSummary Name=\"RS\" Top=\"160\" Height=\"20\" Width=\"700\">" +
                    memo("T", 0, "Total [SUM(<Report.\"amount\">, MD)]") +
                    "</TfrxReportSummary>"
                    "<TfrxPageFooter Name=\"PF\" Top=\"200\" Height=\"20\" Width=\"700\">" +
                    memo("P", 0, "Page [Page#] of [TotalPages#]") + "</TfrxPageFooter>");
    SimpleDataProvider data;
    // Sixty rows are enough to run past the first page and to fill six groups.
    data.add(rows(60));
    PrepareResult r = prepareReport(*rep, data, usLocale());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString text = allText(*r.report);
    EXPECT_GE(r.report->pages.size(), 2u);
    // The amount is doubled and shown with two decimals, so Item 0 prints 0.00 and Item 9 prints
    // 18.00.
    EXPECT_TRUE(text.contains("|Group G0|1. Item 0 0.00|")) << text.toStdString();
    // A group footer shows the group it closes, also the last one.
    EXPECT_TRUE(text.contains("|10. Item 9 18.00|Sum 45 of 10 in G0|Group G1|11. Item 10 20.00|"))
        << text.toStdString();
    // G5 holds amounts 50 to 59, which sum to 545. A running sum carried over from earlier groups
    // would give a larger number.
    EXPECT_TRUE(text.contains("Sum 545 of 10 in G5")); // its own group only: reset per group
    // The summary sums every row: 0 + 1 + ... + 59 = 1770.
    EXPECT_TRUE(text.contains("Total 1770"));
    // The page count is the expected value of TotalPages# on both the first and the last page.
    const QString last = QString::number(r.report->pages.size());
    EXPECT_TRUE(text.contains("Page 1 of " + last));
    EXPECT_TRUE(text.contains("Page " + last + " of " + last));
    // Every page starts with its header; no row is lost at the page breaks.
    for (int p = 0; p < int(r.report->pages.size()); ++p)
        EXPECT_EQ(r.report->pageTexts(p).value(0), "List");
    // The trailing space keeps "Item 1" from matching inside "Item 10".
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral(". Item %1 ").arg(i))) << i;
}

TEST(ReportEngine, ScriptEventsFunctionsAndVariables) {
    orv::SqliteConnection db;
    QTemporaryDir tmp;
    ASSERT_TRUE(db.open(tmp.filePath("t.db"), false));
    ASSERT_TRUE(db.execute("CREATE TABLE t (a INTEGER)"));
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1), (2), (3)"));
    // The main block sets Counter to 1, and RTBefore then adds 41 before the title prints, which
    // gives 42. It also replaces E's text with '[Counter]!'.
    auto rep = load("<TfrxReportTitle Name=\"RT\" Top=\"0\" Height=\"200\" Width=\"700\" "
                    "OnBeforePrint=\"RTBefore\">" +
                        memo("A", 0,
                             "[ReplaceStr('Abc abc', 'abc', 'x')]|[ExtractFileDir('C:\\a\\b.txt')]|"
                             "[ExtractFileDir('C:\\b.txt')]") +
                        memo("B", 20, "[ToWords(1234.56)]", 700) +
                        memo("C", 40, "[IIF(<Greeting> = 'O''Hara', 'quoted', 'no')] [Greeting]") +
                        memo("D", 60,
                             "[SQLExecute('SELECT count(*) FROM t')]|"
                             "[SQLExecute('SELECT a FROM t WHERE a > 5')]|"
                             "[SQLExecute('UPDATE t SET a = a + 10')]") +
                        memo("E", 80, "[Counter] [Unknown]") + "</TfrxReportTitle>",
                    "var Counter: Integer;\n"
                    "procedure RTBefore(Sender: TfrxComponent);\n"
                    "begin\n  Counter := Counter + 41;\n  E.Text := '[Counter]!';\nend;\n"
                    "begin\n  Counter := 1;\nend.");
    SimpleDataProvider data;
    PrepareOptions opt = usLocale();
    opt.connection = &db;
    // The value is a quoted expression whose doubled quote yields O'Hara, which the IIF compares
    // against.
    opt.variables.append(qMakePair(QStringLiteral("Greeting"), QStringLiteral("'O''Hara'")));
    PrepareResult r = prepareReport(*rep, data, opt);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList texts = r.report->pageTexts(0);
    ASSERT_EQ(texts.size(), 5);
    // The directory of C:\a\b.txt is C:\a, while a file at the root keeps the trailing backslash:
    // C:\.
    EXPECT_EQ(texts[0], "Abc x|C:\\a|C:\\");
    EXPECT_TRUE(texts[1].startsWith("One thousand two hundred thirty four"))
        << texts[1].toStdString();
    EXPECT_EQ(texts[2], "quoted O'Hara");
    // count(*) gives 3, while a SELECT with no rows and an UPDATE both print as empty text.
    EXPECT_EQ(texts[3], "3||");
    EXPECT_EQ(texts[4], "42!"); // a text set by the script reuses the compiled [Counter]
    // The UPDATE adds 10 to each of the three rows: 1 + 2 + 3 + 30 = 36.
    EXPECT_EQ(db.scalar("SELECT sum(a) FROM t").toInt64(), 36); // the UPDATE ran
    // An unknown name does not fail preparation; it only leaves a problem whose message names it.
    bool warned = false;
    for (const ReportProblem& p : r.problems)
        warned = warned || p.message.contains("[Unknown]");
    EXPECT_TRUE(warned);

    // A script that does not compile stops preparation with its line.
    auto bad = load(memo("X", 0, "x"), "begin\n  Foo(;\nend.");
    PrepareResult r2 = prepareReport(*bad, data, opt);
    EXPECT_FALSE(r2.ok);
    EXPECT_TRUE(r2.error.contains("line 2")) << r2.error.toStdString();
}

TEST(ReportEngine, QrCodesInThePdfDecodeToTheirTexts) {
    auto rep = load(
        "<TfrxMasterData Name=\"MD\" Top=\"0\" Height=\"140\" Width=\"700\" DataSetName=\"Report\">"
        "<TfrxQRcode Name=\"Q\" Left=\"10\" Top=\"10\" Width=\"50\" Height=\"50\" "
        "DataSet=\"x\" DataSetName=\"Report\" DataField=\"name\" CodeParams.PixelSize=\"4\"/>"
        "<TfrxQRcode Name=\"Empty\" Left=\"300\" Top=\"10\" Width=\"33\" Height=\"44\" Text=\"\"/>"
        "</TfrxMasterData>");
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"name"});
    // Latin, German and Cyrillic texts check that the encoding keeps UTF-8 intact from the data
    // set to the decoder.
    for (const char* t : {"first record", "Zweiter Datensatz", "третья запись"})
        ds->addRow({Value::fromString(QString::fromUtf8(t))});
    SimpleDataProvider data;
    data.add(std::move(ds));
    PrepareResult r = prepareReport(*rep, data, usLocale());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    int modules = 0;
    for (const DrawCommand& c : r.report->pages[0].commands)
        if (c.kind == CmdKind::Modules) {
            ++modules;
            // The drawn width equals the module count times the PixelSize of 4, so the QR code's
            // own size sets its width rather than the memo's Width of 50.
            EXPECT_NEAR(c.w, r.report->modules[c.data].size * 4, 0.01);
        }
    // One Q code per record gives three; the empty QR code adds no Modules command.
    EXPECT_EQ(modules, 3); // the empty one draws nothing

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("qr.pdf");
    ASSERT_TRUE(exportPdf(*r.report, pdf));
    QProcess render;
    // Renders each page to a PNG at 200 dpi; the first page is written as page-1.png.
    render.start("pdftoppm", {"-r", "200", "-png", pdf, tmp.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    QProcess zbar;
    // With -q and --raw, zbarimg prints only the decoded data, so the test can search the output
    // for each record's text.
    zbar.start("zbarimg", {"-q", "--raw", tmp.filePath("page-1.png")});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    const QString decoded = QString::fromUtf8(zbar.readAllStandardOutput());
    for (const char* t : {"first record", "Zweiter Datensatz", "третья запись"})
        EXPECT_TRUE(decoded.contains(QString::fromUtf8(t))) << decoded.toStdString();
}
