// Cross-tabs: the values a script adds (AddValue) or a data set gives, summed by row and column
// headers with subtotals and grand totals, laid out as a table of cells made from the
// object's template memos, and turned into drawing commands.
#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/model/ReportModel.h"
#include "script/engine/ScriptValue.h"

#include "core/FormatSettings.h"

#include <memory>
#include <vector>

namespace orv::reports {

// The values of one cross-tab: one entry per AddValue call or data record.
struct CrossValues {
    std::vector<std::vector<script::Value>> rows, columns, cells;
    void add(std::vector<script::Value> row, std::vector<script::Value> column,
             std::vector<script::Value> cell);
};

// One laid-out cell: its rectangle relative to the table's top-left, its template and text.
struct CrossCell {
    QRectF rect;
    const MemoView* memo = nullptr;
    QString text;
};

// The template memos of a cross-tab, read from its Memos XML.
struct CrossTemplates {
    std::vector<std::unique_ptr<MemoView>> cells, cellHeaders, columns, columnTotals, corners, rows,
        rowTotals;
    int cellFunction = 1;                 // cfNone, cfSum, cfMin, cfMax, cfAvg, cfCount
    std::vector<int> columnSort, rowSort; // per level: 0 ascending, 1 descending, 2 as added
};

// Reads the template memos of `xml` (the not quite well-formed Memos document); missing groups
// stay empty.
CrossTemplates readCrossTemplates(const QString& xml);

struct CrossTable {
    std::vector<CrossCell> cells;
    double width = 0, height = 0;
};

// Lays the table out: row headers at the left, column headers on top (a title row above them),
// a subtotal after each group of an outer level and grand totals last, cells summed with the
// cell function and formatted with their template's display format. Column widths and row
// header widths fit their texts (plus AddWidth); heights are the templates' (plus AddHeight).
CrossTable layOutCrossTab(const CrossView& view, const CrossTemplates& templates,
                          const CrossValues& values, const FormatSettings& format);

// Appends the commands of `table` at `origin` (page pixels): each cell's fill, text and frame.
void emitCrossTable(PreparedReport& out, std::vector<DrawCommand>& cmds, const CrossTable& table,
                    const ReportFont& defaultFont, QPointF origin);

} // namespace orv::reports
