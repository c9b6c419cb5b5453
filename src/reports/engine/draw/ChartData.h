// Charts in reports: the series a script adds (AddSeries, SeriesData), the chart's options read
// from its stored chart stream, and the finished chart (points per series) that a renderer
// draws. The engine has no chart drawing of its own: PrepareOptions::chartRenderer (Qt Charts,
// in reports/charts) turns a ChartSpec into a recorded picture.
#pragma once

#include <QByteArray>
#include <QPicture>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orv::reports {

// Series kinds in the order scripts name them (csLine ... csFastLine).
enum class ChartSeriesKind { Line, Area, Point, Bar, HorizBar, Pie, Gantt, FastLine };

// Where a series takes its points from.
struct ChartSeriesData {
    int dataType = 0; // dtDBData, dtBandData, dtFixedData
    QString dataSetName, xSource, ySource, topNCaption;
    int sortOrder = 0; // soNone, soAscending, soDescending
    int topN = 0;
};

struct ChartSeries {
    bool colorEachPoint = false;
    int kind = 0;
};

// The series of one chart object as its script built them.
struct ChartSeriesList {
    std::vector<std::unique_ptr<ChartSeries>> series;
    std::vector<std::unique_ptr<ChartSeriesData>> data;
};

// Options of the stored chart (its title, legend, 3-D view).
struct ChartOptions {
    QString title;
    bool legend = true;
    bool view3D = true;
};

// Reads the options of a chart's "TPF0" form stream; defaults for what is not there.
ChartOptions readChartOptions(const QByteArray& stream);

struct ChartPoint {
    QString label;
    double value = 0;
};

// A chart ready to draw.
struct ChartSpec {
    ChartOptions options;
    struct Series {
        ChartSeriesKind kind = ChartSeriesKind::Bar;
        bool colorEachPoint = false;
        std::vector<ChartPoint> points;
    };
    std::vector<Series> series;
};

// Orders `points` (1 ascending, 2 descending by value) and keeps the first `topN` (0: all),
// the rest summed into one point named `othersCaption` when it is not empty.
std::vector<ChartPoint> sortAndLimit(std::vector<ChartPoint> points, int sortOrder, int topN,
                                     const QString& othersCaption);

using ChartRenderer = std::function<QPicture(const ChartSpec& chart, QSizeF size)>;

} // namespace orv::reports
