// A panel: a container with an optional bevel, frame and caption.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QFrame>

namespace orv {

// Each setter stores its value and then either repaints or rebuilds the frame. The frame therefore
// always reflects the current fields, whatever order they are set in.
class TdbPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool ShowCaption READ showCaption WRITE setShowCaption)
    Q_PROPERTY(orv::vcl::TVerticalAlignment VerticalAlignment READ verticalAlignment WRITE
                   setVerticalAlignment)
    Q_PROPERTY(orv::vcl::TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(orv::vcl::TBevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(orv::vcl::TBevelCut BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(orv::vcl::TBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    ORV_PROP(bool, AutoSize, false)
    ORV_PROP(int, BorderWidth, 0)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_FOCUS_EVENTS
    ORV_MOUSE_EVENTS
    ORV_EVENT(dbOnResize)

public:
    explicit TdbPanel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& text);
    bool showCaption() const { return showCaption_; }
    void setShowCaption(bool on);
    orv::vcl::TVerticalAlignment verticalAlignment() const { return vAlign_; }
    void setVerticalAlignment(orv::vcl::TVerticalAlignment a);
    orv::vcl::TAlignment alignment() const { return alignment_; }
    void setAlignment(orv::vcl::TAlignment a);

    // The frame is drawn from these: a single border, and an outer bevel of BevelWidth
    // pixels (raised or lowered); no bevel when BevelWidth is 0 or the cut is bvNone.
    orv::vcl::TBevelCut bevelOuter() const { return bevelOuter_; }
    // The outer cut decides the bevel whenever it is not bvNone.
    void setBevelOuter(orv::vcl::TBevelCut cut);
    orv::vcl::TBevelCut bevelInner() const { return bevelInner_; }
    // The inner cut is used only while the outer cut is bvNone.
    void setBevelInner(orv::vcl::TBevelCut cut);
    int bevelWidth() const { return bevelWidth_; }
    // A negative width is stored as 0, which removes the bevel.
    void setBevelWidth(int width);
    orv::vcl::TBorderStyle borderStyle() const { return borderStyle_; }
    // bsSingle replaces any bevel with a one-pixel box.
    void setBorderStyle(orv::vcl::TBorderStyle style);

protected:
    // Draws the caption only when ShowCaption is on and the caption is not empty.
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFrame();

    QString caption_;
    // Off by default, so a caption stays invisible until ShowCaption is set.
    bool showCaption_ = false;
    orv::vcl::TVerticalAlignment vAlign_ = orv::vcl::TVerticalAlignment::taVerticalCenter;
    orv::vcl::TAlignment alignment_ = orv::vcl::TAlignment::taCenter;
    // Together with a bevelWidth_ of 1, the default is a raised one-pixel bevel.
    orv::vcl::TBevelCut bevelOuter_ = orv::vcl::TBevelCut::bvRaised;
    orv::vcl::TBevelCut bevelInner_ = orv::vcl::TBevelCut::bvNone;
    int bevelWidth_ = 1;
    // bsNone leaves the frame to the bevel settings.
    orv::vcl::TBorderStyle borderStyle_ = orv::vcl::TBorderStyle::bsNone;
};

} // namespace orv
