/*
 * Builds the tree's context menu on first use, and runs the record operations behind it. With Form
 * set, adds and edits go through the form hooks. Otherwise they ask for a value and issue an
 * INSERT or UPDATE on the first column's field. Deleting walks the subtree with one SELECT per
 * record and deletes children before their parents. A successful input-box change or delete ends
 * in refreshAndSelect: it reloads, then selects a record and restores the saved scroll value. Find
 * keeps its position and the tree's saved options in members shared by find, findNext and endFind.
 */
#include "controls/tree/TreeRecordEditor.h"

#include "controls/GridSearchRun.h"
#include "controls/TdbTreeView.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridFind.h"
#include "controls/gridedit/GridFindDialog.h"
#include "controls/tree/TreeHooks.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"
#include "db/SqlExecution.h"
#include "query/SqlDialect.h"

#include <QMenu>
#include <QPointer>
#include <QScrollBar>

#include <unordered_set>

namespace orv {

// Parented to the tree, so it is destroyed with it.
TreeRecordEditor::TreeRecordEditor(TdbTreeView& tree) : QObject(&tree), tree_(tree) {}

QMenu* TreeRecordEditor::menu() {
    // The actions are created once; later calls only update their visibility.
    if (!menu_) {
        menu_ = new QMenu(&tree_);
        auto item = [this](const char* name, const QString& caption, auto slot) {
            QAction* a = menu_->addAction(caption);
            a->setObjectName(QString::fromLatin1(name));
            connect(a, &QAction::triggered, this, slot);
            return a;
        };
        addChild_ = item("mniAddChildRecordTree", QStringLiteral("Add child record"),
                         &TreeRecordEditor::addChild);
        menu_->setDefaultAction(addChild_);
        addTop_ = item("mniAddTopRecordTree", QStringLiteral("Add top record"),
                       &TreeRecordEditor::addTop);
        edit_ =
            item("mniEditRecordTree", QStringLiteral("Edit record"), &TreeRecordEditor::editRecord);
        delete_ = item("mniDeleteRecordTree", QStringLiteral("Delete record"),
                       &TreeRecordEditor::deleteSelected);
        // The tree's key handling runs the item on Del.
        delete_->setShortcut(QKeySequence(Qt::Key_Delete));
        delete_->setShortcutContext(Qt::WidgetShortcut);
        separator_ = menu_->addSeparator();
        separator_->setObjectName(QStringLiteral("mniSep25"));
        find_ = item("mniFindTree", QStringLiteral("Find"), &TreeRecordEditor::find);
    }
    const bool create = tree_.AllowCreate();
    const bool edit = tree_.AllowEdit();
    const bool del = tree_.AllowDelete();
    // Each switch sets both visible and enabled. The separator shows when create or edit is
    // allowed, and Find is never touched here.
    for (auto [action, on] : {std::pair{addChild_, create},
                              {addTop_, create},
                              {edit_, edit},
                              {delete_, del},
                              {separator_, create || edit}}) {
        action->setVisible(on);
        action->setEnabled(on);
    }
    return menu_;
}

QString TreeRecordEditor::table() const {
    return tree_.dbGetTableName();
}

QString TreeRecordEditor::firstField() const {
    const GridModel* m = tree_.gridModel();
    // An empty name makes both input paths return before building SQL.
    return m->gridColumnCount() > 0 ? m->column(0).binding.FieldName : QString();
}

QObject* TreeRecordEditor::form() const {
    return GridSearchRun::formOf(&tree_);
}

void TreeRecordEditor::refreshAndSelect(qint64 id, int scroll) {
    // Checked after the reload, because the reload can destroy the tree.
    QPointer<TdbTreeView> guard(&tree_);
    // Without the hook, only this tree reloads.
    if (treeHooks().fillDictionaries)
        treeHooks().fillDictionaries(table());
    else
        tree_.dbExecute();
    if (!guard)
        return;
    tree_.setdbItemID(id);
    // Restored last, so the saved value is the final position after the reload and the selection.
    tree_.verticalScrollBar()->setValue(scroll);
}

void TreeRecordEditor::addChild() {
    if (!tree_.AllowCreate())
        return;
    const qint64 parent = tree_.dbItemID();
    if (parent == -1)
        return; // nothing selected, or the grey "None" row
    // On the form path the hook's result is not used, and without a hook nothing happens.
    if (!tree_.Form().isEmpty()) {
        if (treeHooks().addInForm)
            treeHooks().addInForm(tree_, parent);
        return;
    }
    if (parent > 0)
        insertByInput(QStringLiteral("Add child record"), QString::number(parent));
    else
        dialogs().input(QStringLiteral("Add child record"), QStringLiteral("Enter value:"),
                        QString(), form()); // asked, but a record id below 1 gets no children
}

void TreeRecordEditor::addTop() {
    if (!tree_.AllowCreate())
        return;
    if (!tree_.Form().isEmpty()) {
        if (treeHooks().addInForm)
            treeHooks().addInForm(tree_, -1);
        return;
    }
    // The literal NULL makes a root, matching the loader's rule that roots have a null parent
    // column.
    insertByInput(QStringLiteral("Add top record"), QStringLiteral("NULL"));
}

void TreeRecordEditor::insertByInput(const QString& caption, const QString& parentSql) {
    const std::optional<QString> answer =
        dialogs().input(caption, QStringLiteral("Enter value:"), QString(), form());
    // A cancelled box, an empty answer or a tree without columns issues no statement.
    if (!answer || answer->isEmpty() || firstField().isEmpty())
        return;
    const SqlDialect d = SqlDialect::current();
    // Example: table t, parent field pid, first field name, parent 7, answer x gives INSERT INTO t
    // (pid, name) VALUES (7,'x'), with the dialect's quoting applied.
    const QString sql = QStringLiteral("INSERT INTO ") + d.quoted(table()) + QStringLiteral(" (") +
                        d.quoted(tree_.dbFieldParentID()) + QStringLiteral(", ") +
                        d.quoted(firstField()) + QStringLiteral(") VALUES (") + parentSql + u',' +
                        d.literal(*answer) + u')';
    // Read before the statement, because the reload moves it.
    const int scroll = tree_.verticalScrollBar()->value();
    if (!ExecSqlChecked(sql, form(), &tree_))
        return;
    // The new record's id comes from LastInsertId and is selected after the reload.
    refreshAndSelect(LastInsertId(), scroll);
}

void TreeRecordEditor::editRecord() {
    if (!tree_.AllowEdit())
        return;
    const qint64 id = tree_.dbItemID();
    if (id == -1) {
        showMessage(lang().Entry_to_edit_is_no_selected, lang().Info, MsgIcon::Information, MbOk,
                    form());
        return;
    }
    const int scroll = tree_.verticalScrollBar()->value();
    // Reselects only if the hook reports success and the tree still exists; this path does no
    // reload of its own.
    if (!tree_.Form().isEmpty()) {
        QPointer<TdbTreeView> guard(&tree_);
        if (!treeHooks().editInForm || !treeHooks().editInForm(tree_, id) || !guard)
            return;
        tree_.setdbItemID(id);
        tree_.verticalScrollBar()->setValue(scroll);
        return;
    }
    const int row = tree_.currentViewRow();
    // Prefills the box with column 0's text; with no current row it starts empty.
    const QString current = row >= 0 ? tree_.gridModel()->textAt(row, 0) : QString();
    const std::optional<QString> answer = dialogs().input(
        QStringLiteral("Edit record"), QStringLiteral("Enter value:"), current, form());
    if (!answer || answer->isEmpty() || firstField().isEmpty())
        return;
    const SqlDialect d = SqlDialect::current();
    const QString sql = QStringLiteral("UPDATE ") + d.quoted(table()) + QStringLiteral(" SET ") +
                        d.quoted(firstField()) + u'=' + d.literal(*answer) +
                        QStringLiteral(" WHERE id=") + QString::number(id);
    if (!ExecSqlChecked(sql, form(), &tree_))
        return;
    refreshAndSelect(id, scroll);
}

void TreeRecordEditor::deleteSelected() {
    if (!tree_.AllowDelete())
        return;
    const qint64 id = tree_.dbItemID();
    if (id == -1) {
        showMessage(lang().Entry_to_be_deleted_is_not_selected, lang().Info, MsgIcon::Information,
                    MbOk, form());
        return;
    }
    if (showMessage(lang().Are_you_sure_you_want_to_delete_the_record, lang().Confirm,
                    MsgIcon::Question, MbYes | MbNo, form()) == MbNo)
        return;
    // Read before deleting, while the shape still holds the row. A top-level record gives -1, so
    // nothing is selected afterwards.
    const int parentRow = tree_.shape().parent(tree_.currentViewRow());
    const qint64 parentId = parentRow >= 0 ? tree_.dbIndexToID(parentRow) : -1;
    const int scroll = tree_.verticalScrollBar()->value();
    deleteRecord(id);
    refreshAndSelect(parentId, scroll);
}

// Depth first without recursion: each frame lists the children of one record (asked when the
// record is reached) and deletes the record once all its children are gone. The statements
// come in the order a recursive walk would issue them.
void TreeRecordEditor::deleteRecord(qint64 id) {
    const SqlDialect d = SqlDialect::current();
    const QString t = d.quoted(table());
    const QString childrenSql = QStringLiteral("SELECT id FROM ") + t + QStringLiteral(" WHERE ") +
                                d.quoted(tree_.dbFieldParentID()) + u'=';
    struct Frame {
        qint64 id;
        std::vector<qint64> children;
        size_t next = 0;
    };
    // The root is in seen from the start, so a child row that points back to it is not visited
    // again.
    std::unordered_set<qint64> seen{id};
    auto children = [&](qint64 parent) {
        std::vector<qint64> out;
        if (auto rs = OpenQueryChecked(childrenSql + QString::number(parent), form(), &tree_)) {
            while (rs->next()) {
                bool ok = false;
                // Values that do not convert to an integer are skipped.
                const qint64 child = rs->value(0).toInt64(&ok);
                if (ok && seen.insert(child).second)
                    out.push_back(child);
            }
        }
        return out;
    };
    std::vector<Frame> stack;
    // Example: A has children B and C, and B has child D. The statements run in this order: SELECT
    // children of A, of B, of D; DELETE D; DELETE B; SELECT children of C; DELETE C; DELETE A.
    stack.push_back(Frame{id, children(id)});
    while (!stack.empty()) {
        // Taken again on each pass because push_back can reallocate the stack; after a push the
        // loop continues at once, before top is used.
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            const qint64 child = top.children[top.next++];
            stack.push_back(Frame{child, children(child)});
            continue;
        }
        ExecSqlChecked(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE id=") +
                           QString::number(top.id),
                       form(), &tree_);
        stack.pop_back();
    }
}

void TreeRecordEditor::find() {
    // Saved only when nothing is saved yet, so opening Find twice keeps the options from before
    // the first opening.
    if (savedOptions_ < 0)
        savedOptions_ = tree_.options();
    findCol_ = 0;
    findRow_ = 1;
    GridFindDialog::showFind(
        findDialog_, &tree_, this,
        [this](const QString& text, bool matchCase) { return findNext(text, matchCase); },
        [this] { endFind(); });
}

bool TreeRecordEditor::findNext(const QString& text, bool matchCase) {
    // Once every row has been examined the next search starts again at the second row (the
    // menu's starting row); a match under a collapsed node opens its ancestors.
    GridFindPosition pos{findCol_, findRow_};
    const bool found =
        findNextInGrid(tree_, text, matchCase, pos, 1, [this](int row) { tree_.ExpandNode(row); });
    findCol_ = pos.col;
    findRow_ = pos.row;
    return found;
}

void TreeRecordEditor::endFind() {
    if (savedOptions_ >= 0)
        tree_.setOptions(savedOptions_);
    // -1 marks nothing saved, so the next find saves the options afresh.
    savedOptions_ = -1;
    findCol_ = -1;
    findRow_ = 0;
}

} // namespace orv
