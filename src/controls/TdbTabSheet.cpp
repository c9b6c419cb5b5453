/*
 * Keeps a page's caption, tab visibility and enabled state, and mirrors each of them onto its tab
 * in the owning page control; each setter touches the tab only while that page control holds this
 * page.
 */
#include "controls/TdbTabSheet.h"
#include "controls/TdbPageControl.h"

namespace orv {

TdbTabSheet::TdbTabSheet(QWidget* parent) : QWidget(parent) {}

int TdbTabSheet::tabIndex() const {
    return pageControl_ ? pageControl_->indexOf(this) : -1;
}

void TdbTabSheet::setCaption(const QString& text) {
    caption_ = text;
    if (const int i = tabIndex(); i >= 0)
        pageControl_->setTabText(i, text);
}

void TdbTabSheet::setTabVisible(bool on) {
    tabVisible_ = on;
    if (const int i = tabIndex(); i >= 0)
        pageControl_->setTabVisible(i, on);
}

void TdbTabSheet::setSheetEnabled(bool on) {
    setEnabled(on);
    if (const int i = tabIndex(); i >= 0)
        pageControl_->setTabEnabled(i, on);
}

// Replays the stored values so that those set before attaching reach the new tab.
void TdbTabSheet::attachTo(TdbPageControl* pageControl) {
    pageControl_ = pageControl;
    setCaption(caption_);
    setTabVisible(tabVisible_);
    setSheetEnabled(isEnabled());
}

} // namespace orv
