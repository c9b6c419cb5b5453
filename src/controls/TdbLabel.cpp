/*
 * Maps the label's alignment and layout properties onto QLabel's Qt alignment and keeps AutoSize
 * in step with the caption. The constructor turns off background fill, so a new label is
 * transparent. Either setter rebuilds the whole flag set, so the two properties can change in any
 * order.
 */
#include "controls/TdbLabel.h"

namespace orv {

TdbLabel::TdbLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    updateAlignment();
}

void TdbLabel::setAutoSize(bool on) {
    autoSize_ = on;
    if (on)
        adjustSize();
}

void TdbLabel::setText(const QString& text) {
    QLabel::setText(text);
    if (autoSize_)
        adjustSize();
}

void TdbLabel::setLayout(vcl::TTextLayout layout) {
    layout_ = layout;
    updateAlignment();
}

void TdbLabel::setAlignment(vcl::TAlignment alignment) {
    alignment_ = alignment;
    updateAlignment();
}

// Combines a horizontal flag from alignment_ with a vertical flag from layout_, so taCenter with
// tlBottom gives AlignHCenter | AlignBottom.
void TdbLabel::updateAlignment() {
    Qt::Alignment a;
    switch (alignment_) {
    case vcl::TAlignment::taLeftJustify:
        a = Qt::AlignLeft;
        break;
    case vcl::TAlignment::taRightJustify:
        a = Qt::AlignRight;
        break;
    case vcl::TAlignment::taCenter:
        a = Qt::AlignHCenter;
        break;
    }
    switch (layout_) {
    case vcl::TTextLayout::tlTop:
        a |= Qt::AlignTop;
        break;
    case vcl::TTextLayout::tlCenter:
        a |= Qt::AlignVCenter;
        break;
    case vcl::TTextLayout::tlBottom:
        a |= Qt::AlignBottom;
        break;
    }
    QLabel::setAlignment(a);
}

} // namespace orv
