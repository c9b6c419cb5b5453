// Cross-tabs: filled by the script (AddValue) and from a data set, laid out with headers,
// subtotals and grand totals, and found in the PDF's text in their rows.
#include "reports/engine/draw/CrossTab.h"
#include "reports/engine/ReportEngine.h"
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

std::unique_ptr<Report> corpus(const char* file) {
    QFile f(QStringLiteral(ORV_CORPUS_DIR) + "/" + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    ReadResult r = readReport(f.readAll());
    return std::move(r.report);
}

// The PDF's text, one entry per line with runs of spaces made single.
QStringList pdfLines(const PreparedReport& prepared) {
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("cross.pdf");
    EXPECT_TRUE(exportPdf(prepared, pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    QStringList out;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        out << l.simplified();
    return out;
}

PrepareOptions usLocale() {
    PrepareOptions o;
    o.format = orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return o;
}

} // namespace

TEST(CrossTabs, FilledByScriptWithSubtotalsAndGrandTotals) {
    auto rep = corpus("frdemo_60_cross_script.fr3");
    SimpleDataProvider data;
    PrepareResult r = prepareReport(*rep, data, usLocale());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList lines = pdfLines(*r.report);
    const QString all = lines.join(u'\n');
    // Years over their months and a subtotal each; the grand total last.
    EXPECT_TRUE(lines.contains("2001 2002")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Employee Grand Total")) << all.toStdString();
    EXPECT_TRUE(lines.contains("1 2 3 Total 1 Total")) << all.toStdString();
    // Ann: Feb and Mar 2001, Jan 2002; Ben: Jan 2002; Den: Jan and Feb 2001.
    EXPECT_TRUE(lines.contains("Ann 1500 1600 3100 1700 1700 4800")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Ben 2000 2000 2000")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Den 4000 4100 8100 8100")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Grand Total 4000 5600 1600 11200 3700 3700 14900"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("Year, Month"));
    // Printed once although the page's free objects print on every sheet.
    EXPECT_EQ(all.count("Grand Total 4000"), 1);
}

TEST(CrossTabs, FilledFromADataSetWithTheCellFormat) {
    auto rep = corpus("frdemo_102_dbcross_shape.fr3");
    auto ds = std::make_unique<MemoryDataSet>("Cross", QStringList{"Name", "Year", "Salary"});
    const struct {
        const char* name;
        int year;
        double salary;
    } rows[] = {
        {"Zoe", 2020, 1000.5}, {"Adam", 2021, 20}, {"Zoe", 2021, 3000}, {"Zoe", 2020, 499.5}};
    for (const auto& row : rows)
        ds->addRow(
            {Value::fromString(row.name), Value::fromInt(row.year), Value::fromFloat(row.salary)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    PrepareResult r = prepareReport(*rep, data, usLocale());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList lines = pdfLines(*r.report);
    const QString all = lines.join(u'\n');
    // Rows sorted ascending, money format of the cell template (with its decimal comma).
    const qsizetype adam = all.indexOf("Adam"), zoe = all.indexOf("Zoe");
    ASSERT_GE(adam, 0);
    EXPECT_LT(adam, zoe);
    EXPECT_TRUE(lines.contains("Name 2020 2021 Grand Total")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Adam $20,00 $20,00")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Zoe $1,500,00 $3,000,00 $4,500,00")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Grand Total $1,500,00 $3,020,00 $4,520,00")) << all.toStdString();
}

TEST(CrossTabs, CellFunctionsAndEmptyTables) {
    const QString xml =
        "<cross><cellmemos><TfrxMemoView Width=\"60\" Height=\"20\" Text=\"0\"/></cellmemos>"
        "<columnmemos><TfrxMemoView Width=\"60\" Height=\"20\"/></columnmemos>"
        "<columntotalmemos><TfrxMemoView Width=\"60\" Height=\"20\" Text=\"All\"/>"
        "</columntotalmemos><rowmemos><TfrxMemoView Width=\"60\" Height=\"20\"/></rowmemos>"
        "<rowtotalmemos><TfrxMemoView Width=\"60\" Height=\"20\" Text=\"All\"/></rowtotalmemos>"
        "<cellfunctions><item %1/></cellfunctions><columnsort><item 1/></columnsort>"
        "<rowsort><item 2/></rowsort></cross>";
    CrossView view("TfrxCrossView");
    CrossValues values;
    for (const auto& [row, col, v] : std::vector<std::tuple<const char*, int, int>>{
             {"b", 1, 4}, {"a", 2, 6}, {"b", 2, 2}, {"b", 2, 8}})
        values.add({Value::fromString(row)}, {Value::fromInt(col)}, {Value::fromInt(v)});
    const auto table = [&](int function) {
        const CrossTemplates t = readCrossTemplates(QString(xml).arg(function));
        const CrossTable tab = layOutCrossTab(view, t, values, orv::FormatSettings());
        QStringList texts;
        for (const CrossCell& c : tab.cells)
            texts << c.text;
        return texts.join(u' ').simplified();
    };
    // Columns descending (2, 1), rows as added (b, a); cells of b in column 2 are 2 and 8.
    EXPECT_EQ(table(1), "2 1 All b 10 4 14 a 6 6 All 16 4 20"); // sum
    EXPECT_EQ(table(2), "2 1 All b 2 4 2 a 6 6 All 2 4 2");     // min
    EXPECT_EQ(table(3), "2 1 All b 8 4 8 a 6 6 All 8 4 8");     // max
    EXPECT_EQ(table(4), "2 1 All b 5 4 4.66666666666667 a 6 6 All 5.33333333333333 4 5")
        << table(4).toStdString();                          // average
    EXPECT_EQ(table(5), "2 1 All b 2 1 3 a 1 1 All 3 1 4"); // count
    // No values: only the headers' totals, no cells to fill, nothing breaks.
    const CrossTable empty =
        layOutCrossTab(view, readCrossTemplates(QString(xml).arg(1)), CrossValues(), {});
    EXPECT_GT(empty.width, 0);
    for (const CrossCell& c : empty.cells)
        EXPECT_TRUE(c.text.isEmpty() || c.text == "All");
}
