#include "controls/gridedit/GridEditDelegate.h"

#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridCellEditors.h"
#include "controls/gridedit/GridEditSql.h"
#include "controls/gridedit/GridEditor.h"
#include "core/AppState.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

namespace orv {

namespace {

// Keeps a cell editor open with its text when Enter or Tab would store a value that does not
// fit its column; the message names the column and the value. Installed after the view's own
// filter on the editor, so it sees the keys first.
class UnfitValueGuard : public QObject {
public:
    UnfitValueGuard(TdbStringGridEx* grid, int column, QWidget* editor)
        : QObject(editor), grid_(grid), column_(column) {
        setObjectName(QString::fromLatin1(kName));
    }
    static constexpr const char* kName = "orvUnfitValueGuard";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The message box takes the focus for a moment: that is no reason to store the value.
        if (reporting_ && event->type() == QEvent::FocusOut)
            return true;
        if (event->type() != QEvent::KeyPress || !grid_ || !grid_->AllowEdit())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab &&
            key != Qt::Key_Backtab)
            return false;
        GridModel* m = grid_->gridModel();
        if (column_ < 0 || column_ >= m->gridColumnCount())
            return false;
        auto* editor = static_cast<QWidget*>(watched);
        const GridColumn& col = m->column(column_);
        const QString value = cellEditorText(editor, formatSettings());
        const GridSqlValue v = gridSqlValue(col, value, appState().IsMySQL, formatSettings());
        if (v.ok)
            return false;
        reporting_ = true;
        grid_->gridEditor()->reportUnfitValue(col, value, v);
        reporting_ = false;
        editor->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QPointer<TdbStringGridEx> grid_;
    int column_;
    bool reporting_ = false;
};

} // namespace

GridEditDelegate::GridEditDelegate(TdbStringGridEx* grid)
    : QStyledItemDelegate(grid), grid_(grid) {}

// A model other than the grid's own (a script or a test may set one) is edited the standard way.
QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    GridModel* m = grid_->gridModel();
    if (index.model() != m)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (index.column() >= m->gridColumnCount())
        return nullptr;
    QWidget* editor = createCellEditor(m->column(index.column()), parent, formatSettings());
    editor->setAutoFillBackground(true);
    return editor;
}

void GridEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    GridModel* m = grid_->gridModel();
    if (index.model() != m) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    setCellEditorValue(editor, m->column(index.column()), index.data(Qt::EditRole));
    // Here rather than in createEditor: the view installs its own filter in between, and the
    // guard has to come after it to be asked first.
    if (!editor->findChild<QObject*>(QString::fromLatin1(UnfitValueGuard::kName),
                                     Qt::FindDirectChildrenOnly))
        editor->installEventFilter(new UnfitValueGuard(grid_, index.column(), editor));
}

void GridEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (index.model() != grid_->gridModel()) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    QString value = cellEditorText(editor, formatSettings());
    Q_EMIT grid_->applyEditText(index.column(), index.row(), value);
    if (!grid_->gridEditor()->acceptCellEdit(index.column(), index.row(), value))
        return;
    // Drop-down cells keep the item index; the rest are read as the column's type.
    if (qobject_cast<QComboBox*>(editor)) {
        bool isIndex = false;
        const int item = value.toInt(&isIndex);
        model->setData(index, isIndex ? QVariant(item) : QVariant(value), Qt::EditRole);
    } else {
        model->setData(index, value.isEmpty() ? QVariant() : QVariant(value), Qt::EditRole);
    }
}

} // namespace orv
