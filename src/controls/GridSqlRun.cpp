#include "controls/GridSqlRun.h"

#include "controls/GridSearchRun.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "db/DatabaseSession.h"
#include "db/SqlErrorBox.h"
#include "query/GridCells.h"
#include "query/GridColumns.h"

#include <QGuiApplication>
#include <QHeaderView>

namespace orv {

namespace {

constexpr int kCommitBatch = 4096;

struct ResultColumn {
    int source = -1; // result column
    GridColumn column;
};

} // namespace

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

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Connection& db = databaseSession().active();
    std::unique_ptr<ResultSet> rs = db.query(sql);
    if (!rs) {
        QGuiApplication::restoreOverrideCursor();
        showSqlErrorBox(sqlErrorText(db.lastError(), componentContext(form_, &grid_)), sql,
                        nullptr);
        return sql;
    }

    const bool mySql = appState().IsMySQL;
    const bool hasRows = rs->next();
    QStringList captions = gridCaptions(grid_.dbListFieldsNames());
    for (QString& caption : captions)
        caption.replace(QLatin1Char(','), QLatin1String(";comma")); // shown as written
    if (grid_.dbListFieldsNames().isEmpty())
        captions = rs->columnNames();
    const bool rightToLeft = form_ && form_->layoutDirection() == Qt::RightToLeft;
    QList<ResultColumn> shown;
    for (int c = 0; c < rs->columnCount(); ++c) {
        GridColumnBinding b;
        if (isRowNumberColumn(rs->columnName(c), mySql))
            b.FieldType = QStringLiteral("AUTOINC");
        else if (hasRows && rs->value(c).kind() == SqlValue::Kind::Blob)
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
    QList<GridColumn> columns;
    for (const ResultColumn& rc : shown)
        columns << rc.column;
    model.setColumns(columns);
    model.setFooters(grid_.dbListFooters());

    const int idColumn = rs->columnIndex(QStringLiteral("id"));
    const FormatSettings& fs = formatSettings();
    int pending = 0;
    for (bool row = hasRows; row; row = rs->next()) {
        for (int i = 0; i < shown.size(); ++i) {
            const QString& type = shown[i].column.binding.FieldType;
            model.storeForAppend(i).append(
                type == QLatin1String("AUTOINC")
                    ? GridCell{}
                    : gridCellValue(rs->value(shown[i].source), type, mySql, fs));
        }
        bool ok = false;
        const qint64 id = idColumn >= 0 ? rs->value(idColumn).toInt64(&ok) : -1;
        model.appendId(ok ? id : -1);
        if (++pending == kCommitBatch) {
            model.commitRows();
            pending = 0;
        }
    }
    const QString error = rs->error();
    rs.reset();
    model.finishLoading();
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        // Rows cut short by an engine error would pass for a complete result: show none.
        grid_.dbClear();
        showSqlErrorBox(sqlErrorText(error, componentContext(form_, &grid_)), sql, nullptr);
        return sql;
    }

    grid_.applyModelColumns();
    // The old key column's width (0) is not carried over: it would hide a shown column.
    for (int c = 0; c < model.gridColumnCount() && c < oldWidths.size() - 1; ++c) {
        grid_.horizontalHeader()->resizeSection(c, oldWidths[c]);
        model.setColumnWidth(c, oldWidths[c]);
    }
    const int last = model.rowCount() - 1;
    grid_.selectRow(oldRow > last ? last : oldRow);
    Q_EMIT grid_.dbChanged();
    return sql;
}

} // namespace orv
