// The tree's context menu and the record editing behind it: add a child or a top-level record,
// edit the selected record, delete it with its descendants, and find text.
//
// Each operation works either through the project form named by the tree's Form (reached
// through treeHooks(), installed by the record actions) or, without Form, through a small input
// box that edits the first column's field. After a change the dictionaries of the tree's table
// are refreshed (which reloads the tree), the record concerned is selected again and the
// vertical scroll position is restored.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;

namespace orv {

class GridFindDialog;
class TdbTreeView;

class TreeRecordEditor : public QObject {
    Q_OBJECT
public:
    explicit TreeRecordEditor(TdbTreeView& tree);

    // The popup menu with its items updated for the tree's switches (each call updates them,
    // as every popup does). Items: mniAddChildRecordTree (default item), mniAddTopRecordTree,
    // mniEditRecordTree, mniDeleteRecordTree, mniSep25, mniFindTree.
    QMenu* menu();

    // Add child (only with AllowCreate and a selected record whose id is not -1).
    void addChild();
    // Add top (only with AllowCreate).
    void addTop();
    // Edit the selected record (only with AllowEdit; without a selection a box says so).
    void editRecord();
    // Delete the selected record with its descendants after confirmation (only with
    // AllowDelete; without a selection a box says so); the parent row is selected afterwards.
    void deleteSelected();
    // Deletes record `id` and its descendants, children before parents (see
    // TdbTreeView::DeleteRecord). A record met twice (a cycle in the data) is deleted once.
    void deleteRecord(qint64 id);
    // Find from the menu: opens the grid's find dialog with the search starting after the
    // first cell of the second row (the first row of a tree with FirstEmptyItem is the grey
    // "None" row). Ctrl+F is the grid's own find, from the top.
    void find();
    // One "find next" of the dialog, as the grid's: scans from the search position's row
    // (after its column) to the last row; every match in the first row holding one selects its
    // cell, and the last match becomes the position. False when nothing further matches.
    // Once the last row has been examined, the next search starts at the second row.
    bool findNext(const QString& text, bool matchCase);
    // Closing the dialog: the options come back and the position is reset.
    void endFind();

private:
    // The input-box path of both adds: INSERT under `parentSql` ("NULL" or an id).
    void insertByInput(const QString& caption, const QString& parentSql);
    // Refreshes the dictionaries of the tree's table, selects `id` (-1: nothing) and restores
    // the vertical scroll position `scroll`.
    void refreshAndSelect(qint64 id, int scroll);
    QString table() const;
    QString firstField() const;
    QObject* form() const;

    TdbTreeView& tree_;
    QMenu* menu_ = nullptr;
    QAction* addChild_ = nullptr;
    QAction* addTop_ = nullptr;
    QAction* edit_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* separator_ = nullptr;
    QAction* find_ = nullptr;
    QPointer<GridFindDialog> findDialog_;
    int findCol_ = -1;
    int findRow_ = 0;
    int savedOptions_ = -1;
};

} // namespace orv
