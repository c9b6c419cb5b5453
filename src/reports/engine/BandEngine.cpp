/*
 * Turns a report template and its data into prepared pages. The run has three stages. First,
 * planning sorts each design page's bands into a PagePlan: page-level bands plus a tree of
 * DataNodes for data bands with their headers, footers and groups. Second, every expression in the
 * template goes to the script, the script compiles, and field and aggregate references are
 * resolved against data sets and bands. Last, one or two passes lay bands onto pages through
 * shared cursor state (curY_, page_, pageNo_, plan_). The exceptions Cancelled and Failed unwind a
 * pass back to run(), which turns them into the PrepareResult.
 */
#include "reports/engine/BandEngine.h"

#include "core/rtl/Rtl.h"
#include "db/Connection.h"
#include "reports/engine/RichText.h"
#include "reports/engine/draw/MarkedHtml.h"

#include <algorithm>
#include <cmath>

namespace orv::reports {

namespace {

// Pixels per millimetre at 96 dpi, about 3.78. Page sizes and margins are given in millimetres, so
// a 210 mm width becomes about 793.7 px.
constexpr double kPxPerMm = 96.0 / 25.4;

// Thrown only to unwind a pass. run() catches both and reports cancellation or failure without
// finishing the pass.
struct Cancelled {};
struct Failed {};

// Climbs the parent chain to the nearest enclosing band. It returns null for objects outside any
// band and for a null start.
Band* bandOf(ReportObject* o) {
    while (o && o->kind != ObjectKind::Band)
        o = o->parent;
    return static_cast<Band*>(o);
}

} // namespace

// Variables are keyed by trimmed upper-case name. Option values are inserted after the template's
// values, so they replace them; categories and variables without a value are left out. A
// startDateTime of 0 means the current time is used.
BandEngine::BandEngine(Report& report, ReportDataProvider& data, const PrepareOptions& options)
    : report_(report), data_(data), opt_(options), script_(report, *this) {
    start_ = options.startDateTime != 0 ? options.startDateTime : rtl::Now();
    for (const ReportVariable& v : report.variables)
        if (!v.isCategory() && v.hasValue)
            variableValues_.insert(v.name.trimmed().toUpper(), v.value);
    for (const auto& [name, value] : options.variables)
        variableValues_.insert(name.trimmed().toUpper(), value);
}

// Records the message as a fatal problem and throws Failed, so it never returns. Callers rely on
// that.
void BandEngine::fail(const QString& message) {
    error_ = message;
    problems_.append({0, message, true});
    failed_ = true;
    throw Failed{};
}

// An empty handler name means no event. A script error ends the run through fail(), so the only
// value this returns is true.
bool BandEngine::callEvent(const QString& handler, ReportObject* sender) {
    if (handler.isEmpty())
        return true;
    if (!script_.callEvent(handler, sender))
        fail("report script error in " + script_.lastError());
    return true;
}

// ------------------------------------------------------------------------------ planning

ReportDataSet* BandEngine::resolveData(const QString& name) {
    // A band or page with no data set name gets no data set; a name the provider does not know
    // also yields null.
    if (name.isEmpty())
        return nullptr;
    return data_.dataSet(name);
}

// Bands are sorted by their top edge, and the stable sort keeps template order on ties. Header and
// group header bands seen before a data band attach to that data band. Footers and group footers
// attach to the most recent data band. Child bands and vertical bands are not planned here.
// Objects that are not bands but are components print directly on the page.
void BandEngine::planPage(ReportPage* page, PagePlan& plan) {
    plan.page = page;
    std::vector<Band*> bands;
    for (auto& c : page->children) {
        if (c->kind == ObjectKind::Band)
            bands.push_back(static_cast<Band*>(c.get()));
        else if (auto* rc = dynamic_cast<ReportComponent*>(c.get()))
            plan.freeObjects.push_back(rc);
    }
    std::stable_sort(bands.begin(), bands.end(), [](Band* a, Band* b) { return a->top < b->top; });
    Band* pendingHeader = nullptr;
    std::vector<Band*> pendingGroups;
    // Indexed by data level, this holds the last data node placed at each level. A level-2 band
    // becomes a detail of the last level-1 node.
    std::vector<DataNode*> lastAtLevel(8, nullptr);
    DataNode* lastData = nullptr;
    for (Band* b : bands) {
        if (b->vertical)
            continue; // vertical bands: not laid out yet (see README)
        switch (b->bandKind) {
        case BandKind::ReportTitle:
            plan.title = b;
            break;
        case BandKind::ReportSummary:
            plan.summary = b;
            break;
        case BandKind::PageHeader:
            plan.pageHeader = b;
            break;
        case BandKind::PageFooter:
            plan.pageFooter = b;
            break;
        case BandKind::ColumnHeader:
            plan.columnHeader = b;
            break;
        case BandKind::ColumnFooter:
            plan.columnFooter = b;
            break;
        case BandKind::Overlay:
            plan.overlay = b;
            break;
        case BandKind::Header:
            pendingHeader = b;
            break;
        case BandKind::GroupHeader:
            pendingGroups.push_back(b);
            break;
        case BandKind::Footer:
            // A footer attaches only to the last data band, and only if that band has no footer
            // yet. Any further footer is dropped.
            if (lastData && !lastData->footer)
                lastData->footer = b;
            break;
        case BandKind::GroupFooter: {
            // Group footers fill the group slots from the innermost outward, walking up to master
            // nodes when no slot is free. With groups G1 and G2 pending, the first footer fills
            // G2's slot and the second fills G1's.
            for (DataNode* n = lastData; n; n = n->parent) {
                auto it = std::find(n->groupFooters.rbegin(), n->groupFooters.rend(), nullptr);
                if (it != n->groupFooters.rend()) {
                    *it = b;
                    groupDataBand_.insert(b, n->band);
                    break;
                }
            }
            break;
        }
        case BandKind::Child:
            break;
        default: {
            const int level = b->dataLevel();
            auto node = std::make_unique<DataNode>();
            node->band = b;
            node->header = pendingHeader;
            node->groups = pendingGroups;
            node->groupFooters.assign(pendingGroups.size(), nullptr);
            for (Band* g : pendingGroups)
                groupDataBand_.insert(g, b);
            pendingHeader = nullptr;
            pendingGroups.clear();
            // A band at level 1, or one with no master at the level above, becomes a root of the
            // page.
            if (level > 1 && lastAtLevel[size_t(level - 1)]) {
                node->parent = lastAtLevel[size_t(level - 1)];
                node->parent->details.push_back(node.get());
            } else {
                plan.roots.push_back(node.get());
            }
            lastAtLevel[size_t(std::min(level, 7))] = node.get();
            // Deeper levels are cleared so that a later detail band cannot attach to a master that
            // belonged to an earlier chain.
            for (int l = level + 1; l < 8; ++l)
                lastAtLevel[size_t(l)] = nullptr;
            lastData = node.get();
            nodeOf_.insert(b, node.get());
            plan.nodes.push_back(std::move(node));
        }
        }
    }
}

// Pages shown through a subreport are collected first (upper-case) so runPass can skip them as
// stand-alone pages. Data sets resolve only after every page is planned.
void BandEngine::planPages() {
    report_.forEach([&](ReportObject& o) {
        if (o.kind == ObjectKind::Subreport)
            subreportPages_.insert(static_cast<SubreportView&>(o).page.toUpper());
    });
    for (ReportPage* p : report_.reportPages()) {
        auto plan = std::make_unique<PagePlan>();
        planPage(p, *plan);
        plans_.push_back(std::move(plan));
    }
    for (auto& plan : plans_)
        for (auto& n : plan->nodes) {
            n->data = resolveData(n->band->dataSetName);
            if (!n->data && !n->band->dataSetName.isEmpty())
                problems_.append({n->band->sourceLine,
                                  QStringLiteral("%1: no data set \"%2\"; the band prints no rows")
                                      .arg(n->band->name, n->band->dataSetName),
                                  false});
            // A band with no data set but a row count gets its own in-memory data set of that many
            // empty rows, owned by the node. For example, a row count of 3 gives the band three
            // records.
            if (!n->data && n->band->dataSetName.isEmpty() && n->band->rowCount > 0) {
                n->virtualRows = std::make_unique<MemoryDataSet>(n->band->name, QStringList());
                for (int i = 0; i < n->band->rowCount; ++i)
                    n->virtualRows->addRow({});
                n->data = n->virtualRows.get();
            }
        }
}

// Rich text objects are first converted into engine-owned memos whose HTML keeps its bracketed
// expressions. Those memos then register like ordinary ones.
void BandEngine::registerExpressions() {
    report_.forEach([&](ReportObject& o) {
        if (o.kind != ObjectKind::Rich)
            return;
        auto* r = static_cast<RichView*>(&o);
        // The RTF as HTML whose text keeps its [expressions]; sizes and fonts come with it.
        auto m = std::make_unique<MemoView>(QStringLiteral("TfrxMemoView"), false);
        m->name = r->name;
        m->text = rtfToMarkedHtml(r->rtf);
        m->font = effectiveFontOf(r);
        richMemos_.insert(r, m.get());
        ownedMemos_.push_back(std::move(m));
    });
    for (auto& m : ownedMemos_)
        registerMemo(*m);
    report_.forEach([&](ReportObject& o) {
        const QString owner = o.name;
        switch (o.kind) {
        case ObjectKind::Memo:
            registerMemo(static_cast<MemoView&>(o));
            break;
        case ObjectKind::Band: {
            auto& b = static_cast<Band&>(o);
            // exprOf_ holds one expression per band: a group header's condition or a data band's
            // filter.
            if (b.bandKind == BandKind::GroupHeader && !b.condition.trimmed().isEmpty())
                exprOf_.insert(&b, script_.addExpression(b.condition, owner));
            else if (b.isDataBand() && !b.filter.trimmed().isEmpty())
                exprOf_.insert(&b, script_.addExpression(b.filter, owner));
            if (!b.outlineText.trimmed().isEmpty())
                outlineExprOf_.insert(&b, script_.addExpression(b.outlineText, owner));
            break;
        }
        case ObjectKind::Barcode: {
            auto& b = static_cast<BarcodeView&>(o);
            if (!b.expression.trimmed().isEmpty())
                exprOf_.insert(&b, script_.addExpression(b.expression, owner));
            break;
        }
        case ObjectKind::Barcode2D:
        case ObjectKind::QRcode: {
            auto& b = static_cast<Barcode2DView&>(o);
            if (!b.expression.trimmed().isEmpty())
                exprOf_.insert(&b, script_.addExpression(b.expression, owner));
            break;
        }
        case ObjectKind::CheckBox: {
            auto& b = static_cast<CheckBoxView&>(o);
            if (!b.expression.trimmed().isEmpty())
                exprOf_.insert(&b, script_.addExpression(b.expression, owner));
            break;
        }
        default:
            break;
        }
    });
    // Each variable's value is itself compiled as an expression, keyed by the variable's
    // upper-case name.
    for (auto it = variableValues_.cbegin(); it != variableValues_.cend(); ++it)
        variableExprs_.insert(it.key(), script_.addExpression(it.value(), it.key()));
}

// Text is split into literal and expression segments only when expressions are allowed and the
// memo is not bound to a data field. Delimiters come as "open,close" and default to square
// brackets. exprIds runs parallel to segments, with -1 for literals. For example, "Total: [Sum]"
// gives ids -1 and the expression's id.
void BandEngine::registerMemo(MemoView& m) {
    MemoPlan plan;
    plan.source = m.text;
    if (m.allowExpressions && (m.dataField.isEmpty() || m.dataSetName.isEmpty())) {
        const QStringList d = m.expressionDelimiters.split(u',');
        plan.segments = splitExpressions(m.text, d.value(0, "["), d.value(1, "]"));
    } else {
        plan.segments.push_back({false, m.text, {}});
    }
    for (const TextSegment& s : plan.segments)
        plan.exprIds.push_back(s.isExpression ? script_.addExpression(s.text, m.name) : -1);
    memoPlans_.insert(&m, plan);
    if (!m.highlightCondition.trimmed().isEmpty())
        exprOf_.insert(&m, script_.addExpression(m.highlightCondition, m.name));
}

// Walks up parents until it finds a component that does not take its parent's font. A page always
// ends the walk. With no such ancestor, it returns a default font.
ReportFont effectiveFontOf(const ReportComponent* c) {
    const ReportObject* o = c;
    while (o) {
        const auto* rc = dynamic_cast<const ReportComponent*>(o);
        if (rc && (!rc->parentFont || o->kind == ObjectKind::ReportPage))
            return rc->font;
        o = o->parent;
    }
    return ReportFont();
}

// Builds one accumulator per aggregate reference, in the same order, so aggregateValue can index
// accumulators_ by reference number.
void BandEngine::resolveAggregates() {
    const auto findBand = [&](const QString& name) -> Band* {
        ReportObject* o = name.isEmpty() ? nullptr : report_.find(name);
        return o && o->kind == ObjectKind::Band ? static_cast<Band*>(o) : nullptr;
    };
    ReferenceTable& refs = script_.references();
    for (size_t i = 0; i < refs.aggregates.size(); ++i) {
        Accumulator a;
        a.ref = refs.aggregates[i];
        a.exprId = a.ref.exprId;
        // The band holding the aggregate: its object's band, or the band whose event
        // handler it was written in.
        ReportObject* owner = a.ref.context.isEmpty() ? nullptr : report_.find(a.ref.context);
        // If the context names no object, it is taken as an event handler name. The first
        // component whose OnBeforePrint matches it, ignoring case, owns the aggregate.
        if (!owner && !a.ref.context.isEmpty())
            report_.forEach([&](ReportObject& o) {
                if (auto* c = dynamic_cast<ReportComponent*>(&o))
                    if (!owner && c->onBeforePrint.compare(a.ref.context, Qt::CaseInsensitive) == 0)
                        owner = &o;
            });
        a.container = bandOf(owner);
        a.target = findBand(a.ref.band);
        // Without an explicit band, the target is chosen in this order: the containing data band;
        // a group band's data band; or the data band whose header or footer holds the aggregate.
        // In that last search a later match replaces an earlier one.
        if (!a.target && a.container) {
            if (a.container->isDataBand())
                a.target = a.container;
            else if (Band* d = groupDataBand_.value(a.container))
                a.target = d;
            else
                for (auto& plan : plans_)
                    for (auto& n : plan->nodes)
                        if (n->footer == a.container || n->header == a.container)
                            a.target = n->band;
        }
        // As a last resort, the aggregate counts the first root data band of the first page that
        // has one.
        if (!a.target)
            for (auto& plan : plans_)
                if (!a.target && !plan->roots.empty())
                    a.target = plan->roots.front()->band;
        accumulators_.push_back(a);
    }
}

// --------------------------------------------------------------------------- references

Value BandEngine::fieldValue(int ref) {
    // fieldSets_ and fieldIndexes_ run parallel to the script's field references. An unknown
    // reference or data set reads as null.
    if (ref < 0 || size_t(ref) >= fieldSets_.size())
        return Value::null();
    ReportDataSet* ds = fieldSets_[size_t(ref)];
    if (!ds)
        return Value::null();
    Value v = ds->value(fieldIndexes_[size_t(ref)]);
    // With convertNulls, an empty number, date or time reads as 0, a boolean as false, and
    // anything else as an empty text.
    if (v.isNull() && report_.convertNulls) {
        switch (ds->fieldKind(fieldIndexes_[size_t(ref)])) {
        case FieldKind::Number:
        case FieldKind::Date:
        case FieldKind::DateTime:
        case FieldKind::Time:
            return Value::fromInt(0);
        case FieldKind::Boolean:
            return Value::fromBool(false);
        default:
            return Value::fromString(QString());
        }
    }
    return v;
}

Value BandEngine::variableValue(int ref) {
    const QString name = script_.references().variables.value(ref).trimmed().toUpper();
    const int id = variableExprs_.value(name, -1);
    if (id < 0) {
        // A variable the template uses but nobody supplied reads as an empty text.
        if (!warnedVariables_.contains(name)) {
            warnedVariables_.insert(name);
            problems_.append({0,
                              "the report variable \"" + script_.references().variables.value(ref) +
                                  "\" has no value; it prints as empty text",
                              false});
        }
        return Value::fromString(QString());
    }
    return script_.evaluate(id);
}

// Line and LineNo come from the innermost data node being printed, and are 0 outside any. Date and
// Time split the start value into its whole and fractional parts: 45000.75 gives 45000 and 0.75.
Value BandEngine::sysValue(int sysVar) {
    switch (SysVar(sysVar)) {
    case SysVar::Page:
    case SysVar::PageNo:
        return Value::fromInt(pageNo_);
    case SysVar::TotalPages:
    case SysVar::TotalPagesNo:
        return Value::fromInt(totalPages_);
    case SysVar::Line:
        return Value::fromInt(activeNodes_.empty() ? 0 : activeNodes_.back()->line);
    case SysVar::LineNo:
        return Value::fromInt(activeNodes_.empty() ? 0 : activeNodes_.back()->lineNo);
    case SysVar::CopyName:
        return Value::fromString(globals_.value(QStringLiteral("COPYNAME0")).isString()
                                     ? globals_.value(QStringLiteral("COPYNAME0")).rawString()
                                     : QString());
    case SysVar::Date:
        return Value::fromFloat(std::floor(start_));
    case SysVar::Time:
        return Value::fromFloat(start_ - std::floor(start_));
    }
    return Value();
}

Value BandEngine::aggregateValue(int ref) {
    if (ref < 0 || size_t(ref) >= accumulators_.size())
        return Value::null();
    const Accumulator& a = accumulators_[size_t(ref)];
    const QString& f = a.ref.function;
    // SUM stays an integer while every added value was an integer. AVG of no rows is 0. MIN and
    // MAX give 0 until something was counted. Any other function name reads the maximum.
    if (f == QLatin1String("COUNT"))
        return Value::fromInt(a.count);
    if (f == QLatin1String("SUM"))
        return a.allInt ? Value::fromInt(qint64(a.sum)) : Value::fromFloat(a.sum);
    if (f == QLatin1String("AVG"))
        return Value::fromFloat(a.count ? a.sum / double(a.count) : 0.0);
    if (f == QLatin1String("MIN"))
        return a.count ? a.min : Value::fromInt(0);
    return a.count ? a.max : Value::fromInt(0);
}

QString BandEngine::variableText(const QString& name) const {
    return variableValues_.value(name.trimmed().toUpper());
}

void BandEngine::setVariableText(const QString& name, const QString& expression) {
    // A variable set by the script takes the value of its expression: a literal text or
    // number is read directly; other expressions cannot be compiled during the run.
    const QString key = name.trimmed().toUpper();
    // The text is stored as the variable's expression and also published as a script global under
    // an "ORVVAR:" prefix.
    variableValues_.insert(key, expression);
    globals_.insert(QStringLiteral("ORVVAR:") + key, Value::fromString(expression));
}

ReportDataSet* BandEngine::bandData(const Band* band) {
    DataNode* n = nodeOf_.value(band);
    return n ? n->data : nullptr;
}

Value BandEngine::sqlExecute(const QString& sql) {
    // Without a connection nothing runs. A failure is listed as a problem, except the message a
    // statement returning no rows produces. Only the first column of the first row is returned.
    if (!opt_.connection)
        return Value();
    std::unique_ptr<ResultSet> rs = opt_.connection->query(sql);
    if (!rs) {
        const QString err = opt_.connection->lastError();
        if (err != QLatin1String("Cursor not returned from Query"))
            problems_.append({0, "SQLExecute: " + err + "\nSQL: " + sql, false});
        return Value();
    }
    if (!rs->next() || rs->columnCount() == 0)
        return Value();
    const SqlValue v = rs->value(0);
    switch (v.kind()) {
    case SqlValue::Kind::Null:
        return Value::null();
    case SqlValue::Kind::Integer:
        return Value::fromInt(v.toInt64());
    case SqlValue::Kind::Float:
    case SqlValue::Kind::DateTime:
        return Value::fromFloat(v.toDouble());
    default:
        return Value::fromString(v.toText());
    }
}

void BandEngine::addAnchor(const QString& text) {
    // The first page an anchor appears on wins. anchorOrder_ keeps first-seen order.
    if (!anchors_.contains(text)) {
        anchors_.insert(text, pageNo_);
        anchorOrder_.push_back(text);
    }
}

int BandEngine::anchorPage(const QString& text) const {
    return anchors_.value(text, 0);
}

// ----------------------------------------------------------------------------- the run

double BandEngine::freeSpace() const {
    // Space between the cursor and the reserved footer area, never negative.
    return std::max(0.0, printHeight_ - footerReserve_ - curY_);
}

void BandEngine::checkCancel() {
    // An external cancel flag marks the run cancelled. A stop requested from inside (stopped_)
    // also unwinds, but leaves cancelled_ false, so run() keeps the pages as a finished report.
    if ((opt_.cancel && opt_.cancel->load()) || stopped_) {
        cancelled_ = !stopped_;
        throw Cancelled{};
    }
}

void BandEngine::startPage(bool firstOfDesignPage) {
    ReportPage* p = plan_->page;
    ++page_;
    // A PreparedPage is added only when none exists yet at this index.
    if (size_t(page_) >= out_->pages.size()) {
        PreparedPage pp;
        pp.widthMm = p->paperWidth;
        pp.heightMm = p->paperHeight;
        pp.landscape = p->landscape;
        out_->pages.push_back(pp);
    }
    ++pageNo_;
    pageOpen_ = true;
    marginLeft_ = p->leftMargin * kPxPerMm;
    marginTop_ = p->topMargin * kPxPerMm;
    printWidth_ = (p->paperWidth - p->leftMargin - p->rightMargin) * kPxPerMm;
    printHeight_ = (p->paperHeight - p->topMargin - p->bottomMargin) * kPxPerMm;
    curY_ = 0;
    footerReserve_ = 0;
    // The page and column footer heights are kept free at the bottom. Body bands stop short of
    // them, and finishPage prints them there.
    if (plan_->pageFooter)
        footerReserve_ += plan_->pageFooter->height;
    if (plan_->columnFooter)
        footerReserve_ += plan_->columnFooter->height;
    // An endless page gets a practically unlimited height, so it never breaks. finishPage later
    // sets its real height.
    if (p->endlessHeight) {
        printHeight_ = 1e7;
    }
    // A background overlay prints first. The cursor is restored so the overlay takes no space from
    // the body.
    if (plan_->overlay && !plan_->overlay->printOnTop) {
        const double y = curY_;
        printBand(plan_->overlay);
        curY_ = y;
    }
    emitFreeObjects(*plan_);
    if (firstOfDesignPage && plan_->title && p->titleBeforeHeader)
        printBand(plan_->title);
    const double beforeHeader = curY_;
    const bool skipHeader =
        plan_->pageHeader && pageNo_ == 1 && !plan_->pageHeader->printOnFirstPage;
    if (plan_->pageHeader && !skipHeader)
        printBand(plan_->pageHeader);
    if (plan_->columnHeader)
        printBand(plan_->columnHeader);
    measurePageHead(beforeHeader, skipHeader);
    if (firstOfDesignPage && plan_->title && !p->titleBeforeHeader)
        printBand(plan_->title);
    // On continuation pages, bands registered for reprinting are repeated. The loop walks a copy
    // so printBand can change reprint_ meanwhile.
    if (!firstOfDesignPage)
        for (Band* b : std::vector<Band*>(reprint_))
            printBand(b);
    bodyStarted_ = false;
}

void BandEngine::finishPage() {
    // A second call on a closed page does nothing. inFooter_ makes newPage ignore breaks requested
    // while footers print.
    if (!pageOpen_)
        return;
    pageOpen_ = false;
    inFooter_ = true;
    const bool endless = plan_->page->endlessHeight;
    double y = endless ? curY_ : printHeight_ - footerReserve_;
    if (plan_->columnFooter) {
        curY_ = y;
        printBand(plan_->columnFooter);
        y = curY_;
    }
    if (plan_->pageFooter) {
        // On a fixed-height page the page footer sits flush with the bottom of the print area. On
        // an endless page it follows the content.
        curY_ = endless ? y : printHeight_ - plan_->pageFooter->height;
        printBand(plan_->pageFooter);
        y = curY_;
    }
    if (plan_->overlay && plan_->overlay->printOnTop) {
        curY_ = 0;
        printBand(plan_->overlay);
    }
    // An endless page's height becomes the used height plus margins. For example, 378 px of
    // content with 10 mm margins gives about 120 mm.
    if (endless) {
        PreparedPage& pg = out_->pages[size_t(page_)];
        pg.heightMm = (y / kPxPerMm) + plan_->page->topMargin + plan_->page->bottomMargin;
    }
    inFooter_ = false;
    // Progress is reported only on the final pass. pagesReady hears about both passes, and
    // returning false from either cancels the run.
    if (opt_.progress && finalPass_ && !opt_.progress(page_ + 1)) {
        cancelled_ = true;
        throw Cancelled{};
    }
    if (opt_.pagesReady && !opt_.pagesReady(*out_, page_ + 1, finalPass_)) {
        cancelled_ = true;
        throw Cancelled{};
    }
    checkCancel();
}

void BandEngine::newPage() {
    if (inFooter_)
        return;
    // Runs to keep together that have printed nothing yet start on the new page.
    std::vector<int> empty;
    // A keep-together run that started at the current position and added no commands yet is moved
    // to the new page instead of breaking.
    for (const KeepMark& k : keeps_)
        if (k.page == page_ && curY_ - k.y < 0.01 &&
            k.command == out_->pages[size_t(page_)].commands.size())
            empty.push_back(k.id);
    finishPage();
    startPage(false);
    for (KeepMark& k : keeps_)
        if (std::find(empty.begin(), empty.end(), k.id) != empty.end()) {
            k.page = page_;
            k.command = out_->pages[size_t(page_)].commands.size();
            k.y = curY_;
            k.outline = out_->outline.size();
        }
}

void BandEngine::showBand(Band* band) {
    if (!band)
        return;
    const double before = curY_;
    const int page = page_;
    printBand(band);
    // A script that loops until the page is full must see the page fill up.
    if (page_ == page && curY_ <= before) {
        if (++idleShowBands_ > 1000)
            fail("Engine.ShowBand(" + band->name + ") prints nothing, so the page never fills up");
    } else {
        idleShowBands_ = 0;
    }
}

void BandEngine::runPageBody(PagePlan& plan) {
    for (DataNode* n : plan.roots)
        printDataNode(*n);
    if (plan.summary)
        printBand(plan.summary);
}

void BandEngine::runDesignPage(PagePlan& plan, bool continuePrevious) {
    PagePlan* previous = plan_;
    ReportDataSet* pageData = resolveData(plan.page->dataSetName);
    // A page with a data set runs once per record; without one it runs once. If first() fails, the
    // record count is 0 and eof() ends the loop.
    const int records = pageData ? (pageData->first() ? pageData->recordCount() : 0) : 1;
    for (int r = 0; r < std::max(1, records); ++r) {
        if (pageData && pageData->eof())
            break;
        // With printOnPreviousPage, the first record continues the open page of the previous
        // design page and prints only its title there.
        if (continuePrevious && previous && pageOpen_ && r == 0) {
            plan_ = &plan;
            if (plan.title)
                printBand(plan.title);
        } else {
            if (pageOpen_) {
                // The previous plan is swapped back in so the page being closed prints its own
                // footers.
                std::swap(plan_, previous);
                finishPage();
                std::swap(plan_, previous);
            }
            plan_ = &plan;
            if (plan.page->resetPageNumbers)
                pageNo_ = 0;
            startPage(true);
        }
        callEvent(plan.page->onBeforePrint, plan.page);
        runPageBody(plan);
        callEvent(plan.page->onAfterPrint, plan.page);
        // The last record leaves its page open, so the next design page may continue it and
        // runPass closes it.
        if (pageData) {
            pageData->next();
            if (!pageData->eof()) {
                finishPage();
            }
        }
    }
}

bool BandEngine::runPass() {
    out_ = std::make_unique<PreparedReport>();
    crossTables_.clear();
    crossesPrinted_.clear();
    out_->name = report_.extraValue(QStringLiteral("ReportOptions.Name")).trimmed();
    page_ = -1;
    pageNo_ = 0;
    pageOpen_ = false;
    reprint_.clear();
    keeps_.clear();
    outlineDepth_ = 0;
    // Sums and counts restart each pass, so a double pass does not count rows twice.
    for (Accumulator& a : accumulators_) {
        a.sum = 0;
        a.count = 0;
        a.allInt = true;
    }
    plan_ = nullptr;
    for (auto& plan : plans_) {
        // Pages that belong to a subreport print only through their subreport object.
        if (subreportPages_.contains(plan->page->name.toUpper()))
            continue;
        runDesignPage(*plan, plan->page->printOnPreviousPage);
    }
    if (pageOpen_)
        finishPage();
    return true;
}

bool BandEngine::compileAll() {
    planPages();
    ReferenceTable& refs = script_.references();
    // These lookups let the compiler tell variables, data sets and data bands apart. They use the
    // data sets planned just above, so planPages must run first.
    refs.isVariable = [this](const QString& n) {
        return variableValues_.contains(n.trimmed().toUpper());
    };
    refs.isDataSet = [this](const QString& n) {
        return !report_.declaredDataSet(n).isEmpty() || data_.dataSet(n) != nullptr;
    };
    refs.isDataBand = [this](const QString& n) {
        ReportObject* o = report_.find(n);
        return o && o->kind == ObjectKind::Band && static_cast<Band*>(o)->isDataBand();
    };
    registerExpressions();
    registerChartSources();
    const bool compiled = script_.compile();
    // Script problems are moved into the engine's list so they are not reported twice.
    problems_ += script_.problems();
    script_.problems().clear();
    return compiled;
}

QList<ReportProblem> BandEngine::check() {
    // Only plans and compiles, with no pass. Problems are returned whether or not compilation
    // succeeded.
    compileAll();
    return problems_;
}

PrepareResult BandEngine::run() {
    PrepareResult result;
    // A dialog page stops the run before anything compiles.
    for (auto& c : report_.children)
        if (c->kind == ObjectKind::DialogPage) {
            result.error = "the report shows a dialog page (" + c->name +
                           "), which this runtime cannot show yet";
            result.problems.append({c->sourceLine, result.error, true});
            return result;
        }
    if (!compileAll()) {
        result.problems = problems_;
        result.error = problems_.isEmpty() ? QStringLiteral("the report script does not compile")
                                           : problems_.last().message;
        return result;
    }
    // Field references resolve once.
    for (const FieldRef& f : script_.references().fields) {
        ReportDataSet* ds = resolveData(f.dataSet);
        fieldSets_.push_back(ds);
        fieldIndexes_.push_back(ds ? ds->fieldIndex(f.field) : -1);
        // A missing data set or field is only a warning. Its reference reads as null through
        // fieldValue.
        if (!ds)
            problems_.append(
                {0, QStringLiteral("no data set \"%1\" for %1.\"%2\"").arg(f.dataSet, f.field),
                 false});
        else if (fieldIndexes_.back() < 0)
            problems_.append(
                {0, QStringLiteral("data set \"%1\" has no field \"%2\"").arg(f.dataSet, f.field),
                 false});
    }
    resolveAggregates();
    try {
        if (!script_.runMainBlock())
            fail(script_.lastError());
        callEvent(report_.onStartReport, &report_);
        // A double pass lays the report out once just to count pages, so TotalPages is known while
        // the final pass prints.
        if (report_.doublePass) {
            finalPass_ = false;
            runPass();
            totalPages_ = int(out_->pages.size());
            finalPass_ = true;
        }
        runPass();
        totalPages_ = int(out_->pages.size());
        callEvent(report_.onStopReport, &report_);
    } catch (const Cancelled&) {
        // When a script stop raised the exception, cancelled_ is false and control falls through
        // to finishing the report normally.
        result.cancelled = cancelled_;
        if (cancelled_) {
            result.problems = problems_;
            result.error = QStringLiteral("preparation was cancelled");
            // The pages finished so far stay readable (a preview keeps showing them); those
            // of a first pass are not the report's pages.
            if (finalPass_) {
                if (pageOpen_ && !out_->pages.empty())
                    out_->pages.pop_back(); // unfinished
                result.report = std::move(out_);
            }
            return result;
        }
    } catch (const Failed&) {
        result.problems = problems_;
        result.error = error_;
        return result;
    }
    // Names for up to four copies come from the script globals COPYNAME0 to COPYNAME3. Missing or
    // non-text values become empty names.
    for (int i = 0; i < 4; ++i)
        out_->copyNames << (globals_.value(QStringLiteral("COPYNAME%1").arg(i)).isString()
                                ? globals_.value(QStringLiteral("COPYNAME%1").arg(i)).rawString()
                                : QString());
    result.ok = true;
    result.report = std::move(out_);
    result.problems = problems_;
    return result;
}

PrepareResult prepareReport(const Report& report, ReportDataProvider& data,
                            const PrepareOptions& options) {
    // The run works on its own copy: scripts change objects while the report is built.
    std::unique_ptr<ReportObject> copy = report.clone();
    auto* run = static_cast<Report*>(copy.get());
    BandEngine engine(*run, data, options);
    return engine.run();
}

// Each supplied name becomes an empty in-memory data set. References to it then resolve during the
// check without any real data.
QList<ReportProblem> checkReport(const Report& report, const QStringList& suppliedDataSets) {
    std::unique_ptr<ReportObject> copy = report.clone();
    SimpleDataProvider supplied;
    for (const QString& name : suppliedDataSets)
        supplied.add(std::make_unique<MemoryDataSet>(name, QStringList()));
    BandEngine engine(*static_cast<Report*>(copy.get()), supplied, PrepareOptions{});
    return engine.check();
}

} // namespace orv::reports
