// The result grid: shows the rows of a search, one record per row.
#pragma once

#include "controls/GridLook.h"

#include <QTableView>

namespace orv {

class TdbStringGridEx : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Options READ options WRITE setOptions)
    Q_PROPERTY(int DefaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(int HeaderSize READ headerSize WRITE setHeaderSize)
    Q_PROPERTY(bool HideScrollBar READ hideScrollBar WRITE setHideScrollBar)
    ORV_PROP(QString, dbGeneralTable, QString())
    ORV_PROP(bool, dbAutoExecute, false)
    ORV_PROP(bool, AllowCreateEmpty, false)
    ORV_PROP(bool, SecondClickEdit, true)
    ORV_GRID_LOOK_PROPS
    ORV_GRID_EVENTS
    ORV_EVENT(dbOnApplyEditText)
    ORV_EVENT(dbOnBeforeEdit)
    ORV_EVENT(dbOnEditAccept)
    ORV_EVENT(dbOnInputAccept)
    ORV_EVENT(dbOnInputSelectCell)
    ORV_EVENT(dbOnAfterRowMove)
    ORV_EVENT(dbOnRowMove)

public:
    explicit TdbStringGridEx(QWidget* parent = nullptr);

    // The TGridOption set.
    int options() const { return options_; }
    void setOptions(int options);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int height);
    int headerSize() const { return headerSize_; }
    void setHeaderSize(int height);
    // True: scroll bars appear only when needed.
    bool hideScrollBar() const { return hideScrollBar_; }
    void setHideScrollBar(bool on);

private:
    int options_ = vcl::kDefaultGridOptions;
    int rowHeight_ = 18;
    int headerSize_ = 18;
    bool hideScrollBar_ = true;
};

} // namespace orv
