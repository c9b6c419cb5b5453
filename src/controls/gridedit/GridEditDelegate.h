// The grid's own delegate: paints as the standard one and edits a cell with the editor of its
// column kind. Storing an edited value runs, in order: OnApplyEditText (the grid's
// applyEditText signal, which may change the value), the grid's edit acceptance (required
// value, UPDATE; it may refuse), then the value into the model. A script delegate put in front
// of it (the script host's) asks dbOnEditAccept before any of this.
#pragma once

#include <QStyledItemDelegate>

namespace orv {

class TdbStringGridEx;

class GridEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridEditDelegate(TdbStringGridEx* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    TdbStringGridEx* grid_;
};

} // namespace orv
