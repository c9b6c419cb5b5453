// The chart classes' registration, split by part (all called from registerChartClasses).
#pragma once

#include "script/host/QObjectBinding.h"

namespace orv::host {

// TChartSeries, the series kinds with their constructors, TChartValueList, TSeriesPointer,
// TSeriesMarks and the axis enumerations.
void registerChartSeriesClasses(QObjectBinding& b);
class ChartSeries;
// A series as the script sees it: an object of its own kind's class (TLineSeries ...).
script::Value wrapSeries(const QObjectBinding& b, ChartSeries* s);
// TChart's title, legend and look (Title, Legend, View3D).
void registerChartFrame(QObjectBinding& b, script::ScriptClass& chart);
// TChart's pictures, clipboard, printing and preview.
void registerChartOutput(script::ScriptClass& chart);

} // namespace orv::host
