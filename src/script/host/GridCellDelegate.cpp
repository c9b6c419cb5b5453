/*
 * Sits between a grid view and its original delegate, forwarding each call to that inner delegate
 * (or to QStyledItemDelegate when there is none) after applying two additions. Per-cell looks live
 * in a hash keyed by column and row: paint consults it without inserting, lookRef inserts
 * defaults, and the hash is emptied whenever the model resets or changes layout. createEditor and
 * setModelData first run the grid's script procedure with a QVariantList whose last entry is the
 * Accept flag the script may set false. Views obtain the delegate through of(), which installs it
 * at most once per view.
 */
#include "script/host/GridCellDelegate.h"

#include "controls/ControlLook.h"
#include "core/ScriptBridge.h"
#include "script/host/EventRouter.h"

#include <QAbstractItemView>
#include <QMetaProperty>
#include <QPainter>

namespace orv::host {

namespace {

// The procedure for `event` of the grid: the script's own assignment first, else the dbOn*
// property.
QString procedureFor(const QObject* grid, const char* event, const char* dbProperty) {
    // An event the script assigned wins; otherwise the grid's dbOn* property names the procedure,
    // and an empty result means there is none.
    const QString assigned = EventRouter::assignedEvent(grid, QString::fromLatin1(event));
    return assigned.isEmpty() ? grid->property(dbProperty).toString() : assigned;
}

} // namespace

GridCellDelegate::GridCellDelegate(QAbstractItemView* view, QAbstractItemDelegate* inner)
    : QStyledItemDelegate(view), view_(view), inner_(inner) {
    // Both signals can renumber rows, leaving stored looks on the wrong cells; the connections go
    // to the model present at construction.
    auto forget = [this] { looks_.clear(); };
    if (view->model()) {
        connect(view->model(), &QAbstractItemModel::modelReset, this, forget);
        connect(view->model(), &QAbstractItemModel::layoutChanged, this, forget);
    }
}

GridCellDelegate* GridCellDelegate::of(QAbstractItemView* view) {
    // A view that already has this delegate gets it back, so repeated calls never stack wrappers.
    if (auto* mine = qobject_cast<GridCellDelegate*>(view->itemDelegate()))
        return mine;
    auto* d = new GridCellDelegate(view, view->itemDelegate());
    view->setItemDelegate(d);
    return d;
}

// Returns a reference the caller edits in place, inserting a default CellLook with every field
// unset for a new cell.
CellLook& GridCellDelegate::lookRef(int col, int row) {
    return looks_[key(col, row)];
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // constFind keeps painting from adding empty entries to the hash.
    const auto it = looks_.constFind(key(index.column(), index.row()));
    QStyleOptionViewItem opt(option);
    if (it != looks_.constEnd()) {
        if (it->color != CellLook::kNoColor) {
            // The background is filled before the inner delegate paints, so its text lands on top;
            // a colour vclColor cannot resolve is skipped.
            const QColor bg = vclColor(it->color, option.palette);
            if (bg.isValid())
                painter->fillRect(option.rect, bg);
        }
        if (it->textColor != CellLook::kNoColor) {
            const QColor fg = vclColor(it->textColor, option.palette);
            if (fg.isValid()) {
                // Both roles get the colour so a selected cell keeps it.
                opt.palette.setColor(QPalette::Text, fg);
                opt.palette.setColor(QPalette::HighlightedText, fg);
            }
        }
        // Bits 1, 2, 4 and 8 give bold, italic, underline and strike-out; a style of 5 means bold
        // and underlined.
        if (it->fontStyle >= 0) {
            opt.font.setBold(it->fontStyle & 1);
            opt.font.setItalic(it->fontStyle & 2);
            opt.font.setUnderline(it->fontStyle & 4);
            opt.font.setStrikeOut(it->fontStyle & 8);
        }
    }
    if (inner_)
        inner_->paint(painter, opt, index);
    else
        QStyledItemDelegate::paint(painter, opt, index);
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    return inner_ ? inner_->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    if (view_) {
        // Accept, args[3], starts true; the editor is refused only when the procedure ran to
        // completion and left it false, so an empty or failing procedure still allows editing.
        const QString proc = procedureFor(view_, "OnBeforeEdit", "dbOnBeforeEdit");
        QVariantList args{QVariant::fromValue<QObject*>(view_.data()), index.column(), index.row(),
                          true};
        if (!proc.isEmpty() && callScript(proc, args).status == ScriptCallStatus::Done &&
            !args[3].toBool())
            return nullptr; // the script refused the edit
    }
    return inner_ ? inner_->createEditor(parent, option, index)
                  : QStyledItemDelegate::createEditor(parent, option, index);
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (inner_)
        inner_->setEditorData(editor, index);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

QString GridCellDelegate::editorText(QWidget* editor, const QModelIndex&) const {
    // The editor's user property, such as QLineEdit's text, gives the value; an editor without one
    // yields an empty string.
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor).toString() : QString();
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (view_) {
        const QString proc = procedureFor(view_, "OnEditAccept", "dbOnEditAccept");
        QVariantList args{QVariant::fromValue<QObject*>(view_.data()), index.column(), index.row(),
                          editorText(editor, index), true};
        // Unlike createEditor, a failed procedure here also keeps the value from being stored.
        const ScriptCallResult r = callScript(proc, args);
        if (r.status == ScriptCallStatus::Failed ||
            (r.status == ScriptCallStatus::Done && !args[4].toBool()))
            return; // refused (or the procedure failed): the grid keeps its stored value
    }
    if (inner_)
        inner_->setModelData(editor, model, index);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void GridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    if (inner_)
        inner_->updateEditorGeometry(editor, option, index);
    else
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

} // namespace orv::host
