#include "controls/TdbTreeView.h"

#include <QHeaderView>

namespace orv {

TdbTreeView::TdbTreeView(QWidget* parent) : QTreeView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setOptions(options_);
    setHeaderSize(headerSize_);
    applyGridColors(this, m_SelectionColor, m_HighlightedTextColor, m_InactiveSelectionColor);
}

void TdbTreeView::setOptions(int options) {
    options_ = options;
    applyGridOptions(this, header(), options);
}

void TdbTreeView::setDefaultRowHeight(int height) {
    // Item heights follow the items' size hints; the model (filled later) uses this value.
    rowHeight_ = std::max(1, height);
}

void TdbTreeView::setHeaderSize(int height) {
    headerSize_ = std::max(1, height);
    header()->setFixedHeight(headerSize_);
}

void TdbTreeView::setHideScrollBar(bool on) {
    hideScrollBar_ = on;
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

} // namespace orv
