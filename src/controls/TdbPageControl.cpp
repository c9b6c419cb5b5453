#include "controls/TdbPageControl.h"
#include "controls/TdbTabSheet.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace orv {

TdbPageControl::TdbPageControl(QWidget* parent) : QTabWidget(parent) {}

void TdbPageControl::setStyle(vcl::TTabStyle style) {
    style_ = style;
    // Button styles show the tabs without the page frame.
    setDocumentMode(style != vcl::TTabStyle::tsTabs);
}

void TdbPageControl::setVclTabPosition(vcl::TTabPosition position) {
    tabPosition_ = position;
    switch (position) {
    case vcl::TTabPosition::tpTop:
        setTabPosition(QTabWidget::North);
        break;
    case vcl::TTabPosition::tpBottom:
        setTabPosition(QTabWidget::South);
        break;
    case vcl::TTabPosition::tpLeft:
        setTabPosition(QTabWidget::West);
        break;
    case vcl::TTabPosition::tpRight:
        setTabPosition(QTabWidget::East);
        break;
    }
}

void TdbPageControl::addSheet(TdbTabSheet* sheet) {
    addTab(sheet, sheet->caption());
    sheet->attachTo(this);
    // Give the page its final size now: controls placed on it next are anchored against
    // that size, and a page that grew later would stretch them by the difference.
    // (The tab widget itself lays out its pages only once it is visible.)
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    sheet->resize(
        QWidget::style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size());
}

TdbTabSheet* TdbPageControl::sheet(int index) const {
    return qobject_cast<TdbTabSheet*>(widget(index));
}

void TdbPageControl::moveSheet(TdbTabSheet* sheet, int index) {
    const int from = indexOf(sheet);
    if (from < 0)
        return;
    index = std::clamp(index, 0, count() - 1);
    if (from != index)
        tabBar()->moveTab(from, index); // the tab widget moves the page with its tab
}

void TdbPageControl::applyTabIndex() {
    if (m_dbTabIndex >= 0 && m_dbTabIndex < count())
        setCurrentIndex(m_dbTabIndex);
}

} // namespace orv
