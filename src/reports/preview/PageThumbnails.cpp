/*
 * Supplies the preview's page list. PageThumbnailModel exposes one row per prepared page and
 * paints a thumbnail on demand for the decoration role, keeping up to kCached images.
 * PageThumbnails is the vertical icon list showing that model, and it turns clicks and activations
 * into pageChosen. The owner calls setReport as pages arrive and setCurrentPage to follow the main
 * view.
 */
#include "reports/preview/PageThumbnails.h"

#include "reports/output/PagePainter.h"

#include <QPainter>

#include <cmath>

namespace orv::reports {

namespace {
constexpr int kCached = 64;
}

void PageThumbnailModel::setReport(const PreparedReport* report, bool complete) {
    const int count = report ? int(report->pages.size()) : 0;
    // A different report object, the final report or fewer pages trigger a full reset, which drops
    // every cached picture. When pages were only added, rows are inserted so the list keeps its
    // scroll and selection. Example: with rows_ 5 and count 8 on the same report, rows 5 to 7 are
    // inserted.
    if (report != report_ || complete || count < rows_) {
        beginResetModel();
        report_ = report;
        rows_ = count;
        cache_.clear();
        endResetModel();
        return;
    }
    if (count > rows_) {
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }
}

int PageThumbnailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant PageThumbnailModel::data(const QModelIndex& index, int role) const {
    if (!report_ || !index.isValid() || index.row() >= rows_)
        return {};
    const int page = index.row();
    if (role == Qt::DisplayRole)
        return QString::number(page + 1);
    if (role == Qt::ToolTipRole)
        return tr("Page %1").arg(page + 1);
    if (role != Qt::DecorationRole)
        return {};
    if (const auto it = cache_.constFind(page); it != cache_.constEnd())
        return *it;
    const PreparedPage& p = report_->pages[size_t(page)];
    // Scales the page so its width becomes kWidth pixels. An A4 page (210 × 297 mm) is 793.7 px
    // wide at 96 dpi, so scale is 0.1386 and the height is lround(1122.5 × 0.1386) = 156.
    const double scale = kWidth / (p.widthMm / 25.4 * 96.0);
    const int height = std::max(1, int(std::lround(p.heightMm / 25.4 * 96.0 * scale)));
    QImage img(kWidth, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        paintPage(painter, *report_, page);
        // The transform is reset so the grey border is drawn in image pixels, not page pixels.
        painter.resetTransform();
        painter.setPen(Qt::gray);
        painter.drawRect(img.rect().adjusted(0, 0, -1, -1));
    }
    // Once 64 pictures are held, one entry is dropped: whichever the hash iterates first.
    if (cache_.size() >= kCached)
        cache_.erase(cache_.begin());
    cache_.insert(page, img);
    return img;
}

PageThumbnails::PageThumbnails(QWidget* parent)
    : QListView(parent), model_(new PageThumbnailModel(this)) {
    setModel(model_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setIconSize(QSize(PageThumbnailModel::kWidth, PageThumbnailModel::kWidth * 3 / 2));
    setSpacing(6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(PageThumbnailModel::kWidth + 40);
    connect(this, &QListView::activated, this, [this](const QModelIndex& i) {
        if (!updating_)
            Q_EMIT pageChosen(i.row());
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (!updating_)
            Q_EMIT pageChosen(i.row());
    });
}

void PageThumbnails::setCurrentPage(int index) {
    // Both lambdas in the constructor check updating_, so selecting the page here does not send
    // pageChosen back to the owner.
    updating_ = true;
    setCurrentIndex(model_->index(index, 0));
    updating_ = false;
}

} // namespace orv::reports
