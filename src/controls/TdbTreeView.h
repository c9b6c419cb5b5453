// The tree of records: the rows of one self-referencing table (each record names its parent's
// id in dbFieldParentID) shown as a tree on the result grid.
//
// Rows are the grid model's rows in tree order: each node is followed by its descendants, and
// each row carries its record id and its level (GridModel::rowLevel). Collapsing a node hides
// the rows of its descendants; rows keep their indexes whether shown or not, so scripts address
// hidden rows the same way. The first column draws the hierarchy (TreeDelegate).
//
// State kept beside the model: one "collapsed" flag per view row, kept in step with the
// model's row insertions, removals and moves (a reset or a new order expands everything), and
// the tree shape derived from the levels (rebuilt lazily after any change of rows).
//
// The reload (dbExecute) is TreeLoadRun; the context menu and the record editing (add, edit,
// delete, find) are TreeRecordEditor.
#pragma once

#include "controls/TdbStringGridEx.h"
#include "controls/tree/TreeShape.h"

#include <optional>
#include <vector>

namespace orv {

class TreeRecordEditor;

class TdbTreeView : public TdbStringGridEx {
    Q_OBJECT
    // Writing -1 clears the selection (the grid's setter would select a row whose id is -1).
    Q_PROPERTY(qint64 dbItemID READ dbItemID WRITE setdbItemID)
    Q_PROPERTY(QString dbGetTableName READ dbGetTableName)
    Q_PROPERTY(QString dbForeignKeyShort READ dbForeignKeyShort)
    Q_PROPERTY(bool ShowLines READ showLines WRITE setShowLines)
    Q_PROPERTY(bool ExpandLock READ expandLock WRITE setExpandLock)
    ORV_PROP(QString, dbForeignKey, QString())
    ORV_PROP(QString, dbFieldParentID, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(bool, FirstEmptyItem, false)
    ORV_PROP(QString, Form, QString())
    // The tree's own edit switches (its menu); the grid's in-place editing, new-record line
    // and delete key stay off, since the grid reads its own switches of the same names.
    ORV_PROP(bool, AllowCreate, false)
    ORV_PROP(bool, AllowEdit, false)
    ORV_PROP(bool, AllowDelete, false)
    ORV_EVENT(dbOnExpand)

public:
    explicit TdbTreeView(QWidget* parent = nullptr);
    ~TdbTreeView() override;

    // Reloads the tree from its table (see TreeLoadRun). Nothing happens unless dbForeignKey
    // and dbListFields are both set. Always returns an empty text.
    Q_INVOKABLE QString dbExecute() override;

    // The record id of the selected row, -1 when none (the grey "None" row also gives -1).
    qint64 dbItemID() const { return TdbStringGridEx::dbItemID(); }
    // -1 clears the selection; another id selects the first row holding it (nothing changes
    // when no row does).
    void setdbItemID(qint64 id);
    // The tree's table: dbForeignKey read as a combo box reads it ("T", "T.id", "X.id_T").
    QString dbGetTableName() const;
    // The text of dbForeignKey after its first point (the column a save writes).
    QString dbForeignKeyShort() const;

    bool showLines() const { return showLines_; }
    void setShowLines(bool on);
    bool expandLock() const { return expandLock_; }
    void setExpandLock(bool on);

    // --- structure, by view row -------------------------------------------------------------
    const TreeShape& shape() const;
    bool isExpanded(int row) const;
    // Expands or collapses one node; expanding a collapsed node emits nodeExpanded(row).
    // Collapsing is refused with ExpandLock only when `byUser`.
    void setExpanded(int row, bool expanded, bool byUser = false);
    // The grey "None" row of FirstEmptyItem.
    bool isNoneRow(int row) const;
    // Inserts an empty row as the first or last child of `row` (-1: a top-level row at the
    // end) and returns its index, -1 when `row` does not exist. The parent is expanded.
    int addChildRow(int row, bool first);
    // Moves the node at `from` with its descendants so that it stands before the row now at
    // `to` (rowCount(): at the end), as a sibling of that row (at the end: a top-level node).
    // Nothing happens when `to` lies inside the moved subtree or either index is invalid.
    void moveRow(int from, int to);

    Q_INVOKABLE void ExpandAll();
    Q_INVOKABLE void CollapseAll();
    // Expands each ancestor of `row`, from its parent up, so that the row is shown.
    Q_INVOKABLE void ExpandNode(int row);
    // Collapses every node, then shows the selected row and expands it (what showing a record
    // does with its trees).
    Q_INVOKABLE void CollapseToSelection();
    // Deletes record `id` and all its descendants from the tree's table (children first); a
    // failing statement is reported and the others still run. Does not reload.
    Q_INVOKABLE void DeleteRecord(qint64 id);
    // Edits the selected record through Form or an input box (only with AllowEdit).
    Q_INVOKABLE void EditRecord();
    // The double click after the script's dbOnCellDoubleClick: EditRecord when AllowEdit and
    // Form are both set. Returns whether it did so (else the grid's show-record applies).
    bool editOnDoubleClick();

    TreeRecordEditor& editor() { return *editor_; }

    // Selects view row `row` (-1 clears) and scrolls to it.
    void selectViewRow(int row);
    int currentViewRow() const;

Q_SIGNALS:
    // A collapsed node was expanded (by the user, ExpandNode, Expanded[] or the keyboard).
    void nodeExpanded(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class TreeLoadRun;
    void trackModel();
    void shapeChanged();
    // Shows and hides rows after the collapsed flags or the shape changed.
    void applyVisibility();
    // Sets the levels and the collapsed flags of the whole view (after a load or a move).
    void setStructure(const std::vector<int>& levels, std::vector<bool> collapsed);
    // The rectangle of the expand/collapse marker of `row` in viewport coordinates.
    QRect markerRect(int row) const;

    bool showLines_ = false;
    bool expandLock_ = false;
    int noneStorageRow_ = -1;
    std::vector<bool> collapsed_;
    mutable std::optional<TreeShape> shape_;
    TreeRecordEditor* editor_ = nullptr;
};

} // namespace orv
