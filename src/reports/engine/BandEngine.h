// The band engine: one preparation run of a template (internal; see ReportEngine.h).
//
// State of a run (invariants):
//  1. `out_.pages[page_]` is the output page being filled; curY_ is measured from the top of
//     its printable area and never exceeds the space above the reserved footer (except on
//     endless pages, which grow).
//  2. Every data band belongs to one DataNode; headers, footers, group bands and details are
//     attached from their vertical order on the design page (attachBands).
//  3. Aggregates accumulate after each print of their data band and reset after their footer
//     band printed (unless running totals).
//
//   run ──► for each design page: startPage ─► title ─► data nodes (groups, details) ─►
//           summary ─► (finishPage when the next page does not continue on this sheet)
#pragma once

#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportScript.h"
#include "reports/engine/draw/ChartData.h"
#include "reports/engine/draw/CrossTab.h"
#include "script/engine/ValueOps.h"

#include <QFontMetricsF>
#include <QSet>

#include <map>

namespace orv::reports {

struct DataNode {
    Band* band = nullptr;
    Band* header = nullptr;
    Band* footer = nullptr;
    std::vector<Band*> groups;       // outermost first
    std::vector<Band*> groupFooters; // same index as groups; may be null
    std::vector<int> groupExprs;
    std::vector<DataNode*> details;
    DataNode* parent = nullptr;
    int filterExpr = -1;
    ReportDataSet* data = nullptr;
    std::unique_ptr<MemoryDataSet> virtualRows; // RowCount without a data set
    int line = 0, lineNo = 0;
    int column = 0;
    double rowY = 0, rowHeight = 0;
};

struct PagePlan {
    ReportPage* page = nullptr;
    Band *title = nullptr, *summary = nullptr, *pageHeader = nullptr, *pageFooter = nullptr;
    Band *columnHeader = nullptr, *columnFooter = nullptr, *overlay = nullptr;
    std::vector<DataNode*> roots;
    std::vector<std::unique_ptr<DataNode>> nodes;
    std::vector<ReportComponent*> freeObjects;
};

// The start of a run of output that should stay on one page (KeepTogether, KeepChild,
// KeepHeader, KeepFooter). Marks are kept in the order their runs started, which is also the
// order of their positions on the page.
struct KeepMark {
    int id = 0;
    int page = -1;      // output page the run starts on; -1: never moved (subreports)
    size_t command = 0; // first drawing command of the run on that page
    double y = 0;       // curY where the run starts
    size_t outline = 0; // first outline entry of the run
    size_t reprint = 0; // reprinted bands registered before the run
    size_t anchors = 0; // anchors added before the run
    bool armed = true;  // false: a KeepFooter mark that waits for its footer
};

struct MemoPlan {
    QString source; // the text the segments were made from
    std::vector<TextSegment> segments;
    std::vector<int> exprIds; // per segment; -1 for literals
};

struct Accumulator {
    AggregateRef ref;
    Band* target = nullptr;
    Band* container = nullptr;
    int exprId = -1;
    double sum = 0;
    qint64 count = 0;
    bool allInt = true;
    Value min, max;
};

// An object placed in a band print, before it becomes drawing commands.
struct Placed {
    ReportComponent* obj = nullptr;
    double x = 0, y = 0, w = 0, h = 0;
    double origY = 0, origH = 0;
    QStringList lines; // memos: wrapped lines (hard breaks kept as separate lines)
    QList<bool> paragraphEnds;
    bool macros = false;
    ReportFont font;
    TColor fill = clNone;
    double lineHeight = 0;
    int textStyle = -1;
    int content = -1; // index of the object's pooled content (barcode bars, rich text)
};

using script::compareValues;
using script::toBool;

class BandEngine : public EngineApi {
public:
    BandEngine(Report& report, ReportDataProvider& data, const PrepareOptions& options);
    PrepareResult run();
    // Reads the template's bands and compiles its script and expressions without running
    // anything: every problem found, with its line where the template gives one.
    QList<ReportProblem> check();

    // EngineApi
    bool finalPass() const override { return finalPass_; }
    bool doublePass() const override { return report_.doublePass; }
    double curY() const override { return curY_; }
    void setCurY(double y) override { curY_ = y; }
    double curX() const override { return curX_; }
    double pageWidth() const override { return printWidth_; }
    double pageHeight() const override { return printHeight_; }
    double freeSpace() const override;
    int pageNumber() const override { return pageNo_; }
    int totalPages() const override { return totalPages_; }
    double startDateTime() const override { return start_; }
    void showBand(Band* band) override;
    void newPage() override;
    void stopReport() override { stopped_ = true; }
    void addAnchor(const QString& text) override;
    int anchorPage(const QString& text) const override;
    Value fieldValue(int ref) override;
    Value variableValue(int ref) override;
    Value sysValue(int sysVar) override;
    Value aggregateValue(int ref) override;
    Value storedValue(const QString& key) const override { return stored_.value(key); }
    void store(const QString& key, const Value& v) override { stored_.insert(key, v); }
    QString variableText(const QString& name) const override;
    void setVariableText(const QString& name, const QString& expression) override;
    Value memoValue(const MemoView* memo) const override { return memoValues_.value(memo); }
    CrossValues& crossValues(const ReportObject* cross) override { return crossValues_[cross]; }
    ChartSeriesList& chartSeries(const ReportObject* chart) override { return chartSeries_[chart]; }
    ReportDataSet* bandData(const Band* band) override;
    Value globalVariable(const QString& name) const override {
        return globals_.value(name.toUpper());
    }
    void setGlobalVariable(const QString& name, const Value& v) override {
        globals_.insert(name.toUpper(), v);
    }
    Value sqlExecute(const QString& sql) override;

private:
    // set-up (BandEngine.cpp)
    void planPages();
    void planPage(ReportPage* page, PagePlan& plan);
    void registerExpressions();
    void registerMemo(MemoView& memo);
    void resolveAggregates();
    ReportDataSet* resolveData(const QString& name);
    // run
    bool runPass();
    bool compileAll();
    void runDesignPage(PagePlan& plan, bool continuePrevious);
    void runPageBody(PagePlan& plan);
    void printDataNode(DataNode& node); // DataBands.cpp
    bool printBand(Band* band, DataNode* node = nullptr);
    void startPage(bool firstOfDesignPage);
    void finishPage();
    void checkCancel();
    void afterBandPrinted(Band* band);
    // keeping runs on one page (BandKeep.cpp)
    int beginKeep(bool armed = true);
    void armKeep(int id);
    void endKeep(int id);
    bool moveKeptRun(double bandHeight);
    void moveRun(size_t index);
    double freshPageTop(const KeepMark& k) const;
    void measurePageHead(double beforeHeader, bool headerSkipped);
    // layout and drawing (BandLayout.cpp)
    std::vector<Placed> layoutBand(Band* band, double* height);
    // Registers the chart sources (XSource, YSource) that the report script assigns.
    void registerChartSources();
    // Fills chart `chart` from its series' data sets and records its drawing (chart renderer)
    // into the prepared report's pictures; `p.content` is the picture.
    void layoutChart(ChartView* chart, Placed& p);
    // Fills cross-tab `cross` (from its data set, or the values its script added), lays its
    // table out into crossTables_ and sizes `p` to it.
    void layoutCross(CrossView* cross, Placed& p);
    void layoutObject(ReportComponent* obj, Placed& p);
    QString memoText(MemoView* memo, bool* macros);
    void emitPlaced(const std::vector<Placed>& placed, double x, double y, double clipTop = -1,
                    double clipBottom = 1e18);
    void emitObject(const Placed& p, double x, double y, int firstLine = 0, int lineCount = -1);
    void emitFreeObjects(PagePlan& plan);
    void runSubreports(Band* band, const std::vector<Placed>& placed, double bandY);
    bool callEvent(const QString& handler, ReportObject* sender);
    void fail(const QString& message);

    Report& report_;
    ReportDataProvider& data_;
    const PrepareOptions& opt_;
    ReportScript script_;
    std::unique_ptr<PreparedReport> out_;
    QList<ReportProblem> problems_;
    std::vector<std::unique_ptr<PagePlan>> plans_;
    QHash<const MemoView*, MemoPlan> memoPlans_;
    QHash<const RichView*, MemoView*> richMemos_; // the plain text of rich views
    std::vector<std::unique_ptr<MemoView>> ownedMemos_;
    QHash<const ReportObject*, int> exprOf_; // condition / expression of bands and views
    QHash<const Band*, int> outlineExprOf_;  // OutlineText of bands
    QHash<QString, int> variableExprs_;      // upper-case variable name -> expression id
    QHash<QString, QString> variableValues_; // upper-case name -> expression text
    QHash<const Band*, DataNode*> nodeOf_;
    QHash<const Band*, Band*> groupDataBand_; // group header/footer -> its data band
    std::vector<Accumulator> accumulators_;
    std::vector<ReportDataSet*> fieldSets_;
    std::vector<int> fieldIndexes_;
    QSet<QString> subreportPages_;
    QSet<QString> warnedVariables_;
    QHash<const MemoView*, Value> memoValues_;
    // Cross-tabs: values added until printed, templates read once, tables laid out this pass,
    // and those on a page that printed already (they print once, not on every sheet).
    QHash<const ReportObject*, CrossValues> crossValues_;
    std::map<const CrossView*, CrossTemplates> crossTemplates_;
    std::vector<CrossTable> crossTables_;
    QSet<const ReportObject*> crossesPrinted_;
    // Charts: the series scripts add, and the expressions of the sources that the script
    // assigns (compiled with the others before the run), by their text.
    std::map<const ReportObject*, ChartSeriesList> chartSeries_;
    QHash<QString, int> chartSourceExprs_;
    bool warnedNoChartRenderer_ = false;
    QHash<QString, Value> stored_;
    QHash<QString, Value> globals_;
    QHash<QString, int> anchors_;
    QHash<const void*, int> imageCache_;
    std::vector<DataNode*> activeNodes_;
    std::vector<Band*> reprint_;
    std::vector<KeepMark> keeps_;
    std::vector<QString> anchorOrder_; // anchors in the order they were added
    int nextKeepId_ = 0;
    int outlineDepth_ = 0; // outline entries of groups and records still open
    double headSpan_ = 0;  // height of the page and column header on the current page
    PagePlan* plan_ = nullptr;
    int page_ = -1;
    int pageNo_ = 0, totalPages_ = 0;
    double curY_ = 0, curX_ = 0;
    double printWidth_ = 0, printHeight_ = 0, marginLeft_ = 0, marginTop_ = 0;
    double footerReserve_ = 0;
    bool pageOpen_ = false, inFooter_ = false, bodyStarted_ = false;
    bool finalPass_ = true, stopped_ = false, failed_ = false, cancelled_ = false;
    int subreportDepth_ = 0;
    int idleShowBands_ = 0;
    double start_ = 0;
    QString error_;
};

// Wraps `text` to `width` pixels with `font`: lines split at hard breaks, then at spaces
// (inside words when `wordBreak` or when a word alone is too wide). `paragraphEnds` tells
// which lines end a paragraph (for justified text).
QStringList wrapText(const QString& text, const QFont& font, double width, bool wordWrap,
                     QList<bool>* paragraphEnds = nullptr);
double lineHeightOf(const QFont& font, double lineSpacing);
// The font an object prints with: its own, or its band's, or its page's.
ReportFont effectiveFontOf(const ReportComponent* c);

} // namespace orv::reports
