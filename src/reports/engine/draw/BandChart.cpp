// Charts in a band print or on a page: their points from the series' data sets, drawn by the
// chart renderer into a recorded picture.
#include "reports/engine/BandEngine.h"

#include <QRegularExpression>

namespace orv::reports {

namespace {

// A chart source as an expression: `DS."Field"` alone is a field reference.
QString sourceExpression(const QString& source) {
    // Matches a whole source made of a data set name (letters, digits, underscore, spaces)
    // followed by a dot and a double-quoted field name, with optional surrounding spaces.
    static const QRegularExpression bareField(
        QStringLiteral("^\\s*([A-Za-z_][\\w ]*\\.\"[^\"]+\")\\s*$"));
    const auto m = bareField.match(source);
    // A bare field reference is wrapped in angle brackets, and anything else is trimmed and used
    // as is. Example: ' Country."Name" ' becomes '<Country."Name">', while 'Sum(X)' stays
    // 'Sum(X)'. The same mapping is applied when sources are registered and when they are looked
    // up.
    return m.hasMatch() ? u'<' + m.captured(1) + u'>' : source.trimmed();
}

} // namespace

// Must run before the script's expressions are compiled, because layoutChart can only evaluate
// sources found here. A source assigned at run time from a variable or concatenation is not in
// chartSourceExprs_, and its series is reported and skipped.
void BandEngine::registerChartSources() {
    // Scripts assign the sources as text literals (XSource := 'Country."Name"'): they are
    // compiled now, with every other expression, and found again by their text.
    static const QRegularExpression assignment(
        QStringLiteral("\\b[XY]Source\\s*:=\\s*'((?:[^']|'')*)'"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = assignment.globalMatch(report_.scriptText); it.hasNext();) {
        // Doubled quotes inside a Pascal string literal stand for one quote, so 'It''s' yields
        // It's.
        const QString source =
            it.next().captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
        const QString expr = sourceExpression(source);
        // Each distinct expression text is compiled once, and the returned handle is keyed by that
        // text, even when several charts assign the same source.
        if (!expr.isEmpty() && !chartSourceExprs_.contains(expr))
            chartSourceExprs_.insert(expr, script_.addExpression(expr, QStringLiteral("Chart")));
    }
}

void BandEngine::layoutChart(ChartView* chart, Placed& p) {
    // The series list filled by the script's AddSeries calls for this chart. Series and data
    // entries are paired by index, and the loop stops at the shorter list.
    ChartSeriesList& list = chartSeries_[chart];
    ChartSpec spec;
    spec.options = readChartOptions(chart->chartStream);
    for (size_t s = 0; s < list.series.size() && s < list.data.size(); ++s) {
        const ChartSeriesData& d = *list.data[s];
        ChartSpec::Series series;
        // Script-supplied kinds are not checked by AddSeries, so they are clamped into the eight
        // chart kinds here, csLine (0) to csFastLine (7); a kind of 9 draws as 7.
        series.kind = ChartSeriesKind(std::clamp(list.series[s]->kind, 0, 7));
        series.colorEachPoint = list.series[s]->colorEachPoint;
        ReportDataSet* ds = resolveData(d.dataSetName);
        const int x = chartSourceExprs_.value(sourceExpression(d.xSource), -1);
        const int y = chartSourceExprs_.value(sourceExpression(d.ySource), -1);
        // A missing data set or an unregistered source records a non-fatal problem naming the
        // 1-based series number, and only this series is dropped; the chart still renders the
        // rest.
        if (!ds || x < 0 || y < 0) {
            problems_.append(
                {chart->sourceLine,
                 QStringLiteral("%1: series %2 has %3")
                     .arg(chart->name)
                     .arg(s + 1)
                     .arg(!ds ? QStringLiteral("no data set \"%1\"").arg(d.dataSetName)
                              : QStringLiteral("a source that is not a text assigned in the "
                                               "report script")),
                 false});
            continue;
        }
        std::vector<ChartPoint> points;
        // Walks every record from the first one. Both sources are evaluated against the current
        // record, so each record gives one label and value point.
        for (bool more = ds->first(); more && !ds->eof(); more = ds->next()) {
            const Value label = script_.evaluate(x);
            const Value value = script_.evaluate(y);
            // A failed evaluation stops collecting points for this series, but the points gathered
            // so far are still sorted and drawn.
            if (script_.failed())
                break;
            points.push_back({valueToText(label, opt_.format), toFloat(value)});
        }
        series.points = sortAndLimit(std::move(points), d.sortOrder, d.topN, d.topNCaption);
        spec.series.push_back(std::move(series));
    }
    // Without a renderer no picture is made and p.content is left as it was.
    // warnedNoChartRenderer_ limits the problem to the first chart of the run.
    if (!opt_.chartRenderer) {
        if (!warnedNoChartRenderer_)
            problems_.append({chart->sourceLine,
                              QStringLiteral("%1: charts cannot be drawn here (no chart renderer)")
                                  .arg(chart->name),
                              false});
        warnedNoChartRenderer_ = true;
        return;
    }
    out_->pictures.push_back(opt_.chartRenderer(spec, QSizeF(p.w, p.h)));
    // The chart is referenced by its index in out_->pictures, which is valid because the picture
    // was just appended at the end.
    p.content = int(out_->pictures.size() - 1);
}

} // namespace orv::reports
