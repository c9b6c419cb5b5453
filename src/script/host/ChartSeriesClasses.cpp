// The chart series for scripts: TChartSeries with its Add* members, the series kinds
// (TLineSeries, TBarSeries, TPieSeries, TGanttSeries ...), their value lists, pointers and
// marks.
#include "script/host/ChartClasses.h"

#include "script/host/HostClasses.h"
#include "script/host/ScriptChart.h"
#include "script/stdlib/StdHelpers.h"

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// One script series class: its name, its script parent and its ChartSeries kind. wrapSeries
// indexes kSeriesKinds by kind, so the table's order must match the enum.
struct SeriesKind {
    const char* name;
    const char* parent;
    ChartSeries::Kind kind;
};
// In ChartSeries::Kind order.
constexpr SeriesKind kSeriesKinds[] = {
    {"TLineSeries", "TCustomSeries", ChartSeries::Line},
    {"TFastLineSeries", "TChartSeries", ChartSeries::FastLine},
    {"TPointSeries", "TCustomSeries", ChartSeries::Scatter},
    {"TAreaSeries", "TCustomSeries", ChartSeries::Area},
    {"TBarSeries", "TCustomBarSeries", ChartSeries::Bar},
    {"THorizBarSeries", "TCustomBarSeries", ChartSeries::HorizBar},
    {"TPieSeries", "TCircledSeries", ChartSeries::Pie},
    {"TGanttSeries", "TCustomSeries", ChartSeries::Gantt},
    {"THorizLineSeries", "TLineSeries", ChartSeries::HorizLine},
    {"THorizAreaSeries", "TAreaSeries", ChartSeries::HorizArea},
    {"TChartShape", "TChartSeries", ChartSeries::Shape},
    {"TBubbleSeries", "TPointSeries", ChartSeries::Bubble},
    {"TArrowSeries", "TPointSeries", ChartSeries::Arrow},
};

// The instance behind a TChartValueList wrapper. Through valueOf, which selects x (0), y (1) or,
// for any other value, end. StartValues also uses 0, so it reads and writes the same data as
// XValues.
struct ValueListRef {
    QPointer<ChartSeries> series;
    int which; // 0 X, 1 Y, 2 End (Gantt)
};
// The instance behind the Pointer and Marks wrappers. It holds only a guarded series pointer,
// resolved through live on every access.
struct SeriesPartRef {
    QPointer<ChartSeries> series;
};

ChartSeries* Ser(const NativeCall& c) {
    return as<ChartSeries>(c);
}

// Raises EAccessViolation once the series has been deleted, so parts and value lists taken earlier
// fail loudly instead of touching freed memory.
ChartSeries* live(const QPointer<ChartSeries>& p) {
    if (!p)
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("Access violation: the series of this part was freed"));
    return p.data();
}

ChartSeries* partSeries(const NativeCall& c) {
    return live(c.instance<SeriesPartRef>()->series);
}

double& valueOf(ChartSeries::Point& p, int which) {
    return which == 0 ? p.x : which == 1 ? p.y : p.end;
}

// The colour is narrowed to int. A point counts as null exactly when its colour is kClNone, which
// is why AddNull and AddNullXY pass that colour.
ChartSeries::Point point(double x, double y, const QString& label, std::int64_t color) {
    ChartSeries::Point p;
    p.x = x;
    p.y = y;
    p.label = label;
    p.color = int(color);
    p.null = color == kClNone;
    return p;
}

// A read-write property of a series (or of a part of one, `part`); writing redraws the chart.
template <class F>
void seriesField(ScriptClass& cls, const char* name, const char* type, F get, bool part = false) {
    cls.property(
        QString::fromLatin1(name), QString::fromLatin1(type),
        [get](NativeCall& c) {
            // The script type is chosen at compile time from the field's type: bool maps to
            // Boolean, QString to string, and anything else to a number.
            auto& v = get(c);
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                return boolean(v);
            else if constexpr (std::is_same_v<V, QString>)
                return str(v);
            else
                return num(v);
        },
        [get, part](NativeCall& c) {
            auto& v = get(c);
            using V = std::decay_t<decltype(v)>;
            // Fields that are neither bool nor QString go through toInt and a cast to the field's
            // type. The change is then reported to the owning series: partSeries for a part class,
            // the receiver otherwise. This matches how get resolved the field.
            if constexpr (std::is_same_v<V, bool>)
                v = toBool(newValue(c));
            else if constexpr (std::is_same_v<V, QString>)
                v = toString(newValue(c));
            else
                v = V(toInt(newValue(c)));
            (part ? partSeries(c) : Ser(c))->changed();
            return Value();
        });
}

void registerAdders(ScriptClass& s) {
    s.method(
        QStringLiteral("function AddXY(const AXValue: Double; const AYValue: Double; const "
                       "ALabel: string=''; const AColor: TColor=536870912): Integer"),
        [](NativeCall& c) { return num(Ser(c)->add(point(F(c, 0), F(c, 1), S(c, 2), I(c, 3)))); });
    s.method(QStringLiteral("function AddY(const AYValue: Double; const ALabel: string=''; const "
                            "AColor: TColor=536870912): Integer"),
             [](NativeCall& c) {
                 ChartSeries* ser = Ser(c);
                 // X is the number of points before the add. On a series holding 3 points, AddY(5)
                 // adds the point (3, 5).
                 return num(ser->add(point(ser->points().size(), F(c, 0), S(c, 1), I(c, 2))));
             });
    s.method(QStringLiteral("function Add(const AValue: Double; const ALabel: string=''; "
                            "AColor: TColor=536870912): Integer"),
             [](NativeCall& c) {
                 ChartSeries* ser = Ser(c);
                 // The count becomes the position on the category axis. With 2 points, Add(7) on a
                 // THorizBarSeries gives (7, 2); on a TBarSeries it gives (2, 7).
                 const double n = double(ser->points().size());
                 // Horizontal series keep their value on the horizontal axis.
                 const bool horizontal = ser->kind() == ChartSeries::HorizBar ||
                                         ser->kind() == ChartSeries::HorizLine ||
                                         ser->kind() == ChartSeries::HorizArea;
                 return num(ser->add(horizontal ? point(F(c, 0), n, S(c, 1), I(c, 2))
                                                : point(n, F(c, 0), S(c, 1), I(c, 2))));
             });
    s.method(QStringLiteral("function AddX(const AXValue: Double; const ALabel: string=''; const "
                            "AColor: TColor=536870912): Integer"),
             [](NativeCall& c) {
                 ChartSeries* ser = Ser(c);
                 // The opposite of AddY: the value goes to X, and Y is the count before the add.
                 return num(ser->add(point(F(c, 0), ser->points().size(), S(c, 1), I(c, 2))));
             });
    s.method(QStringLiteral("function AddNull(const Value: Double): Integer"), [](NativeCall& c) {
        ChartSeries* ser = Ser(c);
        // An empty label and kClNone make the point null. X is the count, as in AddY.
        return num(ser->add(point(ser->points().size(), F(c, 0), QString(), kClNone)));
    });
    s.method(
        QStringLiteral("function AddNullXY(const X: Double; const Y: Double; const ALabel: "
                       "string=''): Integer"),
        [](NativeCall& c) { return num(Ser(c)->add(point(F(c, 0), F(c, 1), S(c, 2), kClNone))); });
    s.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        Ser(c)->clear();
        return Value();
    });
    s.method(QStringLiteral("procedure Delete(ValueIndex: Integer)"), [](NativeCall& c) {
        QList<ChartSeries::Point>& pts = Ser(c)->pointsForEdit();
        const std::int64_t i = I(c, 0);
        // The index is checked against the current count. With 3 points, Delete(3) or Delete(-1)
        // raises EListError.
        if (i < 0 || i >= pts.size())
            raiseError(QStringLiteral("EListError"),
                       QStringLiteral("List index out of bounds (%1)").arg(i));
        pts.removeAt(i);
        return Value();
    });
    s.method(QStringLiteral("function Count: Integer"),
             [](NativeCall& c) { return num(Ser(c)->points().size()); });
    s.method(QStringLiteral("function IsNull(ValueIndex: Integer): Boolean"), [](NativeCall& c) {
        const QList<ChartSeries::Point>& pts = Ser(c)->points();
        const std::int64_t i = I(c, 0);
        // An index out of range reads as false instead of raising an error.
        return boolean(i >= 0 && i < pts.size() && pts.at(i).null);
    });
}

void registerValueLists(ScriptRegistry& r, ScriptClass& s) {
    const ScriptRegistry* reg = &r;
    ScriptClass& list =
        r.addClass(QStringLiteral("TChartValueList"), QStringLiteral("TPersistent"));
    partOnly(list);
    list.property(
        QStringLiteral("DateTime"), QStringLiteral("Boolean"),
        [](NativeCall& c) {
            const ValueListRef& v = *c.instance<ValueListRef>();
            ChartSeries* ser = live(v.series);
            // Only the Y list has its own flag. The X, Start and End lists all share xDateTime.
            return boolean(v.which == 1 ? ser->yDateTime : ser->xDateTime);
        },
        [](NativeCall& c) {
            const ValueListRef& v = *c.instance<ValueListRef>();
            ChartSeries* ser = live(v.series);
            (v.which == 1 ? ser->yDateTime : ser->xDateTime) = toBool(newValue(c));
            ser->changed();
            return Value();
        });
    list.property(QStringLiteral("Count"), QStringLiteral("Integer"), [](NativeCall& c) {
        return num(live(c.instance<ValueListRef>()->series)->points().size());
    });
    list.indexedProperty(
        QStringLiteral("Value"), QStringLiteral("Index: Integer"), QStringLiteral("Double"),
        [](NativeCall& c) {
            const ValueListRef& v = *c.instance<ValueListRef>();
            // The getter works on a copy because it only reads. The setter below takes
            // pointsForEdit's reference, so its write stays in the series.
            QList<ChartSeries::Point> pts = live(v.series)->points();
            const std::int64_t i = I(c, 0);
            if (i < 0 || i >= pts.size())
                raiseError(QStringLiteral("EListError"),
                           QStringLiteral("List index out of bounds (%1)").arg(i));
            return flt(valueOf(pts[i], v.which));
        },
        [](NativeCall& c) {
            const ValueListRef& v = *c.instance<ValueListRef>();
            QList<ChartSeries::Point>& pts = live(v.series)->pointsForEdit();
            const std::int64_t i = I(c, 0);
            if (i < 0 || i >= pts.size())
                raiseError(QStringLiteral("EListError"),
                           QStringLiteral("List index out of bounds (%1)").arg(i));
            valueOf(pts[i], v.which) = F(c, 1);
            return Value();
        },
        true);
    // Script names paired with the value field they address. StartValues and XValues both use 0,
    // and EndValues reaches the Gantt end field.
    const std::pair<const char*, int> lists[] = {
        {"XValues", 0}, {"YValues", 1}, {"StartValues", 0}, {"EndValues", 2}};
    for (const auto& [name, which] : lists)
        s.property(
            QString::fromLatin1(name), QStringLiteral("TChartValueList"),
            [reg, which = which](NativeCall& c) {
                // Each read wraps a new ValueListRef on the receiving series. The list holds no
                // values of its own.
                return reg->findClass(QStringLiteral("TChartValueList"))
                    ->wrapOwned(new ValueListRef{Ser(c), which});
            },
            [which = which](NativeCall& c) {
                // Assigning a list copies its values and date-time flag (as Assign does).
                ObjBox* box = toObject(newValue(c));
                // Anything that is not a live TChartValueList is ignored without an error.
                if (!box || !box->instance() ||
                    box->scriptClass()->name() != QLatin1String("TChartValueList"))
                    return Value();
                auto* src = static_cast<ValueListRef*>(box->instance());
                ChartSeries* from = live(src->series);
                ChartSeries* to = Ser(c);
                QList<ChartSeries::Point>& pts = to->pointsForEdit();
                // Only as many values as both series have are copied, from the source's field into
                // this property's field. With 5 target points and 3 source points, the first 3 are
                // replaced and the last 2 are left as they were. Assigning A.YValues to B.XValues
                // copies y into x.
                for (int i = 0; i < pts.size() && i < from->points().size(); ++i)
                    valueOf(pts[i], which) = valueOf(from->pointsForEdit()[i], src->which);
                return Value();
            });
}

using PenField = std::shared_ptr<ChartPen> ChartSeries::*;

// A TChartPen over one of the series' pens; changing it redraws the series' chart.
Value seriesPen(const ScriptRegistry& r, ChartSeries* ser, PenField which) {
    // The PenRef shares the series' pen through a copy of its shared_ptr, so edits made through
    // the wrapper change the series' pen. The guarded pointer makes the change callback do nothing
    // once the series is gone.
    QPointer<ChartSeries> guard(ser);
    return r.findClass(QStringLiteral("TChartPen"))->wrapOwned(new PenRef{ser->*which, [guard] {
                                                                              if (guard)
                                                                                  guard->changed();
                                                                          }});
}

// Pen := OtherPen copies the other pen's settings.
void assignPen(ChartSeries* ser, PenField which, const Value& v) {
    // A value that is not a pen leaves the pen unchanged, but the series is still told it changed.
    if (const PenRef* p = penOf(v))
        *(ser->*which) = *p->pen;
    ser->changed();
}

void registerPointer(ScriptRegistry& r, ScriptClass& s) {
    const ScriptRegistry* reg = &r;
    ScriptClass& ptr = r.addClass(QStringLiteral("TSeriesPointer"), QStringLiteral("TPersistent"));
    partOnly(ptr);
    seriesField(
        ptr, "Visible", "Boolean",
        [](NativeCall& c) -> bool& { return partSeries(c)->pointerVisible; }, true);
    seriesField(
        ptr, "Size", "Integer", [](NativeCall& c) -> int& { return partSeries(c)->pointerSize; },
        true);
    // HorizSize and VertSize both bind pointerSize, so setting either one also changes Size and
    // the other one.
    seriesField(
        ptr, "HorizSize", "Integer",
        [](NativeCall& c) -> int& { return partSeries(c)->pointerSize; }, true);
    seriesField(
        ptr, "VertSize", "Integer",
        [](NativeCall& c) -> int& { return partSeries(c)->pointerSize; }, true);
    seriesField(
        ptr, "Color", "TColor", [](NativeCall& c) -> int& { return partSeries(c)->pointerColor; },
        true);
    ptr.property(
        QStringLiteral("Frame"), QStringLiteral("TChartPen"),
        [reg](NativeCall& c) { return seriesPen(*reg, partSeries(c), &ChartSeries::frame); },
        [](NativeCall& c) {
            assignPen(partSeries(c), &ChartSeries::frame, newValue(c));
            return Value();
        });
    s.property(
        QStringLiteral("LinePen"), QStringLiteral("TChartPen"),
        [reg](NativeCall& c) { return seriesPen(*reg, Ser(c), &ChartSeries::linePen); },
        [](NativeCall& c) {
            assignPen(Ser(c), &ChartSeries::linePen, newValue(c));
            return Value();
        });
    s.property(QStringLiteral("Pointer"), QStringLiteral("TSeriesPointer"), [reg](NativeCall& c) {
        return reg->findClass(QStringLiteral("TSeriesPointer"))
            ->wrapOwned(new SeriesPartRef{Ser(c)});
    });
    ScriptClass& marks = r.addClass(QStringLiteral("TSeriesMarks"), QStringLiteral("TPersistent"));
    partOnly(marks);
    seriesField(
        marks, "Visible", "Boolean",
        [](NativeCall& c) -> bool& { return partSeries(c)->marksVisible; }, true);
    s.property(QStringLiteral("Marks"), QStringLiteral("TSeriesMarks"), [reg](NativeCall& c) {
        return reg->findClass(QStringLiteral("TSeriesMarks"))->wrapOwned(new SeriesPartRef{Ser(c)});
    });
}

} // namespace

Value wrapSeries(const QObjectBinding& b, ChartSeries* s) {
    if (!s)
        return Value();
    // A null series maps to an empty Value. Otherwise the script class is chosen by the kind's
    // position in kSeriesKinds, so a TBarSeries comes back to scripts as TBarSeries and not as the
    // base class.
    return b.wrapAs(s, b.registry().findClass(QString::fromLatin1(kSeriesKinds[s->kind()].name)),
                    false);
}

void registerChartSeriesClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    r.addEnum(QStringLiteral("TVertAxis"),
              {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"});
    r.addEnum(QStringLiteral("THorizAxis"),
              {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"});
    ScriptClass& s = r.addClass(QStringLiteral("TChartSeries"), QStringLiteral("TComponent"));
    // The Qt class name of ChartSeries is mapped to TChartSeries, so series reached through a
    // QObject get the script base class.
    b.mapClass(QString::fromLatin1(ChartSeries::staticMetaObject.className()),
               QStringLiteral("TChartSeries"));
    registerAdders(s);
    registerValueLists(r, s);
    registerPointer(r, s);
    seriesField(s, "Title", "string", [](NativeCall& c) -> QString& { return Ser(c)->title; });
    seriesField(s, "SeriesColor", "TColor",
                [](NativeCall& c) -> int& { return Ser(c)->seriesColor; });
    seriesField(s, "ColorEachPoint", "Boolean",
                [](NativeCall& c) -> bool& { return Ser(c)->colorEachPoint; });
    seriesField(s, "Active", "Boolean", [](NativeCall& c) -> bool& { return Ser(c)->active; });
    seriesField(s, "VertAxis", "TVertAxis", [](NativeCall& c) -> int& { return Ser(c)->vertAxis; });
    seriesField(s, "HorizAxis", "THorizAxis",
                [](NativeCall& c) -> int& { return Ser(c)->horizAxis; });
    s.property(
        QStringLiteral("ParentChart"), QStringLiteral("TChart"),
        [&b](NativeCall& c) { return b.wrap(Ser(c)->chart()); },
        [](NativeCall& c) {
            Ser(c)->setChart(qobject_cast<ScriptChart*>(QObjectBinding::unwrap(newValue(c))));
            return Value();
        });
    // The abstract parents are added before the loop. In the table, an entry whose parent is
    // another entry (THorizLineSeries under TLineSeries) comes after that parent.
    r.addClass(QStringLiteral("TCustomSeries"), QStringLiteral("TChartSeries"));
    r.addClass(QStringLiteral("TCustomBarSeries"), QStringLiteral("TChartSeries"));
    r.addClass(QStringLiteral("TCircledSeries"), QStringLiteral("TChartSeries"));
    for (const SeriesKind& k : kSeriesKinds) {
        ScriptClass& cls = r.addClass(QString::fromLatin1(k.name), QString::fromLatin1(k.parent));
        const ChartSeries::Kind kind = k.kind;
        cls.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                        [&b, kind](NativeCall& c) {
                            // The script's owner becomes the series' QObject parent. The last
                            // argument to wrapAs is true only when no owner was given.
                            QObject* owner = QObjectBinding::unwrap(c.arg(0));
                            auto* ser = new ChartSeries(kind, owner);
                            return b.wrapAs(ser, c.cls, owner == nullptr);
                        });
        for (const char* name : {"procedure Free", "procedure Destroy"})
            cls.method(QString::fromLatin1(name), [](NativeCall& c) {
                // Free and Destroy both delete the wrapped object directly.
                delete QObjectBinding::self(c);
                return Value();
            });
    }
    // findClass returns a const pointer, hence the cast. TGanttSeries exists at this point because
    // the loop above has just added it.
    ScriptClass& gantt = *const_cast<ScriptClass*>(r.findClass(QStringLiteral("TGanttSeries")));
    gantt.method(QStringLiteral("function AddGantt(const AStart: Double; const AEnd: Double; const "
                                "AY: Double; const AXLabel: string=''): Integer"),
                 [](NativeCall& c) {
                     // Arguments are not in field order: AStart becomes x, AY (argument 2) becomes
                     // y and AEnd (argument 1) becomes end. AddGantt(1, 4, 2) stores x = 1, y = 2,
                     // end = 4. The colour kClTeeColor keeps the point non-null.
                     ChartSeries::Point p = point(F(c, 0), F(c, 2), S(c, 3), kClTeeColor);
                     p.end = F(c, 1);
                     return num(Ser(c)->add(p));
                 });
}

} // namespace orv::host
