#include "controls/GridSqlRun.h"

#include "controls/GridQueryFeed.h"
#include "controls/GridSearchRun.h"
#include "controls/ResultColumns.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "db/DatabaseSession.h"
#include "db/SqlErrorBox.h"
#include "query/GridCells.h"
#include "query/GridColumns.h"

#include <QHeaderView>

namespace orv {

GridSqlRun::GridSqlRun(TdbStringGridEx& grid) : grid_(grid), form_(GridSearchRun::formOf(&grid)) {}

QString GridSqlRun::tableOfStatement(const QString& sql) {
    // Line breaks and tabs separate words like spaces: a statement written with bare line
    // feeds ("SELECT a\nFROM t") must still name its table.
    QString flat = sql;
    for (const QChar c : {u'\r', u'\n', u'\t'})
        flat.replace(c, u' ');
    while (flat.contains(QLatin1String("  ")))
        flat.replace(QLatin1String("  "), QLatin1String(" "));
    flat += u' ';
    const qsizetype from = flat.toLower().indexOf(QLatin1String(" from "));
    if (from < 0)
        return {};
    const qsizetype start = from + 6;
    return flat.mid(start, flat.indexOf(u' ', start) - start);
}

QString GridSqlRun::run() {
    const QString sql = grid_.dbSQL();
    if (grid_.dbGeneralTable().isEmpty())
        grid_.setdbGeneralTable(tableOfStatement(sql));
    GridModel& model = *grid_.model_;
    model.setKeepUserSort(grid_.KeepUserSort());
    model.setFormatSettings(formatSettings());
    const int oldRow = grid_.currentRowIndex();
    const QList<int> oldWidths = grid_.columnWidths();
    grid_.dbClear();

    // The columns are made when the first row is there (a blob in it makes a picture column),
    // or at the end for a result without rows; the rows show as they arrive.
    GridQueryFeed feed(&grid_, databaseSession().active(), sql, grid_.feedTiming());
    const RunningFeed running(&grid_, grid_.runningFeed_, feed);
    std::unique_ptr<ResultSet> names;
    QList<ResultColumn> shown;
    int idColumn = -1;
    bool columnsMade = false;
    auto makeColumns = [&](const ResultSet* firstRow) {
        shown = resultColumns(*names, firstRow);
        QList<GridColumn> columns;
        for (const ResultColumn& rc : shown)
            columns << rc.column;
        model.setColumns(columns);
        model.setFooters(grid_.dbListFooters());
        grid_.applyModelColumns();
        // The old key column's width (0) is not carried over: it would hide a shown column.
        applyCarriedWidths(grid_, int(oldWidths.size()) - 1, oldWidths);
        idColumn = names->columnIndex(QStringLiteral("id"));
        columnsMade = true;
    };
    const GridQueryFeed::Outcome outcome = feed.run(
        [&](const ResultSet& columns) {
            names = std::make_unique<RowBatch>(columns.columnNames());
        },
        [&](ResultSet& rows) {
            bool row = rows.next();
            if (!columnsMade)
                makeColumns(row ? &rows : nullptr);
            const bool first = model.rowCount() == 0;
            for (; row; row = rows.next())
                appendRow(rows, shown, idColumn);
            model.commitRows();
            if (first)
                fitUnsettledWidths(grid_, false); // shown while the rest arrives
            Q_EMIT grid_.loadProgress(0, model.rowCount());
        });
    switch (outcome) {
    case GridQueryFeed::Outcome::Abandoned:
        return sql;
    case GridQueryFeed::Outcome::Failed:
        // Rows cut short by an engine error would pass for a complete result: show none.
        grid_.dbClear();
        showSqlErrorBox(sqlErrorText(feed.error(), componentContext(form_, &grid_)), sql, nullptr);
        return sql;
    case GridQueryFeed::Outcome::Cancelled:
        if (!columnsMade) {
            grid_.setLoadNotice(cancelledSearchNotice(-1));
            return sql;
        }
        break;
    case GridQueryFeed::Outcome::Done:
        if (!columnsMade && names)
            makeColumns(nullptr);
        break;
    }

    model.finishLoading();
    grid_.applyModelColumns();
    fitUnsettledWidths(grid_, true);
    const int last = model.rowCount() - 1;
    grid_.selectRow(oldRow > last ? last : oldRow);
    if (outcome == GridQueryFeed::Outcome::Cancelled)
        grid_.setLoadNotice(cancelledSearchNotice(model.rowCount()));
    Q_EMIT grid_.dbChanged();
    return sql;
}

// The shown columns of a free statement, typed by the result's names and its first row (null
// when there is none).
QList<GridSqlRun::ResultColumn> GridSqlRun::resultColumns(const ResultSet& names,
                                                          const ResultSet* firstRow) const {
    const bool mySql = appState().IsMySQL;
    QStringList captions = gridCaptions(grid_.dbListFieldsNames());
    for (QString& caption : captions)
        caption.replace(QLatin1Char(','), QLatin1String(";comma")); // shown as written
    if (grid_.dbListFieldsNames().isEmpty())
        captions = names.columnNames();
    const bool rightToLeft = form_ && form_->layoutDirection() == Qt::RightToLeft;
    QList<ResultColumn> shown;
    for (int c = 0; c < names.columnCount(); ++c) {
        GridColumnBinding b;
        if (isRowNumberColumn(names.columnName(c), mySql))
            b.FieldType = QStringLiteral("AUTOINC");
        else if (firstRow && firstRow->value(c).kind() == SqlValue::Kind::Blob)
            b.FieldType = QStringLiteral("IMAGE");
        else
            b.FieldType = QStringLiteral("CALC");
        ResultColumn rc{c, GridColumn::fromBinding(b)};
        if (c < captions.size())
            rc.column.caption = captions[c];
        if (rc.column.caption.contains(QLatin1String("delete_col")))
            continue;
        if (rightToLeft)
            rc.column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        shown << rc;
    }
    return shown;
}

// Appends the current row of `rs`; the result column "id" (`idColumn`, -1: none) is the key.
void GridSqlRun::appendRow(const ResultSet& rs, const QList<ResultColumn>& shown, int idColumn) {
    GridModel& model = *grid_.model_;
    const bool mySql = appState().IsMySQL;
    const FormatSettings& fs = formatSettings();
    for (int i = 0; i < shown.size(); ++i) {
        const QString& type = shown[i].column.binding.FieldType;
        model.storeForAppend(i).append(
            type == QLatin1String("AUTOINC")
                ? GridCell{}
                : gridCellValue(rs.value(shown[i].source), type, mySql, fs));
    }
    bool ok = false;
    const qint64 id = idColumn >= 0 ? rs.value(idColumn).toInt64(&ok) : -1;
    model.appendId(ok ? id : -1);
}

} // namespace orv
