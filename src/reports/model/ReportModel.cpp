/*
 * Defines the tree of report objects and, for each class, a table of property bindings that maps
 * XML attribute names onto typed fields. Each class's bindings() builds its table once in a
 * function-local static: it copies its base class's table and appends its own entries, so base
 * attributes always come first. Most entries come from bind factories given an attribute name, a
 * lambda that returns a reference to the field, and a trailing default. Some entries replace
 * isDefault or supply their own setter and getter where two attributes share a field. Objects own
 * their children through unique_ptr and hold back-pointers to their parent; clone copies a subtree
 * deeply, and createObject maps a file class name to the concrete type.
 */
#include "reports/model/ReportModel.h"

#include "reports/model/PropBindings.h"

#include <QHash>

namespace orv::reports {

using namespace bind;

namespace {

// The enumeration bindings use the position of a name in these lists as the field value, so
// bsSolid is 0 and fsSolid is 0, and reordering a list changes what the stored numbers mean.
const QStringList kBrushStyles = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                  "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
const QStringList kFrameStyles = {"fsSolid",   "fsDash",       "fsDot",
                                  "fsDashDot", "fsDashDotDot", "fsDouble"};

} // namespace

// ---------------------------------------------------------------------------- ReportObject

ReportObject::ReportObject(ObjectKind k, QString cls) : kind(k), className(std::move(cls)) {}
ReportObject::~ReportObject() = default;

// The table is built on the first call and then shared by every object that uses it. Its lambdas
// take the object as a parameter, so they hold no per-instance state.
const std::vector<PropBinding>& ReportObject::bindings() const {
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t;
        t.push_back(
            bind::text<ReportObject>("Name", [](ReportObject& o) -> QString& { return o.name; }));
        t.push_back(bind::number<ReportObject>(
            "Left", [](ReportObject& o) -> double& { return o.left; }, 0));
        t.push_back(bind::number<ReportObject>(
            "Top", [](ReportObject& o) -> double& { return o.top; }, 0));
        t.push_back(bind::number<ReportObject>(
            "Width", [](ReportObject& o) -> double& { return o.width; }, 0));
        t.push_back(bind::number<ReportObject>(
            "Height", [](ReportObject& o) -> double& { return o.height; }, 0));
        return t;
    }();
    return table;
}

// Only the object's own state and its extra attributes are copied. Parent and children are not
// copied, so a copy starts detached and clone attaches the copied children.
ReportObject::ReportObject(const ReportObject& o)
    : kind(o.kind), className(o.className), name(o.name), left(o.left), top(o.top), width(o.width),
      height(o.height), sourceLine(o.sourceLine), extra(o.extra), attributeOrder(o.attributeOrder) {
}

// cloneSelf copies the node with its own class. Each child is then cloned recursively and attached
// through addChild, so the parent pointers point into the new tree and the child order is kept.
std::unique_ptr<ReportObject> ReportObject::clone() const {
    std::unique_ptr<ReportObject> c = cloneSelf();
    for (const auto& child : children)
        c->addChild(child->clone());
    return c;
}

// Takes ownership of the child and sets its parent. The returned pointer stays valid while the
// child is held in children, because vector growth moves the unique_ptr and not the object.
ReportObject* ReportObject::addChild(std::unique_ptr<ReportObject> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

// Searches depth-first in pre-order with letter case ignored, checking the object itself before
// its children. With duplicate names the first one in that order wins, and nullptr means no match.
ReportObject* ReportObject::find(const QString& objectName) {
    if (name.compare(objectName, Qt::CaseInsensitive) == 0)
        return this;
    for (auto& c : children)
        if (ReportObject* f = c->find(objectName))
            return f;
    return nullptr;
}

// Visits in pre-order, calling fn on a parent before any of its children.
void ReportObject::forEach(const std::function<void(ReportObject&)>& fn) {
    fn(*this);
    for (auto& c : children)
        c->forEach(fn);
}

// Scans the extra attributes in order, ignoring letter case, and returns the first match. An
// attribute that is present but empty returns empty text, not the fallback.
QString ReportObject::extraValue(const QString& attr, const QString& fallback) const {
    for (const Attr& a : extra)
        if (a.first.compare(attr, Qt::CaseInsensitive) == 0)
            return a.second;
    return fallback;
}

// ------------------------------------------------------------------------- ReportComponent

const std::vector<PropBinding>& ReportComponent::bindings() const {
    using C = ReportComponent;
    static const std::vector<PropBinding> table = [this] {
        // The base entries are copied first, so the attributes shared by all objects come first in
        // every component table.
        std::vector<PropBinding> t = ReportObject::bindings();
        t.push_back(bind::boolean<C>(
            "Visible", [](C& c) -> bool& { return c.visible; }, true));
        t.push_back(bind::boolean<C>(
            "Printable", [](C& c) -> bool& { return c.printable; }, true));
        t.push_back(bind::boolean<C>(
            "ParentFont", [](C& c) -> bool& { return c.parentFont; }, true));
        // bind::font appends its entries to t itself under the given prefix instead of returning a
        // single binding.
        bind::font<C>(
            t, "Font.", [](C& c) -> ReportFont& { return c.font; }, true);
        t.push_back(bind::integer<C>(
            "Frame.Typ", [](C& c) -> int& { return c.frame.typ; }, 0));
        t.push_back(bind::number<C>(
            "Frame.Width", [](C& c) -> double& { return c.frame.width; }, 1));
        t.push_back(bind::integer<C>(
            "Frame.Color", [](C& c) -> TColor& { return c.frame.color; }, 0));
        // Frame.Style stores the position of the name in kFrameStyles.
        t.push_back(bind::enumeration<C>(
            "Frame.Style", [](C& c) -> FrameStyle& { return c.frame.style; }, kFrameStyles, 0));
        t.push_back(bind::boolean<C>(
            "Frame.DropShadow", [](C& c) -> bool& { return c.frame.dropShadow; }, false));
        t.push_back(bind::integer<C>(
            "Frame.ShadowColor", [](C& c) -> TColor& { return c.frame.shadowColor; }, 0));
        t.push_back(bind::number<C>(
            "Frame.ShadowWidth", [](C& c) -> double& { return c.frame.shadowWidth; }, 4));
        // Color defaults to clNone, while Frame.Color and Frame.ShadowColor default to 0.
        t.push_back(bind::integer<C>(
            "Color", [](C& c) -> TColor& { return c.color; }, clNone));
        t.push_back(bind::enumeration<C>(
            "BrushStyle", [](C& c) -> int& { return c.brushStyle; }, kBrushStyles, 0));
        t.push_back(bind::enumeration<C>(
            "Align", [](C& c) -> int& { return c.align; },
            {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}, 0));
        t.push_back(bind::enumeration<C>(
            "ShiftMode", [](C& c) -> int& { return c.shiftMode; },
            {"smAlways", "smDontShift", "smWhenOverlapped"}, 0));
        t.push_back(bind::enumeration<C>(
            "StretchMode", [](C& c) -> int& { return c.stretchMode; },
            {"smDontStretch", "smActualHeight", "smMaxHeight"}, 0));
        // DataSet and DataSetName are separate fields here, just as in the report's dataSets
        // entries.
        t.push_back(bind::text<C>("DataSet", [](C& c) -> QString& { return c.dataSet; }));
        t.push_back(bind::text<C>("DataSetName", [](C& c) -> QString& { return c.dataSetName; }));
        t.push_back(bind::text<C>("DataField", [](C& c) -> QString& { return c.dataField; }));
        t.push_back(bind::text<C>("TagStr", [](C& c) -> QString& { return c.tagStr; }));
        t.push_back(bind::text<C>("URL", [](C& c) -> QString& { return c.url; }));
        t.push_back(
            bind::text<C>("OnBeforePrint", [](C& c) -> QString& { return c.onBeforePrint; }));
        t.push_back(bind::text<C>("OnAfterPrint", [](C& c) -> QString& { return c.onAfterPrint; }));
        t.push_back(bind::text<C>("OnAfterData", [](C& c) -> QString& { return c.onAfterData; }));
        t.push_back(
            bind::text<C>("OnPreviewClick", [](C& c) -> QString& { return c.onPreviewClick; }));
        t.push_back(bind::text<C>("OnPreviewDblClick",
                                  [](C& c) -> QString& { return c.onPreviewDblClick; }));
        t.push_back(bind::text<C>("OnAfterCalcHeight",
                                  [](C& c) -> QString& { return c.onAfterCalcHeight; }));
        return t;
    }();
    return table;
}

// -------------------------------------------------------------------------------- MemoView

MemoView::MemoView(QString cls, bool dmp)
    : ReportComponent(ObjectKind::Memo, std::move(cls)), dotMatrix(dmp) {}

// Two bindings feed the same text field: Text, and the legacy Memo.Text.
const std::vector<PropBinding>& MemoView::bindings() const {
    using C = MemoView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        PropBinding txt = bind::text<C>("Text", [](C& c) -> QString& { return c.text; });
        // Text counts as default when the text came from Memo.Text or is empty. For non-empty text
        // exactly one of Text and Memo.Text is non-default, chosen by textInMemoText.
        txt.isDefault = [](const ReportObject& o) {
            const auto& m = static_cast<const C&>(o);
            return m.textInMemoText || m.text.isEmpty();
        };
        t.push_back(txt);
        PropBinding legacy{
            "Memo.Text",
            [](ReportObject& o, const QString& s, const ValueContext&) {
                auto& m = static_cast<C&>(o);
                // If the element also had a Text attribute, Memo.Text is ignored, so Text wins
                // whichever of the two is read first. The setter always returns true.
                if (!m.attributeOrder.contains(QLatin1String("Text"))) {
                    m.text = s;
                    m.textInMemoText = true;
                }
                return true;
            },
            [](const ReportObject& o, const ValueContext&) {
                // The getter returns the same text field that the Text binding uses.
                return static_cast<const C&>(o).text;
            },
            [](const ReportObject& o) { return !static_cast<const C&>(o).textInMemoText; }};
        t.push_back(legacy);
        t.push_back(bind::enumeration<C>(
            "HAlign", [](C& c) -> int& { return c.hAlign; },
            {"haLeft", "haRight", "haCenter", "haBlock"}, 0));
        t.push_back(bind::enumeration<C>(
            "VAlign", [](C& c) -> int& { return c.vAlign; }, {"vaTop", "vaBottom", "vaCenter"}, 0));
        // The Kind field stores the index of fkText, fkNumeric, fkDateTime or fkBoolean.
        t.push_back(bind::enumeration<C>(
            "DisplayFormat.Kind", [](C& c) -> DisplayFormat::Kind& { return c.displayFormat.kind; },
            {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}, 0));
        t.push_back(bind::text<C>("DisplayFormat.FormatStr",
                                  [](C& c) -> QString& { return c.displayFormat.formatStr; }));
        t.push_back(bind::text<C>("DisplayFormat.DecimalSeparator", [](C& c) -> QString& {
            return c.displayFormat.decimalSeparator;
        }));
        t.push_back(bind::number<C>(
            "GapX", [](C& c) -> double& { return c.gapX; }, 2));
        t.push_back(bind::number<C>(
            "GapY", [](C& c) -> double& { return c.gapY; }, 1));
        t.push_back(bind::number<C>(
            "LineSpacing", [](C& c) -> double& { return c.lineSpacing; }, 2));
        t.push_back(bind::number<C>(
            "CharSpacing", [](C& c) -> double& { return c.charSpacing; }, 0));
        t.push_back(bind::boolean<C>(
            "WordWrap", [](C& c) -> bool& { return c.wordWrap; }, true));
        t.push_back(bind::boolean<C>(
            "WordBreak", [](C& c) -> bool& { return c.wordBreak; }, false));
        t.push_back(bind::boolean<C>(
            "AutoWidth", [](C& c) -> bool& { return c.autoWidth; }, false));
        t.push_back(bind::boolean<C>(
            "HideZeros", [](C& c) -> bool& { return c.hideZeros; }, false));
        t.push_back(bind::boolean<C>(
            "AllowHTMLTags", [](C& c) -> bool& { return c.allowHTMLTags; }, false));
        t.push_back(bind::boolean<C>(
            "AllowExpressions", [](C& c) -> bool& { return c.allowExpressions; }, true));
        t.push_back(bind::boolean<C>(
            "SuppressRepeated", [](C& c) -> bool& { return c.suppressRepeated; }, false));
        t.push_back(bind::boolean<C>(
            "Clipped", [](C& c) -> bool& { return c.clipped; }, true));
        t.push_back(bind::boolean<C>(
            "Wysiwyg", [](C& c) -> bool& { return c.wysiwyg; }, true));
        t.push_back(bind::boolean<C>(
            "Underlines", [](C& c) -> bool& { return c.underlines; }, false));
        t.push_back(bind::integer<C>(
            "Rotation", [](C& c) -> int& { return c.rotation; }, 0));
        PropBinding delims = bind::text<C>("ExpressionDelimiters",
                                           [](C& c) -> QString& { return c.expressionDelimiters; });
        // Only the exact text [,] counts as default; any other value, including empty text, does
        // not.
        delims.isDefault = [](const ReportObject& o) {
            return static_cast<const C&>(o).expressionDelimiters == QLatin1String("[,]");
        };
        t.push_back(delims);
        t.push_back(bind::text<C>("FlowTo", [](C& c) -> QString& { return c.flowTo; }));
        t.push_back(bind::text<C>("Style", [](C& c) -> QString& { return c.style; }));
        t.push_back(bind::text<C>("Highlight.Condition",
                                  [](C& c) -> QString& { return c.highlightCondition; }));
        t.push_back(bind::integer<C>(
            "Highlight.Color", [](C& c) -> TColor& { return c.highlightColor; }, clNone));
        // The highlight font uses its own prefix and passes false, while the main font passes
        // true.
        bind::font<C>(
            t, "Highlight.Font.", [](C& c) -> ReportFont& { return c.highlightFont; }, false);
        // The FontStyle attribute is bound to dmpFontStyle.
        t.push_back(bind::integer<C>(
            "FontStyle", [](C& c) -> int& { return c.dmpFontStyle; }, 0));
        return t;
    }();
    return table;
}

// ------------------------------------------------------------------------------------ Band

namespace {

// Maps a file class name to its BandKind. createObject scans this table in order with an exact,
// case-sensitive comparison.
struct BandClass {
    const char* name;
    BandKind kind;
};
constexpr BandClass kBandClasses[] = {
    {"TfrxReportTitle", BandKind::ReportTitle},
    {"TfrxReportSummary", BandKind::ReportSummary},
    {"TfrxPageHeader", BandKind::PageHeader},
    {"TfrxPageFooter", BandKind::PageFooter},
    {"TfrxHeader", BandKind::Header},
    {"TfrxFooter", BandKind::Footer},
    {"TfrxMasterData", BandKind::MasterData},
    {"TfrxDetailData", BandKind::DetailData},
    {"TfrxSubdetailData", BandKind::SubdetailData},
    {"TfrxDataBand4", BandKind::DataBand4},
    {"TfrxDataBand5", BandKind::DataBand5},
    {"TfrxDataBand6", BandKind::DataBand6},
    {"TfrxGroupHeader", BandKind::GroupHeader},
    {"TfrxGroupFooter", BandKind::GroupFooter},
    {"TfrxColumnHeader", BandKind::ColumnHeader},
    {"TfrxColumnFooter", BandKind::ColumnFooter},
    {"TfrxChild", BandKind::Child},
    {"TfrxOverlay", BandKind::Overlay},
};

} // namespace

Band::Band(QString cls, BandKind k)
    : ReportComponent(ObjectKind::Band, std::move(cls)), bandKind(k) {}

// True only for the six data band kinds, whose level is above zero.
bool Band::isDataBand() const {
    return dataLevel() > 0;
}

// Gives the nesting level of a data band: MasterData is 1 and each deeper kind adds one, up to
// DataBand6 at 6. For example, DetailData gives 2, and every non-data kind gives 0.
int Band::dataLevel() const {
    switch (bandKind) {
    case BandKind::MasterData:
        return 1;
    case BandKind::DetailData:
        return 2;
    case BandKind::SubdetailData:
        return 3;
    case BandKind::DataBand4:
        return 4;
    case BandKind::DataBand5:
        return 5;
    case BandKind::DataBand6:
        return 6;
    default:
        return 0;
    }
}

const std::vector<PropBinding>& Band::bindings() const {
    using C = Band;
    static const std::vector<PropBinding> table = [this] {
        // A band's table is the component table followed by the band-specific attributes below.
        std::vector<PropBinding> t = ReportComponent::bindings();
        t.push_back(bind::text<C>("Child", [](C& c) -> QString& { return c.child; }));
        t.push_back(bind::boolean<C>(
            "KeepChild", [](C& c) -> bool& { return c.keepChild; }, false));
        t.push_back(bind::boolean<C>(
            "PrintChildIfInvisible", [](C& c) -> bool& { return c.printChildIfInvisible; }, false));
        t.push_back(bind::boolean<C>(
            "Stretched", [](C& c) -> bool& { return c.stretched; }, false));
        t.push_back(bind::boolean<C>(
            "AllowSplit", [](C& c) -> bool& { return c.allowSplit; }, false));
        t.push_back(bind::boolean<C>(
            "StartNewPage", [](C& c) -> bool& { return c.startNewPage; }, false));
        t.push_back(bind::boolean<C>(
            "KeepTogether", [](C& c) -> bool& { return c.keepTogether; }, false));
        t.push_back(bind::text<C>("OutlineText", [](C& c) -> QString& { return c.outlineText; }));
        // RowCount, Columns, ColumnWidth and ColumnGap all default to zero.
        t.push_back(bind::integer<C>(
            "RowCount", [](C& c) -> int& { return c.rowCount; }, 0));
        t.push_back(bind::integer<C>(
            "Columns", [](C& c) -> int& { return c.columns; }, 0));
        t.push_back(bind::number<C>(
            "ColumnWidth", [](C& c) -> double& { return c.columnWidth; }, 0));
        t.push_back(bind::number<C>(
            "ColumnGap", [](C& c) -> double& { return c.columnGap; }, 0));
        t.push_back(bind::boolean<C>(
            "PrintIfDetailEmpty", [](C& c) -> bool& { return c.printIfDetailEmpty; }, false));
        t.push_back(bind::boolean<C>(
            "FooterAfterEach", [](C& c) -> bool& { return c.footerAfterEach; }, false));
        t.push_back(bind::boolean<C>(
            "KeepFooter", [](C& c) -> bool& { return c.keepFooter; }, false));
        t.push_back(bind::boolean<C>(
            "KeepHeader", [](C& c) -> bool& { return c.keepHeader; }, false));
        t.push_back(bind::boolean<C>(
            "Vertical", [](C& c) -> bool& { return c.vertical; }, false));
        // Filter and Condition are plain text fields with empty defaults.
        t.push_back(bind::text<C>("Filter", [](C& c) -> QString& { return c.filter; }));
        t.push_back(bind::text<C>("Condition", [](C& c) -> QString& { return c.condition; }));
        t.push_back(bind::boolean<C>(
            "ReprintOnNewPage", [](C& c) -> bool& { return c.reprintOnNewPage; }, false));
        t.push_back(bind::boolean<C>(
            "DrillDown", [](C& c) -> bool& { return c.drillDown; }, false));
        t.push_back(bind::boolean<C>(
            "ResetPageNumbers", [](C& c) -> bool& { return c.resetPageNumbers; }, false));
        t.push_back(bind::boolean<C>(
            "ExpandDrillDown", [](C& c) -> bool& { return c.expandDrillDown; }, false));
        t.push_back(bind::boolean<C>(
            "ShowFooterIfDrillDown", [](C& c) -> bool& { return c.showFooterIfDrillDown; }, false));
        // PrintOnFirstPage and PrintOnLastPage default to true, while the other band flags here
        // default to false.
        t.push_back(bind::boolean<C>(
            "PrintOnFirstPage", [](C& c) -> bool& { return c.printOnFirstPage; }, true));
        t.push_back(bind::boolean<C>(
            "PrintOnLastPage", [](C& c) -> bool& { return c.printOnLastPage; }, true));
        t.push_back(bind::boolean<C>(
            "PrintOnTop", [](C& c) -> bool& { return c.printOnTop; }, false));
        return t;
    }();
    return table;
}

// ------------------------------------------------------------------------------ the views

PictureView::PictureView(QString cls) : ReportComponent(ObjectKind::Picture, std::move(cls)) {}

const std::vector<PropBinding>& PictureView::bindings() const {
    using C = PictureView;
    static const std::vector<PropBinding> table = [this] {
        // Each view class starts from the component table, so a view table never holds another
        // view's entries.
        std::vector<PropBinding> t = ReportComponent::bindings();
        t.push_back(bind::boolean<C>(
            "Center", [](C& c) -> bool& { return c.center; }, false));
        t.push_back(bind::boolean<C>(
            "AutoSize", [](C& c) -> bool& { return c.autoSize; }, false));
        // Stretched defaults to true here, while the Band table binds the same attribute name with
        // a default of false.
        t.push_back(bind::boolean<C>(
            "Stretched", [](C& c) -> bool& { return c.stretched; }, true));
        t.push_back(bind::boolean<C>(
            "KeepAspectRatio", [](C& c) -> bool& { return c.keepAspectRatio; }, true));
        t.push_back(bind::boolean<C>(
            "HightQuality", [](C& c) -> bool& { return c.hightQuality; }, false));
        t.push_back(bind::boolean<C>(
            "Transparent", [](C& c) -> bool& { return c.transparent; }, false));
        // TransparentColor defaults to clWhite.
        t.push_back(bind::integer<C>(
            "TransparentColor", [](C& c) -> TColor& { return c.transparentColor; }, clWhite));
        t.push_back(bind::text<C>("FileLink", [](C& c) -> QString& { return c.fileLink; }));
        return t;
    }();
    return table;
}

LineView::LineView(QString cls) : ReportComponent(ObjectKind::Line, std::move(cls)) {}

const std::vector<PropBinding>& LineView::bindings() const {
    using C = LineView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // The three line flags all default to false.
        t.push_back(bind::boolean<C>(
            "Diagonal", [](C& c) -> bool& { return c.diagonal; }, false));
        t.push_back(bind::boolean<C>(
            "ArrowStart", [](C& c) -> bool& { return c.arrowStart; }, false));
        t.push_back(bind::boolean<C>(
            "ArrowEnd", [](C& c) -> bool& { return c.arrowEnd; }, false));
        return t;
    }();
    return table;
}

ShapeView::ShapeView(QString cls) : ReportComponent(ObjectKind::Shape, std::move(cls)) {}

const std::vector<PropBinding>& ShapeView::bindings() const {
    using C = ShapeView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // Shape stores the index of one of these seven names, so skRectangle is 0.
        t.push_back(bind::enumeration<C>(
            "Shape", [](C& c) -> int& { return c.shape; },
            {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond",
             "skDiagonal1", "skDiagonal2"},
            0));
        t.push_back(bind::integer<C>(
            "Curve", [](C& c) -> int& { return c.curve; }, 0));
        return t;
    }();
    return table;
}

GradientView::GradientView(QString cls) : ReportComponent(ObjectKind::Gradient, std::move(cls)) {}

const std::vector<PropBinding>& GradientView::bindings() const {
    using C = GradientView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // The Style attribute here is bound to gradientStyle and not to a text style name.
        t.push_back(bind::enumeration<C>(
            "Style", [](C& c) -> int& { return c.gradientStyle; },
            {"gsHorizontal", "gsVertical", "gsElliptic", "gsRectangle", "gsVertCenter",
             "gsHorizCenter"},
            0));
        // BeginColor defaults to clWhite.
        t.push_back(bind::integer<C>(
            "BeginColor", [](C& c) -> TColor& { return c.beginColor; }, clWhite));
        t.push_back(bind::integer<C>(
            "EndColor", [](C& c) -> TColor& { return c.endColor; }, 0x808080));
        return t;
    }();
    return table;
}

CheckBoxView::CheckBoxView(QString cls) : ReportComponent(ObjectKind::CheckBox, std::move(cls)) {}

const std::vector<PropBinding>& CheckBoxView::bindings() const {
    using C = CheckBoxView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        t.push_back(bind::integer<C>(
            "CheckColor", [](C& c) -> TColor& { return c.checkColor; }, 0));
        t.push_back(bind::enumeration<C>(
            "CheckStyle", [](C& c) -> int& { return c.checkStyle; },
            {"csCross", "csCheck", "csLineCross", "csPlus"}, 0));
        t.push_back(bind::enumeration<C>(
            "UncheckStyle", [](C& c) -> int& { return c.uncheckStyle; },
            {"usEmpty", "usCross", "usLineCross", "usMinus"}, 0));
        // Checked defaults to true.
        t.push_back(bind::boolean<C>(
            "Checked", [](C& c) -> bool& { return c.checked; }, true));
        t.push_back(bind::text<C>("Expression", [](C& c) -> QString& { return c.expression; }));
        return t;
    }();
    return table;
}

SubreportView::SubreportView(QString cls)
    : ReportComponent(ObjectKind::Subreport, std::move(cls)) {}

const std::vector<PropBinding>& SubreportView::bindings() const {
    using C = SubreportView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // Page holds the name of the page the subreport refers to, as plain text.
        t.push_back(bind::text<C>("Page", [](C& c) -> QString& { return c.page; }));
        t.push_back(bind::boolean<C>(
            "PrintOnParent", [](C& c) -> bool& { return c.printOnParent; }, false));
        return t;
    }();
    return table;
}

BarcodeView::BarcodeView(QString cls) : ReportComponent(ObjectKind::Barcode, std::move(cls)) {}

const std::vector<PropBinding>& BarcodeView::bindings() const {
    using C = BarcodeView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // BarType is a free-text value, unlike the enumeration bindings.
        PropBinding bt = bind::text<C>("BarType", [](C& c) -> QString& { return c.barType; });
        t.push_back(bt);
        t.push_back(bind::integer<C>(
            "Rotation", [](C& c) -> int& { return c.rotation; }, 0));
        t.push_back(bind::text<C>("Text", [](C& c) -> QString& { return c.text; }));
        t.push_back(bind::text<C>("Expression", [](C& c) -> QString& { return c.expression; }));
        t.push_back(bind::number<C>(
            "Zoom", [](C& c) -> double& { return c.zoom; }, 1));
        t.push_back(bind::number<C>(
            "WideBarRatio", [](C& c) -> double& { return c.wideBarRatio; }, 2));
        t.push_back(bind::boolean<C>(
            "ShowText", [](C& c) -> bool& { return c.showText; }, true));
        t.push_back(bind::boolean<C>(
            "CalcCheckSum", [](C& c) -> bool& { return c.calcCheckSum; }, false));
        return t;
    }();
    return table;
}

// One class serves two file classes. The qr flag picks the object kind and sets qrObject. A QR
// object starts with a fixed text, which the Text binding treats as its default.
Barcode2DView::Barcode2DView(QString cls, bool qr)
    : ReportComponent(qr ? ObjectKind::QRcode : ObjectKind::Barcode2D, std::move(cls)),
      qrObject(qr) {
    if (qr)
        text = QStringLiteral("Orvanta");
}

const std::vector<PropBinding>& Barcode2DView::bindings() const {
    using C = Barcode2DView;
    static const std::vector<PropBinding> table = [this] {
        // This name list is shared by BarProperties.Encoding and CodeParams.Encoding, which both
        // bind the same encoding field.
        const QStringList encodings = {"qrAuto",     "qrNumeric",   "qrAlphanumeric",
                                       "qrISO88591", "qrUTF8NoBOM", "qrUTF8BOM"};
        std::vector<PropBinding> t = ReportComponent::bindings();
        t.push_back(bind::text<C>("BarType", [](C& c) -> QString& { return c.barType; }));
        PropBinding txt = bind::text<C>("Text", [](C& c) -> QString& { return c.text; });
        // Text counts as default when the text is carried by HexData, or when a QR object still
        // holds its initial text.
        txt.isDefault = [](const ReportObject& o) {
            const auto& b = static_cast<const C&>(o);
            return b.textAsHex || (b.qrObject && b.text == QLatin1String("Orvanta"));
        };
        t.push_back(txt);
        t.push_back({"HexData",
                     [](ReportObject& o, const QString& s, const ValueContext&) {
                         auto& b = static_cast<C&>(o);
                         // The hex digits encode the text's UTF-16 code units in host byte order,
                         // and an odd trailing byte is dropped by the halving. On a little-endian
                         // host, "4100" becomes the bytes 41 00, which is one unit, A. The setter
                         // returns true only when the trimmed input is exactly two digits per
                         // decoded byte, as in 4 == 2 × 2 here.
                         const QByteArray raw = QByteArray::fromHex(s.toLatin1());
                         b.text = QString::fromUtf16(
                             reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
                         b.textAsHex = true;
                         return raw.size() * 2 == s.trimmed().size();
                     },
                     [](const ReportObject& o, const ValueContext&) {
                         const auto& b = static_cast<const C&>(o);
                         // Encodes the text as its UTF-16 bytes in upper-case hex, four digits per
                         // unit. On a little-endian host, AB gives 41004200.
                         QByteArray raw(reinterpret_cast<const char*>(b.text.utf16()),
                                        b.text.size() * 2);
                         return QString::fromLatin1(raw.toHex().toUpper());
                     },
                     [](const ReportObject& o) { return !static_cast<const C&>(o).textAsHex; }});
        t.push_back(bind::text<C>("Expression", [](C& c) -> QString& { return c.expression; }));
        t.push_back(bind::integer<C>(
            "Rotation", [](C& c) -> int& { return c.rotation; }, 0));
        t.push_back(bind::number<C>(
            "Zoom", [](C& c) -> double& { return c.zoom; }, 1));
        t.push_back(bind::boolean<C>(
            "ShowText", [](C& c) -> bool& { return c.showText; }, true));
        t.push_back(bind::boolean<C>(
            "FontScaled", [](C& c) -> bool& { return c.fontScaled; }, true));
        t.push_back(bind::integer<C>(
            "QuietZone", [](C& c) -> int& { return c.quietZone; }, 0));
        t.push_back(bind::enumeration<C>(
            "BarProperties.Encoding", [](C& c) -> QrEncoding& { return c.encoding; }, encodings,
            0));
        t.push_back(bind::enumeration<C>(
            "BarProperties.ErrorLevels", [](C& c) -> int& { return c.errorLevel; },
            {"ecL", "ecM", "ecQ", "ecH"}, 0));
        t.push_back(bind::number<C>(
            "BarProperties.PixelSize", [](C& c) -> double& { return c.pixelSize; }, 2));
        // The QuietZone and PixelSize fields are each bound twice, so whichever attribute is read
        // last sets the field.
        t.push_back(bind::integer<C>(
            "BarProperties.QuietZone", [](C& c) -> int& { return c.quietZone; }, 0));
        t.push_back(bind::integer<C>(
            "BarProperties.CodePage", [](C& c) -> int& { return c.codePage; }, 0));
        // Every BarProperties entry counts as default for any QR object. The earlier predicate is
        // captured by value, so the wrapper adds to it instead of replacing it. This loop runs
        // before the CodeParams entries are added, so they are not wrapped here.
        for (PropBinding& b : t)
            if (b.attr.startsWith(QLatin1String("BarProperties."))) {
                b.isDefault = [d = b.isDefault](const ReportObject& o) {
                    return static_cast<const C&>(o).qrObject || d(o);
                };
            }
        // Our QR object's parameters.
        const size_t firstOwn = t.size();
        t.push_back(bind::integer<C>(
            "CodeParams.Margin", [](C& c) -> int& { return c.qrMargin; }, 2));
        t.push_back(bind::number<C>(
            "CodeParams.PixelSize", [](C& c) -> double& { return c.pixelSize; }, 2));
        t.push_back(bind::enumeration<C>(
            "CodeParams.Encoding", [](C& c) -> QrEncoding& { return c.encoding; }, encodings, 0));
        for (size_t i = firstOwn; i < t.size(); ++i)
            t[i].isDefault = [d = t[i].isDefault](const ReportObject& o) {
                return !static_cast<const C&>(o).qrObject || d(o);
            };
        return t;
    }();
    return table;
}

RichView::RichView(QString cls) : ReportComponent(ObjectKind::Rich, std::move(cls)) {}

const std::vector<PropBinding>& RichView::bindings() const {
    using C = RichView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // Rich text has the same GapX and GapY defaults as a memo, 2 and 1.
        t.push_back(bind::number<C>(
            "GapX", [](C& c) -> double& { return c.gapX; }, 2));
        t.push_back(bind::number<C>(
            "GapY", [](C& c) -> double& { return c.gapY; }, 1));
        return t;
    }();
    return table;
}

ChartView::ChartView(QString cls) : ReportComponent(ObjectKind::Chart, std::move(cls)) {}

// cls is copied rather than moved into the base because fromDataSet compares it afterwards in the
// initializer list, and bases are initialized first.
CrossView::CrossView(QString cls)
    : ReportComponent(ObjectKind::Cross, cls),
      fromDataSet(cls == QLatin1String("TfrxDBCrossView")) {}

const std::vector<PropBinding>& CrossView::bindings() const {
    using C = CrossView;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // The three level counts default to 1, not 0.
        t.push_back(bind::integer<C>(
            "RowLevels", [](C& c) -> int& { return c.rowLevels; }, 1));
        t.push_back(bind::integer<C>(
            "ColumnLevels", [](C& c) -> int& { return c.columnLevels; }, 1));
        t.push_back(bind::integer<C>(
            "CellLevels", [](C& c) -> int& { return c.cellLevels; }, 1));
        t.push_back(bind::number<C>(
            "AddWidth", [](C& c) -> double& { return c.addWidth; }, 0));
        t.push_back(bind::number<C>(
            "AddHeight", [](C& c) -> double& { return c.addHeight; }, 0));
        t.push_back(bind::number<C>(
            "NextCrossGap", [](C& c) -> double& { return c.nextCrossGap; }, 0));
        t.push_back(bind::boolean<C>(
            "DownThenAcross", [](C& c) -> bool& { return c.downThenAcross; }, false));
        // The field lists are bound to single text values under the .Text attributes.
        t.push_back(bind::text<C>("RowFields.Text", [](C& c) -> QString& { return c.rowFields; }));
        t.push_back(
            bind::text<C>("ColumnFields.Text", [](C& c) -> QString& { return c.columnFields; }));
        t.push_back(
            bind::text<C>("CellFields.Text", [](C& c) -> QString& { return c.cellFields; }));
        return t;
    }();
    return table;
}

// ----------------------------------------------------------------------------------- pages

ReportPage::ReportPage(QString cls, bool dmp)
    : ReportComponent(ObjectKind::ReportPage, std::move(cls)), dotMatrix(dmp) {}

const std::vector<PropBinding>& ReportPage::bindings() const {
    using C = ReportPage;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        // The page size and margin defaults are in the same units as the stored fields.
        t.push_back(bind::number<C>(
            "PaperWidth", [](C& c) -> double& { return c.paperWidth; }, 210));
        t.push_back(bind::number<C>(
            "PaperHeight", [](C& c) -> double& { return c.paperHeight; }, 297));
        t.push_back(bind::number<C>(
            "LeftMargin", [](C& c) -> double& { return c.leftMargin; }, 10));
        t.push_back(bind::number<C>(
            "RightMargin", [](C& c) -> double& { return c.rightMargin; }, 10));
        t.push_back(bind::number<C>(
            "TopMargin", [](C& c) -> double& { return c.topMargin; }, 10));
        t.push_back(bind::number<C>(
            "BottomMargin", [](C& c) -> double& { return c.bottomMargin; }, 10));
        t.push_back(bind::integer<C>(
            "PaperSize", [](C& c) -> int& { return c.paperSize; }, 9));
        // A bool field bound as an enumeration: poPortrait maps to false and poLandscape to true.
        t.push_back(bind::enumeration<C>(
            "Orientation", [](C& c) -> bool& { return c.landscape; }, {"poPortrait", "poLandscape"},
            0));
        t.push_back(bind::integer<C>(
            "Columns", [](C& c) -> int& { return c.columns; }, 0));
        t.push_back(bind::number<C>(
            "ColumnWidth", [](C& c) -> double& { return c.columnWidth; }, 0));
        t.push_back(bind::text<C>("ColumnPositions.Text",
                                  [](C& c) -> QString& { return c.columnPositions; }));
        t.push_back(bind::boolean<C>(
            "PrintOnPreviousPage", [](C& c) -> bool& { return c.printOnPreviousPage; }, false));
        t.push_back(bind::boolean<C>(
            "EndlessHeight", [](C& c) -> bool& { return c.endlessHeight; }, false));
        t.push_back(bind::boolean<C>(
            "EndlessWidth", [](C& c) -> bool& { return c.endlessWidth; }, false));
        t.push_back(bind::boolean<C>(
            "ResetPageNumbers", [](C& c) -> bool& { return c.resetPageNumbers; }, false));
        t.push_back(bind::boolean<C>(
            "TitleBeforeHeader", [](C& c) -> bool& { return c.titleBeforeHeader; }, true));
        t.push_back(bind::boolean<C>(
            "PrintIfEmpty", [](C& c) -> bool& { return c.printIfEmpty; }, true));
        t.push_back(bind::boolean<C>(
            "BackPictureVisible", [](C& c) -> bool& { return c.backPictureVisible; }, true));
        t.push_back(bind::integer<C>(
            "MirrorMode", [](C& c) -> int& { return c.mirrorMode; }, 0));
        t.push_back(
            bind::text<C>("OnManualBuild", [](C& c) -> QString& { return c.onManualBuild; }));
        return t;
    }();
    return table;
}

// Used for kinds without fields of their own, so these objects use the ReportComponent table.
GenericObject::GenericObject(ObjectKind k, QString cls) : ReportComponent(k, std::move(cls)) {}

// ---------------------------------------------------------------------------------- Report

Report::Report() : ReportComponent(ObjectKind::Report, QStringLiteral("TfrxReport")) {}

const std::vector<PropBinding>& Report::bindings() const {
    using C = Report;
    static const std::vector<PropBinding> table = [this] {
        std::vector<PropBinding> t = ReportComponent::bindings();
        t.push_back(bind::text<C>("Version", [](C& c) -> QString& { return c.version; }));
        PropBinding script =
            bind::text<C>("ScriptText.Text", [](C& c) -> QString& { return c.scriptText; });
        // Always counts as non-default, even when empty, and the same holds for ScriptLanguage
        // below.
        script.isDefault = [](const ReportObject&) { return false; };
        t.push_back(script);
        PropBinding lang =
            bind::text<C>("ScriptLanguage", [](C& c) -> QString& { return c.scriptLanguage; });
        lang.isDefault = [](const ReportObject&) { return false; };
        t.push_back(lang);
        // The EngineOptions attributes are flattened onto fields of Report.
        t.push_back(bind::boolean<C>(
            "EngineOptions.DoublePass", [](C& c) -> bool& { return c.doublePass; }, false));
        t.push_back(bind::boolean<C>(
            "EngineOptions.ConvertNulls", [](C& c) -> bool& { return c.convertNulls; }, true));
        t.push_back(bind::boolean<C>(
            "EngineOptions.PrintIfEmpty", [](C& c) -> bool& { return c.printIfEmpty; }, true));
        t.push_back(bind::boolean<C>(
            "DotMatrixReport", [](C& c) -> bool& { return c.dotMatrixReport; }, false));
        t.push_back(
            bind::text<C>("OnStartReport", [](C& c) -> QString& { return c.onStartReport; }));
        t.push_back(bind::text<C>("OnStopReport", [](C& c) -> QString& { return c.onStopReport; }));
        t.push_back(
            bind::text<C>("OnReportPrint", [](C& c) -> QString& { return c.onReportPrint; }));
        return t;
    }();
    return table;
}

// Collects only direct children of kind ReportPage, which include dot-matrix pages, and leaves out
// data and dialog pages. The pointers are owned by the report and stay valid only while its
// children are not removed.
std::vector<ReportPage*> Report::reportPages() const {
    std::vector<ReportPage*> pages;
    for (const auto& c : children)
        if (c->kind == ObjectKind::ReportPage)
            pages.push_back(static_cast<ReportPage*>(c.get()));
    return pages;
}

// Matches ignoring letter case and returns the spelling stored in dataSets, so customers finds an
// entry declared as Customers and returns Customers. The result is empty when no entry matches.
QString Report::declaredDataSet(const QString& nameAnyCase) const {
    for (const ReportDataSetRef& d : dataSets)
        if (d.dataSetName.compare(nameAnyCase, Qt::CaseInsensitive) == 0)
            return d.dataSetName;
    return QString();
}

// --------------------------------------------------------------------------------- factory

std::unique_ptr<ReportObject> createObject(const QString& cls) {
    // The checks run in order and the first one that matches decides. Exact band and view names
    // come first, then the Control suffix, the list elements, and finally Tfrx names containing
    // Table, Query, DataSet or Database.
    for (const BandClass& b : kBandClasses)
        if (cls == QLatin1String(b.name))
            return std::make_unique<Band>(cls, b.kind);
    if (cls == QLatin1String("TfrxMemoView") || cls == QLatin1String("TfrxSysMemoView"))
        return std::make_unique<MemoView>(cls, false);
    if (cls == QLatin1String("TfrxDMPMemoView"))
        return std::make_unique<MemoView>(cls, true);
    if (cls == QLatin1String("TfrxPictureView"))
        return std::make_unique<PictureView>(cls);
    if (cls == QLatin1String("TfrxLineView") || cls == QLatin1String("TfrxDMPLineView"))
        return std::make_unique<LineView>(cls);
    if (cls == QLatin1String("TfrxShapeView"))
        return std::make_unique<ShapeView>(cls);
    if (cls == QLatin1String("TfrxGradientView"))
        return std::make_unique<GradientView>(cls);
    if (cls == QLatin1String("TfrxCheckBoxView"))
        return std::make_unique<CheckBoxView>(cls);
    if (cls == QLatin1String("TfrxSubreport"))
        return std::make_unique<SubreportView>(cls);
    if (cls == QLatin1String("TfrxBarCodeView"))
        return std::make_unique<BarcodeView>(cls);
    if (cls == QLatin1String("TfrxBarcode2DView"))
        return std::make_unique<Barcode2DView>(cls, false);
    if (cls == QLatin1String("TfrxQRcode"))
        return std::make_unique<Barcode2DView>(cls, true);
    if (cls == QLatin1String("TfrxRichView"))
        return std::make_unique<RichView>(cls);
    if (cls == QLatin1String("TfrxChartView"))
        return std::make_unique<ChartView>(cls);
    if (cls == QLatin1String("TfrxCrossView") || cls == QLatin1String("TfrxDBCrossView"))
        return std::make_unique<CrossView>(cls);
    if (cls == QLatin1String("TfrxReportPage"))
        return std::make_unique<ReportPage>(cls, false);
    if (cls == QLatin1String("TfrxDMPPage"))
        return std::make_unique<ReportPage>(cls, true);
    if (cls == QLatin1String("TfrxDataPage"))
        return std::make_unique<GenericObject>(ObjectKind::DataPage, cls);
    if (cls == QLatin1String("TfrxDialogPage"))
        return std::make_unique<GenericObject>(ObjectKind::DialogPage, cls);
    // This suffix test runs before the data-component test, so a Tfrx name that ends in Control
    // becomes a DialogControl even if it also contains Table.
    if (cls.endsWith(QLatin1String("Control")))
        return std::make_unique<GenericObject>(ObjectKind::DialogControl, cls);
    // These are the list elements that readReportLists later folds into the report's lists,
    // keeping only Styles as a child.
    if (cls == QLatin1String("item") || cls == QLatin1String("Datasets") ||
        cls == QLatin1String("Variables") || cls == QLatin1String("Styles"))
        return std::make_unique<GenericObject>(ObjectKind::ListElement, cls);
    // A name such as TfrxXyzTable becomes a data component, while the same text without the Tfrx
    // prefix falls through to Other.
    if (cls.startsWith(QLatin1String("Tfrx")) &&
        (cls.contains(QLatin1String("Table")) || cls.contains(QLatin1String("Query")) ||
         cls.contains(QLatin1String("DataSet")) || cls.contains(QLatin1String("Database"))))
        return std::make_unique<GenericObject>(ObjectKind::DataComponent, cls);
    // Unknown classes are still kept as generic objects, so they are never dropped from the tree.
    return std::make_unique<GenericObject>(ObjectKind::Other, cls);
}

} // namespace orv::reports
