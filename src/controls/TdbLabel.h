// A text label; transparent unless told otherwise.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QLabel>

namespace orv {

class TdbLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(orv::vcl::TTextLayout Layout READ layout WRITE setLayout)
    Q_PROPERTY(orv::vcl::TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_MOUSE_EVENTS

public:
    explicit TdbLabel(QWidget* parent = nullptr);

    // AutoSize: the label takes the size of its text whenever the text changes.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    orv::vcl::TTextLayout layout() const { return layout_; }
    void setLayout(orv::vcl::TTextLayout layout);
    orv::vcl::TAlignment alignment() const { return alignment_; }
    void setAlignment(orv::vcl::TAlignment alignment);
    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on) { setAutoFillBackground(!on); }

    // Keeps the automatic size after the caption changes.
    void setText(const QString& text);

private:
    void updateAlignment();

    bool autoSize_ = false;
    orv::vcl::TTextLayout layout_ = orv::vcl::TTextLayout::tlTop;
    orv::vcl::TAlignment alignment_ = orv::vcl::TAlignment::taLeftJustify;
};

} // namespace orv
