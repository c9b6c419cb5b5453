// Charts: series that the script builds from a data set (frdemo_24: horizontal bars, a pie, bars
// of an expression), sorted and cut to the top N with "Others", drawn by Qt Charts into the
// pages; the PDF keeps titles and labels as text, the page image shows the coloured bars.
#include "reports/charts/ChartRenderer.h"
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"
#include "reports/output/PagePainter.h"
#include "reports/output/PdfExport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;
using orv::script::Value;

namespace {

struct Country {
    const char* name;
    double population, area;
};

const Country kCountries[] = {
    {"Argentina", 45, 2780}, {"Bolivia", 12, 1098},  {"Brazil", 214, 8515}, {"Canada", 38, 9984},
    {"Chile", 19, 756},      {"Colombia", 51, 1141}, {"Ecuador", 18, 283},  {"Guyana", 1, 214},
    {"Mexico", 126, 1964},   {"Paraguay", 7, 406},   {"Peru", 33, 1285},    {"Uruguay", 3, 176},
};

// The data set is named Country with columns Name, Population and Area. Its rows come from
// kCountries, and ownership passes to the provider that is returned.
SimpleDataProvider countries() {
    auto ds = std::make_unique<MemoryDataSet>("Country", QStringList{"Name", "Population", "Area"});
    for (const Country& c : kCountries)
        ds->addRow(
            {Value::fromString(c.name), Value::fromFloat(c.population), Value::fromFloat(c.area)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    return data;
}

std::unique_ptr<Report> chartsTemplate() {
    QFile f(QStringLiteral(ORV_CORPUS_DIR) + "/frdemo_24_charts.fr3");
    // EXPECT rather than ASSERT, since the function returns a value.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return std::move(readReport(f.readAll()).report);
}

} // namespace

TEST(ReportCharts, ScriptSeriesFromDataDrawnIntoThePdf) {
    auto rep = chartsTemplate();
    SimpleDataProvider data = countries();
    PrepareOptions options;
    // With renderChart set, the charts are drawn; without it they turn into a problem message, as
    // the last test shows.
    options.chartRenderer = renderChart;
    PrepareResult r = prepareReport(*rep, data, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // No problem may mention a chart: a chart that could not be built would show up here.
    for (const ReportProblem& p : r.problems)
        EXPECT_FALSE(p.message.contains("Chart")) << p.message.toStdString();
    int charts = 0;
    // Each drawn chart becomes one Picture command on its page, so three charts give three
    // pictures across all pages.
    for (const PreparedPage& page : r.report->pages)
        for (const DrawCommand& c : page.commands)
            charts += c.kind == CmdKind::Picture ? 1 : 0;
    EXPECT_EQ(charts, 3);

    QTemporaryDir tmp;
    // Set ORV_DUMP_DIR to keep the page images at 96 dpi for a look.
    if (qEnvironmentVariableIsSet("ORV_DUMP_DIR")) // to look at the pages
        for (int i = 0; i < int(r.report->pages.size()); ++i)
            renderPage(*r.report, i, 96)
                .save(qEnvironmentVariable("ORV_DUMP_DIR") +
                      QStringLiteral("/chart-%1.png").arg(i));
    // Without the dump directory the PDF goes into the temporary folder, which is removed with
    // tmp.
    const QString pdf = qEnvironmentVariableIsSet("ORV_DUMP_DIR")
                            ? qEnvironmentVariable("ORV_DUMP_DIR") + "/charts.pdf"
                            : tmp.filePath("charts.pdf");
    ASSERT_TRUE(exportPdf(*r.report, pdf));
    QProcess p;
    // pdftotext with "-" writes the extracted text to standard output; the tool must be installed.
    p.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* t : {"Chart 1. Population (top 10 values)", "Chart 2. Area size",
                          "Chart 3. Population density", "Brazil", "Mexico", "Others"})
        EXPECT_TRUE(text.contains(t)) << t << "\n" << text.toStdString();
    // Top 10 by population: the two smallest (Guyana, Uruguay) only in the charts of 20.
    const QString first = text.left(text.indexOf("Chart 2."));
    EXPECT_FALSE(first.contains("Guyana")) << first.toStdString();
}

TEST(ReportCharts, EachPointHasItsColourOnThePage) {
    ChartSpec spec;
    spec.options.title = "Bars";
    spec.options.legend = false;
    ChartSpec::Series s;
    s.kind = ChartSeriesKind::Bar;
    s.colorEachPoint = true;
    // Sorted by value, the points are b 5, c 3, d 2, a 1. Three are kept, and the cut-off a, with
    // value 1, becomes "rest" with value 1, giving four points.
    s.points = sortAndLimit({{"a", 1}, {"b", 5}, {"c", 3}, {"d", 2}}, 2, 3, "rest");
    ASSERT_EQ(s.points.size(), 4u);
    EXPECT_EQ(s.points[0].label, "b");
    EXPECT_EQ(s.points[3].label, "rest");
    EXPECT_EQ(s.points[3].value, 1);
    spec.series.push_back(s);
    const QPicture pic = renderChart(spec, QSizeF(400, 300));
    // The recorded picture is painted onto a white image so its pixels can be sampled.
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.drawPicture(0, 0, pic);
    painter.end();
    // Four bars in four different saturated colours.
    QSet<QRgb> colours;
    // Every second pixel is sampled. Only saturated, not dark pixels count, and each hue is
    // rounded down to a step of 20 so antialiased edges of one bar fall into one bucket; for
    // example, hue 37 becomes 20.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            if (c.saturation() > 120 && c.value() > 60)
                colours.insert(QColor::fromHsv(c.hue() / 20 * 20, 255, 255).rgb());
        }
    // At least four buckets: one for each bar, the rest bar included.
    EXPECT_GE(colours.size(), 4) << colours.size();
}

TEST(ReportCharts, WithoutARendererTheChartIsReported) {
    auto rep = chartsTemplate();
    SimpleDataProvider data = countries();
    // Default options carry no chart renderer, yet preparation still succeeds and only reports the
    // problem.
    PrepareResult r = prepareReport(*rep, data, PrepareOptions());
    ASSERT_TRUE(r.ok);
    QStringList problems;
    for (const ReportProblem& p : r.problems)
        problems << p.message;
    EXPECT_TRUE(problems.join('\n').contains("charts cannot be drawn here"))
        << problems.join('\n').toStdString();
}
