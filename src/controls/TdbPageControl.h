// A page control: tabs over a stack of TdbTabSheet pages.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QTabWidget>

namespace orv {

class TdbTabSheet;

class TdbPageControl : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(orv::vcl::TTabStyle Style READ style WRITE setStyle)
    Q_PROPERTY(orv::vcl::TTabPosition TabPosition READ vclTabPosition WRITE setVclTabPosition)
    Q_PROPERTY(int TabIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int PageCount READ count)
    ORV_PROP(bool, HotTrack, false)
    ORV_PROP(bool, Multiline, false)
    ORV_PROP(bool, RaggedRight, false)
    ORV_PROP(bool, ScrollOpposite, false)
    ORV_PROP(int, dbTabIndex, 0)
    ORV_EVENT(dbOnChange)
    ORV_EVENT(dbOnChanging)
    ORV_FOCUS_EVENTS
    ORV_MOUSE_EVENTS
    ORV_EVENT(dbOnResize)

public:
    explicit TdbPageControl(QWidget* parent = nullptr);

    orv::vcl::TTabStyle style() const { return style_; }
    void setStyle(orv::vcl::TTabStyle style);
    orv::vcl::TTabPosition vclTabPosition() const { return tabPosition_; }
    void setVclTabPosition(orv::vcl::TTabPosition position);

    // Appends `sheet` as the last page (the page control takes it over).
    void addSheet(TdbTabSheet* sheet);
    // The page at `index` in the current order, or nullptr.
    TdbTabSheet* sheet(int index) const;
    // Moves `sheet` to position `index` (clamped); the tab keeps its text and states.
    void moveSheet(TdbTabSheet* sheet, int index);
    // Makes the page at dbTabIndex the active one, when there is such a page.
    void applyTabIndex();

private:
    orv::vcl::TTabStyle style_ = orv::vcl::TTabStyle::tsTabs;
    orv::vcl::TTabPosition tabPosition_ = orv::vcl::TTabPosition::tpTop;
};

} // namespace orv
