/*
 * Builds the grid columns of a freshly loaded result and sizes them. makeResultColumn types a
 * column from its binding, fills a lookup ("FK") column with its dictionary's texts and ids, and
 * gives it a starting width. applyCarriedWidths restores the earlier widths of settled columns and
 * passes every other column to fitUnsettledWidths, which measures caption, cells and footer.
 */
#include "controls/ResultColumns.h"

#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"
#include "db/DictionaryItems.h"
#include "query/BindingNames.h"

#include <QHeaderView>

#include <algorithm>

namespace orv {

namespace {
constexpr int kNewColumnWidth = 80;
constexpr int kBestFitExtra = 15;
} // namespace

GridColumn makeResultColumn(const GridColumnBinding& b, bool rightToLeft,
                            const std::optional<QString>& caption) {
    const TLang& texts = lang();
    GridColumn col = GridColumn::fromBinding(b, texts.Yes, texts.No);
    if (b.FieldType == QLatin1String("FK")) {
        QList<DictionaryItem> items;
        const QString type = ColumnType(b.TableName, b.FieldName);
        // When the dictionary does not load, the lookup column keeps empty item lists; otherwise
        // itemTexts and itemIds stay parallel, index for index.
        if (LoadDictionaryItems(databaseSession().active(), b.TableName, b.FieldName, items, true,
                                type)) {
            for (const DictionaryItem& item : items) {
                col.itemTexts << item.text;
                col.itemIds << item.id;
            }
        }
    }
    if (rightToLeft)
        col.alignment = Qt::AlignRight | Qt::AlignVCenter;
    col.width = kNewColumnWidth;
    if (caption)
        col.caption = *caption;
    return col;
}

void applyCarriedWidths(TdbStringGridEx& grid, int keptColumns, const QList<int>& oldWidths) {
    const GridModel& model = *grid.gridModel();
    for (int c = 0; c < model.gridColumnCount(); ++c)
        if (grid.columnWidthSettled(c) && c < keptColumns && c < oldWidths.size())
            grid.setLayoutColumnWidth(c, oldWidths[c]);
    // Not settled here: these widths are fitted before the rows arrive and must not be kept by a
    // later load.
    fitUnsettledWidths(grid, false);
}

void fitUnsettledWidths(TdbStringGridEx& grid, bool settle) {
    const GridModel& model = *grid.gridModel();
    const QFontMetrics metrics = grid.fontMetrics();
    const int widest = metrics.averageCharWidth() * kMaxFittedChars;
    const bool hasRows = model.rowCount() > 0;
    for (int c = 0; c < model.gridColumnCount(); ++c) {
        if (grid.columnWidthSettled(c) || grid.isColumnHidden(c))
            continue;
        const int caption = grid.horizontalHeader()->sectionSizeHint(c);
        const int cells = hasRows ? grid.cellsWidthHint(c) : 0;
        // The footer too, so that a total is not cut.
        const QString footer = model.footerText(c);
        const int footerWidth = footer.isEmpty() ? 0 : metrics.horizontalAdvance(footer) + 6;
        // With a 7-pixel average character the cap is 280: cells of 500 and no footer give 280,
        // and a caption hint of 90 gives a width of 280 + 15 = 295. The caption is never capped.
        const int content = std::min(std::max(cells, footerWidth), widest);
        grid.setLayoutColumnWidth(c, std::max(caption, content) + kBestFitExtra);
        // An empty result leaves its widths unsettled, so caption-only widths are not locked in
        // for later loads.
        if (settle && hasRows)
            grid.setColumnWidthSettled(c, true);
    }
}

} // namespace orv
