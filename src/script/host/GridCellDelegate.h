// A delegate the script host puts in front of a grid's own delegate. It adds two things and
// forwards everything else unchanged:
//  - the cell look a script sets through Cell[col,row] (background, text colour, font style,
//    hint), painted over the grid's own look; forgotten when the grid's rows are reloaded;
//  - the edit acceptance events: before an edited value is stored, the grid's dbOnEditAccept
//    (and a script-assigned OnEditAccept) sees Sender, ACol, ARow, Value and var Accept; when
//    the procedure leaves Accept false the value is not stored. dbOnBeforeEdit (var Accept)
//    runs before an editor opens.
#pragma once

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace orv::host {

struct CellLook {
    int color = 0x1FFFFFFF; // kNoColor: not set
    int textColor = 0x1FFFFFFF;
    int fontStyle = -1;
    QString hint;
    static constexpr int kNoColor = 0x1FFFFFFF;
};

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The delegate installed on `view` (installing one when there is none yet).
    static GridCellDelegate* of(QAbstractItemView* view);

    CellLook look(int col, int row) const { return looks_.value(key(col, row)); }
    CellLook& lookRef(int col, int row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    explicit GridCellDelegate(QAbstractItemView* view, QAbstractItemDelegate* inner);
    static qint64 key(int col, int row) { return (qint64(row) << 20) | (col & 0xFFFFF); }
    // The value an editor holds, as text for the script.
    QString editorText(QWidget* editor, const QModelIndex& index) const;

    QPointer<QAbstractItemView> view_;
    QPointer<QAbstractItemDelegate> inner_;
    QHash<qint64, CellLook> looks_;
};

} // namespace orv::host
