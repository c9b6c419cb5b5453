#include "controls/tree/TreeLoadRun.h"

#include "controls/GridQueryFeed.h"
#include "controls/GridSearchRun.h"
#include "controls/ResultColumns.h"
#include "controls/TdbTreeView.h"
#include "controls/grid/GridLoader.h"
#include "controls/grid/GridModel.h"
#include "controls/grid/TreeIndex.h"
#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"
#include "db/DictionaryItems.h"
#include "db/SqlErrorBox.h"
#include "query/BindingNames.h"
#include "query/GridColumns.h"
#include "query/GridSearchBuilder.h"

#include <QHeaderView>
#include <QPointer>

namespace orv {

TreeLoadRun::TreeLoadRun(TdbTreeView& tree) : tree_(tree), form_(GridSearchRun::formOf(&tree)) {}

bool TreeLoadRun::run() {
    if (tree_.dbForeignKey().isEmpty() || tree_.dbListFields().isEmpty())
        return false;
    tree_.setdbSQL(QString());
    GridModel& model = *tree_.gridModel();
    model.setKeepUserSort(false); // trees keep their own order
    model.setFormatSettings(formatSettings());

    const bool mySql = appState().IsMySQL;
    const SqlDialect dialect = mySql ? SqlDialect::mysql() : SqlDialect::sqlite();
    TreeQueryRequest request;
    request.table = tree_.dbGetTableName();
    request.parentIdField = tree_.dbFieldParentID();
    request.listFields = tree_.dbListFields();
    request.filter = tree_.dbFilter();
    request.customOrderBy = tree_.dbCustomOrderBy();
    request.limit = tree_.dbLimit();
    const QString sql = buildTreeQuery(request, dialect);
    if (sql.isEmpty())
        return false;

    // What survives the reload: the selected row and the widths of the tree's own columns.
    const int oldRow = tree_.currentViewRow();
    const int oldColumnCount = model.gridColumnCount();
    QList<int> oldWidths;
    for (int c = 0; c < oldColumnCount; ++c)
        oldWidths << tree_.horizontalHeader()->sectionSize(c);
    tree_.dbClear();
    tree_.noneStorageRow_ = -1;

    // The rows are read on a worker while the window stays alive (GridQueryFeed); the tree
    // shows them once they are all there and placed.
    GridQueryFeed feed(&tree_, databaseSession().active(), sql, tree_.feedTiming());
    const RunningFeed running(&tree_, tree_.runningFeed_, feed);
    const QList<GridColumn> columns = makeColumns(request.table);
    GridLoadOptions options;
    options.mySql = mySql;
    std::unique_ptr<GridRowLoader> loader;
    const QPointer<TdbTreeView> alive(&tree_);
    tree_.setUpdatesEnabled(false);
    const GridQueryFeed::Outcome outcome = feed.run(
        [&](const ResultSet& names) {
            tree_.setdbGetSqlStatement(sql);
            model.setColumns(columns);
            model.setFooters(tree_.dbListFooters());
            loader = std::make_unique<GridRowLoader>(model, treeLayout(names, columns), options,
                                                     formatSettings());
        },
        [&](ResultSet& rows) { loader->appendRows(rows); });
    if (alive)
        tree_.setUpdatesEnabled(true);
    if (outcome == GridQueryFeed::Outcome::Abandoned)
        return false; // a newer load owns the tree now, or the tree is gone
    loader.reset();
    if (outcome == GridQueryFeed::Outcome::Failed) {
        // Rows cut short by an engine error would pass for a complete tree: show none.
        tree_.dbClear();
        reportError(feed.error(), sql);
        return false;
    }
    if (outcome == GridQueryFeed::Outcome::Cancelled && model.columnCount() == 0) {
        tree_.setLoadNotice(cancelledSearchNotice(-1));
        return false;
    }
    model.finishLoading();
    placeRows();

    QHeaderView* header = tree_.horizontalHeader();
    header->setMinimumSectionSize(0);
    tree_.setColumnHidden(model.keyColumn(), true);
    if (model.footerRowShown())
        tree_.setOptions(tree_.options() | int(vcl::TGridOption::goFooter));
    applyWidths(oldColumnCount, oldWidths);
    const int last = model.rowCount() - 1;
    tree_.selectViewRow(oldRow > last ? last : oldRow);
    tree_.setdbIfUsed(true);
    if (outcome == GridQueryFeed::Outcome::Cancelled)
        tree_.setLoadNotice(cancelledSearchNotice(model.storageRowCount()));
    Q_EMIT tree_.dbChanged();
    return true;
}

// The first entry is the tree column (plain text); the others are typed as in a search grid.
// Captions come from dbListFieldsNames only.
QList<GridColumn> TreeLoadRun::makeColumns(const QString& table) {
    const QList<GridColumnBinding> bindings = gridColumnBindings(table, tree_.dbListFields());
    const QStringList captions = gridCaptions(tree_.dbListFieldsNames());
    const bool rightToLeft = form_ && form_->layoutDirection() == Qt::RightToLeft;
    QList<GridColumn> columns;
    for (GridColumnBinding b : bindings) {
        const int i = int(columns.size());
        if (i == 0) {
            b.FieldType = QStringLiteral("TEXT");
            b.ForeignKey.clear();
            b.ForeignKeyFull.clear();
        }
        columns << makeResultColumn(
            b, rightToLeft, i < captions.size() ? std::optional(captions[i]) : std::nullopt);
    }
    return columns;
}

// Shows the placed records in tree order with their levels, then the "None" row on top.
void TreeLoadRun::placeRows() {
    GridModel& model = *tree_.gridModel();
    const TreeIndex index = TreeIndex::build(model.storageIds(), model.storageParentIds());
    const std::vector<int>& order = index.preorder();
    model.setViewRows(order);
    std::vector<int> levels;
    levels.reserve(order.size() + 1);
    for (int storage : order)
        levels.push_back(index.depth(storage));
    tree_.noneStorageRow_ = -1;
    if (tree_.FirstEmptyItem()) {
        model.insertRows(0, 1);
        model.setData(model.index(0, 0), lang().None, Qt::EditRole);
        tree_.noneStorageRow_ = model.storageRow(0);
        levels.insert(levels.begin(), 0);
    }
    tree_.setStructure(levels, std::vector<bool>(levels.size(), false));
    model.updateFooters();
}

// Widths: a column whose width is settled keeps the width it had before the reload; the others
// fit their contents (see applyCarriedWidths). A tree has no key column to leave out.
void TreeLoadRun::applyWidths(int oldColumnCount, const QList<int>& oldWidths) {
    applyCarriedWidths(tree_, oldColumnCount, oldWidths);
    fitUnsettledWidths(tree_, true);
}

// The tree's own box: no script hook is asked.
void TreeLoadRun::reportError(const QString& error, const QString& sql) {
    showSqlErrorBox(sqlErrorText(error, componentContext(form_, &tree_)), sql, form_);
}

} // namespace orv
