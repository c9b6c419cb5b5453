#include "controls/GridSearchRun.h"

#include "controls/GridQueryFeed.h"
#include "controls/ResultColumns.h"
#include "controls/SearchControlReader.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridLoader.h"
#include "controls/grid/GridModel.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/FormatSettings.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"
#include "db/DictionaryItems.h"
#include "db/SqlErrorBox.h"
#include "query/BindingNames.h"
#include "query/GridColumns.h"
#include "query/GridSearchBuilder.h"

#include <QHeaderView>
#include <QLineEdit>

namespace orv {

GridSearchRun::GridSearchRun(TdbStringGridEx& grid) : grid_(grid), form_(formOf(&grid)) {}

QWidget* GridSearchRun::formOf(QWidget* control) {
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->inherits("orv::TAForm"))
            return w;
    return control ? control->window() : nullptr;
}

bool GridSearchRun::run() {
    if (grid_.dbGeneralTable().isEmpty() || grid_.dbListFields().isEmpty())
        return false;
    GridModel& model = *grid_.model_;
    model.setKeepUserSort(grid_.KeepUserSort());
    model.setFormatSettings(formatSettings()); // regional formats may have changed since
    grid_.setdbSQL(QString());

    const bool mySql = appState().IsMySQL;
    const SqlDialect dialect = mySql ? SqlDialect::mysql() : SqlDialect::sqlite();
    GridSearchRequest request;
    request.generalTable = grid_.dbGeneralTable();
    request.listFields = grid_.dbListFields();
    request.sortField = grid_.dbSortField();
    request.sortAscending = grid_.dbSortAsc();
    request.customOrderBy = grid_.dbCustomOrderBy();
    request.filter = grid_.dbFilter();
    request.limit = grid_.dbLimit();
    request.parentTable = grid_.dbParentTable();
    request.parentTableId = grid_.dbParentTableId();
    if (request.parentTableId == -1)
        request.controls = describeSearchControls(form_, grid_.dbListControls());
    const GridSearchStatement statement = buildGridSearch(request, dialect);
    if (refuseUnfitSearch(form_, statement.refusals))
        return false; // the grid keeps its rows, the controls their texts
    showRejections(statement.rejections);
    for (const NormalisedDate& n : statement.normalisedDates)
        applyNormalisedDate(form_, n);
    if (statement.sql.isEmpty())
        return false;

    // Step 9: what survives the refresh, then an empty grid while the statement runs.
    const int oldRow = grid_.currentRowIndex();
    const int oldColumnCount = model.columnCount();
    const QList<int> oldWidths = grid_.columnWidths();
    grid_.dbClear();

    // Steps 10 and 11 as the result arrives: the columns with the column names, then the rows
    // batch by batch (each batch a load-progress step), shown as they come.
    GridQueryFeed feed(&grid_, databaseSession().active(), statement.sql, grid_.feedTiming());
    const RunningFeed running(&grid_, grid_.runningFeed_, feed);
    GridLoadOptions options;
    options.mySql = mySql;
    QList<GridColumn> columns;
    std::unique_ptr<GridRowLoader> loader;
    QString error;
    const GridQueryFeed::Outcome outcome = feed.run(
        [&](const ResultSet& names) {
            grid_.setdbGetSqlStatement(statement.sql);
            columns = makeColumns(statement.mainTable, names);
            model.setColumns(columns);
            model.setFooters(grid_.dbListFooters());
            grid_.applyModelColumns();
            applyCarriedWidths(grid_, oldColumnCount - 1, oldWidths);
            loader = std::make_unique<GridRowLoader>(model, searchGridLayout(names, columns),
                                                     options, formatSettings());
        },
        [&](ResultSet& rows) {
            const bool first = model.rowCount() == 0;
            loader->appendRows(rows);
            if (first)
                fitUnsettledWidths(grid_, false); // shown while the rest arrives
            Q_EMIT grid_.loadProgress(0, model.rowCount());
        });
    switch (outcome) {
    case GridQueryFeed::Outcome::Abandoned:
        return false; // a newer search owns the grid now, or the grid is gone
    case GridQueryFeed::Outcome::Failed:
        // Rows cut short by an engine error would pass for a complete result: show none.
        loader.reset();
        grid_.dbClear();
        reportSqlError(feed.error(), statement.sql);
        return false;
    case GridQueryFeed::Outcome::Cancelled:
        if (!loader) {
            grid_.setLoadNotice(cancelledSearchNotice(-1));
            return false;
        }
        break;
    case GridQueryFeed::Outcome::Done:
        break;
    }

    loader.reset();
    model.finishLoading();
    grid_.applyModelColumns();
    fitUnsettledWidths(grid_, true);
    const int last = model.rowCount() - 1;
    grid_.selectRow(oldRow > last ? last : oldRow);
    grid_.setdbIfUsed(true);
    if (outcome == GridQueryFeed::Outcome::Cancelled)
        grid_.setLoadNotice(cancelledSearchNotice(model.rowCount()));
    Q_EMIT grid_.dbChanged();
    return true;
}

// Step 10: one column per dbListFields entry, typed by the schema; lookups get their items.
QList<GridColumn> GridSearchRun::makeColumns(const QString& mainTable, const ResultSet& rs) {
    const QList<GridColumnBinding> bindings = gridColumnBindings(mainTable, grid_.dbListFields());
    QStringList captions = gridCaptions(grid_.dbListFieldsNames());
    if (grid_.dbListFieldsNames().isEmpty())
        captions = rs.columnNames();
    const bool rightToLeft = form_ && form_->layoutDirection() == Qt::RightToLeft;
    QList<GridColumn> columns;
    for (const GridColumnBinding& b : bindings) {
        const int i = int(columns.size());
        columns << makeResultColumn(
            b, rightToLeft, i < captions.size() ? std::optional(captions[i]) : std::nullopt);
    }
    return columns;
}

// A rejected search value: the box names it, and the control it came from is cleared.
void GridSearchRun::showRejections(const QList<SearchRejection>& rejections) {
    for (const SearchRejection& r : rejections) {
        showMessage(u'"' + r.value + QStringLiteral("\" ") + langText(r.textKey),
                    langText(QStringLiteral("Error")), MsgIcon::Information, MbOk, form_);
        if (auto* edit = qobject_cast<QLineEdit*>(findFormControl(form_, r.controlName)))
            edit->clear();
    }
}

// The script's OnSQLException hook first; the error box only when it did not handle it. On
// MySQL the box names the search action and the form, on SQLite the form and the grid.
void GridSearchRun::reportSqlError(const QString& error, const QString& sql) {
    if (!appState().IsMySQL) {
        ShowSqlError(form_, &grid_, error, sql);
        return;
    }
    if (callSqlExceptionHook(&grid_, error, sql))
        return;
    const QString context =
        QStringLiteral("Action (Search): \n") + (form_ ? form_->objectName() : QString());
    showSqlErrorBox(sqlErrorText(error, context), sql, form_);
}

} // namespace orv
