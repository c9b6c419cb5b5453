// The result grid: shows the rows of a search, one record per row.
//
// The rows live in a GridModel (typed column store); the grid adds the search (dbExecute),
// the record id of the selection, header sorting, the footer row and the column widths that
// survive a refresh. After dbExecute the model has one column per dbListFields entry and the
// hidden key column (FieldName "KEY", width 0) holding each row's record id.
#pragma once

#include "controls/GridLook.h"
#include "controls/GridQueryFeed.h"

#include <QList>
#include <QTableView>

class QLabel;
class QMenu;

namespace orv {

class GridEditor;
class GridFooterBar;
class GridModel;

class TdbStringGridEx : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Options READ options WRITE setOptions)
    Q_PROPERTY(int DefaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(int HeaderSize READ headerSize WRITE setHeaderSize)
    Q_PROPERTY(bool HideScrollBar READ hideScrollBar WRITE setHideScrollBar)
    Q_PROPERTY(qint64 dbItemID READ dbItemID WRITE setdbItemID)
    Q_PROPERTY(QString sqlValue READ sqlValue)
    Q_PROPERTY(QString dbGetFKTable READ dbGetFKTable)
    Q_PROPERTY(QString dbGetFKName READ dbGetFKName)
    Q_PROPERTY(int RowCount READ rowCount)
    Q_PROPERTY(int ColumnCount READ columnCount)
    ORV_PROP(QString, dbGeneralTable, QString())
    ORV_PROP(QString, dbListControls, QString())
    ORV_PROP(int, dbLimit, 0)
    ORV_PROP(QString, dbParentTable, QString())
    ORV_PROP(qint64, dbParentTableId, -1)
    ORV_PROP(QString, dbSQL, QString())
    ORV_PROP(QString, dbGetSqlStatement, QString())
    ORV_PROP(bool, dbIfUsed, false)
    ORV_PROP(bool, dbAutoExecute, false)
    ORV_PROP(bool, AllowCreateEmpty, false)
    ORV_PROP(bool, SecondClickEdit, true)
    ORV_GRID_LOOK_PROPS
    ORV_GRID_EVENTS
    ORV_EVENT(dbOnApplyEditText)
    ORV_EVENT(dbOnBeforeEdit)
    ORV_EVENT(dbOnEditAccept)
    ORV_EVENT(dbOnInputAccept)
    ORV_EVENT(dbOnInputSelectCell)
    ORV_EVENT(dbOnAfterRowMove)
    ORV_EVENT(dbOnRowMove)

public:
    explicit TdbStringGridEx(QWidget* parent = nullptr);
    ~TdbStringGridEx() override;

    // The TGridOption set.
    int options() const { return options_; }
    void setOptions(int options);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int height);
    int headerSize() const { return headerSize_; }
    void setHeaderSize(int height);
    // True: scroll bars appear only when needed.
    bool hideScrollBar() const { return hideScrollBar_; }
    void setHideScrollBar(bool on);

    // Builds and runs the search of dbGeneralTable / dbListFields with the values of the search
    // controls named by dbListControls, and fills the grid. Does nothing unless both
    // dbGeneralTable and dbListFields are set. Errors are shown (Not_a_number box, SQL error
    // box after the OnSQLException hook); after an SQL error the grid is empty. Emits
    // dbChanged() after a successful run. Always returns an empty text.
    Q_INVOKABLE virtual QString dbExecute();
    // Runs the free SELECT in dbSQL and shows its result (see GridSqlRun); dbGeneralTable is
    // taken from the statement when empty. Returns the statement.
    Q_INVOKABLE QString dbSQLExecute();

    // Record id of the selected (current) row, -1 when none.
    qint64 dbItemID() const;
    // Selects the first row whose record id is `id`; nothing happens when no row has it.
    void setdbItemID(qint64 id);
    // Record id of view row `row`, -1 when the row does not exist or holds no integer id.
    Q_INVOKABLE qint64 dbIndexToID(int row) const;
    // dbItemID as decimal text, "NULL" when it is -1.
    QString sqlValue() const;
    // The ids of all selected rows in row order (rows without an id left out).
    QList<qint64> selectedIds() const;
    // The parts of dbGeneralTable before and after its first '.'; both empty without one.
    QString dbGetFKTable() const;
    QString dbGetFKName() const;

    // Removes all rows and columns.
    Q_INVOKABLE void dbClear();
    // Removes all rows and sets the captions of the existing columns from dbListFieldsNames.
    Q_INVOKABLE void dbFillColumnsName();
    // Releases the decoded pictures of picture columns (they are decoded again when shown).
    Q_INVOKABLE void FreeGraphicCells();

    // Rows shown, and columns including the key column (0 when the grid has no columns).
    int rowCount() const;
    int columnCount() const;
    GridModel* gridModel() const { return model_; }
    // The editing and record work (new-record line, edit acceptance, delete, show record,
    // copy, find) and its context menu dbPopupMenu.
    GridEditor* gridEditor() const { return editor_; }
    QMenu* dbPopupMenu() const;
    // Moves view row `from` to position `to` as a drag with goRowMoving does: OnRowMove may
    // refuse it, OnAfterRowMove follows a move. False when refused or out of range.
    bool moveRowByUser(int from, int to);

    // Column widths in pixels, one per column (the key column counted, width 0).
    QList<int> columnWidths() const;
    // Whether the width of column position `c` is settled: it came from a saved layout, the
    // user or a script resized the column, or a load with rows fitted it to the content.
    // Loads carry settled widths over and fit the others (see ResultColumns). Positions
    // outlive the columns (dbClear keeps them), as the widths carried over by position do.
    bool columnWidthSettled(int c) const;
    void setColumnWidthSettled(int c, bool settled);
    // Sets the width of column `c` (header and model) as the grid's own layout work: the
    // width does not become settled by it.
    void setLayoutColumnWidth(int c, int width);
    // The width the cells of column `c` ask for: the rows from the top of the view, as many
    // as the header's resize precision (0 without rows).
    int cellsWidthHint(int c) const { return sizeHintForColumn(c); }
    // Appends `count` plain text columns (saved layouts restore the column count before the
    // first search, so the first search takes over their widths). The last one becomes the key
    // column. Only on a grid without columns.
    void appendTextColumns(int count);

    // When a running search starts processing events and shows its progress window (see
    // GridQueryFeed); tests shorten them.
    const GridFeedTiming& feedTiming() const { return feedTiming_; }
    void setFeedTiming(const GridFeedTiming& timing) { feedTiming_ = timing; }
    // The note shown along the bottom of the rows when the last load is incomplete (a
    // cancelled search), empty when there is none. Cleared by dbClear.
    QString loadNotice() const;
    void setLoadNotice(const QString& text);

    // The footer row (shown with goFooter in Options, which a footer formula switches on) and
    // the footer text of grid column `c`.
    bool footerRowVisible() const;
    QString footerText(int c) const;

Q_SIGNALS:
    // Emitted after each successful dbExecute (the script host routes it to dbOnChange).
    void dbChanged();
    // The events the script host routes (direct connections only: the references are the
    // values a procedure may change). The grid's own work follows each of them.
    void inputAccepting(bool& accept);
    void inputCellSelected(int column);
    void applyEditText(int column, int row, QString& value);
    void rowMoving(int fromPos, int toPos, bool& accept);
    void rowMoved(int fromPos, int toPos);
    void loadProgress(int column, int row);
    void footerClicked(int column);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // Editing starts only with AllowEdit; a second click only with SecondClickEdit.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridEditor;
    friend class GridSearchRun;
    friend class GridSqlRun;
    friend class TreeLoadRun;
    void onHeaderClicked(int section);
    void onSortIndicatorChanged(int column, Qt::SortOrder order);
    // Widths from the model's columns, key column hidden; called after the columns change.
    void applyModelColumns();
    void hideKeyColumn();
    // A header section changed size: outside the grid's own layout work (ownResizes_) that is
    // the user or a script, which settles the width.
    void onSectionResized(int section);
    void setFooterVisible(bool on);
    int currentRowIndex() const;
    void selectRow(int row);

    GridModel* model_ = nullptr;
    GridFooterBar* footer_ = nullptr;
    GridEditor* editor_ = nullptr;
    QLabel* notice_ = nullptr;
    QList<bool> widthSettled_; // by column position; missing entries are not settled
    int ownResizes_ = 0;       // > 0 while the grid sizes its sections itself
    GridFeedTiming feedTiming_;
    GridQueryFeed* runningFeed_ = nullptr; // the search filling the grid now, if any
    int dragFromRow_ = -1;
    bool footerVisible_ = false;
    int options_ = vcl::kDefaultGridOptions;
    int rowHeight_ = 18;
    int headerSize_ = 18;
    bool hideScrollBar_ = true;
};

} // namespace orv
