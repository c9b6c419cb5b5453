// The classes a report script sees: the components (TfrxMemoView, TfrxBand ...), their fonts,
// frames and pictures, the data set of a band, Engine, Report and the report functions.
#include "reports/engine/ReportData.h"
#include "reports/engine/ReportScript.h"
#include "reports/engine/draw/ChartData.h"
#include "reports/engine/draw/CrossTab.h"

#include "core/CurrencyToWords.h"
#include "script/engine/ValueOps.h"

#include <QDir>
#include <QFile>

namespace orv::reports {

using namespace orv::script;

namespace {

Value str(const QString& s) {
    return Value::fromString(s);
}
Value num(double v) {
    return Value::fromFloat(v);
}
Value integer(qint64 v) {
    return Value::fromInt(v);
}
Value boolean(bool v) {
    return Value::fromBool(v);
}
// A setter receives the new value as its last argument, so the same call works for plain
// properties (value only) and indexed ones (index first, value last).
const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}

// A script-visible property bound to a member of the instance class T.
template <class T, class M>
void field(ScriptClass& cls, const char* name, const char* type, M T::*member) {
    // The getter and the setter pick a conversion from the member's type at compile time: QString,
    // bool and floating-point members map to string, boolean and float values, and any other type
    // goes through qint64. The setter converts back the same way, with static_cast for
    // integer-like members, and returns an empty Value.
    cls.property(
        QString::fromLatin1(name), QString::fromLatin1(type),
        [member](NativeCall& c) -> Value {
            const auto& v = c.instance<T>()->*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                return str(v);
            else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>)
                return boolean(v);
            else if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>)
                return num(v);
            else
                return integer(qint64(v));
        },
        [member](NativeCall& c) -> Value {
            auto& v = c.instance<T>()->*member;
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>)
                v = toString(newValue(c));
            else if constexpr (std::is_same_v<V, bool>)
                v = toBool(newValue(c));
            else if constexpr (std::is_floating_point_v<V>)
                v = toFloat(newValue(c));
            else
                v = static_cast<V>(toInt(newValue(c)));
            return Value();
        });
}

using SeriesData = ChartSeriesData;
using Series = ChartSeries;

// The run's side data of charts and cross-tabs (owned by the registry's lifetime).
struct RunState {
    // The state made by installReportScriptClasses is returned as shared_ptr<void>, so its
    // lifetime is set by whoever holds that pointer.
    QHash<QString, Value> globals;
};

// The data set properties are read-only. First, Next and Eof move and test the cursor of the
// wrapped ReportDataSet, so a script loop moves the same cursor the engine uses.
void addDataSetClass(ScriptRegistry& r) {
    ScriptClass& ds = r.addClass("TfrxDataSet", "TObject");
    ds.property("RecordCount", "Integer",
                [](NativeCall& c) { return integer(c.instance<ReportDataSet>()->recordCount()); });
    ds.property("RecNo", "Integer",
                [](NativeCall& c) { return integer(c.instance<ReportDataSet>()->recNo()); });
    ds.method("function Eof: Boolean",
              [](NativeCall& c) { return boolean(c.instance<ReportDataSet>()->eof()); });
    ds.method("procedure First", [](NativeCall& c) {
        c.instance<ReportDataSet>()->first();
        return Value();
    });
    ds.method("procedure Next", [](NativeCall& c) {
        c.instance<ReportDataSet>()->next();
        return Value();
    });
    ds.method("function Value(const Field: String): Variant", [](NativeCall& c) {
        ReportDataSet* d = c.instance<ReportDataSet>();
        // The field is looked up by name through fieldIndex, and that index is passed to value.
        return d->value(d->fieldIndex(toString(c.arg(0))));
    });
}

} // namespace

void installReportObjectClasses(ScriptRegistry& r, const ReportObjectClassOptions& o) {
    // The callbacks and the font class name are copied into locals, so the lambdas capture them by
    // value and keep working after the options object is gone.
    const auto wrap = o.wrap;
    const QString fontClass = o.fontClass;
    ScriptClass& font = r.addClass(fontClass, "TObject");
    field<ReportFont>(font, "Name", "String", &ReportFont::name);
    field<ReportFont>(font, "Height", "Integer", &ReportFont::height);
    field<ReportFont>(font, "Color", "Integer", &ReportFont::color);
    field<ReportFont>(font, "Style", "Integer", &ReportFont::style);
    field<ReportFont>(font, "Charset", "Integer", &ReportFont::charset);
    // Size reads the pixel size and converts it at 72 points per 96 pixels: 16 pixels reads as 12.
    // Writing 12 stores height as -16, the rounded pixel count negated.
    font.property(
        "Size", "Integer",
        [](NativeCall& c) {
            return integer(qRound(c.instance<ReportFont>()->pixelSize() * 72.0 / 96.0));
        },
        [](NativeCall& c) {
            c.instance<ReportFont>()->height = -int(qRound(toFloat(newValue(c)) * 96.0 / 72.0));
            return Value();
        });
    ScriptClass& frame = r.addClass("TfrxFrame", "TObject");
    field<ReportFrame>(frame, "Typ", "Integer", &ReportFrame::typ);
    field<ReportFrame>(frame, "Width", "Extended", &ReportFrame::width);
    field<ReportFrame>(frame, "Color", "Integer", &ReportFrame::color);
    field<ReportFrame>(frame, "DropShadow", "Boolean", &ReportFrame::dropShadow);
    field<ReportFrame>(frame, "ShadowColor", "Integer", &ReportFrame::shadowColor);
    field<ReportFrame>(frame, "ShadowWidth", "Extended", &ReportFrame::shadowWidth);

    ScriptClass& pic = r.addClass("TfrxPicture", "TObject");
    // Backslashes become forward slashes before the file is opened. If opening fails, the
    // picture's data becomes empty rather than keeping the old image. graphicClass is cleared in
    // both cases.
    pic.method("procedure LoadFromFile(const FileName: String)", [](NativeCall& c) {
        QString path = toString(c.arg(0));
        path.replace(u'\\', u'/');
        QFile f(path);
        EmbeddedPicture* p = c.instance<EmbeddedPicture>();
        p->data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        p->graphicClass.clear();
        return Value();
    });

    // The data set class is installed only when the options ask for it.
    if (o.dataSets)
        addDataSetClass(r);

    ScriptClass& comp = r.addClass("TfrxComponent", "TObject");
    field<ReportObject>(comp, "Name", "String", &ReportObject::name);
    field<ReportObject>(comp, "Left", "Extended", &ReportObject::left);
    field<ReportObject>(comp, "Top", "Extended", &ReportObject::top);
    field<ReportObject>(comp, "Width", "Extended", &ReportObject::width);
    field<ReportObject>(comp, "Height", "Extended", &ReportObject::height);
    // The parent pointer goes through the wrap callback, so the script sees the same object
    // wrapper as elsewhere.
    comp.property("Parent", "TfrxComponent",
                  [wrap](NativeCall& c) { return wrap(c.instance<ReportObject>()->parent); });
    // All four bounds are written without checks, in the order Left, Top, Width, Height.
    comp.method("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)", [](NativeCall& c) {
        ReportObject* o = c.instance<ReportObject>();
        o->left = toFloat(c.arg(0));
        o->top = toFloat(c.arg(1));
        o->width = toFloat(c.arg(2));
        o->height = toFloat(c.arg(3));
        return Value();
    });
    ScriptClass& rc = r.addClass("TfrxReportComponent", "TfrxComponent");
    field<ReportComponent>(rc, "Visible", "Boolean", &ReportComponent::visible);
    field<ReportComponent>(rc, "Printable", "Boolean", &ReportComponent::printable);
    field<ReportComponent>(rc, "Color", "Integer", &ReportComponent::color);
    field<ReportComponent>(rc, "ParentFont", "Boolean", &ReportComponent::parentFont);
    field<ReportComponent>(rc, "DataField", "String", &ReportComponent::dataField);
    field<ReportComponent>(rc, "DataSetName", "String", &ReportComponent::dataSetName);
    field<ReportComponent>(rc, "TagStr", "String", &ReportComponent::tagStr);
    field<ReportComponent>(rc, "URL", "String", &ReportComponent::url);
    // The wrapper points at the component's own font member, so changes through Memo1.Font.Size
    // write straight into the component. The class is looked up by its configured name when the
    // property is read.
    rc.property("Font", fontClass, [&r, fontClass](NativeCall& c) {
        return r.findClass(fontClass)->wrap(&c.instance<ReportComponent>()->font, nullptr, false);
    });
    rc.property("Frame", "TfrxFrame", [&r](NativeCall& c) {
        return r.findClass("TfrxFrame")
            ->wrap(&c.instance<ReportComponent>()->frame, nullptr, false);
    });

    ScriptClass& view = r.addClass("TfrxView", "TfrxReportComponent");
    (void)view;
    ScriptClass& memo = r.addClass("TfrxCustomMemoView", "TfrxView");
    memo.property(
        "Text", "String",
        [](NativeCall& c) {
            // A memo's text reads back as a string list does: with a final line break.
            const QString& t = c.instance<MemoView>()->text;
            // Non-empty text reads back with a trailing CR LF, so "ab" reads as "ab\r\n", while
            // empty text stays empty. The setter stores the assigned string unchanged.
            return str(t.isEmpty() ? t : t + QStringLiteral("\r\n"));
        },
        [](NativeCall& c) {
            QString t = toString(newValue(c));
            c.instance<MemoView>()->text = t;
            return Value();
        });
    const auto memoValue = o.memoValue;
    memo.property("Value", "Variant", [memoValue](NativeCall& c) {
        const MemoView* m = c.instance<MemoView>();
        // Without a memoValue callback, Value falls back to the memo's raw text.
        return memoValue ? memoValue(m) : str(m->text);
    });
    field<MemoView>(memo, "HAlign", "Integer", &MemoView::hAlign);
    field<MemoView>(memo, "VAlign", "Integer", &MemoView::vAlign);
    field<MemoView>(memo, "WordWrap", "Boolean", &MemoView::wordWrap);
    field<MemoView>(memo, "AutoWidth", "Boolean", &MemoView::autoWidth);
    field<MemoView>(memo, "HideZeros", "Boolean", &MemoView::hideZeros);
    field<MemoView>(memo, "AllowExpressions", "Boolean", &MemoView::allowExpressions);
    field<MemoView>(memo, "Rotation", "Integer", &MemoView::rotation);
    // These names add no members and inherit everything from TfrxCustomMemoView.
    for (const char* n : {"TfrxMemoView", "TfrxSysMemoView", "TfrxDMPMemoView"})
        r.addClass(n, "TfrxCustomMemoView");

    ScriptClass& picture = r.addClass("TfrxPictureView", "TfrxView");
    field<PictureView>(picture, "FileLink", "String", &PictureView::fileLink);
    field<PictureView>(picture, "AutoSize", "Boolean", &PictureView::autoSize);
    field<PictureView>(picture, "Center", "Boolean", &PictureView::center);
    field<PictureView>(picture, "Stretched", "Boolean", &PictureView::stretched);
    field<PictureView>(picture, "KeepAspectRatio", "Boolean", &PictureView::keepAspectRatio);
    picture.property("Picture", "TfrxPicture", [&r](NativeCall& c) {
        return r.findClass("TfrxPicture")
            ->wrap(&c.instance<PictureView>()->picture, nullptr, false);
    });
    r.addClass("TfrxLineView", "TfrxView");
    ScriptClass& shape = r.addClass("TfrxShapeView", "TfrxView");
    field<ShapeView>(shape, "Shape", "Integer", &ShapeView::shape);
    field<ShapeView>(shape, "Curve", "Integer", &ShapeView::curve);
    // Arg 0 must be a wrapped report object. Otherwise an EInvalidOperation is raised, and the
    // ShapeView already made is freed by its unique_ptr. On success, ownership moves to the owner
    // through addChild, and the returned child is wrapped.
    shape.constructor("constructor Create(AOwner: TfrxComponent)", [wrap](NativeCall& c) {
        auto* owner = static_cast<ReportObject*>(toObject(c.arg(0)) ? toObject(c.arg(0))->instance()
                                                                    : nullptr);
        auto obj = std::make_unique<ShapeView>(QStringLiteral("TfrxShapeView"));
        if (!owner)
            throw ScriptException("EInvalidOperation", "A report object needs an owner");
        return wrap(owner->addChild(std::move(obj)));
    });
    ScriptClass& grad = r.addClass("TfrxGradientView", "TfrxView");
    field<GradientView>(grad, "BeginColor", "Integer", &GradientView::beginColor);
    field<GradientView>(grad, "EndColor", "Integer", &GradientView::endColor);
    ScriptClass& check = r.addClass("TfrxCheckBoxView", "TfrxView");
    field<CheckBoxView>(check, "Checked", "Boolean", &CheckBoxView::checked);
    field<CheckBoxView>(check, "Expression", "String", &CheckBoxView::expression);
    ScriptClass& bar = r.addClass("TfrxBarCodeView", "TfrxView");
    field<BarcodeView>(bar, "Text", "String", &BarcodeView::text);
    field<BarcodeView>(bar, "Expression", "String", &BarcodeView::expression);
    field<BarcodeView>(bar, "BarType", "String", &BarcodeView::barType);
    // The two 2-D barcode classes expose the same Text and Expression members of Barcode2DView.
    for (const char* n : {"TfrxBarcode2DView", "TfrxQRcode"}) {
        ScriptClass& b2 = r.addClass(n, "TfrxView");
        field<Barcode2DView>(b2, "Text", "String", &Barcode2DView::text);
        field<Barcode2DView>(b2, "Expression", "String", &Barcode2DView::expression);
    }
    r.addClass("TfrxRichView", "TfrxView");
    r.addClass("TfrxSubreport", "TfrxView");

    // Each band type gets its own class so that a component's className finds a matching class.
    // The data band variants sit under TfrxDataBand and the rest directly under TfrxBand.
    ScriptClass& band = r.addClass("TfrxBand", "TfrxReportComponent");
    field<Band>(band, "Stretched", "Boolean", &Band::stretched);
    field<Band>(band, "StartNewPage", "Boolean", &Band::startNewPage);
    field<Band>(band, "AllowSplit", "Boolean", &Band::allowSplit);
    field<Band>(band, "KeepTogether", "Boolean", &Band::keepTogether);
    field<Band>(band, "Condition", "String", &Band::condition);
    field<Band>(band, "RowCount", "Integer", &Band::rowCount);
    r.addClass("TfrxDataBand", "TfrxBand");
    for (const char* n : {"TfrxMasterData", "TfrxDetailData", "TfrxSubdetailData", "TfrxDataBand4",
                          "TfrxDataBand5", "TfrxDataBand6"})
        r.addClass(n, "TfrxDataBand");
    for (const char* n :
         {"TfrxReportTitle", "TfrxReportSummary", "TfrxPageHeader", "TfrxPageFooter", "TfrxHeader",
          "TfrxFooter", "TfrxGroupHeader", "TfrxGroupFooter", "TfrxColumnHeader",
          "TfrxColumnFooter", "TfrxChild", "TfrxOverlay"})
        r.addClass(n, "TfrxBand");
}

namespace {

// Object wrappers come from the report script, and memo values are computed by the engine.
void addComponentClasses(ScriptRegistry& r, ReportScript& script, EngineApi& engine) {
    ReportObjectClassOptions o;
    o.wrap = [&script](ReportObject* obj) { return script.wrap(obj); };
    o.memoValue = [&engine](const MemoView* m) { return engine.memoValue(m); };
    installReportObjectClasses(r, o);
}

void addChartAndCross(ScriptRegistry& r, EngineApi& engine) {
    ScriptClass& series = r.addClass("TChartSeries", "TObject");
    field<Series>(series, "ColorEachPoint", "Boolean", &Series::colorEachPoint);
    ScriptClass& sd = r.addClass("TfrxSeriesItem", "TObject");
    field<SeriesData>(sd, "DataType", "Integer", &SeriesData::dataType);
    field<SeriesData>(sd, "DataSetName", "String", &SeriesData::dataSetName);
    field<SeriesData>(sd, "XSource", "String", &SeriesData::xSource);
    field<SeriesData>(sd, "YSource", "String", &SeriesData::ySource);
    field<SeriesData>(sd, "SortOrder", "Integer", &SeriesData::sortOrder);
    field<SeriesData>(sd, "TopN", "Integer", &SeriesData::topN);
    field<SeriesData>(sd, "TopNCaption", "String", &SeriesData::topNCaption);
    // The enum names make script constants for DataType and AddSeries. Their order follows the
    // numbers the fields hold, with csLine first.
    r.addEnum("TfrxSeriesDataType", {"dtDBData", "dtBandData", "dtFixedData"});
    r.addEnum("TfrxChartSeries", {"csLine", "csArea", "csPoint", "csBar", "csHorizBar", "csPie",
                                  "csGantt", "csFastLine"});
    ScriptClass& chart = r.addClass("TfrxChartView", "TfrxView");
    // Each chart's series list is kept by the engine and keyed by the chart object, which is also
    // where layoutChart reads it.
    const auto chartOf = [&engine](NativeCall& c) {
        return &engine.chartSeries(c.instance<ReportObject>());
    };
    // A series and its data entry are appended together, so Series[i] and SeriesData[i] refer to
    // the same series. The kind is stored as given and is only clamped when the chart is laid out.
    chart.method("procedure AddSeries(Series: Integer)", [chartOf](NativeCall& c) {
        auto d = chartOf(c);
        d->series.push_back(std::make_unique<Series>());
        d->series.back()->kind = int(toInt(c.arg(0)));
        d->data.push_back(std::make_unique<SeriesData>());
        return Value();
    });
    chart.indexedProperty("Series", "Index: Integer", "TChartSeries", [chartOf, &r](NativeCall& c) {
        auto d = chartOf(c);
        const qint64 i = toInt(c.arg(0));
        // Index bounds are checked against the current count: with two series, Series[2] and
        // Series[-1] raise EListError, e.g. "List index out of bounds (2)".
        if (i < 0 || size_t(i) >= d->series.size())
            throw ScriptException("EListError",
                                  "List index out of bounds (" + QString::number(i) + ")");
        return r.findClass("TChartSeries")->wrap(d->series[size_t(i)].get(), nullptr, false);
    });
    chart.indexedProperty(
        "SeriesData", "Index: Integer", "TfrxSeriesItem", [chartOf, &r](NativeCall& c) {
            auto d = chartOf(c);
            const qint64 i = toInt(c.arg(0));
            if (i < 0 || size_t(i) >= d->data.size())
                throw ScriptException("EListError",
                                      "List index out of bounds (" + QString::number(i) + ")");
            return r.findClass("TfrxSeriesItem")->wrap(d->data[size_t(i)].get(), nullptr, false);
        });
    for (const char* n : {"TfrxCrossView", "TfrxDBCrossView"}) {
        ScriptClass& cross = r.addClass(n, "TfrxView");
        cross.method(
            "procedure AddValue(const Rows, Columns, Cells: array of Variant)",
            [&engine](NativeCall& c) {
                // An argument that is not an array gives an empty list, so AddValue(['A'], 5, [1])
                // adds no columns.
                const auto items = [&](int i) {
                    std::vector<Value> out;
                    if (c.arg(i).isArray())
                        out = c.arg(i).rawArray()->items;
                    return out;
                };
                engine.crossValues(c.instance<ReportObject>()).add(items(0), items(1), items(2));
                return Value();
            });
    }
}

void addBandsAndPages(ScriptRegistry& r, EngineApi& engine) {
    ScriptClass& band = r.addClass("TfrxBand", "TfrxReportComponent");
    // DataSet is nil when the engine has no data set for the band.
    band.property("DataSet", "TfrxDataSet", [&r, &engine](NativeCall& c) {
        ReportDataSet* ds = engine.bandData(c.instance<Band>());
        return ds ? r.findClass("TfrxDataSet")->wrap(ds, nullptr, false) : Value::nil();
    });
    r.addClass("TfrxPage", "TfrxReportComponent");
    r.addClass("TfrxReportPage", "TfrxPage");
    r.addClass("TfrxDMPPage", "TfrxReportPage");
    r.addClass("TfrxDataPage", "TfrxPage");
    r.addClass("TfrxDialogPage", "TfrxPage");
}

void addEngine(ScriptRegistry& r, EngineApi& engine, ReportScript& script) {
    ScriptClass& e = r.addClass("TfrxEngine", "TObject");
    e.property("FinalPass", "Boolean",
               [&engine](NativeCall&) { return boolean(engine.finalPass()); });
    e.property("DoublePass", "Boolean",
               [&engine](NativeCall&) { return boolean(engine.doublePass()); });
    // SecondScriptCall always reads false, and CurColumn below always reads 1.
    e.property("SecondScriptCall", "Boolean", [](NativeCall&) { return boolean(false); });
    e.property(
        "CurY", "Extended", [&engine](NativeCall&) { return num(engine.curY()); },
        [&engine](NativeCall& c) {
            engine.setCurY(toFloat(newValue(c)));
            return Value();
        });
    e.property("CurX", "Extended", [&engine](NativeCall&) { return num(engine.curX()); });
    e.property("CurColumn", "Integer", [](NativeCall&) { return integer(1); });
    e.property("PageWidth", "Extended", [&engine](NativeCall&) { return num(engine.pageWidth()); });
    e.property("PageHeight", "Extended",
               [&engine](NativeCall&) { return num(engine.pageHeight()); });
    e.property("TotalPages", "Integer",
               [&engine](NativeCall&) { return integer(engine.totalPages()); });
    e.property("PageNo", "Integer",
               [&engine](NativeCall&) { return integer(engine.pageNumber()); });
    // StartDate is the whole-day part of the engine's start date-time and StartTime its fraction:
    // 10.25 gives 10 and 0.25.
    e.property("StartDate", "TDateTime",
               [&engine](NativeCall&) { return num(std::floor(engine.startDateTime())); });
    e.property("StartTime", "TDateTime", [&engine](NativeCall&) {
        const double t = engine.startDateTime();
        return num(t - std::floor(t));
    });
    e.method("function FreeSpace: Extended",
             [&engine](NativeCall&) { return num(engine.freeSpace()); });
    // A nil or non-object argument is silently ignored.
    e.method("procedure ShowBand(Band: TfrxBand)", [&engine](NativeCall& c) {
        ObjBox* b = toObject(c.arg(0));
        if (b && b->instance())
            engine.showBand(static_cast<Band*>(b->instance()));
        return Value();
    });
    e.method("procedure NewPage", [&engine](NativeCall&) {
        engine.newPage();
        return Value();
    });
    e.method("procedure NewColumn", [&engine](NativeCall&) {
        engine.newPage();
        return Value();
    });
    e.method("procedure StopReport", [&engine](NativeCall&) {
        engine.stopReport();
        return Value();
    });
    e.method("procedure AddAnchor(const Text: String)", [&engine](NativeCall& c) {
        engine.addAnchor(toString(c.arg(0)));
        return Value();
    });
    e.method("function GetAnchorPage(const Text: String): Integer",
             [&engine](NativeCall& c) { return integer(engine.anchorPage(toString(c.arg(0)))); });
    // The global Engine wraps the engine itself, as Report.Engine does below.
    r.addVariable("Engine", "TfrxEngine", e.wrap(&engine, nullptr, false));

    ScriptClass& rep = r.addClass("TfrxReport", "TfrxComponent");
    // Report variables pass through text in both directions: the read returns the variable's text
    // as a string, and an assignment stores toString of the new value.
    rep.indexedProperty(
        "Variables", "const Index: String", "Variant",
        [&engine](NativeCall& c) { return str(engine.variableText(toString(c.arg(0)))); },
        [&engine](NativeCall& c) {
            engine.setVariableText(toString(c.arg(0)), toString(newValue(c)));
            return Value();
        });
    rep.property("Engine", "TfrxEngine", [&r, &engine](NativeCall&) {
        return r.findClass("TfrxEngine")->wrap(&engine, nullptr, false);
    });
    (void)script;

    ScriptClass& globals = r.addClass("TfrxGlobalVariables", "TObject");
    // Unlike Report.Variables, global variables keep the script Value itself rather than its text.
    globals.indexedProperty(
        "Items", "const Index: String", "Variant",
        [&engine](NativeCall& c) { return engine.globalVariable(toString(c.arg(0))); },
        [&engine](NativeCall& c) {
            engine.setGlobalVariable(toString(c.arg(0)), newValue(c));
            return Value();
        },
        true);
    r.addVariable("frxGlobalVariables", "TfrxGlobalVariables",
                  globals.wrap(&engine, nullptr, false));
}

// Takes everything before the last '\' or '/', whichever comes later. "C:\a\b.txt" gives "C:\a",
// and "b.txt" gives an empty string. A root keeps its separator: "C:\b.txt" gives "C:\" and "/b"
// gives "/".
QString extractFileDir(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (cut < 0)
        return QString();
    QString dir = path.left(cut);
    // A root keeps its separator: "C:\" and "/".
    if (dir.isEmpty() || (dir.size() == 2 && dir[1] == u':'))
        dir = path.left(cut + 1);
    return dir;
}

void addFunctions(ScriptRegistry& r, EngineApi& engine) {
    // These look up values by numeric index in the engine: fields, variables, system values and
    // aggregates.
    r.addFunction("function OrvField(Index: Integer): Variant",
                  [&engine](NativeCall& c) { return engine.fieldValue(int(toInt(c.arg(0)))); });
    r.addFunction("function OrvVar(Index: Integer): Variant",
                  [&engine](NativeCall& c) { return engine.variableValue(int(toInt(c.arg(0)))); });
    r.addFunction("function OrvSys(Index: Integer): Variant",
                  [&engine](NativeCall& c) { return engine.sysValue(int(toInt(c.arg(0)))); });
    r.addFunction("function OrvAgg(Index: Integer): Variant",
                  [&engine](NativeCall& c) { return engine.aggregateValue(int(toInt(c.arg(0)))); });
    // Both branch values arrive as already computed arguments, and the condition only chooses
    // which one is returned.
    r.addFunction("function IIF(Condition: Boolean; TrueValue, FalseValue: Variant): Variant",
                  [](NativeCall& c) { return toBool(c.arg(0)) ? c.arg(1) : c.arg(2); });
    r.addFunction("procedure Set(const Name: Variant; Value: Variant)", [&engine](NativeCall& c) {
        // The name is keyed by its display text, so Set and Get agree as long as both calls give
        // the same name.
        engine.store(displayText(c.arg(0)), c.arg(1));
        return Value();
    });
    r.addFunction("function Get(const Name: Variant): Variant",
                  [&engine](NativeCall& c) { return engine.storedValue(displayText(c.arg(0))); });
    // One factory serves both languages; ru picks ToWordsRu. A non-empty error text from the
    // converter is raised as a script Exception instead of returning partial text.
    const auto words = [](bool ru) {
        return [ru](NativeCall& c) {
            QString err;
            const double v = toFloat(c.arg(0));
            const QString t =
                ru ? ToWordsRu(v, toString(c.arg(1)), int(toInt(c.arg(2))), toBool(c.arg(3)), &err)
                   : ToWords(v, toString(c.arg(1)), int(toInt(c.arg(2))), toBool(c.arg(3)), &err);
            if (!err.isEmpty())
                throw ScriptException("Exception", err);
            return str(t);
        };
    };
    r.addFunction("function ToWords(value: Extended; currencyName: String = 'usd'; qDec: Integer "
                  "= 2; Fraction: Boolean = False): String",
                  words(false));
    r.addFunction("function ToWordsRu(value: Extended; currencyName: String = 'rub'; qDec: "
                  "Integer = 2; Fraction: Boolean = False): String",
                  words(true));
    r.addFunction("function ExtractFileDir(const FileName: String): String",
                  [](NativeCall& c) { return str(extractFileDir(toString(c.arg(0)))); });
    r.addFunction("function ReplaceStr(const AText, AFromText, AToText: String): String",
                  [](NativeCall& c) {
                      QString t = toString(c.arg(0));
                      const QString from = toString(c.arg(1));
                      // An empty search text returns the input unchanged. QString::replace with an
                      // empty pattern would insert the replacement between every character.
                      if (!from.isEmpty())
                          t.replace(from, toString(c.arg(2)), Qt::CaseSensitive);
                      return str(t);
                  });
    r.addFunction("function SQLExecute(s: String): Variant",
                  [&engine](NativeCall& c) { return engine.sqlExecute(toString(c.arg(0))); });
}

void addConstants(ScriptRegistry& r) {
    // The colors become script constants of type TColor.
    static const std::pair<const char*, qint64> colors[] = {
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
        {"clWindowText", qint64(qint32(0xFF000008))},
        {"clWindow", qint64(qint32(0xFF000005))},
        {"clBtnFace", qint64(qint32(0xFF00000F))}};
    // TColor is added as an alias of Integer only when no type of that name exists yet, so an
    // existing definition is kept.
    if (!r.findType("TColor"))
        r.addTypeAlias("TColor", "Integer");
    for (const auto& [n, v] : colors)
        r.addConstant(n, Value::fromInt(v), "TColor");
    // The frame side flags are distinct bits, so they combine with or: ftLeft or ftTop gives 5.
    const std::pair<const char*, int> frames[] = {
        {"ftLeft", 1}, {"ftRight", 2}, {"ftTop", 4}, {"ftBottom", 8}};
    for (const auto& [n, v] : frames)
        r.addConstant(n, Value::fromInt(v), "Integer");
    r.addEnum("TfrxHAlign", {"haLeft", "haRight", "haCenter", "haBlock"});
    r.addEnum("TfrxVAlign", {"vaTop", "vaBottom", "vaCenter"});
    r.addEnum("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
    r.addEnum("TfrxShapeKind", {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                                "skDiamond", "skDiagonal1", "skDiagonal2"});
}

} // namespace

// Order matters. Constants come first, so TColor exists. Component classes come before the chart,
// cross-tab and band additions, which derive from TfrxView and TfrxReportComponent. addEngine must
// run before the Report variable, because TfrxReport is registered there and findClass would
// otherwise return null.
std::shared_ptr<void> installReportScriptClasses(ScriptRegistry& r, Report& report,
                                                 EngineApi& engine, ReportScript& script) {
    auto state = std::make_shared<RunState>();
    addConstants(r);
    addComponentClasses(r, script, engine);
    addChartAndCross(r, engine);
    addBandsAndPages(r, engine);
    addEngine(r, engine, script);
    addFunctions(r, engine);
    r.addVariable("Report", "TfrxReport", r.findClass("TfrxReport")->wrap(&report, nullptr, false));
    // Every named component is a global of its class (the first of a duplicated name wins).
    QSet<QString> seen{QStringLiteral("REPORT"), QStringLiteral("ENGINE")};
    report.forEach([&](ReportObject& o) {
        // The report itself, unnamed objects and list elements never become globals.
        if (&o == &report || o.name.isEmpty() || o.kind == ObjectKind::ListElement)
            return;
        if (seen.contains(o.name.toUpper()))
            return;
        seen.insert(o.name.toUpper());
        // A className with no registered class falls back to TfrxBand for bands and to TfrxView
        // otherwise, so every named component still gets a typed global.
        const ScriptClass* cls = r.findClass(o.className);
        if (!cls)
            cls = r.findClass(o.kind == ObjectKind::Band ? "TfrxBand" : "TfrxView");
        r.addVariable(o.name, cls->name(), script.wrap(&o));
    });
    // The caller keeps the returned state alive for as long as the registered functions may run.
    return state;
}

} // namespace orv::reports
