// The side panels of the designer window: the tree of pages, bands and objects; the property
// inspector, which edits the selected objects together; and the data tree (fields of the
// data set Report, the report variables, system variables and functions), whose entries are
// dragged onto a band or inserted into a memo text.
#pragma once

#include "reports/designer/DesignerDocument.h"

#include <QHash>
#include <QTableWidget>
#include <QTreeWidget>

namespace orv::reports::design {

class ObjectTree : public QTreeWidget {
    Q_OBJECT
public:
    ObjectTree(DesignerDocument& doc, QWidget* parent = nullptr);
    // Rebuilds the tree from the model.
    void rebuild();

private:
    void showSelection();
    DesignerDocument& doc_;
    QHash<QTreeWidgetItem*, ReportObject*> objects_;
    bool syncing_ = false;
};

class PropertyInspector : public QTableWidget {
    Q_OBJECT
public:
    PropertyInspector(DesignerDocument& doc, QWidget* parent = nullptr);
    // Rows for the properties all selected objects share (the page's when nothing is
    // selected); a value they do not share shows empty.
    void rebuild();
    // Sets `attr` on every selected object as one undoable step. False (and a message through
    // the dialog service) when the value is not valid.
    bool setValue(const QString& attr, const QString& text);
    // The shown text of `attr` (empty when the objects differ or the row does not exist).
    QString shownValue(const QString& attr) const;

private:
    // The selected objects, or the shown page when nothing is selected.
    std::vector<ReportObject*> edited() const;
    DesignerDocument& doc_;
    bool filling_ = false;
    bool applying_ = false, rebuildQueued_ = false;
};

// The memo text that a data-tree entry inserts, stored in the item under this role.
inline constexpr int kExpressionRole = Qt::UserRole + 1;

class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    DataTree(QWidget* parent = nullptr);
    // Fills the tree: `fields` of the data set `dataSet`, the report's variables (categories as
    // folders), the system variables and the aggregate functions (over `dataBand`, the data
    // band they count; without one they take the band of the memo they are in, and COUNT,
    // which needs one, is left out).
    void fill(const QString& dataSet, const QStringList& fields,
              const QList<ReportVariable>& variables, const QString& dataBand = QString());

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

} // namespace orv::reports::design
