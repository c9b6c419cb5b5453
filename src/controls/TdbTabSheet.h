// One page of a TdbPageControl.
#pragma once

#include "controls/PropertyMacros.h"

#include <QPointer>
#include <QWidget>

namespace orv {

class TdbPageControl;

class TdbTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool TabVisible READ tabVisible WRITE setTabVisible)
    Q_PROPERTY(int PageIndex READ pageIndex WRITE setPageIndex)
    Q_PROPERTY(bool dbEnabled READ isEnabled WRITE setSheetEnabled)
    ORV_FOCUS_EVENTS
    ORV_MOUSE_EVENTS
    ORV_EVENT(dbOnResize)

public:
    explicit TdbTabSheet(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& text);
    bool tabVisible() const { return tabVisible_; }
    void setTabVisible(bool on);
    // The position the page asks for in its page control (kept as given; the page control
    // orders its pages by it when a page is added).
    int pageIndex() const { return pageIndex_; }
    void setPageIndex(int index) { pageIndex_ = index; }
    // Enables or disables the page and its tab.
    void setSheetEnabled(bool on);

    TdbPageControl* pageControl() const { return pageControl_; }
    // Called by the page control that takes the sheet in.
    void attachTo(TdbPageControl* pageControl);

private:
    int tabIndex() const;

    QPointer<TdbPageControl> pageControl_;
    QString caption_;
    int pageIndex_ = 0;
    bool tabVisible_ = true;
};

} // namespace orv
