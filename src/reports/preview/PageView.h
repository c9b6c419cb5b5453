// The preview's page area: every prepared page one below the other on a grey desk, scrolled
// continuously, at a zoom that is a fixed factor or follows the window (page width, whole
// page). Pages are drawn with the same routine as the PDF export and kept as images at the
// current zoom while they are in view.
//
// The report it shows may grow while it is prepared: call setReport() again after new pages
// arrived (the pointer may change between calls; nullptr shows an empty desk).
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QRectF>

#include <vector>

namespace orv::reports {

enum class ZoomMode { Factor, PageWidth, WholePage };

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // Shows `report` (not owned; must stay valid until the next call). Keeps the position.
    // `complete`: the report is final, so cached page images with page totals are redrawn.
    void setReport(const PreparedReport* report, bool complete);
    int pageCount() const;

    // Zoom: a factor (1.0 = real size at 96 dots per inch) or a mode that follows the window.
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    double zoom() const { return zoom_; }
    ZoomMode zoomMode() const { return mode_; }
    void zoomIn();
    void zoomOut();

    // The page at the middle of the view (0-based), -1 when there are no pages.
    int currentPage() const;
    // Scrolls so that page `index` starts at the top of the view.
    void goToPage(int index);
    // Scrolls so that `rect` (report pixels) of page `index` is in view, and marks it.
    void showRect(int index, const QRectF& rect);
    void clearMark();

    // Where page `index` lies on the desk at the current zoom, in desk pixels.
    QRect pageRect(int index) const;

Q_SIGNALS:
    void currentPageChanged(int page);
    void zoomChanged(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    void applyModeZoom();
    QImage pageImage(int index);
    QSizeF pageSizePx(int index) const; // at zoom 1
    void emitCurrentIfChanged();

    const PreparedReport* report_ = nullptr;
    double zoom_ = 1.0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    std::vector<int> tops_; // desk y of each page
    int deskWidth_ = 0, deskHeight_ = 0;
    QHash<int, QImage> cache_;
    int lastCurrent_ = -1;
    int markPage_ = -1;
    QRectF markRect_;
};

} // namespace orv::reports
