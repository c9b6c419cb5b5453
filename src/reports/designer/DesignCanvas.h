// The page of a report as the designer shows it: paper at true scale (zoomable), rulers in
// centimetres, the grid, the bands stacked as in the template with a caption naming each
// band and its kind, and the objects drawn where they print. Objects are selected by click
// (Shift adds) and by dragging a rubber band, moved and resized with the mouse (snapped to
// the grid) and with the arrow keys (Shift resizes, Ctrl moves by one pixel); Tab steps
// through the bands and objects. A band moves by
// its caption (which changes its place in the order) and takes a new height at its bottom
// edge. Fields dragged from the data tree become memos on the band they are dropped on.
#pragma once

#include "reports/designer/DesignerDocument.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace orv::reports::design {

// MIME type of a dragged data-tree entry: the memo text it becomes ("[Report."Name"]").
inline constexpr const char* kExpressionMime = "application/x-orvanta-report-expression";

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerDocument& doc, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    void setZoom(double zoom); // 1 = 100 %, clamped to 25 %..400 %
    // The zoom at which the whole paper width fits into `width` screen pixels.
    double zoomForWidth(int width) const;
    bool showGrid() const { return showGrid_; }
    void setShowGrid(bool on);
    bool snapToGrid() const { return snap_; }
    void setSnapToGrid(bool on) { snap_ = on; }
    // The grid step in report pixels (1 mm by default).
    double gridStep() const { return grid_; }

    // Screen position of a point of the printable area (report pixels) and back.
    QPointF toScreen(QPointF report) const;
    QPointF toReport(QPointF screen) const;

    // Moves (or with `resize`, resizes) the selected objects by dx, dy report pixels as one
    // undoable step; bands move nothing and resize in height only.
    void nudgeSelection(double dx, double dy, bool resize);

    QSize sizeHint() const override;

signals:
    // A double click on an object (the window opens its editor).
    void objectActivated(ReportObject* object);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    enum class Drag { None, Move, Resize, Rubber };
    double scale() const;
    QPointF pageOrigin() const;
    double pageHeightPx() const;
    void updateSize();
    double snapped(double v) const;
    // The resize handle of the single selected object under `screen`: 0 none, else 1..8.
    int handleAt(QPointF screen) const;
    QRectF draggedRect(const ReportObject& o) const;
    void finishDrag(QPointF screen);
    // Selects the band or view after (before) the last selected one, in band order.
    void selectNext(bool backwards);

    void paintRulers(QPainter& p) const;
    void paintGrid(QPainter& p, const QRectF& area) const;
    void paintBand(QPainter& p, const Band& band) const;
    void paintSelection(QPainter& p) const;

    DesignerDocument& doc_;
    double zoom_ = 1.0;
    bool showGrid_ = true, snap_ = true;
    double grid_ = 96.0 / 25.4;
    Drag drag_ = Drag::None;
    int handle_ = 0;
    QPointF pressAt_, dragAt_; // report coordinates
};

// Draws one view (memo, picture, line, shape, ...) in report pixels at its place in `band`'s
// coordinates, as the designer shows it; shared with tests and thumbnails.
void paintView(QPainter& p, const ReportObject& view);

} // namespace orv::reports::design
