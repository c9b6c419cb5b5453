// A panel: a container with an optional bevel, frame and caption.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QFrame>

namespace orv {

class TdbPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool ShowCaption READ showCaption WRITE setShowCaption)
    Q_PROPERTY(
        vcl::TVerticalAlignment VerticalAlignment READ verticalAlignment WRITE setVerticalAlignment)
    Q_PROPERTY(vcl::TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(vcl::TBevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(vcl::TBevelCut BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(vcl::TBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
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
    vcl::TVerticalAlignment verticalAlignment() const { return vAlign_; }
    void setVerticalAlignment(vcl::TVerticalAlignment a);
    vcl::TAlignment alignment() const { return alignment_; }
    void setAlignment(vcl::TAlignment a);

    // The frame is drawn from these: a single border, and an outer bevel of BevelWidth
    // pixels (raised or lowered); no bevel when BevelWidth is 0 or the cut is bvNone.
    vcl::TBevelCut bevelOuter() const { return bevelOuter_; }
    void setBevelOuter(vcl::TBevelCut cut);
    vcl::TBevelCut bevelInner() const { return bevelInner_; }
    void setBevelInner(vcl::TBevelCut cut);
    int bevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int width);
    vcl::TBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(vcl::TBorderStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFrame();

    QString caption_;
    bool showCaption_ = false;
    vcl::TVerticalAlignment vAlign_ = vcl::TVerticalAlignment::taVerticalCenter;
    vcl::TAlignment alignment_ = vcl::TAlignment::taCenter;
    vcl::TBevelCut bevelOuter_ = vcl::TBevelCut::bvRaised;
    vcl::TBevelCut bevelInner_ = vcl::TBevelCut::bvNone;
    int bevelWidth_ = 1;
    vcl::TBorderStyle borderStyle_ = vcl::TBorderStyle::bsNone;
};

} // namespace orv
