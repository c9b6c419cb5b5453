// Editors for the value cells of the property inspector: a list for true/false and for the
// enumerations of the template format, the installed fonts for a font name, and a colour
// chooser next to the number for colours. Other values are edited as text.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace orv::reports::design {

// The names an enumerated attribute takes, in the format's order; empty when `attr` is not
// one the designer lists.
QStringList enumerationValues(const QString& attr);
// True for attributes that hold a colour (TColor numbers).
bool isColourAttribute(const QString& attr);

class PropertyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

} // namespace orv::reports::design
