// The chart control scripts build (TChart) and its series, drawn with Qt Charts.
//
// A series (ChartSeries) owns its data: points with X, Y, an end value (Gantt), a label, a
// colour and a null mark, plus its look. It exists on its own and is shown by the chart it is
// added to. The chart (ScriptChart) keeps the frame: title, legend, the four axes. Whenever
// anything changes the chart is marked dirty and rebuilds its Qt Charts scene before it is
// next painted, saved, copied or printed, so the picture always shows the current data.
//
// Colours are TColor integers; clTeeColor (536870912) means "automatic": the series takes the
// palette colour of its position in the chart, and a series that colours each point (pie,
// Gantt, or ColorEachPoint) gives each point the palette colour of its index.
#pragma once

#include <QChartView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orv::host {

class ScriptChart;

inline constexpr int kClTeeColor = 536870912;
inline constexpr int kClNone = 536870911;

struct ChartPen {
    int color = kClTeeColor;
    int width = 1;
    bool visible = true;
};

class ChartSeries : public QObject {
    Q_OBJECT
public:
    enum Kind {
        Line,
        FastLine,
        Scatter,
        Area,
        Bar,
        HorizBar,
        Pie,
        Gantt,
        HorizLine,
        HorizArea,
        Shape,
        Bubble,
        Arrow
    };
    struct Point {
        double x = 0;
        double y = 0;
        double end = 0; // Gantt: the end of the bar (x is its start)
        QString label;
        int color = kClTeeColor;
        bool null = false;
    };

    ChartSeries(Kind kind, QObject* owner);
    ~ChartSeries() override;

    Kind kind() const { return kind_; }
    // Appends a point and returns its index (points stay in the order they were added).
    int add(const Point& p);
    void clear();
    const QList<Point>& points() const { return points_; }
    QList<Point>& pointsForEdit();

    QString title;
    int seriesColor = kClTeeColor;
    bool colorEachPoint = false;
    bool active = true;
    bool xDateTime = false;
    bool yDateTime = false;
    bool marksVisible = false;
    bool pointerVisible = false;
    int pointerSize = 4;
    int pointerColor = kClTeeColor;
    int vertAxis = 0;  // aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis
    int horizAxis = 0; // aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis (see chart)
    std::shared_ptr<ChartPen> frame = std::make_shared<ChartPen>();
    std::shared_ptr<ChartPen> linePen = std::make_shared<ChartPen>();

    ScriptChart* chart() const { return chart_; }
    // Moves the series to `chart` (nullptr detaches it).
    void setChart(ScriptChart* chart);
    // Tells the chart showing the series to redraw.
    void changed();

private:
    Kind kind_;
    QList<Point> points_;
    QPointer<ScriptChart> chart_;
};

struct ChartAxisState {
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    double increment = 0;
    QString title;
    QString dateTimeFormat;
    bool visible = true;
    std::shared_ptr<ChartPen> ticks = std::make_shared<ChartPen>();
    std::shared_ptr<ChartPen> grid = std::make_shared<ChartPen>();
};

class ScriptChart : public QChartView {
    Q_OBJECT
    friend class ChartSeries;

public:
    enum AxisId { LeftAxis, BottomAxis, TopAxis, RightAxis };
    explicit ScriptChart(QWidget* parent = nullptr);
    ~ScriptChart() override;

    // Attaches `s` (moving it from another chart); detaching keeps the series alive.
    void addSeries(ChartSeries* s);
    void removeSeries(ChartSeries* s);
    QList<ChartSeries*> series() const;

    ChartAxisState& axis(AxisId id) { return axes_[id]; }
    QStringList titleLines;
    // Where the title's lines live when something else keeps them (the script's Title.Text
    // list); read before every rebuild.
    std::function<QStringList()> titleSource;
    // Kept alive with the chart for whoever set titleSource.
    std::shared_ptr<void> titleStore;
    bool titleVisible = true;
    bool legendVisible = true;
    int legendAlignment = 1; // laLeft, laRight, laTop, laBottom
    bool view3D = true;      // kept for scripts; the chart is drawn flat

    void markDirty();
    // Brings the scene up to date with the series and settings now.
    void rebuild();
    // The chart as a picture of its current size (white background).
    QImage renderImage();
    // Writes the chart as SVG; false with *error set when the file cannot be written.
    bool saveSvg(const QString& fileName, QString* error);
    QByteArray svgData();
    // The palette colour (TColor) for position `i`.
    static int paletteColor(int i);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderTo(QPainter& painter, const QRectF& target);

    QStringList currentTitle() const;

    QList<QPointer<ChartSeries>> series_;
    QStringList shownTitle_;
    ChartAxisState axes_[4];
    bool dirty_ = true;
};

} // namespace orv::host
