// The chart classes' registration, split by part (all called from registerChartClasses).
#pragma once

#include "script/host/QObjectBinding.h"

#include <functional>
#include <memory>

namespace orv::host {

// TChartSeries, the series kinds with their constructors, TChartValueList, TSeriesPointer,
// TSeriesMarks and the axis enumerations.
void registerChartSeriesClasses(QObjectBinding& b);
class ChartSeries;
struct ChartPen;

// What a TChartPen object is: a pen of a chart or series part and who to tell of a change.
struct PenRef {
    std::shared_ptr<ChartPen> pen;
    std::function<void()> changed;
};

// The pen behind a script value when it is a TChartPen (or kind of one), else nullptr.
const PenRef* penOf(const script::Value& v);

// A series as the script sees it: an object of its own kind's class (TLineSeries ...).
script::Value wrapSeries(const QObjectBinding& b, ChartSeries* s);
// TChart's title, legend and look (Title, Legend, View3D).
void registerChartFrame(QObjectBinding& b, script::ScriptClass& chart);
// TChart's pictures, clipboard, printing and preview.
void registerChartOutput(script::ScriptClass& chart);

} // namespace orv::host
