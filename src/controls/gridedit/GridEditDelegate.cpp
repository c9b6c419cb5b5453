#include "controls/gridedit/GridEditDelegate.h"

#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridCellEditors.h"
#include "controls/gridedit/GridEditor.h"

#include <QComboBox>

namespace orv {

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
