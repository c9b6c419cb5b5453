/*
 * Turns script chart objects into a Qt Charts scene. Each ChartSeries holds its points and belongs
 * to at most one ScriptChart through setChart, which keeps the chart's series_ list in step. Every
 * change to a series or its membership marks the chart dirty and schedules a repaint. paintEvent
 * rebuilds the scene only when it is dirty or the title has changed, while renderImage and svgData
 * go through renderTo, which rebuilds unconditionally. rebuild discards the old Qt series and
 * axes, lets a Builder translate each active series into Qt series on shared axes, and then fits
 * the automatic axes to the data.
 */
#include "script/host/ScriptChart.h"

#include "core/rtl/RtlDateTime.h"
#include "script/host/GfxObjects.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QDateTimeAxis>
#include <QFile>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

namespace orv::host {

namespace {

// The chart library's default palette (TColor values): red, green, yellow, blue, white is
// skipped (invisible on the white panel), grey, fuchsia, teal, navy, maroon, lime, olive,
// purple, silver, aqua, black.
constexpr int kPalette[] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0x808080,
                            0xFF00FF, 0x808000, 0x800000, 0x000080, 0x00FF00,
                            0x008080, 0x800080, 0xC0C0C0, 0xFFFF00, 0x000000};

QColor qcolor(int tcolor) {
    return colorOfTColor(tcolor, Qt::black);
}

// A TDateTime as the milliseconds a date-time axis works in.
double axisTime(double t) {
    // QDateTimeAxis works in milliseconds since the epoch, so every value placed on a date-time
    // axis has to go through this conversion.
    return double(rtl::ToQDateTime(t).toMSecsSinceEpoch());
}

// Delphi date-time format letters as Qt's ("dd.mm.yyyy hh:nn" -> "dd.MM.yyyy hh:mm"): "m"
// right after an hour is minutes, as in the designer's formats.
QString qtDateFormat(const QString& f) {
    if (f.isEmpty())
        return QStringLiteral("dd.MM.yy");
    QString out;
    bool afterHour = false;
    // Scans runs of the same letter, ignoring case. For "dd.mm.yyyy hh:nn" the runs "dd", "mm" (no
    // hour before it, so "MM"), "yyyy" and "hh" are followed by "nn", which becomes "mm". In
    // "hh:mm" the second run is minutes and so stays "mm".
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i).toLower();
        qsizetype n = 1;
        while (i + n < f.size() && f.at(i + n).toLower() == c)
            ++n;
        const QString run = f.mid(i, n);
        if (c == u'm')
            out += afterHour ? QString(n, u'm') : QString(n, u'M');
        else if (c == u'n')
            out += QString(n, u'm');
        else if (c == u'h' || c == u'd' || c == u'y' || c == u's')
            out += run.toLower();
        else
            out += run;
        // ':' and ' ' leave afterHour unchanged, so the minutes in "hh:mm" or "h mm" are still
        // recognised. Any other character sets it to whether that run was an hour.
        if (c != u':' && c != u' ')
            afterHour = c == u'h';
        i += n;
    }
    return out;
}

// The smallest and largest value the active series put on the horizontal (`x`) or vertical
// axis (Gantt bars reach to their end value); false when there is none.
bool extent(const QList<ChartSeries*>& all, bool x, double* lo, double* hi) {
    bool any = false;
    // The first value seeds both lo and hi; each later value only widens the range.
    auto take = [&](double v) {
        *lo = any ? std::min(*lo, v) : v;
        *hi = any ? std::max(*hi, v) : v;
        any = true;
    };
    for (const ChartSeries* s : all) {
        // Pie series have no axes and inactive series are not drawn, so neither counts towards the
        // extent.
        if (!s->active || s->kind() == ChartSeries::Pie)
            continue;
        // Bars stand on the origin.
        if ((s->kind() == ChartSeries::Bar && !x) || (s->kind() == ChartSeries::HorizBar && x))
            take(0);
        for (const ChartSeries::Point& p : s->points()) {
            if (p.null)
                continue;
            take(x ? p.x : p.y);
            // A Gantt bar adds its end value only to the horizontal extent.
            if (x && s->kind() == ChartSeries::Gantt)
                take(p.end);
        }
    }
    return any;
}

// The automatic scale: the data's extent (a little room when it is a single value), on nice
// numbers for value axes.
void fitAxis(QAbstractAxis* axis, const QList<ChartSeries*>& all, bool x) {
    double lo = 0, hi = 0;
    if (!extent(all, x, &lo, &hi))
        return;
    if (auto* d = qobject_cast<QDateTimeAxis*>(axis)) {
        // A single instant widens by one TDateTime unit so the axis has a nonzero span.
        if (hi <= lo)
            hi = lo + 1;
        d->setRange(rtl::ToQDateTime(lo), rtl::ToQDateTime(hi));
        d->setTickCount(5);
    } else if (auto* v = qobject_cast<QValueAxis*>(axis)) {
        // A single value widens by one on each side: 5 becomes 4..6 before applyNiceNumbers rounds
        // the range.
        if (hi <= lo)
            lo -= 1, hi += 1;
        v->setRange(lo, hi);
        v->applyNiceNumbers();
    }
}

} // namespace

ChartSeries::ChartSeries(Kind kind, QObject* owner) : QObject(owner), kind_(kind) {
    // Per-kind defaults: pie and Gantt colour each point, a pie shows its marks, scatter and
    // bubble show pointers, and Gantt starts with a date-time X.
    colorEachPoint = kind == Pie || kind == Gantt;
    marksVisible = kind == Pie;
    pointerVisible = kind == Scatter || kind == Bubble;
    xDateTime = kind == Gantt;
}

ChartSeries::~ChartSeries() {
    // Detaching on destruction removes the series from its chart's list and marks the chart dirty.
    // If the chart was destroyed first, the QPointer chart_ is already null.
    setChart(nullptr);
}

int ChartSeries::add(const Point& p) {
    points_.append(p);
    changed();
    // The new point is last, so its index is size - 1.
    return int(points_.size() - 1);
}

void ChartSeries::clear() {
    points_.clear();
    changed();
}

QList<ChartSeries::Point>& ChartSeries::pointsForEdit() {
    // The chart is marked dirty when the list is handed out, not when it is edited. Edits made
    // through a kept reference after the next paint are not noticed.
    changed();
    return points_;
}

void ChartSeries::setChart(ScriptChart* chart) {
    // Re-adding the series to its own chart returns early, so it never appears twice in the list.
    if (chart_ == chart)
        return;
    if (chart_) {
        // The old chart loses the entry and is redrawn; the new chart gains it at the end, which
        // sets the series' palette position.
        chart_->series_.removeAll(this);
        chart_->markDirty();
    }
    chart_ = chart;
    if (chart) {
        chart->series_.append(this);
        chart->markDirty();
    }
}

void ChartSeries::changed() {
    if (chart_)
        chart_->markDirty();
}

ScriptChart::ScriptChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->setBackgroundBrush(Qt::white);
    resize(400, 250);
}

ScriptChart::~ScriptChart() {
    // Each live series is detached, so it outlives the chart with chart() returning null.
    for (ChartSeries* s : series())
        s->setChart(nullptr);
}

void ScriptChart::addSeries(ChartSeries* s) {
    if (s)
        s->setChart(this);
}

void ScriptChart::removeSeries(ChartSeries* s) {
    if (s && s->chart() == this)
        s->setChart(nullptr);
}

QList<ChartSeries*> ScriptChart::series() const {
    QList<ChartSeries*> out;
    // Entries are QPointers, so series that have been destroyed are skipped.
    for (const QPointer<ChartSeries>& s : series_)
        if (s)
            out << s.data();
    return out;
}

int ScriptChart::paletteColor(int i) {
    // The palette wraps around its 15 entries: position 16 gets kPalette[1].
    return kPalette[i % int(std::size(kPalette))];
}

void ScriptChart::markDirty() {
    dirty_ = true;
    // The viewport update leads to paintEvent, which performs the rebuild.
    viewport()->update();
}

QStringList ScriptChart::currentTitle() const {
    return titleSource ? titleSource() : titleLines;
}

void ScriptChart::paintEvent(QPaintEvent* event) {
    // The title is compared as well as the dirty flag, because a titleSource list can change
    // without any call to markDirty.
    if (dirty_ || currentTitle() != shownTitle_)
        rebuild();
    QChartView::paintEvent(event);
}

QImage ScriptChart::renderImage() {
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderTo(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    return image;
}

QByteArray ScriptChart::svgData() {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setTitle(currentTitle().join(u' '));
    QPainter painter(&svg);
    renderTo(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    // Ending the painter before returning lets the generator finish writing into the buffer.
    painter.end();
    return data;
}

bool ScriptChart::saveSvg(const QString& fileName, QString* error) {
    const QByteArray data = svgData();
    QFile f(fileName);
    // A short write counts as a failure just as a failed open does. error must not be null.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

void ScriptChart::renderTo(QPainter& painter, const QRectF& target) {
    // A chart never shown still needs its scene laid out at the widget's size.
    chart()->resize(QSizeF(size()));
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size())));
    rebuild();
    // Activating the layout places the title, legend and plot area before the scene is rendered.
    chart()->layout()->activate();
    painter.setRenderHint(QPainter::Antialiasing);
    scene()->render(&painter, target, scene()->sceneRect());
}

namespace {

// Per-rebuild state: the chart, the shared axes, the single bar and horizontal-bar series that
// every bar set joins, and the category labels.
struct Builder {
    QChart* chart;
    ScriptChart* owner;
    QAbstractAxis* x = nullptr;
    QAbstractAxis* y = nullptr;
    QBarSeries* bars = nullptr;
    QHorizontalBarSeries* hbars = nullptr;
    QStringList categories;

    QColor pointColor(const ChartSeries& s, int seriesIndex, int i) const {
        // Colour priority is the point's own colour, then the palette colour of the point's index
        // when the series colours each point, then the series colour.
        const ChartSeries::Point& p = s.points().at(i);
        if (p.color != kClTeeColor)
            return qcolor(p.color);
        if (s.colorEachPoint)
            return qcolor(ScriptChart::paletteColor(i));
        return seriesColor(s, seriesIndex);
    }
    static QColor seriesColor(const ChartSeries& s, int seriesIndex) {
        // The automatic colour comes from the series' index in the chart's full list, so inactive
        // series still use up palette positions.
        return qcolor(s.seriesColor != kClTeeColor ? s.seriesColor
                                                   : ScriptChart::paletteColor(seriesIndex));
    }
    double xv(const ChartSeries& s, double v) const { return s.xDateTime ? axisTime(v) : v; }
    double yv(const ChartSeries& s, double v) const { return s.yDateTime ? axisTime(v) : v; }

    void attach(QAbstractSeries* series) {
        // The series is added to the chart before its axes are attached; the axes were already
        // added to the chart in rebuild.
        chart->addSeries(series);
        if (x)
            series->attachAxis(x);
        if (y)
            series->attachAxis(y);
    }

    void lineLike(const ChartSeries& s, int index) {
        const QColor color = seriesColor(s, index);
        // A null point breaks the line: each unbroken run is a series of its own, and only
        // the first one appears in the legend.
        QList<QXYSeries*> runs;
        QXYSeries* run = nullptr;
        for (const ChartSeries::Point& p : s.points()) {
            if (p.null) {
                run = nullptr;
                continue;
            }
            if (!run) {
                run = s.kind() == ChartSeries::Scatter || s.kind() == ChartSeries::Bubble
                          ? static_cast<QXYSeries*>(new QScatterSeries)
                          : new QLineSeries;
                runs << run;
            }
            run->append(QPointF(xv(s, p.x), yv(s, p.y)));
        }
        // A series with no drawn points still gets one empty line, so its title appears in the
        // legend.
        if (runs.isEmpty())
            runs << new QLineSeries;
        for (int i = 0; i < runs.size(); ++i) {
            QXYSeries* r = runs[i];
            r->setName(s.title);
            r->setColor(color);
            if (auto* scatter = qobject_cast<QScatterSeries*>(r)) {
                // With the default pointerSize of 4, the marker is 10 pixels.
                scatter->setMarkerSize(s.pointerSize * 2 + 2);
                if (s.pointerColor != kClTeeColor)
                    scatter->setColor(qcolor(s.pointerColor));
            } else {
                r->setPointsVisible(s.pointerVisible);
                QPen pen(color, s.linePen->width);
                r->setPen(pen);
            }
            r->setPointLabelsVisible(s.marksVisible);
            auto* line = qobject_cast<QLineSeries*>(r);
            if (line && (s.kind() == ChartSeries::Area || s.kind() == ChartSeries::HorizArea)) {
                // For area kinds the run is wrapped as the area's upper edge, and the area
                // replaces the line in the chart.
                auto* area = new QAreaSeries(line);
                area->setName(s.title);
                area->setColor(color);
                area->setBorderColor(color.darker());
                attach(area);
                hideFromLegendUnlessFirst(area, i);
                continue;
            }
            attach(r);
            hideFromLegendUnlessFirst(r, i);
        }
    }

    // Legend markers exist only once the series is in the chart, so this runs after attach.
    void hideFromLegendUnlessFirst(QAbstractSeries* series, int i) {
        if (i == 0)
            return;
        for (QLegendMarker* m : chart->legend()->markers(series))
            m->setVisible(false);
    }

    void bar(const ChartSeries& s, int index) {
        auto* set = new QBarSet(s.title);
        set->setColor(seriesColor(s, index));
        for (int i = 0; i < s.points().size(); ++i) {
            const ChartSeries::Point& p = s.points().at(i);
            // Null points count as 0 so that each set stays aligned with the categories.
            // Horizontal bars take their value from X.
            set->append(p.null ? 0.0 : (s.kind() == ChartSeries::HorizBar ? p.x : p.y));
            if (s.points().at(i).color != kClTeeColor || s.colorEachPoint)
                set->setColor(pointColor(s, index, i)); // one colour per set in Qt Charts
            // Each category label comes from the first series that reaches that index. With series
            // of 3 and 5 points, labels 0-2 come from the first and labels 3-4 from the second.
            if (categories.size() <= i)
                categories << (p.label.isEmpty() ? QString::number(i) : p.label);
        }
        if (s.kind() == ChartSeries::HorizBar)
            hbars->append(set);
        else
            bars->append(set);
    }

    void pie(const ChartSeries& s, int index) {
        auto* pie = new QPieSeries;
        pie->setName(s.title);
        for (int i = 0; i < s.points().size(); ++i) {
            const ChartSeries::Point& p = s.points().at(i);
            // Null and zero values are left out, and negative values are drawn at their magnitude.
            if (p.null || p.y == 0)
                continue;
            QPieSlice* slice = pie->append(p.label, std::abs(p.y));
            slice->setColor(pointColor(s, index, i));
            slice->setLabelVisible(s.marksVisible);
        }
        chart->addSeries(pie);
    }

    void gantt(const ChartSeries& s, int index) {
        for (int i = 0; i < s.points().size(); ++i) {
            const ChartSeries::Point& p = s.points().at(i);
            if (p.null)
                continue;
            auto* upper = new QLineSeries;
            auto* lower = new QLineSeries;
            // Each task is a band 0.7 rows high: a row Y of 2 spans 1.65..2.35 from the start X to
            // the end X.
            upper->append(xv(s, p.x), p.y + 0.35);
            upper->append(xv(s, p.end), p.y + 0.35);
            lower->append(xv(s, p.x), p.y - 0.35);
            lower->append(xv(s, p.end), p.y - 0.35);
            auto* area = new QAreaSeries(upper, lower);
            area->setName(p.label.isEmpty() ? s.title : p.label);
            area->setColor(pointColor(s, index, i));
            area->setBorderColor(pointColor(s, index, i).darker());
            attach(area);
        }
    }
};

QAbstractAxis* makeAxis(ChartAxisState& a, bool dateTime, Qt::Alignment align) {
    QAbstractAxis* axis;
    if (dateTime) {
        auto* d = new QDateTimeAxis;
        d->setFormat(qtDateFormat(a.dateTimeFormat));
        // A fixed range is used only when the axis is not automatic; otherwise fitAxis sets the
        // range later.
        if (!a.automatic)
            d->setRange(rtl::ToQDateTime(a.minimum), rtl::ToQDateTime(a.maximum));
        axis = d;
    } else {
        auto* v = new QValueAxis;
        if (!a.automatic)
            v->setRange(a.minimum, a.maximum);
        // A tick interval applies only with a manual range and a positive increment.
        if (a.increment > 0 && !a.automatic)
            v->setTickInterval(a.increment), v->setTickType(QValueAxis::TicksDynamic);
        axis = v;
    }
    axis->setTitleText(a.title);
    axis->setVisible(a.visible);
    axis->setGridLineVisible(a.grid->visible);
    if (a.ticks->color != kClTeeColor)
        axis->setLinePenColor(qcolor(a.ticks->color));
    Q_UNUSED(align);
    return axis;
}

} // namespace

void ScriptChart::rebuild() {
    // The flag is cleared first, so a markDirty call made during the rebuild still triggers
    // another one.
    dirty_ = false;
    QChart* c = chart();
    c->removeAllSeries();
    // removeAxis gives ownership back to the caller, so each axis is deleted here; removeAllSeries
    // already deleted the series.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    // The title shown is remembered so that paintEvent can detect when it changes.
    shownTitle_ = currentTitle();
    c->setTitle(titleVisible ? shownTitle_.join(u'\n') : QString());
    c->legend()->setVisible(legendVisible);
    static const Qt::Alignment legendAt[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignTop,
                                             Qt::AlignBottom};
    // Out-of-range values are clamped: 7 places the legend at the bottom.
    c->legend()->setAlignment(legendAt[std::clamp(legendAlignment, 0, 3)]);

    const QList<ChartSeries*> all = series();
    bool anyAxes = false, xTime = false, yTime = false, anyBars = false, anyHBars = false,
         anyGantt = false;
    // Axes and their kinds are derived only from active non-pie series.
    for (const ChartSeries* s : all) {
        if (!s->active || s->kind() == ChartSeries::Pie)
            continue;
        anyAxes = true;
        xTime |= s->xDateTime;
        yTime |= s->yDateTime;
        anyBars |= s->kind() == ChartSeries::Bar;
        anyHBars |= s->kind() == ChartSeries::HorizBar;
        anyGantt |= s->kind() == ChartSeries::Gantt;
    }
    Builder b{c, this};
    if (anyAxes) {
        // Any bar series turns the X axis into a category axis for every series; horizontal bars
        // do the same for Y.
        b.x = anyBars ? static_cast<QAbstractAxis*>(new QBarCategoryAxis)
                      : makeAxis(axes_[BottomAxis], xTime, Qt::AlignBottom);
        b.y = anyHBars ? static_cast<QAbstractAxis*>(new QBarCategoryAxis)
                       : makeAxis(axes_[LeftAxis], yTime, Qt::AlignLeft);
        // Category axes skip makeAxis, so they take only the title from the axis settings.
        if (anyBars)
            b.x->setTitleText(axes_[BottomAxis].title);
        if (anyHBars)
            b.y->setTitleText(axes_[LeftAxis].title);
        c->addAxis(b.x, Qt::AlignBottom);
        c->addAxis(b.y, Qt::AlignLeft);
    }
    if (anyBars)
        b.bars = new QBarSeries;
    if (anyHBars)
        b.hbars = new QHorizontalBarSeries;
    // i runs over every series, inactive ones included, so palette positions stay stable when a
    // series is switched off.
    for (int i = 0; i < all.size(); ++i) {
        const ChartSeries& s = *all[i];
        if (!s.active)
            continue;
        switch (s.kind()) {
        case ChartSeries::Bar:
        case ChartSeries::HorizBar:
            b.bar(s, i);
            break;
        case ChartSeries::Pie:
            b.pie(s, i);
            break;
        case ChartSeries::Gantt:
            b.gantt(s, i);
            break;
        default:
            b.lineLike(s, i);
        }
    }
    if (b.bars) {
        // The shared bar series is attached once, after every set and category has been collected.
        static_cast<QBarCategoryAxis*>(b.x)->append(b.categories);
        b.attach(b.bars);
    }
    if (b.hbars) {
        static_cast<QBarCategoryAxis*>(b.y)->append(b.categories);
        b.attach(b.hbars);
    }
    // Category axes and manual ranges are not refitted.
    if (b.x && !anyBars && axes_[BottomAxis].automatic)
        fitAxis(b.x, all, true);
    if (b.y && !anyHBars && axes_[LeftAxis].automatic)
        fitAxis(b.y, all, false);
    if (anyGantt && b.y && !anyHBars && axes_[LeftAxis].automatic) {
        // Task rows: the Y axis runs over the rows with a little room above and below.
        double lo = 0, hi = 0;
        // The range takes Y values from every active non-pie series. Rows 0..3 give a range of
        // -1..4 with 6 ticks, one per integer.
        extent(all, false, &lo, &hi);
        if (auto* v = qobject_cast<QValueAxis*>(b.y)) {
            v->setRange(lo - 1, hi + 1);
            v->setTickCount(int(hi - lo) + 3);
            v->setLabelFormat(QStringLiteral("%d"));
        }
    }
}

} // namespace orv::host
