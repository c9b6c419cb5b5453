/*
 * Lays out every page of a prepared report in one column on a scrolled desk and paints only the
 * visible ones. relayout computes each page's top (tops_) and the desk size from the zoom; in the
 * window-following modes, applyModeZoom first recomputes the zoom from the viewport. pageRect,
 * currentPage, goToPage and showRect all read tops_, so they depend on a prior layout. paintEvent
 * draws page images from pageImage, which renders through paintPage at the current zoom. Any zoom
 * change clears that cache.
 */
#include "reports/preview/PageView.h"

#include "reports/output/PagePainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orv::reports {

namespace {

constexpr int kGap = 12; // desk pixels between pages and around them
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr int kCachedPages = 12;
// zoomIn and zoomOut move between these steps; the first and last equal kMinZoom and kMaxZoom.
const double kZoomSteps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::setReport(const PreparedReport* report, bool complete) {
    const bool changed = report != report_;
    report_ = report;
    // A new object (a second pass) or the final report: page numbers and totals may differ.
    if (changed || complete)
        cache_.clear();
    relayout();
    viewport()->update();
}

int PageView::pageCount() const {
    return report_ ? int(report_->pages.size()) : 0;
}

// Converts millimetres to pixels at 96 dpi: an A4 page of 210 × 297 mm becomes 793.7 × 1122.5 px.
QSizeF PageView::pageSizePx(int index) const {
    const PreparedPage& p = report_->pages[size_t(index)];
    return {p.widthMm / 25.4 * 96.0, p.heightMm / 25.4 * 96.0};
}

void PageView::applyModeZoom() {
    if (mode_ == ZoomMode::Factor || pageCount() == 0)
        return;
    // currentPage still reads the previous layout's tops_, so the zoom fits the page that was at
    // the middle before this relayout. The viewport loses kGap on each side and is never taken as
    // smaller than 50 px. Example: a viewport 824 px wide gives w = 800, and for A4 z = 800 /
    // 793.7 ≈ 1.008.
    const QSizeF page = pageSizePx(std::max(0, currentPage()));
    const double w = std::max(50, viewport()->width() - 2 * kGap);
    const double h = std::max(50, viewport()->height() - 2 * kGap);
    double z = w / page.width();
    // WholePage also fits the height. A viewport 624 px high gives h = 600 and 600 / 1122.5 ≈
    // 0.535, the smaller factor, so the whole page shows.
    if (mode_ == ZoomMode::WholePage)
        z = std::min(z, h / page.height());
    z = std::clamp(z, kMinZoom, kMaxZoom);
    if (std::abs(z - zoom_) > 1e-6) {
        zoom_ = z;
        cache_.clear();
        Q_EMIT zoomChanged(zoom_);
    }
}

void PageView::relayout() {
    // These are read before applyModeZoom and before tops_ is rebuilt, because both describe the
    // old zoom.
    const int keepPage = currentPage();
    const int before = verticalScrollBar()->value();
    const int beforeTop =
        keepPage >= 0 && size_t(keepPage) < tops_.size() ? tops_[size_t(keepPage)] : 0;
    applyModeZoom();
    tops_.clear();
    int y = kGap;
    int maxW = 0;
    for (int i = 0; i < pageCount(); ++i) {
        tops_.push_back(y);
        const QSizeF s = pageSizePx(i) * zoom_;
        // Heights are rounded up so pages at a fractional zoom never overlap. At zoom 1, A4 pages
        // get tops 12, 1147 and 2282.
        y += int(std::ceil(s.height())) + kGap;
        maxW = std::max(maxW, int(std::ceil(s.width())));
    }
    deskWidth_ = maxW + 2 * kGap;
    deskHeight_ = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setPageStep(viewport()->width());
    // The range ends where the desk's last pixel meets the viewport's bottom; a desk shorter than
    // the view gives range 0.
    verticalScrollBar()->setRange(0, std::max(0, deskHeight_ - viewport()->height()));
    horizontalScrollBar()->setRange(0, std::max(0, deskWidth_ - viewport()->width()));
    // Keep the same place of the same page in view when the zoom changed.
    if (keepPage >= 0 && size_t(keepPage) < tops_.size() && beforeTop != tops_[size_t(keepPage)])
        verticalScrollBar()->setValue(tops_[size_t(keepPage)] + (before - beforeTop));
    emitCurrentIfChanged();
}

QRect PageView::pageRect(int index) const {
    if (index < 0 || size_t(index) >= tops_.size())
        return {};
    const QSizeF s = pageSizePx(index) * zoom_;
    const int w = int(std::ceil(s.width()));
    // Centres the page on the wider of desk and viewport, but never closer than kGap to the left
    // edge.
    const int x = std::max(kGap, (std::max(deskWidth_, viewport()->width()) - w) / 2);
    return {x, tops_[size_t(index)], w, int(std::ceil(s.height()))};
}

int PageView::currentPage() const {
    if (tops_.empty())
        return -1;
    // upper_bound finds the first page starting below the view's middle, and the page before it
    // holds the middle. Example with tops 12, 1147 and 2282: scroll 900 and viewport 600 give
    // middle 1200, index 2, so page 1. A middle above the first top gives 0, not -1.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), middle);
    return std::max(0, int(it - tops_.begin()) - 1);
}

void PageView::emitCurrentIfChanged() {
    const int c = currentPage();
    if (c != lastCurrent_) {
        lastCurrent_ = c;
        Q_EMIT currentPageChanged(c);
    }
}

void PageView::goToPage(int index) {
    if (index < 0 || size_t(index) >= tops_.size())
        return;
    // Subtracting kGap keeps the gap above the page in view.
    verticalScrollBar()->setValue(tops_[size_t(index)] - kGap);
    emitCurrentIfChanged();
}

void PageView::showRect(int index, const QRectF& rect) {
    if (index < 0 || size_t(index) >= tops_.size())
        return;
    markPage_ = index;
    markRect_ = rect;
    const QRect page = pageRect(index);
    // rect is in page pixels at zoom 1, so it is scaled and moved onto the desk before the in-view
    // test.
    const QRect r(page.x() + int(rect.x() * zoom_), page.y() + int(rect.y() * zoom_),
                  int(std::ceil(rect.width() * zoom_)), int(std::ceil(rect.height() * zoom_)));
    QScrollBar* v = verticalScrollBar();
    // The view scrolls on an axis only when the rect sticks out on that axis; the rect is then
    // centred, and setValue clamps to the range.
    if (r.top() < v->value() || r.bottom() > v->value() + viewport()->height())
        v->setValue(r.center().y() - viewport()->height() / 2);
    QScrollBar* h = horizontalScrollBar();
    if (r.left() < h->value() || r.right() > h->value() + viewport()->width())
        h->setValue(r.center().x() - viewport()->width() / 2);
    emitCurrentIfChanged();
    viewport()->update();
}

void PageView::clearMark() {
    markPage_ = -1;
    viewport()->update();
}

void PageView::setZoom(double factor) {
    mode_ = ZoomMode::Factor;
    factor = std::clamp(factor, kMinZoom, kMaxZoom);
    // An unchanged factor keeps the cache; relayout runs in either case.
    if (std::abs(factor - zoom_) > 1e-6) {
        zoom_ = factor;
        cache_.clear();
        Q_EMIT zoomChanged(zoom_);
    }
    relayout();
    viewport()->update();
}

void PageView::setZoomMode(ZoomMode mode) {
    mode_ = mode;
    relayout();
    viewport()->update();
}

void PageView::zoomIn() {
    // The 1e-3 margin skips a step equal to the current zoom. From page width 1.008, zoomIn goes
    // to 1.25 and zoomOut to 1.0; at 8.0 zoomIn does nothing.
    for (double step : kZoomSteps)
        if (step > zoom_ + 1e-3) {
            setZoom(step);
            return;
        }
}

void PageView::zoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < zoom_ - 1e-3) {
            setZoom(*it);
            return;
        }
}

QImage PageView::pageImage(int index) {
    const auto it = cache_.constFind(index);
    if (it != cache_.constEnd())
        return *it;
    const QRect r = pageRect(index);
    const qreal dpr = devicePixelRatioF();
    // The image is sized in device pixels so pages stay sharp on high-density screens. Its device
    // pixel ratio makes drawImage place it at logical size.
    QImage img(r.size() * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(zoom_, zoom_);
        paintPage(p, *report_, index);
    }
    // Only the pages near the view are kept.
    if (cache_.size() >= kCachedPages) {
        // Drops the cached page farthest from the current page. With pages 0 to 11 cached and page
        // 10 current, page 0 goes; among equal distances, the first the hash yields is kept as the
        // choice.
        const int current = currentPage();
        int farthest = -1;
        for (auto c = cache_.constBegin(); c != cache_.constEnd(); ++c)
            if (farthest < 0 || std::abs(c.key() - current) > std::abs(farthest - current))
                farthest = c.key();
        cache_.remove(farthest);
    }
    cache_.insert(index, img);
    return img;
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    if (!report_)
        return;
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const QRect visible(dx, dy, viewport()->width(), viewport()->height());
    for (int i = 0; i < pageCount(); ++i) {
        const QRect r = pageRect(i);
        // Pages are laid out top to bottom, so the loop stops at the first page below the view.
        if (r.bottom() < visible.top())
            continue;
        if (r.top() > visible.bottom())
            break;
        const QRect onScreen = r.translated(-dx, -dy);
        // The translucent shadow is offset 3 px and drawn first, so the page image covers all of
        // it except the right and bottom edges.
        p.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 90));
        p.drawImage(onScreen.topLeft(), pageImage(i));
        p.setPen(QColor(80, 80, 80));
        p.drawRect(onScreen.adjusted(0, 0, -1, -1));
        // markRect_ stays in page pixels and is scaled here, so the mark follows zoom changes
        // until clearMark.
        if (i == markPage_) {
            const QRectF m(onScreen.x() + markRect_.x() * zoom_,
                           onScreen.y() + markRect_.y() * zoom_, markRect_.width() * zoom_,
                           markRect_.height() * zoom_);
            p.fillRect(m, QColor(255, 200, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.drawRect(m);
        }
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport size drives the scroll ranges and, in PageWidth and WholePage, the zoom.
    relayout();
}

void PageView::scrollContentsBy(int, int) {
    // paintEvent reads the scroll values itself, so scrolling only needs a repaint.
    viewport()->update();
    emitCurrentIfChanged();
}

void PageView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* v = verticalScrollBar();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        // Ctrl jumps a whole page. goToPage ignores an index past either end, so on the last page
        // Ctrl+PageDown does nothing.
        if (ctrl)
            goToPage(currentPage() + 1);
        else
            v->setValue(v->value() + v->pageStep());
        return;
    case Qt::Key_PageUp:
        if (ctrl)
            goToPage(currentPage() - 1);
        else
            v->setValue(v->value() - v->pageStep());
        return;
    case Qt::Key_Home:
        goToPage(0);
        return;
    case Qt::Key_End:
        // With no pages this asks for -1, which goToPage ignores.
        goToPage(pageCount() - 1);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PageView::wheelEvent(QWheelEvent* event) {
    // Ctrl+wheel zooms one step per event, whatever the delta size. The event is accepted so the
    // view does not also scroll.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace orv::reports
