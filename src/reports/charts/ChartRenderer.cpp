/*
 * Turns a ChartSpec into a QPicture. renderChart builds a QChart inside a throwaway graphics
 * scene. addSeries adds one Qt Charts series per spec series, each with its own category and value
 * axes. The scene is then rendered once through a QPainter that records into the picture, and the
 * picture outlives both scene and chart.
 */
#include "reports/charts/ChartRenderer.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace orv::reports {

namespace {

QStringList labelsOf(const ChartSpec::Series& s) {
    QStringList out;
    for (const ChartPoint& p : s.points)
        out << p.label;
    return out;
}

// Bars: one set of all points, or with ColorEachPoint one set per point (stacked, so each
// category keeps a single bar in its own colour).
QAbstractBarSeries* barSeries(const ChartSpec::Series& s, bool horizontal) {
    QAbstractBarSeries* series = nullptr;
    if (s.colorEachPoint) {
        // Each of the n points gets its own set of n values, zero everywhere except at its own
        // category: points 5, 7 and 2 give the sets (5,0,0), (0,7,0) and (0,0,2). Stacking places
        // the zeros under each bar, so every category shows one bar in its set's colour.
        series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                            : new QStackedBarSeries;
        for (size_t i = 0; i < s.points.size(); ++i) {
            auto* set = new QBarSet(s.points[i].label);
            for (size_t j = 0; j < s.points.size(); ++j)
                *set << (i == j ? s.points[i].value : 0.0);
            series->append(set);
        }
    } else {
        series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                            : new QBarSeries;
        auto* set = new QBarSet(QString());
        for (const ChartPoint& p : s.points)
            *set << p.value;
        series->append(set);
    }
    return series;
}

void addSeries(QChart& chart, const ChartSpec::Series& s) {
    const bool horizontal = s.kind == ChartSeriesKind::HorizBar;
    // Pies have no axes, so they return before the axis setup.
    if (s.kind == ChartSeriesKind::Pie) {
        auto* pie = new QPieSeries;
        for (const ChartPoint& p : s.points)
            pie->append(p.label, p.value);
        chart.addSeries(pie);
        return;
    }
    QAbstractSeries* series = nullptr;
    // Gantt series are drawn as plain bar series.
    if (s.kind == ChartSeriesKind::Bar || horizontal || s.kind == ChartSeriesKind::Gantt) {
        series = barSeries(s, horizontal);
    } else {
        QXYSeries* line = s.kind == ChartSeriesKind::Point
                              ? static_cast<QXYSeries*>(new QScatterSeries)
                              : new QLineSeries;
        // X is the point's index, so the points are spaced evenly in label order.
        for (size_t i = 0; i < s.points.size(); ++i)
            line->append(double(i), s.points[i].value);
        series = line;
        if (s.kind == ChartSeriesKind::Area)
            series = new QAreaSeries(static_cast<QLineSeries*>(line));
    }
    chart.addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labelsOf(s));
    auto* values = new QValueAxis;
    values->applyNiceNumbers();
    // Each series adds its own pair of axes. Horizontal bars put their categories on the left and
    // their values along the bottom.
    chart.addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart.addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    if (!s.points.empty()) {
        // lo and hi start at 0, so the value range always includes zero. Values 3 and 8 give 0..8,
        // values all -2 give -2..0, and all zeros give 0..1, so the range never collapses.
        double lo = 0, hi = 0;
        for (const ChartPoint& p : s.points) {
            lo = std::min(lo, p.value);
            hi = std::max(hi, p.value);
        }
        values->setRange(lo, hi > lo ? hi : lo + 1);
        values->applyNiceNumbers();
    }
}

} // namespace

QPicture renderChart(const ChartSpec& spec, QSizeF size) {
    QPicture picture;
    // A size below 2 pixels in either direction gives an empty picture.
    if (size.width() < 2 || size.height() < 2)
        return picture;
    QGraphicsScene scene;
    auto* chart = new QChart; // owned by the scene
    scene.addItem(chart);
    // Animation is off so that the single render below draws the final state.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setTitle(spec.options.title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    for (const ChartSpec::Series& s : spec.series)
        addSeries(*chart, s);
    chart->legend()->setVisible(spec.options.legend);
    chart->legend()->setAlignment(Qt::AlignRight);
    // Chart geometry and scene rect both equal the target size, so the render maps the scene onto
    // the picture one to one.
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    // Ending the painter finishes the recording before the scene, and the chart it owns, are
    // destroyed at return.
    painter.end();
    return picture;
}

} // namespace orv::reports
