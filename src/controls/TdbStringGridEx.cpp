#include "controls/TdbStringGridEx.h"

#include <QHeaderView>

namespace orv {

TdbStringGridEx::TdbStringGridEx(QWidget* parent) : QTableView(parent) {
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setOptions(options_);
    setDefaultRowHeight(rowHeight_);
    setHeaderSize(headerSize_);
    applyGridColors(this, m_SelectionColor, m_HighlightedTextColor, m_InactiveSelectionColor);
}

void TdbStringGridEx::setOptions(int options) {
    options_ = options;
    applyGridOptions(this, horizontalHeader(), options);
}

void TdbStringGridEx::setDefaultRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
}

void TdbStringGridEx::setHeaderSize(int height) {
    headerSize_ = std::max(1, height);
    horizontalHeader()->setFixedHeight(headerSize_);
}

void TdbStringGridEx::setHideScrollBar(bool on) {
    hideScrollBar_ = on;
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

} // namespace orv
