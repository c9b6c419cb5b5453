/*
 * Attaches to one TdbStringGridEx as a child QObject and does its record work. It builds the
 * dbPopupMenu, whose actions call showRecord, deleteRecord, the copy methods and find. It also
 * owns the new-record line, whose accept signal leads to acceptInputLine, and handles in-place
 * edits through acceptCellEdit. Both write paths check required values with missingRequired and
 * convert values with gridSqlValue. They then build an INSERT or UPDATE on the grid's general
 * table, run it through ExecSqlChecked and refresh through gridEditHooks(). Find state (findCol_,
 * findRow_, savedOptions_) lives from beginFind to endFind, and findNextInGrid moves the position.
 * handleKey calls syncSwitches first, so the shortcuts follow the grid's current permissions.
 */
#include "controls/gridedit/GridEditor.h"

#include "controls/TdbButton.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridEditHooks.h"
#include "controls/gridedit/GridEditSql.h"
#include "controls/gridedit/GridFind.h"
#include "controls/gridedit/GridFindDialog.h"
#include "controls/gridedit/GridInputLine.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "db/SqlErrorBox.h"
#include "db/SqlExecution.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

namespace orv {

namespace {

// An exact, case-sensitive comparison with the binding's FieldType.
bool isType(const GridColumn& col, const char* type) {
    return col.binding.FieldType == QLatin1String(type);
}

// A required value is missing: an FK column's empty item ("" or item 0), any other column's
// empty text, when the schema marks the field required.
bool missingRequired(const GridColumn& col, const QString& value) {
    // An FK field's requiredness is looked up on the table named before the first '.' of
    // ForeignKeyFull. Item "0" counts as empty, like "".
    if (isType(col, "FK"))
        return (value.isEmpty() || value == QLatin1String("0")) &&
               IsRequiredField(col.binding.ForeignKeyFull.section(u'.', 0, 0),
                               col.binding.ForeignKey);
    return value.isEmpty() && IsRequiredField(col.binding.TableName, col.binding.FieldName);
}

} // namespace

void GridEditor::reportUnfitValue(const GridColumn& col, const QString& value,
                                  const GridSqlValue& v) {
    // The caption is preferred; the raw field name is used when the caption is empty.
    const QString field = col.caption.isEmpty() ? col.binding.FieldName : col.caption;
    showMessage(valueFaultText(field, value, v.fault) + QStringLiteral("\nNothing was saved."),
                lang().Error, MsgIcon::Warning, MbOk, grid_->window());
}

// As a child of the grid, the editor is destroyed with it. The input line stays hidden until
// syncSwitches finds AllowCreate.
GridEditor::GridEditor(TdbStringGridEx* grid) : QObject(grid), grid_(grid) {
    input_ = new GridInputLine(grid);
    input_->hide();
    connect(input_, &GridInputLine::acceptRequested, this, [this] {
        bool accept = true;
        // inputAccepting passes accept by reference, so a directly connected handler can veto the
        // insert by setting it false.
        Q_EMIT grid_->inputAccepting(accept);
        if (accept)
            acceptInputLine();
    });
    connect(input_, &GridInputLine::cellSelected, grid, &TdbStringGridEx::inputCellSelected);
    buildMenu();
}

GridEditor::~GridEditor() = default;

void GridEditor::buildMenu() {
    menu_ = new QMenu(grid_);
    menu_->setObjectName(QStringLiteral("dbPopupMenu"));
    // Creates a named menu action with its shortcut and connects it to a member slot.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys,
                       void (GridEditor::*slot)()) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    showItem_ = item("mniShowRecord", QStringLiteral("Show record"), {}, &GridEditor::showRecord);
    // The default action is drawn bold in the menu.
    menu_->setDefaultAction(showItem_);
    deleteItem_ = item("mniDeleteRecord", QStringLiteral("Delete record"),
                       QKeySequence(Qt::Key_Delete), &GridEditor::deleteRecord);
    menu_->addSeparator()->setObjectName(QStringLiteral("mniSep22"));
    copyItem_ = item("mniCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                     &GridEditor::copyRow);
    copyAllItem_ = item("mniCopyAll", QStringLiteral("Copy all"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &GridEditor::copyAll);
    menu_->addSeparator()->setObjectName(QStringLiteral("mniSep23"));
    findItem_ = menu_->addAction(QStringLiteral("Find"));
    findItem_->setObjectName(QStringLiteral("mniFind"));
    // Find from the menu starts the search after the first cell (see beginFind).
    connect(findItem_, &QAction::triggered, this, [this] { openFind(true); });
    // Resyncs before every showing, so the delete item follows AllowDelete even if it changed
    // since the last showing.
    connect(menu_, &QMenu::aboutToShow, this, &GridEditor::syncSwitches);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up at the click point, mapped to global coordinates.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        syncSwitches();
        menu_->popup(grid_->mapToGlobal(pos));
    });
}

void GridEditor::syncSwitches() {
    // The item is hidden as well as disabled; handleKey only fires actions that are both enabled
    // and visible, so Del then does nothing.
    deleteItem_->setVisible(grid_->AllowDelete());
    deleteItem_->setEnabled(grid_->AllowDelete());
    // Only the plain grid has the new-record line; a tree adds records its own way.
    const bool line =
        grid_->AllowCreate() && grid_->metaObject() == &TdbStringGridEx::staticMetaObject;
    // Visibility is only touched on a change, and updateGeometries then recomputes the grid's
    // layout with or without the line.
    if (input_->isVisibleTo(grid_) != line) {
        input_->setVisible(line);
        grid_->updateGeometries();
    }
}

QString GridEditor::quotedTable() const {
    const QString& q = appState().SqlQuote;
    return QuoteIdentifier(grid_->dbGeneralTable(), q);
}

void GridEditor::showBalloon(int col, bool inInputLine, int row) {
    QHeaderView* h = grid_->horizontalHeader();
    // The horizontal middle of the column's header section, in viewport coordinates.
    const int x = h->sectionViewportPosition(col) + h->sectionSize(col) / 2;
    QPoint at;
    QWidget* viewport = grid_->viewport();
    if (inInputLine)
        at = viewport->mapToGlobal(QPoint(x, 0)); // just below the header and the input line
    else
        at = viewport->mapToGlobal(
            QPoint(x, grid_->rowViewportPosition(row) + grid_->rowHeight(row) / 2));
    const QString text = lang().This_Field_is_required;
    // Uses the installed balloon hook; otherwise a tool tip is shown for 2000 ms.
    if (gridEditHooks().showBalloonHint)
        gridEditHooks().showBalloonHint(grid_, text, at);
    else
        QToolTip::showText(at, text, grid_, QRect(), 2000);
}

void GridEditor::refreshAfterWrite(bool searchAgain) {
    const QString table = grid_->dbGeneralTable();
    if (gridEditHooks().fillDictionaries)
        gridEditHooks().fillDictionaries(table);
    else
        searchAgain = true; // nothing else refreshes this grid
    if (searchAgain)
        grid_->dbExecute();
}

// --- new-record line ------------------------------------------------------------------------

bool GridEditor::acceptInputLine() {
    // Without AllowCreate nothing is checked and nothing is written.
    if (!grid_->AllowCreate())
        return false;
    GridModel* m = grid_->gridModel();
    const QStringList values = input_->values();
    // A first pass checks every required value, hidden columns included, before any SQL is built.
    // It stops at the first missing value and shows its balloon.
    for (int c = 0; c < m->gridColumnCount(); ++c) {
        const GridColumn& col = m->column(c);
        if (isType(col, "AUTOINC") || isType(col, "CALC"))
            continue;
        if (missingRequired(col, values.value(c))) {
            showBalloon(c, true);
            return false;
        }
    }
    const bool mySql = appState().IsMySQL;
    const QString& q = appState().SqlQuote;
    QStringList columns, sqlValues;
    bool notEmpty = false;
    // The second pass collects column names and literals, skipping hidden, AUTOINC, CALC and IMAGE
    // columns.
    for (int c = 0; c < m->gridColumnCount(); ++c) {
        const GridColumn& col = m->column(c);
        // Pictures cannot be typed into the line: naming their column without a value would
        // only make the database reject the statement.
        if (grid_->isColumnHidden(c) || isType(col, "AUTOINC") || isType(col, "CALC") ||
            isType(col, "IMAGE"))
            continue;
        QString literal;
        if (isType(col, "COUNTER")) {
            const QString& table = col.binding.TableName;
            // The counter is not typed: it alone does not make an empty line worth a record.
            literal = QString::number(
                NextCounterValue(databaseSession().active(), table, GetCounterStart(table)));
        } else {
            const GridSqlValue v = gridSqlValue(col, values.value(c), mySql, formatSettings());
            if (!v.ok) {
                reportUnfitValue(col, values.value(c), v);
                return false; // the line keeps what was typed
            }
            literal = v.sql;
            // Only a typed, non-NULL value marks the line as worth saving. For example, a line of
            // empty cells plus a COUNTER column leaves notEmpty false.
            notEmpty = notEmpty || !v.isNull();
        }
        columns << gridSqlColumn(col, q);
        sqlValues << literal;
    }
    if (!notEmpty && !grid_->AllowCreateEmpty())
        return false;
    const QString parentColumn = QStringLiteral("id_") + grid_->dbParentTable();
    // The link to the parent record is added only when the grid is not auto-executed, has a parent
    // table, and its table really has an id_<parent> field.
    if (!grid_->dbAutoExecute() && !grid_->dbParentTable().isEmpty() &&
        FieldExists(grid_->dbGeneralTable(), parentColumn)) {
        columns << QuoteIdentifier(parentColumn, q);
        sqlValues << QString::number(grid_->dbParentTableId());
    }
    // Nothing is sent when no column remains, for example when all of them are hidden or skipped.
    if (columns.isEmpty())
        return false;
    const QString sql = QStringLiteral("INSERT INTO ") + quotedTable() + u'(' + columns.join(u',') +
                        QStringLiteral(") VALUES(") + sqlValues.join(u',') + QStringLiteral(");");
    // On failure the line keeps its values so the user can correct them.
    if (!ExecSqlChecked(sql, grid_->window(), grid_))
        return false;
    // Read right after the INSERT, before the refresh runs other statements.
    const qint64 id = LastInsertId();
    input_->clearValues();
    // A grid with dbAutoExecute is not searched again here; without dbAutoExecute, or without the
    // hook, it is.
    refreshAfterWrite(!grid_->dbAutoExecute());
    // Selects the new row by its id after the refresh has loaded it.
    grid_->setdbItemID(id);
    if (grid_->currentIndex().isValid())
        grid_->scrollTo(grid_->currentIndex());
    return true;
}

// --- cell edit --------------------------------------------------------------------------------

bool GridEditor::acceptCellEdit(int col, int row, const QString& value) {
    // Without AllowEdit the edit is accepted locally and nothing is written.
    if (!grid_->AllowEdit())
        return true;
    GridModel* m = grid_->gridModel();
    // An out-of-range column, or a column without a field name or type, refuses the edit.
    if (col < 0 || col >= m->gridColumnCount())
        return false;
    const GridColumn& column = m->column(col);
    if (column.binding.FieldName.isEmpty() || column.binding.FieldType.isEmpty())
        return false;
    if (missingRequired(column, value)) {
        showBalloon(col, false, row);
        return false;
    }
    const GridSqlValue v = gridSqlValue(column, value, appState().IsMySQL, formatSettings());
    if (!v.ok) {
        reportUnfitValue(column, value, v);
        return false;
    }
    // The record is addressed as id = the grid's sqlValue().
    const QString sql = QStringLiteral("UPDATE ") + quotedTable() + QStringLiteral(" SET ") +
                        gridSqlColumn(column, appState().SqlQuote) + u'=' + v.sql +
                        QStringLiteral(" WHERE id=") + grid_->sqlValue();
    // The refresh runs only after a successful UPDATE and only with the hook. It is posted with
    // singleShot 0 on grid_, so it is dropped if the grid is destroyed first, and the hook is
    // checked again when it runs.
    if (ExecSqlChecked(sql, grid_->window(), grid_) && gridEditHooks().fillDictionaries) {
        // After the editor has stored its value: the refresh may rebuild this grid's rows.
        const QString table = grid_->dbGeneralTable();
        QTimer::singleShot(0, grid_, [table] {
            if (gridEditHooks().fillDictionaries)
                gridEditHooks().fillDictionaries(table);
        });
    }
    return true; // even after a failure the cell keeps the typed value until the next refresh
}

// --- show and delete ----------------------------------------------------------------------

void GridEditor::showRecord() {
    // The guard only applies while the show item is still the menu's first action.
    if (menu_->actions().value(0) == showItem_ && !showItem_->isEnabled())
        return;
    QWidget* form = grid_->window();
    // Every matching enabled button is clicked, so several buttons bound to this grid all run.
    for (TdbButton* b : form->findChildren<TdbButton*>())
        if (b->dbActionType() == vcl::TActionDbType::adbShowRecord &&
            b->dbResultControl() == grid_->objectName() && b->isEnabled())
            b->click();
}

void GridEditor::deleteRecord() {
    QWidget* form = grid_->window();
    // An id of -1 means no record is selected.
    if (grid_->dbItemID() == -1) {
        showMessage(lang().Unable_to_determine_the_record_ID, lang().Error, MsgIcon::Information,
                    MbOk, form);
        return;
    }
    if (showMessage(lang().Are_you_sure_you_want_to_delete_the_record, lang().Confirm,
                    MsgIcon::Question, MbYes | MbNo, form) != MbYes)
        return;
    const QString sql = QStringLiteral("DELETE FROM ") + quotedTable() +
                        QStringLiteral(" WHERE id=") + grid_->sqlValue();
    Connection& db = databaseSession().active();
    // A failed DELETE is reported, but the refresh below still runs.
    if (!db.execute(sql))
        showSqlErrorBox(sqlErrorText(db.lastError(), componentContext(form, grid_)), sql, nullptr);
    // The row count is taken before the refresh. When the hook's refresh left the count unchanged
    // (for example no hook, or the hook did not reach this grid), the grid is re-queried itself.
    // If 10 rows drop to 9, there is no second query.
    const int rows = grid_->rowCount();
    if (gridEditHooks().fillDictionaries)
        gridEditHooks().fillDictionaries(grid_->dbGeneralTable());
    if (grid_->rowCount() == rows)
        grid_->dbExecute();
}

// --- copy -------------------------------------------------------------------------------------

QString GridEditor::copyRowText() const {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return QString();
    GridModel* m = grid_->gridModel();
    QStringList cells;
    // Hidden columns are left out of the row copy.
    for (int c = 0; c < m->gridColumnCount(); ++c)
        if (!grid_->isColumnHidden(c))
            cells << m->textAt(current.row(), c);
    return cells.join(u'\t');
}

QString GridEditor::copyAllText() const {
    GridModel* m = grid_->gridModel();
    QString text;
    // Takes every grid column, hidden or not, and every row, each ended by CR LF including the
    // last.
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->gridColumnCount(); ++c)
            cells << m->textAt(r, c);
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

void GridEditor::copyRow() {
    // With no current cell the clipboard is left untouched.
    if (grid_->currentIndex().isValid())
        QApplication::clipboard()->setText(copyRowText());
}

void GridEditor::copyAll() {
    QApplication::clipboard()->setText(copyAllText());
}

// --- find -------------------------------------------------------------------------------------

void GridEditor::beginFind(bool fromMenu) {
    // The options are saved only at the first start, so restarting while the dialog is open does
    // not save options the search already changed (findNextInGrid turns off full-row selection).
    if (savedOptions_ < 0)
        savedOptions_ = grid_->options();
    // From the menu the position is after column 0 of row 0, so the first cell is skipped. From
    // Ctrl+F it is before column 0, so a match in the first cell is found.
    findCol_ = fromMenu ? 0 : -1;
    findRow_ = 0;
}

void GridEditor::openFind(bool fromMenu) {
    beginFind(fromMenu);
    // Reuses the existing dialog if one is open. The dialog's closing calls endFind, which
    // restores the options.
    GridFindDialog::showFind(
        findDialog_, grid_, this,
        [this](const QString& text, bool matchCase) { return findNext(text, matchCase); },
        [this] { endFind(); });
}

bool GridEditor::findNext(const QString& text, bool matchCase) {
    // After the last row the search starts again at the top (not at the second row, which
    // would never find a match in the first one).
    GridFindPosition pos{findCol_, findRow_};
    // Row 0 is the wrap row, and no reveal callback is given, so hidden rows are not shown.
    const bool found = findNextInGrid(*grid_, text, matchCase, pos, 0);
    findCol_ = pos.col;
    findRow_ = pos.row;
    return found;
}

void GridEditor::endFind() {
    // Restores the options saved at beginFind, then clears the state for the next search.
    if (savedOptions_ >= 0)
        grid_->setOptions(savedOptions_);
    savedOptions_ = -1;
    findCol_ = -1;
    findRow_ = 0;
}

// --- keys and mouse ---------------------------------------------------------------------------

bool GridEditor::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Resynced first, so the delete shortcut follows the current AllowDelete.
    syncSwitches();
    // The keypad modifier is dropped, so keypad Enter and keypad digits compare equal to the
    // shortcuts.
    const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key)));
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the new-record line is left to the line's own accept handling.
        if (!input_->hasEditFocus())
            showRecord();
        return true; // Enter never reaches the grid itself
    }
    if (pressed == QKeySequence(Qt::CTRL | Qt::Key_F)) {
        // Ctrl+F searches from before the first cell.
        openFind(false);
        return true;
    }
    // A key that an editor inside the grid (the new-record line, a cell editor) left to its
    // parent is not a menu key: Del in the new-record line must not delete the selected record.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != grid_ && grid_->isAncestorOf(focus))
        return false;
    // Only the delete and copy shortcuts are matched here; Find was handled above.
    for (QAction* a : {deleteItem_, copyItem_, copyAllItem_})
        if (a->isEnabled() && a->isVisible() && a->shortcut() == pressed) {
            a->trigger();
            return true;
        }
    return false;
}

void GridEditor::handleMouseDown(int col, int row, Qt::KeyboardModifiers modifiers) {
    GridModel* m = grid_->gridModel();
    // Needs Ctrl and a cell inside the model's rows and columns. Any other click is ignored.
    if (!(modifiers & Qt::ControlModifier) || row < 0 || row >= m->rowCount() || col < 0 ||
        col >= m->columnCount())
        return;
    QApplication::clipboard()->setText(m->textAt(row, col));
}

} // namespace orv
