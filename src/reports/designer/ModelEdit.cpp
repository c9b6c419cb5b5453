/*
 * Edits the report model directly for the designer: it creates bands and objects with free names
 * and default sizes, finds objects by page position, reads and sets properties across several
 * objects, aligns and spaces views, and turns views into text and back for the clipboard. Geometry
 * is in 96-dpi pixels. Views are stored relative to their band, and pageRect turns them into page
 * coordinates. None of these functions records undo steps; DesignerWindow wraps each call in a
 * document edit. The band table `kBands` supplies class names, titles and default heights, and its
 * order is the order of the Insert → Band menu.
 */
#include "reports/designer/ModelEdit.h"

#include "reports/model/ReportReader.h"
#include "reports/model/ReportWriter.h"

#include <QSet>

#include <algorithm>

namespace orv::reports::design {

namespace {

// Pixels per millimetre at 96 dpi.
constexpr double kPxPerMm = 96.0 / 25.4;
// The gap the designer leaves between stacked bands (room for the band's caption).
constexpr double kBandGap = 22.677;

// One row of the band table; `height` is the default height of a new band in pixels.
struct BandInfo {
    BandKind kind;
    const char* className;
    const char* title;
    double height;
};
constexpr BandInfo kBands[] = {
    {BandKind::ReportTitle, "TfrxReportTitle", "Report title", 37.8},
    {BandKind::PageHeader, "TfrxPageHeader", "Page header", 37.8},
    {BandKind::ColumnHeader, "TfrxColumnHeader", "Column header", 22.68},
    {BandKind::Header, "TfrxHeader", "Header", 22.68},
    {BandKind::GroupHeader, "TfrxGroupHeader", "Group header", 22.68},
    {BandKind::MasterData, "TfrxMasterData", "Master data", 18.9},
    {BandKind::DetailData, "TfrxDetailData", "Detail data", 18.9},
    {BandKind::SubdetailData, "TfrxSubdetailData", "Subdetail data", 18.9},
    {BandKind::DataBand4, "TfrxDataBand4", "Data band 4", 18.9},
    {BandKind::DataBand5, "TfrxDataBand5", "Data band 5", 18.9},
    {BandKind::DataBand6, "TfrxDataBand6", "Data band 6", 18.9},
    {BandKind::GroupFooter, "TfrxGroupFooter", "Group footer", 22.68},
    {BandKind::Footer, "TfrxFooter", "Footer", 22.68},
    {BandKind::Child, "TfrxChild", "Child", 18.9},
    {BandKind::ColumnFooter, "TfrxColumnFooter", "Column footer", 22.68},
    {BandKind::PageFooter, "TfrxPageFooter", "Page footer", 26.46},
    {BandKind::ReportSummary, "TfrxReportSummary", "Report summary", 37.8},
    {BandKind::Overlay, "TfrxOverlay", "Overlay", 37.8},
};

// A kind missing from the table falls back to the first row, so the lookup always returns a row.
const BandInfo& infoOf(BandKind kind) {
    for (const BandInfo& b : kBands)
        if (b.kind == kind)
            return b;
    return kBands[0];
}

// Base of a new object's name: the class without "Tfrx" and "View" ("Memo", "Picture").
QString nameBase(const QString& className) {
    // The "View" suffix is removed only when something would remain.
    QString base = className;
    if (base.startsWith(QLatin1String("Tfrx")))
        base = base.mid(4);
    if (base.endsWith(QLatin1String("View")) && base.size() > 4)
        base.chop(4);
    return base;
}

// Names are stored in upper case, so the uniqueness checks below ignore case.
void collectNames(ReportObject& root, QSet<QString>& names) {
    root.forEach([&](ReportObject& o) {
        if (!o.name.isEmpty())
            names.insert(o.name.toUpper());
    });
}

} // namespace

QString bandKindTitle(BandKind kind) {
    return QString::fromLatin1(infoOf(kind).title);
}

QString bandClassName(BandKind kind) {
    return QString::fromLatin1(infoOf(kind).className);
}

const std::vector<BandKind>& allBandKinds() {
    // The list is built once from the table, keeping the table's order.
    static const std::vector<BandKind> kinds = [] {
        std::vector<BandKind> v;
        for (const BandInfo& b : kBands)
            v.push_back(b.kind);
        return v;
    }();
    return kinds;
}

const std::vector<ObjectClass>& insertableObjects() {
    static const std::vector<ObjectClass> classes = {
        {QStringLiteral("TfrxMemoView"), QStringLiteral("Text (memo)")},
        {QStringLiteral("TfrxPictureView"), QStringLiteral("Picture")},
        {QStringLiteral("TfrxLineView"), QStringLiteral("Line")},
        {QStringLiteral("TfrxShapeView"), QStringLiteral("Shape")},
        {QStringLiteral("TfrxCheckBoxView"), QStringLiteral("Check box")},
        {QStringLiteral("TfrxBarCodeView"), QStringLiteral("Barcode")},
        {QStringLiteral("TfrxQRcode"), QStringLiteral("QR code")},
        {QStringLiteral("TfrxSubreport"), QStringLiteral("Subreport")},
    };
    return classes;
}

// A number is always appended, even when the bare base is free. With "Memo1" and "memo2" in the
// report, base "Memo" gives "Memo3".
QString uniqueName(Report& report, const QString& base) {
    QSet<QString> names;
    collectNames(report, names);
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!names.contains(candidate.toUpper()))
            return candidate;
    }
}

std::unique_ptr<Report> newReport(const QList<ReportVariable>& variables) {
    // The new report gets one data set entry and one page named Page1. It has no bands; callers
    // add them.
    auto report = std::make_unique<Report>();
    report->dataSets.append({QStringLiteral("frxDBDataset"), QStringLiteral("Report")});
    report->variables = variables;
    auto page = createObject(QStringLiteral("TfrxReportPage"));
    page->name = QStringLiteral("Page1");
    report->addChild(std::move(page));
    return report;
}

// Only direct children of the page that are bands are returned, sorted by their top. The sort is
// stable, so bands with the same top keep their child order.
std::vector<Band*> bandsOf(ReportPage& page) {
    std::vector<Band*> bands;
    for (auto& child : page.children)
        if (child->kind == ObjectKind::Band)
            bands.push_back(static_cast<Band*>(child.get()));
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Band* a, const Band* b) { return a->top < b->top; });
    return bands;
}

double printableWidth(const ReportPage& page) {
    // Paper sizes and margins are in millimetres. For 210 mm paper with 10 mm margins on each
    // side: 190 × 96 / 25.4 ≈ 718.1 px.
    return (page.paperWidth - page.leftMargin - page.rightMargin) * kPxPerMm;
}

Band* insertBand(Report& report, ReportPage& page, BandKind kind) {
    const BandInfo& info = infoOf(kind);
    double bottom = 0;
    for (Band* b : bandsOf(page))
        bottom = std::max(bottom, b->top + b->height);
    auto band = createObject(QString::fromLatin1(info.className));
    auto* b = static_cast<Band*>(band.get());
    b->name = uniqueName(report, nameBase(b->className));
    b->left = 0;
    // The new band goes below the lowest existing band plus the gap. If the lowest bottom is 60,
    // the new top is 82.677; on an empty page it is 22.677.
    b->top = bottom + kBandGap;
    b->width = printableWidth(page);
    b->height = info.height;
    // A new data band is bound to the report's first data set, if there is one.
    if (b->isDataBand() && !report.dataSets.isEmpty()) {
        b->dataSetName = report.dataSets.first().dataSetName;
        b->dataSet = report.dataSets.first().dataSet;
    }
    // A new group header gets a condition that names the first data set with an empty field name,
    // ready to be edited.
    if (kind == BandKind::GroupHeader && !report.dataSets.isEmpty())
        b->condition = report.dataSets.first().dataSetName + QStringLiteral(".\"\"");
    return static_cast<Band*>(page.addChild(std::move(band)));
}

ReportObject* insertObject(Report& report, Band& band, const QString& className, QRectF rect) {
    const auto& classes = insertableObjects();
    // Only the classes the Insert menu offers can be created. Any other name returns nullptr and
    // changes nothing.
    const bool known = std::any_of(classes.begin(), classes.end(),
                                   [&](const ObjectClass& c) { return c.className == className; });
    if (!known)
        return nullptr;
    auto object = createObject(className);
    object->name = uniqueName(report, nameBase(className));
    object->left = rect.left();
    object->top = rect.top();
    object->width = rect.width();
    object->height = rect.height();
    if (auto* line = dynamic_cast<LineView*>(object.get())) {
        // A line starts flat, as a horizontal line as wide as the rectangle, whatever height was
        // asked for.
        line->height = 0;
        line->diagonal = false;
    }
    if (auto* sub = dynamic_cast<SubreportView*>(object.get())) {
        // A subreport prints a page of its own: add one for it.
        auto page = createObject(QStringLiteral("TfrxReportPage"));
        page->name = uniqueName(report, QStringLiteral("Page"));
        // The subreport refers to its page by name, and the page is added to the report itself
        // rather than to the band.
        sub->page = page->name;
        report.addChild(std::move(page));
    }
    return band.addChild(std::move(object));
}

MemoView* insertFieldMemo(Report& report, Band& band, const QString& expression, QPointF at) {
    const double width = 94.49; // 2.5 cm
    // Negative drop points are clamped to the band's top-left corner.
    QRectF rect(std::max(0.0, at.x()), std::max(0.0, at.y()), width, 18.9);
    rect.setHeight(std::min(rect.height(), std::max(band.height - rect.top(), 18.9)));
    auto* memo =
        static_cast<MemoView*>(insertObject(report, band, QStringLiteral("TfrxMemoView"), rect));
    memo->text = expression;
    // An expression such as [Report."Amount"] is split at the first dot inside the brackets: the
    // data set name is "Report", and the field name is "Amount" with its quotes removed.
    if (expression.startsWith(u'[') && expression.contains(u'.')) {
        // A single field: bound the way a dragged field is, so the data tree shows it.
        const QString inner = expression.mid(1, expression.size() - 2);
        const int dot = inner.indexOf(u'.');
        memo->dataSetName = inner.left(dot);
        memo->dataField = inner.mid(dot + 1).remove(u'"');
    }
    return memo;
}

QRectF pageRect(const ReportObject& object) {
    QRectF r(object.left, object.top, object.width, object.height);
    // Only views on a band are shifted by the band's position. A band, or an object on something
    // other than a band, keeps its own coordinates.
    if (object.parent && object.parent->kind == ObjectKind::Band)
        r.translate(object.parent->left, object.parent->top);
    return r;
}

Band* bandAt(ReportPage& page, QPointF point) {
    // Bands are checked top to bottom, and the first whose page rectangle holds the point is
    // returned.
    for (Band* b : bandsOf(page))
        if (pageRect(*b).contains(point))
            return b;
    return nullptr;
}

ReportObject* objectAt(ReportPage& page, QPointF point) {
    const std::vector<Band*> bands = bandsOf(page);
    // Bands and objects are searched from last to first, so when views overlap the one later in
    // the band's child list wins.
    for (auto bit = bands.rbegin(); bit != bands.rend(); ++bit) {
        auto& views = (*bit)->children;
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            QRectF r = pageRect(**it);
            // Lines have no height: give them a few pixels to hit.
            r = r.normalized().adjusted(-3, -3, 3, 3);
            if (r.contains(point))
                return it->get();
        }
    }
    // When no view is hit, the band under the point is returned, or nullptr.
    return bandAt(page, point);
}

std::vector<ReportObject*> viewsIn(ReportPage& page, const QRectF& rect) {
    std::vector<ReportObject*> out;
    for (Band* b : bandsOf(page))
        for (auto& v : b->children)
            if (pageRect(*v).normalized().adjusted(-1, -1, 1, 1).intersects(rect.normalized()))
                out.push_back(v.get());
    return out;
}

QStringList commonProperties(const std::vector<ReportObject*>& objects) {
    QStringList names;
    // No objects gives an empty list.
    if (objects.empty())
        return names;
    // The result follows the order of the first object's properties, and each name appears once.
    for (const PropBinding& b : objects.front()->bindings()) {
        const bool everywhere =
            std::all_of(objects.begin() + 1, objects.end(), [&](const ReportObject* o) {
                const auto& bs = o->bindings();
                return std::any_of(bs.begin(), bs.end(),
                                   [&](const PropBinding& x) { return x.attr == b.attr; });
            });
        if (everywhere && !names.contains(b.attr))
            names << b.attr;
    }
    return names;
}

namespace {

const PropBinding* bindingOf(const ReportObject& o, const QString& attr) {
    for (const PropBinding& b : o.bindings())
        if (b.attr == attr)
            return &b;
    return nullptr;
}

} // namespace

std::optional<QString> sharedValue(const std::vector<ReportObject*>& objects, const QString& attr,
                                   const ValueContext& cx) {
    // The value starts out unset, so an empty object list also gives nullopt.
    std::optional<QString> value;
    for (const ReportObject* o : objects) {
        const PropBinding* b = bindingOf(*o, attr);
        // If any object lacks the property, there is no shared value.
        if (!b)
            return std::nullopt;
        const QString v = b->format(*o, cx);
        // Values are compared as formatted text, so two values that format the same count as
        // shared.
        if (value && *value != v)
            return std::nullopt;
        value = v;
    }
    return value;
}

bool setProperty(const std::vector<ReportObject*>& objects, const QString& attr,
                 const QString& text, const ValueContext& cx, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (attr == QLatin1String("Name")) {
        // A name is set on exactly one object, since names must differ.
        if (objects.size() != 1)
            return fail(QStringLiteral("Several objects cannot have the same name."));
        ReportObject* root = objects.front();
        // The name is looked up from the root of the tree, so it is checked against the whole
        // report, not only the object's band.
        while (root->parent)
            root = root->parent;
        ReportObject* other = root->find(text);
        if (text.trimmed().isEmpty() || text.contains(u' '))
            return fail(QStringLiteral("\"%1\" is not a valid name.").arg(text));
        // Keeping the object's own name is allowed: the match is the object itself.
        if (other && other != objects.front())
            return fail(QStringLiteral("The name %1 is already used.").arg(text));
    }
    // Validate on copies first, so a value that one object rejects changes none.
    for (const ReportObject* o : objects) {
        const PropBinding* b = bindingOf(*o, attr);
        if (!b)
            return fail(QStringLiteral("%1 has no property %2.").arg(o->name, attr));
        std::unique_ptr<ReportObject> probe = o->clone();
        // Each probe is a clone, so a value that fails on the second object leaves the first one
        // unchanged too.
        if (!b->read(*probe, text, cx))
            return fail(QStringLiteral("\"%1\" is not a valid value for %2.").arg(text, attr));
    }
    for (ReportObject* o : objects) {
        auto* page = dynamic_cast<ReportPage*>(o);
        const bool wasLandscape = page && page->landscape;
        // This read is not checked, since the same text was read into a clone of this object
        // above.
        bindingOf(*o, attr)->read(*o, text, cx);
        // Turning a page turns its paper: the file keeps the sizes as printed.
        if (page && page->landscape != wasLandscape)
            std::swap(page->paperWidth, page->paperHeight);
    }
    return true;
}

bool arrangeViews(const std::vector<ReportObject*>& objects, Arrange how) {
    std::vector<ReportObject*> views;
    // Only views on a band take part; bands and pages in the list are ignored.
    for (ReportObject* o : objects)
        if (o->parent && o->parent->kind == ObjectKind::Band)
            views.push_back(o);
    const bool spacing = how == Arrange::SpaceAcross || how == Arrange::SpaceDown;
    // Aligning needs a reference and one other view; spacing needs a middle view to move.
    if (views.size() < (spacing ? 3u : 2u))
        return false;
    // Work in page coordinates (the views may sit on different bands), then back.
    std::vector<QRectF> rects;
    for (ReportObject* v : views)
        rects.push_back(pageRect(*v));
    // The first view in the list stays fixed and the others are aligned to it.
    const QRectF ref = rects.front();
    if (spacing) {
        const bool across = how == Arrange::SpaceAcross;
        // Views are placed in order of their left (or top) edge, but `rects` stays in selection
        // order so it still lines up with `views`.
        std::vector<size_t> order(views.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return across ? rects[a].left() < rects[b].left() : rects[a].top() < rects[b].top();
        });
        double total = 0;
        for (const QRectF& r : rects)
            total += across ? r.width() : r.height();
        const QRectF& first = rects[order.front()];
        const QRectF& last = rects[order.back()];
        const double span = across ? last.right() - first.left() : last.bottom() - first.top();
        // Three views 10 wide at lefts 0, 15 and 50 give span 60 and total 30, so the gap is 15
        // and the new lefts are 0, 25 and 50.
        const double gap = (span - total) / double(views.size() - 1);
        double at = across ? first.left() : first.top();
        for (size_t i : order) {
            if (across)
                rects[i].moveLeft(at);
            else
                rects[i].moveTop(at);
            at += (across ? rects[i].width() : rects[i].height()) + gap;
        }
    } else {
        for (QRectF& r : rects) {
            switch (how) {
            case Arrange::Lefts:
                r.moveLeft(ref.left());
                break;
            case Arrange::Rights:
                r.moveRight(ref.right());
                break;
            case Arrange::Tops:
                r.moveTop(ref.top());
                break;
            case Arrange::Bottoms:
                r.moveBottom(ref.bottom());
                break;
            case Arrange::HorizontalCentres:
                r.moveCenter(QPointF(ref.center().x(), r.center().y()));
                break;
            case Arrange::VerticalCentres:
                r.moveCenter(QPointF(r.center().x(), ref.center().y()));
                break;
            case Arrange::SameWidth:
                r.setWidth(ref.width());
                break;
            case Arrange::SameHeight:
                r.setHeight(ref.height());
                break;
            default:
                break;
            }
        }
    }
    bool moved = false;
    for (size_t i = 0; i < views.size(); ++i) {
        ReportObject* v = views[i];
        // Each rectangle is moved back into its own band's coordinates before it is stored.
        const QRectF r = rects[i].translated(-v->parent->left, -v->parent->top);
        // `moved` is true as soon as any view's stored geometry differs from its old value.
        moved = moved || r != QRectF(v->left, v->top, v->width, v->height);
        v->left = r.left();
        v->top = r.top();
        v->width = r.width();
        v->height = r.height();
    }
    return moved;
}

void removeObject(ReportObject& object) {
    ReportObject* parent = object.parent;
    // An object with no parent, or the report itself, is left alone.
    if (!parent || object.kind == ObjectKind::Report)
        return;
    auto& siblings = parent->children;
    // Erasing the owning pointer destroys the object, so the reference passed in must not be used
    // after this call.
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(),
                       [&](const std::unique_ptr<ReportObject>& c) { return c.get() == &object; }),
        siblings.end());
}

QString objectsToText(const std::vector<ReportObject*>& objects, const ValueContext& cx) {
    // A small report holding copies of the views on one band: the template writer and reader
    // then carry every attribute, known or not.
    Report holder;
    // The holder writes in the same file format as the source report, given through `cx`.
    holder.fileFormat = cx;
    auto page = createObject(QStringLiteral("TfrxReportPage"));
    auto band = createObject(QStringLiteral("TfrxMasterData"));
    // This band name marks the text as designer clipboard content; paste and objectsFromText both
    // look for it.
    band->name = QStringLiteral("OrvClipboardBand");
    for (const ReportObject* o : objects)
        if (o->kind != ObjectKind::Band && o->kind != ObjectKind::ReportPage)
            band->addChild(o->clone());
    page->addChild(std::move(band));
    holder.addChild(std::move(page));
    return QString::fromUtf8(writeReport(holder));
}

std::vector<std::unique_ptr<ReportObject>> objectsFromText(const QString& text) {
    std::vector<std::unique_ptr<ReportObject>> out;
    // Text without the marker band name is not parsed at all and gives an empty list.
    if (!text.contains(QLatin1String("OrvClipboardBand")))
        return out;
    ReadResult r = readReport(text.toUtf8());
    ReportObject* band = r.report->find(QStringLiteral("OrvClipboardBand"));
    if (!band)
        return out;
    for (auto& v : band->children) {
        // The parent pointer is cleared so each object can be added to another band.
        v->parent = nullptr;
        out.push_back(std::move(v));
    }
    // The band keeps only the moved-from entries, so they are cleared.
    band->children.clear();
    return out;
}

} // namespace orv::reports::design
