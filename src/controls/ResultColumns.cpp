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

void applyReloadWidths(TdbStringGridEx& grid, int oldColumnCount, int keptColumns,
                       const QList<int>& oldWidths) {
    GridModel& model = *grid.gridModel();
    QHeaderView* header = grid.horizontalHeader();
    for (int c = 0; c < model.gridColumnCount(); ++c) {
        int width = kNewColumnWidth;
        if (oldColumnCount > 0) {
            if (c < keptColumns && c < oldWidths.size())
                width = oldWidths[c];
        } else {
            // Fitted to header and cells, and to the footer so that a total is not cut.
            grid.resizeColumnToContents(c);
            const QString footer = model.footerText(c);
            const int footerWidth =
                footer.isEmpty() ? 0 : grid.fontMetrics().horizontalAdvance(footer) + 6;
            width = std::max(header->sectionSize(c), footerWidth) + kBestFitExtra;
        }
        header->resizeSection(c, width);
        model.setColumnWidth(c, width);
    }
}

} // namespace orv
