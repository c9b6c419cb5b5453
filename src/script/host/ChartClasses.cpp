// TChart, the series classes and the chart's parts (axes, value lists, pointers, pens,
// title, legend) for scripts, over ScriptChart.
//
// The parts are small views (chart or series plus which part), so `Chart1.LeftAxis.Title`
// and the like stay valid as long as their chart or series lives; a view of a freed chart or
// series raises like any freed object.
#include "script/host/ChartClasses.h"
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/host/HostClasses.h"
#include "script/host/ScriptChart.h"

#include "script/engine/ValueOps.h"

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// The view behind a TChartAxis or TChartAxisTitle object. The QPointer becomes null when the chart
// is destroyed, which chartOf turns into a script error.
struct AxisRef {
    QPointer<ScriptChart> chart;
    ScriptChart::AxisId id;
};
// The view behind TChartAxes; it holds only the chart, and each side property builds its own
// AxisRef from it.
struct ChartRef {
    QPointer<ScriptChart> chart;
};

// Takes the call's instance as a T; it relies on each class's registration wrapping that type.
template <class T> T& ref(const NativeCall& c) {
    return *c.instance<T>();
}

[[noreturn]] void freedPart() {
    raiseError(QStringLiteral("EAccessViolation"),
               QStringLiteral("Access violation: the chart or series of this part was freed"));
}

ScriptChart* chartOf(const QPointer<ScriptChart>& p) {
    if (!p)
        freedPart();
    return p.data();
}

ScriptChart* C(const NativeCall& c) {
    return as<ScriptChart>(c);
}

// The chart is checked on every access, and the returned reference points into the chart's own
// axis state, so property setters write straight through.
ChartAxisState& axisOf(const NativeCall& c) {
    AxisRef& a = ref<AxisRef>(c);
    return chartOf(a.chart)->axis(a.id);
}

void touchAxis(const NativeCall& c) {
    chartOf(ref<AxisRef>(c).chart)->markDirty();
}

// The PenRef shares ownership of the pen, so script edits change the same ChartPen that the owning
// part holds, and `changed` is called after each one.
Value wrapPen(const ScriptRegistry& r, const char* cls, std::shared_ptr<ChartPen> pen,
              std::function<void()> changed) {
    return r.findClass(QString::fromLatin1(cls))->wrapOwned(new PenRef{std::move(pen), changed});
}

// A read-write property over a field reached through `get`.
template <class Obj, class F>
void field(ScriptClass& cls, const char* name, const char* type, F get,
           std::function<void(const NativeCall&)> after = {}) {
    cls.property(
        QString::fromLatin1(name), QString::fromLatin1(type),
        [get](NativeCall& c) {
            // The getter's conversion is picked at compile time from the field's type: bool,
            // double, QString, and any other type as an integer.
            auto& v = get(c);
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                return boolean(v);
            else if constexpr (std::is_same_v<V, double>)
                return flt(v);
            else if constexpr (std::is_same_v<V, QString>)
                return str(v);
            else
                return num(v);
        },
        [get, after](NativeCall& c) {
            auto& v = get(c);
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                v = toBool(newValue(c));
            else if constexpr (std::is_same_v<V, double>)
                v = toFloat(newValue(c));
            else if constexpr (std::is_same_v<V, QString>)
                v = toString(newValue(c));
            else
                v = V(toInt(newValue(c)));
            // The after-hook runs only after the store succeeds, e.g. touchAxis marking the chart
            // dirty.
            if (after)
                after(c);
            return Value();
        });
}

void registerPens(ScriptRegistry& r) {
    ScriptClass& pen = r.addClass(QStringLiteral("TChartPen"), QStringLiteral("TPen"));
    partOnly(pen);
    // Every pen property reads and writes the ChartPen that the PenRef shares.
    auto penField = [](NativeCall& c) -> ChartPen& { return *ref<PenRef>(c).pen; };
    auto notify = [](const NativeCall& c) {
        // A PenRef may carry no callback; an empty std::function must not be called.
        if (ref<PenRef>(c).changed)
            ref<PenRef>(c).changed();
    };
    field<PenRef>(
        pen, "Color", "TColor", [=](NativeCall& c) -> int& { return penField(c).color; }, notify);
    field<PenRef>(
        pen, "Width", "Integer", [=](NativeCall& c) -> int& { return penField(c).width; }, notify);
    field<PenRef>(
        pen, "Visible", "Boolean", [=](NativeCall& c) -> bool& { return penField(c).visible; },
        notify);
    // These pen classes add no members of their own and inherit the TChartPen properties. TTeeFont
    // derives from TFont, not from the pen classes.
    r.addClass(QStringLiteral("TChartHiddenPen"), QStringLiteral("TChartPen"));
    r.addClass(QStringLiteral("TDottedGrayPen"), QStringLiteral("TChartPen"));
    r.addClass(QStringLiteral("TAxisGridPen"), QStringLiteral("TDottedGrayPen"));
    r.addClass(QStringLiteral("TTicks"), QStringLiteral("TChartPen"));
    r.addClass(QStringLiteral("TTeeFont"), QStringLiteral("TFont"));
}

void registerAxis(ScriptRegistry& r) {
    // The lambdas keep this pointer, so the registry has to outlive the classes registered here.
    const ScriptRegistry* reg = &r;
    r.addClass(QStringLiteral("TCustomChartAxis"), QStringLiteral("TPersistent"));
    ScriptClass& axis =
        r.addClass(QStringLiteral("TChartAxis"), QStringLiteral("TCustomChartAxis"));
    partOnly(axis);
    field<AxisRef>(
        axis, "Automatic", "Boolean", [](NativeCall& c) -> bool& { return axisOf(c).automatic; },
        touchAxis);
    field<AxisRef>(
        axis, "Minimum", "Double", [](NativeCall& c) -> double& { return axisOf(c).minimum; },
        touchAxis);
    field<AxisRef>(
        axis, "Maximum", "Double", [](NativeCall& c) -> double& { return axisOf(c).maximum; },
        touchAxis);
    field<AxisRef>(
        axis, "Increment", "Double", [](NativeCall& c) -> double& { return axisOf(c).increment; },
        touchAxis);
    field<AxisRef>(
        axis, "DateTimeFormat", "string",
        [](NativeCall& c) -> QString& { return axisOf(c).dateTimeFormat; }, touchAxis);
    field<AxisRef>(
        axis, "Visible", "Boolean", [](NativeCall& c) -> bool& { return axisOf(c).visible; },
        touchAxis);
    axis.method(QStringLiteral("procedure SetMinMax(AMin, AMax: Double)"), [](NativeCall& c) {
        // The check runs before anything is written, so a call such as SetMinMax(10, 0) raises and
        // leaves the axis unchanged.
        if (F(c, 0) > F(c, 1))
            raiseError(QStringLiteral("ChartException"),
                       QStringLiteral("Axis Minimum Value must be <= Maximum"));
        ChartAxisState& a = axisOf(c);
        // Setting explicit limits turns automatic scaling off.
        a.automatic = false;
        a.minimum = F(c, 0);
        a.maximum = F(c, 1);
        touchAxis(c);
        return Value();
    });
    axis.method(QStringLiteral("procedure AdjustMaxMin"), [](NativeCall& c) {
        // The scale follows the series at every rebuild; bring it up to date now.
        chartOf(ref<AxisRef>(c).chart)->rebuild();
        return Value();
    });
    // Read-only. The bottom and top axes follow the series' X flags and the left and right axes
    // their Y flags; the result is true when any series on the chart has the flag set.
    axis.property(QStringLiteral("IsDateTime"), QStringLiteral("Boolean"), [](NativeCall& c) {
        const AxisRef& a = ref<AxisRef>(c);
        const bool horizontal = a.id == ScriptChart::BottomAxis || a.id == ScriptChart::TopAxis;
        for (const ChartSeries* s : chartOf(a.chart)->series())
            if (horizontal ? s->xDateTime : s->yDateTime)
                return boolean(true);
        return boolean(false);
    });
    // Builds a getter/setter pair for one pen member of the axis, selected by the
    // pointer-to-member `which`.
    auto pen = [reg](const char* cls, std::shared_ptr<ChartPen> ChartAxisState::*which) {
        return std::make_pair(
            [reg, cls, which](NativeCall& c) {
                QPointer<ScriptChart> chart = ref<AxisRef>(c).chart;
                // The callback keeps its own QPointer, so a change to the pen after the chart is
                // freed does nothing rather than raising.
                return wrapPen(*reg, cls, axisOf(c).*which, [chart] {
                    if (chart)
                        chart->markDirty();
                });
            },
            [which](NativeCall& c) {
                // Assignment copies the pen's settings into the axis's own pen instead of sharing
                // it. Nil, a freed object or an object not derived from TChartPen leaves the pen
                // unchanged, but the chart is still marked dirty.
                if (const PenRef* p = penOf(newValue(c)))
                    *(axisOf(c).*which) = *p->pen;
                touchAxis(c);
                return Value();
            });
    };
    auto [ticksGet, ticksSet] = pen("TTicks", &ChartAxisState::ticks);
    axis.property(QStringLiteral("Ticks"), QStringLiteral("TTicks"), ticksGet, ticksSet);
    auto [gridGet, gridSet] = pen("TAxisGridPen", &ChartAxisState::grid);
    axis.property(QStringLiteral("Grid"), QStringLiteral("TAxisGridPen"), gridGet, gridSet);

    ScriptClass& title =
        r.addClass(QStringLiteral("TChartAxisTitle"), QStringLiteral("TPersistent"));
    partOnly(title);
    field<AxisRef>(
        title, "Caption", "string", [](NativeCall& c) -> QString& { return axisOf(c).title; },
        touchAxis);
    axis.property(QStringLiteral("Title"), QStringLiteral("TChartAxisTitle"), [reg](NativeCall& c) {
        // The title view copies the axis view, so it refers to the same chart and axis.
        return reg->findClass(QStringLiteral("TChartAxisTitle"))
            ->wrapOwned(new AxisRef(ref<AxisRef>(c)));
    });

    ScriptClass& axes = r.addClass(QStringLiteral("TChartAxes"), QStringLiteral("TList"));
    partOnly(axes);
    const std::pair<const char*, ScriptChart::AxisId> sides[] = {
        {"Left", ScriptChart::LeftAxis},
        {"Bottom", ScriptChart::BottomAxis},
        {"Top", ScriptChart::TopAxis},
        {"Right", ScriptChart::RightAxis}};
    for (const auto& [name, id] : sides)
        axes.property(QString::fromLatin1(name), QStringLiteral("TChartAxis"),
                      [reg, id = id](NativeCall& c) {
                          return reg->findClass(QStringLiteral("TChartAxis"))
                              ->wrapOwned(new AxisRef{ref<ChartRef>(c).chart, id});
                      });
}

} // namespace

const PenRef* penOf(const Value& v) {
    ObjBox* box = toObject(v);
    if (!box || !box->instance())
        return nullptr;
    // The class chain is walked so that subclasses such as TAxisGridPen also match. The
    // static_cast relies on every TChartPen-derived object wrapping a PenRef.
    for (const ScriptClass* k = box->scriptClass(); k; k = k->parent())
        if (k->name() == QLatin1String("TChartPen"))
            return static_cast<const PenRef*>(box->instance());
    return nullptr;
}

void registerChartClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    const ScriptRegistry* reg = &r;
    // ChartException is added to the global registry rather than to r, so SetMinMax can raise it
    // by name.
    ScriptRegistry::global().addClass(QStringLiteral("ChartException"),
                                      QStringLiteral("Exception"));
    r.addEnum(QStringLiteral("TLegendAlignment"), {"laLeft", "laRight", "laTop", "laBottom"});
    r.addConstant(QStringLiteral("clTeeColor"), Value::fromInt(kClTeeColor),
                  QStringLiteral("TColor"));
    registerPens(r);
    registerAxis(r);
    registerChartSeriesClasses(b);

    r.addClass(QStringLiteral("TCustomAxisPanel"), QStringLiteral("TCustomTeePanel"));
    r.addClass(QStringLiteral("TCustomChart"), QStringLiteral("TCustomAxisPanel"));
    ScriptClass& chart = r.addClass(QStringLiteral("TChart"), QStringLiteral("TCustomChart"));
    // Maps the Qt class name of ScriptChart to TChart in the binding.
    b.mapClass(QString::fromLatin1(ScriptChart::staticMetaObject.className()),
               QStringLiteral("TChart"));
    b.setFactory(QStringLiteral("TChart"), [reg] {
        auto* c = new ScriptChart;
        // Title.Text is a string list the script fills; the chart reads it when drawing.
        auto list = std::make_shared<Value>(scriptapi::newStringList(*reg));
        c->titleStore = list;
        c->titleSource = [list] { return scriptapi::stringListLines(*list); };
        return c;
    });

    chart.method(QStringLiteral("function AddSeries(const ASeries: TChartSeries): TChartSeries"),
                 [](NativeCall& c) {
                     auto* s = qobject_cast<ChartSeries*>(QObjectBinding::unwrap(c.arg(0)));
                     // A nil argument, a freed object or a non-series object all give null from
                     // qobject_cast and raise here.
                     if (!s)
                         raiseError(QStringLiteral("EInvalidOperation"),
                                    QStringLiteral("AddSeries: the series is nil or freed"));
                     C(c)->addSeries(s);
                     // The argument is returned unchanged, so the call can be used as an
                     // expression.
                     return c.arg(0);
                 });
    chart.method(
        QStringLiteral("procedure RemoveSeries(ASeries: TChartSeries)"), [](NativeCall& c) {
            C(c)->removeSeries(qobject_cast<ChartSeries*>(QObjectBinding::unwrap(c.arg(0))));
            return Value();
        });
    chart.method(QStringLiteral("procedure RemoveAllSeries"), [](NativeCall& c) {
        for (ChartSeries* s : C(c)->series())
            C(c)->removeSeries(s);
        return Value();
    });
    chart.property(QStringLiteral("SeriesCount"), QStringLiteral("Integer"),
                   [](NativeCall& c) { return num(C(c)->series().size()); });
    chart.indexedProperty(QStringLiteral("Series"), QStringLiteral("Index: Integer"),
                          QStringLiteral("TChartSeries"), [&b](NativeCall& c) {
                              const QList<ChartSeries*> all = C(c)->series();
                              const std::int64_t i = I(c, 0);
                              // Valid indices run from 0 to SeriesCount - 1; with three series,
                              // Series[3] raises with the index in the message.
                              if (i < 0 || i >= all.size())
                                  raiseError(
                                      QStringLiteral("EListError"),
                                      QStringLiteral("List index out of bounds (%1)").arg(i));
                              return wrapSeries(b, all[i]);
                          });
    chart.property(QStringLiteral("Axes"), QStringLiteral("TChartAxes"), [reg](NativeCall& c) {
        // Each read of Axes builds a new ChartRef view on the same chart.
        return reg->findClass(QStringLiteral("TChartAxes"))->wrapOwned(new ChartRef{C(c)});
    });
    const std::pair<const char*, ScriptChart::AxisId> sides[] = {
        {"LeftAxis", ScriptChart::LeftAxis},
        {"BottomAxis", ScriptChart::BottomAxis},
        {"TopAxis", ScriptChart::TopAxis},
        {"RightAxis", ScriptChart::RightAxis}};
    for (const auto& [name, id] : sides)
        chart.property(QString::fromLatin1(name), QStringLiteral("TChartAxis"),
                       [reg, id = id](NativeCall& c) {
                           return reg->findClass(QStringLiteral("TChartAxis"))
                               ->wrapOwned(new AxisRef{C(c), id});
                       });
    registerChartFrame(b, chart);
    registerChartOutput(chart);
}

} // namespace orv::host
