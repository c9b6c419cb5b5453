// The grid's editing and record work: the new-record line and its INSERT, the acceptance of an
// in-place edit and its UPDATE, delete record, show record, copy row / copy all, Ctrl+mouse-down
// copy, find, and the context menu dbPopupMenu that offers them.
//
// Statements go to the engine in use; failures of INSERT and UPDATE are reported by
// ExecSqlChecked (the script's OnSQLException first, then the error box), a failed DELETE by the
// grid's error box. After a write the table's dictionaries are refreshed through
// gridEditHooks().fillDictionaries (the grid alone is re-queried when no hook is installed).
//
// Find state: the position of the last match (column, row; column -1 means "before the first
// column") and the grid options saved while the find dialog is open.
#pragma once

#include "controls/gridedit/GridEditSql.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;

namespace orv {

class GridFindDialog;
class GridInputLine;
class TdbStringGridEx;

class GridEditor : public QObject {
    Q_OBJECT
public:
    explicit GridEditor(TdbStringGridEx* grid);
    ~GridEditor() override;

    QMenu* popupMenu() const { return menu_; }
    GridInputLine* inputLine() const { return input_; }

    // Shows or hides the new-record line and the delete item after AllowCreate / AllowDelete.
    void syncSwitches();

    // The new-record line's acceptance after the script's OnInputAccept left Accept true:
    // required values (balloon at the first missing one), then the INSERT when the line is not
    // empty or AllowCreateEmpty is set, then the dictionaries, the search (without
    // dbAutoExecute) and the new record selected. Nothing without AllowCreate. True when a row
    // was inserted; the line is emptied then.
    bool acceptInputLine();
    // The acceptance of an in-place edit of (col, row) to `value` (the editor's text, the item
    // index for drop-down lists): false refuses it (column without binding, missing required
    // value). With AllowEdit the UPDATE runs; the value is accepted even when it fails.
    bool acceptCellEdit(int col, int row, const QString& value);

    // The message for a typed value that does not fit column `col` (see gridSqlValue): names
    // the column and the value, says that nothing was saved; owned by the grid's window.
    void reportUnfitValue(const GridColumn& col, const QString& value, const GridSqlValue& v);

    // Show record: clicks every enabled show-record button of the grid's form whose
    // dbResultControl is the grid; nothing when the menu's show item is disabled.
    void showRecord();
    // Delete record: message without a selected record, else the question, DELETE, refresh.
    void deleteRecord();
    // The selected row's visible cells joined by tabs; every row's cells but the key column,
    // tab-joined, each ended by CR LF.
    QString copyRowText() const;
    QString copyAllText() const;
    void copyRow();
    void copyAll();

    // Find: opens the find dialog with the position before the first cell (from Ctrl+F) or
    // after it (from the menu).
    void openFind(bool fromMenu);
    // Starts a search as openFind does, without the dialog (for scripts and tests).
    void beginFind(bool fromMenu);
    // Finds the next row holding `text` (see the class comment); false when no further row has
    // it, the position then wraps to the second row.
    bool findNext(const QString& text, bool matchCase);
    // Ends the search: the saved options come back, the position resets.
    void endFind();

    // The grid's own key handling (after the script's OnKeyDown/OnKeyPress): Enter, Ctrl+F and
    // the menu's shortcuts. True when the key was used.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Ctrl+mouse-down over a cell copies its text.
    void handleMouseDown(int col, int row, Qt::KeyboardModifiers modifiers);

private:
    void buildMenu();
    QString quotedTable() const;
    void showBalloon(int col, bool inInputLine, int row = -1);
    void refreshAfterWrite(bool searchAgain);

    TdbStringGridEx* grid_;
    QMenu* menu_ = nullptr;
    QAction* showItem_ = nullptr;
    QAction* deleteItem_ = nullptr;
    QAction* copyItem_ = nullptr;
    QAction* copyAllItem_ = nullptr;
    QAction* findItem_ = nullptr;
    GridInputLine* input_ = nullptr;
    QPointer<GridFindDialog> findDialog_;
    int findCol_ = -1;
    int findRow_ = 0;
    int savedOptions_ = -1;
};

} // namespace orv
