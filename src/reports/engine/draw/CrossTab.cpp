/*
 * Builds cross-tabs in three steps. `CrossValues` collects entries, each a row path, a column path
 * and the cell values. `readCrossTemplates` turns the groups of the Memos XML into memo templates
 * by wrapping each group in a minimal report and reading it. `layOutCrossTab` builds row and
 * column header trees, keeps running aggregates for every pair of header prefixes, sorts the
 * trees, flattens them into lines with subtotals and a grand total, measures, and places
 * `CrossCell`s relative to the table's top-left. `emitCrossTable` then turns those cells into
 * Fill, Text and Frame commands at a page origin.
 */
#include "reports/engine/draw/CrossTab.h"

#include "reports/engine/BandEngine.h"
#include "reports/engine/ExpressionText.h"
#include "reports/model/ReportReader.h"
#include "script/engine/ValueOps.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace orv::reports {

using script::Value;

// The three vectors stay parallel: entry e is `rows[e]`, `columns[e]` and `cells[e]`, and layout
// indexes all three by the same e.
void CrossValues::add(std::vector<Value> row, std::vector<Value> column, std::vector<Value> cell) {
    rows.push_back(std::move(row));
    columns.push_back(std::move(column));
    cells.push_back(std::move(cell));
}

namespace {

// The memos of group `name` of the Memos XML, read as memos of a band of a small report.
std::vector<std::unique_ptr<MemoView>> readGroup(const QString& xml, const QString& name) {
    std::vector<std::unique_ptr<MemoView>> out;
    // Only the first exact `<name>` tag and the first closing tag count; a tag written with
    // attributes does not match.
    const qsizetype open = xml.indexOf(u'<' + name + u'>');
    const qsizetype close = xml.indexOf(QStringLiteral("</") + name + u'>');
    if (open < 0 || close < open)
        return out;
    // Skips '<', the name and '>'.
    const qsizetype start = open + name.size() + 2;
    // Wraps the fragment in a report, a page and a master data band, so `readReport` reads the
    // memos as children of that band.
    const QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport>"
                                       "<TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"B\">") +
                        xml.mid(start, close - start) +
                        QStringLiteral("</TfrxMasterData></TfrxReportPage></TfrxReport>");
    ReadResult r = readReport(doc.toUtf8());
    std::vector<MemoView*> found;
    // Only `MemoView`s are kept, in the order `forEach` visits them.
    r.report->forEach([&](ReportObject& o) {
        if (auto* m = dynamic_cast<MemoView*>(&o))
            found.push_back(m);
    });
    // The memos stay alive after the report goes: clone them out of it.
    for (MemoView* m : found) {
        std::unique_ptr<ReportObject> copy = m->clone();
        // The `static_cast` relies on the clone of a `MemoView` being a `MemoView`.
        out.emplace_back(static_cast<MemoView*>(copy.release()));
    }
    return out;
}

// The numbers of the `<item N/>` children of group `name`.
std::vector<int> readItems(const QString& xml, const QString& name) {
    std::vector<int> out;
    // Matches items such as `<item 2/>`, capturing 2.
    static const QRegularExpression item(QStringLiteral("<item\\s+(\\d+)\\s*/>"));
    const qsizetype open = xml.indexOf(u'<' + name + u'>');
    const qsizetype close = xml.indexOf(QStringLiteral("</") + name + u'>');
    if (open < 0 || close < open)
        return out;
    // The search is confined to this group so the items of other groups are not taken.
    const QString part = xml.mid(open, close - open);
    for (auto it = item.globalMatch(part); it.hasNext();)
        out.push_back(it.next().captured(1).toInt());
    return out;
}

// A running aggregate of one cell level.
struct Acc {
    double sum = 0, min = 0, max = 0;
    int count = 0;
    void add(const Value& v) {
        // Null and empty values are skipped, so they don't lower the minimum or count toward the
        // average.
        if (v.isNull() || v.isEmpty())
            return;
        const double d = script::toFloat(v);
        // The first counted value seeds both min and max.
        min = count == 0 ? d : std::min(min, d);
        max = count == 0 ? d : std::max(max, d);
        sum += d;
        ++count;
    }
    // Codes: 2 minimum, 3 maximum, 4 average, 5 count, any other sum. With nothing counted, the
    // result is a null `Value`, which shows as an empty cell.
    Value result(int function) const {
        if (count == 0)
            return Value();
        switch (function) {
        case 2:
            return Value::fromFloat(min);
        case 3:
            return Value::fromFloat(max);
        case 4:
            return Value::fromFloat(sum / count);
        case 5:
            return Value::fromInt(count);
        default:
            return Value::fromFloat(sum);
        }
    }
};

// The key is the text of the first n values, each followed by U+001F. For example, ["a","b"] with
// n = 2 gives "a\x1Fb\x1F". n = 0 gives "", the key for "all" on that axis. Values that format
// alike therefore share a key.
QString keyOf(const std::vector<Value>& v, size_t n, const FormatSettings& fs) {
    QString k;
    for (size_t i = 0; i < n && i < v.size(); ++i)
        k += valueToText(v[i], fs) + QChar(0x1F);
    return k;
}

// A header tree node: a value of one level and its children of the next level.
struct Node {
    Value value;
    QString text;
    std::vector<Node> children;
    std::vector<Value> path; // the values from the top level down to this node
};

// Children are matched by formatted text. A path shorter than `levels` is filled out with empty
// `Value`s, so every leaf sits at depth `levels`.
void insertPath(Node& root, const std::vector<Value>& values, size_t levels,
                const FormatSettings& fs) {
    Node* n = &root;
    for (size_t l = 0; l < levels; ++l) {
        const Value v = l < values.size() ? values[l] : Value();
        const QString t = valueToText(v, fs);
        auto it = std::find_if(n->children.begin(), n->children.end(),
                               [&](const Node& c) { return c.text == t; });
        if (it == n->children.end()) {
            Node c;
            c.value = v;
            c.text = t;
            c.path = n->path;
            c.path.push_back(v);
            n->children.push_back(std::move(c));
            it = n->children.end() - 1;
        }
        n = &*it;
    }
}

// Per level: 2 keeps first-seen order, 1 sorts descending, and anything else, including levels
// past the list, sorts ascending.
void sortTree(Node& n, const std::vector<int>& sort, size_t level) {
    const int order = level < sort.size() ? sort[level] : 0;
    if (order != 2)
        std::stable_sort(n.children.begin(), n.children.end(),
                         [order](const Node& a, const Node& b) {
                             const int c = script::compareValues(a.value, b.value);
                             return order == 1 ? c > 0 : c < 0;
                         });
    for (Node& c : n.children)
        sortTree(c, sort, level + 1);
}

// One line of the table along an axis (a column or a row of cells): the header path it
// totals (all levels for a leaf), and whether it is a total.
struct Line {
    std::vector<Value> path;
    int totalLevel = -1; // -1 leaf; else the number of levels fixed (0 = grand total)
};

// Leaves in order, each group of an outer level followed by its subtotal, the grand total last.
void collectLines(const Node& n, size_t levels, std::vector<Line>& out) {
    // A child whose path has all levels is a leaf. Any other child adds its own lines, then its
    // subtotal with `totalLevel` equal to its depth. For example, with two levels, A{x,y} and B{z}
    // give A/x, A/y, A-subtotal(1), B/z, B-subtotal(1). The caller appends the grand total.
    for (const Node& c : n.children) {
        if (c.path.size() == levels) {
            out.push_back({c.path, -1});
            continue;
        }
        collectLines(c, levels, out);
        out.push_back({c.path, int(c.path.size())});
    }
}

// Indexes past the end clamp to the last template; no templates gives null.
const MemoView* pick(const std::vector<std::unique_ptr<MemoView>>& v, size_t i) {
    if (v.empty())
        return nullptr;
    return v[std::min(i, v.size() - 1)].get();
}

double textWidth(const MemoView* m, const ReportFont& fallback, const QString& text) {
    const QFont f = (m && !m->parentFont ? m->font : fallback).toQFont();
    double w = 0;
    for (const QString& line : text.split(u'\n'))
        w = std::max(w, QFontMetricsF(f).horizontalAdvance(line));
    return w + 2 * (m ? m->gapX : 3) + 1;
}

} // namespace

// A missing group yields an empty list. Only the first `cellfunctions` item is used; without one,
// `cellFunction` keeps its default.
CrossTemplates readCrossTemplates(const QString& xml) {
    CrossTemplates t;
    t.cells = readGroup(xml, QStringLiteral("cellmemos"));
    t.cellHeaders = readGroup(xml, QStringLiteral("cellheadermemos"));
    t.columns = readGroup(xml, QStringLiteral("columnmemos"));
    t.columnTotals = readGroup(xml, QStringLiteral("columntotalmemos"));
    t.corners = readGroup(xml, QStringLiteral("cornermemos"));
    t.rows = readGroup(xml, QStringLiteral("rowmemos"));
    t.rowTotals = readGroup(xml, QStringLiteral("rowtotalmemos"));
    const std::vector<int> functions = readItems(xml, QStringLiteral("cellfunctions"));
    if (!functions.empty())
        t.cellFunction = functions.front();
    t.columnSort = readItems(xml, QStringLiteral("columnsort"));
    t.rowSort = readItems(xml, QStringLiteral("rowsort"));
    return t;
}

CrossTable layOutCrossTab(const CrossView& view, const CrossTemplates& t, const CrossValues& values,
                          const FormatSettings& fs) {
    CrossTable table;
    // A level count below 1 is treated as 1.
    const size_t rowLevels = size_t(std::max(1, view.rowLevels));
    const size_t colLevels = size_t(std::max(1, view.columnLevels));
    const size_t cellLevels = size_t(std::max(1, view.cellLevels));
    // Sums for every pair of header prefixes (row prefix, column prefix).
    QHash<QString, std::vector<Acc>> sums;
    Node rowRoot, colRoot;
    // Each entry feeds every pair of row prefix (0..rowLevels values) and column prefix
    // (0..colLevels), so with 2 row levels and 1 column level it touches 3×2 = 6 sums. A prefix of
    // length 0 totals over that axis.
    for (size_t e = 0; e < values.rows.size(); ++e) {
        insertPath(rowRoot, values.rows[e], rowLevels, fs);
        insertPath(colRoot, values.columns[e], colLevels, fs);
        for (size_t r = 0; r <= rowLevels; ++r)
            for (size_t c = 0; c <= colLevels; ++c) {
                auto& acc =
                    sums[keyOf(values.rows[e], r, fs) + u'|' + keyOf(values.columns[e], c, fs)];
                // Resizing keeps existing accumulators. Cell vectors shorter than `cellLevels`
                // leave the extra levels empty.
                acc.resize(cellLevels);
                for (size_t l = 0; l < cellLevels && l < values.cells[e].size(); ++l)
                    acc[l].add(values.cells[e][l]);
            }
    }
    sortTree(rowRoot, t.rowSort, 0);
    sortTree(colRoot, t.columnSort, 0);
    std::vector<Line> rows, cols;
    collectLines(rowRoot, rowLevels, rows);
    // The grand total row, with an empty path and `totalLevel` 0, always comes last; the same
    // holds for columns below.
    rows.push_back({{}, 0});
    collectLines(colRoot, colLevels, cols);
    cols.push_back({{}, 0});

    const ReportFont& font = view.font;
    // The template of a cell: column kind major, row kind minor (leaf, subtotals, grand total).
    const auto kindOf = [](const Line& l, size_t levels) {
        // Kind 0 is a leaf, k a subtotal with k levels fixed, and `levels` the grand total. With 2
        // levels this gives leaf 0, subtotal 1, grand 2.
        return l.totalLevel < 0 ? size_t(0) : l.totalLevel == 0 ? levels : size_t(l.totalLevel);
    };
    const auto cellMemo = [&](const Line& row, const Line& col) {
        const size_t rowKinds = rowLevels + 1;
        // For example, with `rowLevels` 2 and `colLevels` 1, a leaf row in the grand-total column
        // gives 1×3+0 = 3. `pick` clamps when there are fewer templates.
        return pick(t.cells, kindOf(col, colLevels) * rowKinds + kindOf(row, rowLevels));
    };
    const auto cellText = [&](const Line& row, const Line& col, size_t level) {
        // A total line's path is a prefix, so its key finds the sums kept for that prefix; the
        // grand total row and column together give the key "|".
        const QString key =
            keyOf(row.path, row.path.size(), fs) + u'|' + keyOf(col.path, col.path.size(), fs);
        auto it = sums.constFind(key);
        if (it == sums.constEnd() || level >= it->size())
            return QString();
        const Value v = (*it)[level].result(t.cellFunction);
        if (v.isNull())
            return QString();
        const MemoView* m = cellMemo(row, col);
        // A non-Text display format on the template formats the value; otherwise it is shown as
        // plain text.
        if (m && m->displayFormat.kind != DisplayFormat::Text)
            return formatValue(v, m->displayFormat, fs);
        return valueToText(v, fs);
    };
    // Total labels show the template's text unchanged.
    const auto totalText = [](const MemoView* m) { return m ? m->text : QString(); };

    // Sizes: heights from the templates, widths from the texts.
    const double addW = view.addWidth, addH = view.addHeight;
    const MemoView* anyCell = pick(t.cells, 0);
    // Every cell level gets the same height, taken from the first cell template, or 22 when there
    // is none.
    const double cellH = (anyCell ? anyCell->height : 22) + addH;
    std::vector<double> colHeaderH(colLevels);
    for (size_t l = 0; l < colLevels; ++l) {
        const MemoView* m = pick(t.columns, l);
        colHeaderH[l] = (m && m->height > 0 ? m->height : 22) + addH;
    }
    std::vector<double> rowHeaderW(rowLevels, 0);
    // Only levels fixed by a line have a value to measure: all of them for a leaf, the first
    // `totalLevel` for a subtotal, none for the grand total.
    for (const Line& r : rows)
        for (size_t l = 0; l < rowLevels && (r.totalLevel < 0 || l < size_t(r.totalLevel)); ++l)
            rowHeaderW[l] = std::max(rowHeaderW[l],
                                     textWidth(pick(t.rows, l), font, valueToText(r.path[l], fs)));
    for (size_t l = 0; l < rowLevels; ++l) {
        // Corner templates from index 2 on caption the row header columns, since 0 and 1 are the
        // title's left and right parts.
        if (const MemoView* m = pick(t.corners, 2 + l))
            rowHeaderW[l] = std::max(rowHeaderW[l], textWidth(m, font, m->text));
        rowHeaderW[l] += addW;
    }
    // A total's label spans the header columns from its level on: the last one widens for it.
    for (const Line& r : rows) {
        if (r.totalLevel < 0)
            continue;
        const MemoView* m = pick(t.rowTotals, size_t(r.totalLevel));
        double span = 0;
        for (size_t l = size_t(r.totalLevel); l < rowLevels; ++l)
            span += rowHeaderW[l];
        // For example, a label 80 wide over columns 30 and 20 adds 30 to the last column. Later
        // totals see the widened span.
        rowHeaderW.back() += std::max(0.0, textWidth(m, font, totalText(m)) - span);
    }
    std::vector<double> colW(cols.size(), 0);
    for (size_t c = 0; c < cols.size(); ++c) {
        const Line& col = cols[c];
        for (const Line& r : rows)
            for (size_t l = 0; l < cellLevels; ++l)
                colW[c] = std::max(colW[c], textWidth(cellMemo(r, col), font, cellText(r, col, l)));
        // Outer column header levels are not measured, because they span their group's columns.
        if (col.totalLevel >= 0)
            colW[c] = std::max(colW[c],
                               textWidth(pick(t.columnTotals, size_t(col.totalLevel)), font,
                                         totalText(pick(t.columnTotals, size_t(col.totalLevel)))));
        else
            colW[c] = std::max(colW[c], textWidth(pick(t.columns, colLevels - 1), font,
                                                  valueToText(col.path.back(), fs)));
        // `addWidth` is added once per column, after measuring.
        colW[c] += addW;
    }

    const MemoView* titleLeft = pick(t.corners, 0);
    // This is taken directly rather than through `pick`, which would clamp a lone corner to the
    // left part.
    const MemoView* titleRight = t.corners.size() > 1 ? t.corners[1].get() : nullptr;
    // Without corner templates there is no title row, and the headers start at y = 0.
    const double titleH = titleLeft ? titleLeft->height + addH : 0;
    double headersW = 0;
    for (double w : rowHeaderW)
        headersW += w;
    double colsW = 0;
    for (double w : colW)
        colsW += w;
    double headerH = 0;
    for (double h : colHeaderH)
        headerH += h;
    const auto add = [&](double x, double y, double w, double h, const MemoView* m, QString text) {
        // A missing or invisible template, or an empty rectangle, leaves a gap with no cell.
        if (!m || !m->visible || w <= 0 || h <= 0)
            return;
        table.cells.push_back({QRectF(x, y, w, h), m, std::move(text)});
    };
    // The title row and the corner above the row headers.
    if (titleLeft) {
        add(0, 0, headersW, titleH, titleLeft, titleLeft->text);
        if (titleRight)
            add(headersW, 0, colsW, titleH, titleRight, titleRight->text);
    }
    double x = 0;
    for (size_t l = 0; l < rowLevels; ++l) {
        const MemoView* corner = pick(t.corners, 2 + l);
        // An invisible row header corner is replaced by the last corner template when there are
        // more than 2+rowLevels corners.
        if (corner && !corner->visible && t.corners.size() > 2 + rowLevels)
            corner = t.corners.back().get();
        // Each corner fills the whole column header height.
        add(x, titleH, rowHeaderW[l], headerH, corner, corner ? corner->text : QString());
        x += rowHeaderW[l];
    }
    // Column headers: a group's header spans its columns and its subtotal.
    x = headersW;
    for (size_t c = 0; c < cols.size(); ++c) {
        const Line& col = cols[c];
        double y = titleH;
        for (size_t l = 0; l < colLevels; ++l) {
            // From a total's level down, one label fills the rest of the header height and the
            // deeper levels are skipped.
            if (col.totalLevel >= 0 && size_t(col.totalLevel) <= l) {
                const MemoView* m = pick(t.columnTotals, size_t(col.totalLevel));
                add(x, y, colW[c], headerH - (y - titleH), m, totalText(m));
                break;
            }
            // A header is placed only at the first column of a run sharing the same path prefix
            // through level l. Its span sums that run's widths, including the group's subtotal,
            // whose path still has that prefix. The grand total's empty path ends every run. For
            // example, A/x, A/y and A-subtotal give one "A" header three columns wide.
            const bool first = c == 0 || cols[c - 1].path.size() <= l ||
                               keyOf(cols[c - 1].path, l + 1, fs) != keyOf(col.path, l + 1, fs);
            if (first) {
                double span = 0;
                for (size_t k = c; k < cols.size() && cols[k].path.size() > l &&
                                   keyOf(cols[k].path, l + 1, fs) == keyOf(col.path, l + 1, fs);
                     ++k)
                    span += colW[k];
                add(x, y, span, colHeaderH[l], pick(t.columns, l), valueToText(col.path[l], fs));
            }
            y += colHeaderH[l];
        }
        x += colW[c];
    }
    // Rows: their headers, then the cells.
    double y = titleH + headerH;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Line& row = rows[r];
        // Cell levels are stacked, so each row is `cellLevels` cells tall.
        const double h = cellH * double(cellLevels);
        double hx = 0;
        for (size_t l = 0; l < rowLevels; ++l) {
            if (row.totalLevel >= 0 && size_t(row.totalLevel) <= l) {
                const MemoView* m = pick(t.rowTotals, size_t(row.totalLevel));
                // A row total's label runs from its level's column to the right edge of the
                // headers.
                add(hx, y, headersW - hx, h, m, totalText(m));
                break;
            }
            // Runs work as for the column headers, but downward.
            const bool first = r == 0 || rows[r - 1].path.size() <= l ||
                               keyOf(rows[r - 1].path, l + 1, fs) != keyOf(row.path, l + 1, fs);
            if (first) {
                double span = 0;
                for (size_t k = r; k < rows.size() && rows[k].path.size() > l &&
                                   keyOf(rows[k].path, l + 1, fs) == keyOf(row.path, l + 1, fs);
                     ++k)
                    span += h;
                add(hx, y, rowHeaderW[l], span, pick(t.rows, l), valueToText(row.path[l], fs));
            }
            hx += rowHeaderW[l];
        }
        double cx = headersW;
        for (size_t c = 0; c < cols.size(); ++c) {
            for (size_t l = 0; l < cellLevels; ++l)
                add(cx, y + double(l) * cellH, colW[c], cellH, cellMemo(row, cols[c]),
                    cellText(row, cols[c], l));
            cx += colW[c];
        }
        y += h;
    }
    table.width = headersW + colsW;
    // Height is where the rows ended, including the title and header heights.
    table.height = y;
    return table;
}

// Cells are drawn in layout order, each as fill, then text, then frame, so the frame is on top.
// `cell.memo` points into the templates used for layout, which must still exist here. `origin`
// moves the table-relative rectangles onto the page.
void emitCrossTable(PreparedReport& out, std::vector<DrawCommand>& cmds, const CrossTable& table,
                    const ReportFont& defaultFont, QPointF origin) {
    for (const CrossCell& cell : table.cells) {
        const MemoView& m = *cell.memo;
        const QRectF r = cell.rect.translated(origin);
        const auto command = [&](CmdKind kind) {
            DrawCommand d{kind};
            d.x = float(r.x());
            d.y = float(r.y());
            d.w = float(r.width());
            d.h = float(r.height());
            return d;
        };
        // With no colour set (`clNone`) there is no fill.
        if (m.color != clNone) {
            DrawCommand d = command(CmdKind::Fill);
            d.style = out.brush({toQColor(m.color), m.brushStyle});
            cmds.push_back(d);
        }
        if (!cell.text.isEmpty()) {
            // Memos that use the parent font take `defaultFont`.
            const ReportFont& f = m.parentFont ? defaultFont : m.font;
            TextStyle ts;
            ts.font = f.toQFont();
            ts.color = toQColor(f.color);
            ts.hAlign = m.hAlign;
            ts.vAlign = m.vAlign;
            ts.gapX = m.gapX;
            ts.gapY = m.gapY;
            ts.lineSpacing = m.lineSpacing;
            DrawCommand d = command(CmdKind::Text);
            d.style = out.textStyle(ts);
            d.data = out.addText(cell.text);
            cmds.push_back(d);
        }
        if (m.frame.typ != 0) {
            DrawCommand d = command(CmdKind::Frame);
            // A default frame colour is drawn black; the frame type travels in `data`.
            d.style = out.pen({toQColor(m.frame.color == clDefault ? clBlack : m.frame.color),
                               m.frame.width, int(m.frame.style)});
            d.data = std::uint32_t(m.frame.typ);
            cmds.push_back(d);
        }
    }
}

} // namespace orv::reports
