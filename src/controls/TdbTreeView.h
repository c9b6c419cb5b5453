// The tree of records: rows of one table arranged by a parent-id field.
#pragma once

#include "controls/GridLook.h"

#include <QTreeView>

namespace orv {

class TdbTreeView : public QTreeView {
    Q_OBJECT
    Q_PROPERTY(int Options READ options WRITE setOptions)
    Q_PROPERTY(int DefaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(int HeaderSize READ headerSize WRITE setHeaderSize)
    Q_PROPERTY(bool HideScrollBar READ hideScrollBar WRITE setHideScrollBar)
    Q_PROPERTY(bool ShowLines READ rootIsDecorated WRITE setRootIsDecorated)
    ORV_PROP(QString, dbForeignKey, QString())
    ORV_PROP(QString, dbFieldParentID, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(bool, ExpandLock, false)
    ORV_PROP(bool, FirstEmptyItem, false)
    ORV_PROP(QString, Form, QString())
    ORV_GRID_LOOK_PROPS
    ORV_GRID_EVENTS
    ORV_EVENT(dbOnExpand)

public:
    explicit TdbTreeView(QWidget* parent = nullptr);

    int options() const { return options_; }
    void setOptions(int options);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int height);
    int headerSize() const { return headerSize_; }
    void setHeaderSize(int height);
    bool hideScrollBar() const { return hideScrollBar_; }
    void setHideScrollBar(bool on);

private:
    int options_ = vcl::kDefaultGridOptions;
    int rowHeight_ = 18;
    int headerSize_ = 18;
    bool hideScrollBar_ = true;
};

} // namespace orv
