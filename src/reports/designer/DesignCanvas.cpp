/*
 * Draws a report page for editing and turns mouse, keyboard and drop input into model changes.
 * Positions are kept in report pixels, 96 per inch, counted from the printable area's corner.
 * toScreen and toReport convert through pageOrigin and scale, and painting switches to report
 * coordinates for bands and views. During a mouse drag only drag_, handle_, pressAt_ and dragAt_
 * change while draggedRect previews the result; finishDrag, nudgeSelection and dropEvent each
 * apply their change inside one doc_.edit call. Document signals resize the widget and repaint it.
 */
#include "reports/designer/DesignCanvas.h"

#include "reports/designer/ModelEdit.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace orv::reports::design {

namespace {

// About 3.78 report pixels per millimetre; multiplied by scale() it gives screen pixels.
constexpr double kPxPerMm = 96.0 / 25.4;
constexpr int kRuler = 22;      // ruler thickness, screen pixels
constexpr int kMargin = 16;     // space around the paper
// Given in report pixels, so the caption strip scales with the zoom just as the bands do.
constexpr double kCaption = 15; // band caption strip, report pixels
constexpr double kHandle = 6;   // resize handle size, screen pixels

QString bandCaption(const Band& b) {
    // Reads as the name and kind title, then the data set in parentheses for data bands and the
    // condition in brackets for group headers.
    QString text = b.name + QStringLiteral(": ") + bandKindTitle(b.bandKind);
    if (b.isDataBand() && !b.dataSetName.isEmpty())
        text += QStringLiteral(" (") + b.dataSetName + u')';
    if (b.bandKind == BandKind::GroupHeader && !b.condition.isEmpty())
        text += QStringLiteral(" [") + b.condition + u']';
    return text;
}

QColor bandColor(BandKind k) {
    switch (k) {
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
    case BandKind::DataBand4:
    case BandKind::DataBand5:
    case BandKind::DataBand6:
        return QColor(255, 236, 200);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return QColor(210, 235, 210);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter:
        return QColor(215, 225, 245);
    default:
        return QColor(230, 230, 230);
    }
}

// The rectangle of handle `i` (1..8, clockwise from top left) around `r` (screen).
QRectF handleRect(const QRectF& r, int i) {
    const QPointF points[] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                              r.topRight(),    QPointF(r.right(), r.center().y()),
                              r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                              r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    // i must lie in 1..8: 1 is the top-left corner, 2 the top middle, 5 the bottom-right corner
    // and 8 the left middle.
    const QPointF c = points[i - 1];
    return QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle);
}

// Anything other than a band, a page or the report counts as a view.
bool isView(const ReportObject* o) {
    return o->kind != ObjectKind::Band && o->kind != ObjectKind::ReportPage &&
           o->kind != ObjectKind::Report;
}

} // namespace

DesignCanvas::DesignCanvas(DesignerDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    // paintEvent fills the whole widget first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&doc_, &DesignerDocument::changed, this, [this] {
        updateSize();
        update();
    });
    // A selection change only repaints. Content and page changes may alter the page size, so they
    // resize first.
    connect(&doc_, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&doc_, &DesignerDocument::pageChanged, this, [this] {
        updateSize();
        update();
    });
    updateSize();
}

// At 100 % zoom and 144 logical dpi this gives 1.5 screen pixels per report pixel.
double DesignCanvas::scale() const {
    // True scale: a millimetre of the page is a millimetre of the screen at 100 %.
    return zoom_ * logicalDpiX() / 96.0;
}

QPointF DesignCanvas::pageOrigin() const {
    const ReportPage& page = doc_.page();
    // The ruler, the grey margin and the paper's own margins, all in screen pixels, lie before the
    // printable corner, which is report point (0, 0).
    return QPointF(kRuler + kMargin + page.leftMargin * kPxPerMm * scale(),
                   kRuler + kMargin + page.topMargin * kPxPerMm * scale());
}

QPointF DesignCanvas::toScreen(QPointF report) const {
    return pageOrigin() + report * scale();
}

QPointF DesignCanvas::toReport(QPointF screen) const {
    return (screen - pageOrigin()) / scale();
}

double DesignCanvas::pageHeightPx() const {
    ReportPage& page = doc_.page();
    // Band tops count from the printable area, so the top margin is added back, and the bottom
    // margin keeps a band's end inside the page.
    double height = page.paperHeight * kPxPerMm;
    // Bands below the paper's end still show: the page grows to hold them.
    for (Band* b : bandsOf(page))
        height = std::max(height, page.topMargin * kPxPerMm + b->top + b->height +
                                      page.bottomMargin * kPxPerMm);
    return height;
}

QSize DesignCanvas::sizeHint() const {
    const double w = doc_.page().paperWidth * kPxPerMm * scale();
    return QSize(int(w) + kRuler + 2 * kMargin,
                 int(pageHeightPx() * scale()) + kRuler + 2 * kMargin);
}

void DesignCanvas::updateSize() {
    // The minimum size stops a layout from squeezing the canvas below the page.
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

void DesignCanvas::setZoom(double zoom) {
    zoom = std::clamp(zoom, 0.25, 4.0);
    // Changes too small to matter emit nothing, so a zoom already clamped at its limit does not
    // signal again.
    if (std::abs(zoom - zoom_) < 1e-6)
        return;
    zoom_ = zoom;
    updateSize();
    update();
    emit zoomChanged(zoom_);
}

double DesignCanvas::zoomForWidth(int width) const {
    const double paper = doc_.page().paperWidth * kPxPerMm * logicalDpiX() / 96.0;
    // The zoom that makes the paper fill `width` after rulers and margins. A 210 mm paper at 96
    // dpi is about 793.7 px, so a width of 900 gives (900 - 22 - 32) / 793.7, about 1.07. The
    // result is not clamped; setZoom does that.
    return paper > 0 ? (width - kRuler - 2 * kMargin) / paper : 1.0;
}

void DesignCanvas::setShowGrid(bool on) {
    showGrid_ = on;
    update();
}

double DesignCanvas::snapped(double v) const {
    // Rounds to the nearest grid multiple: with a grid of 4, 13 becomes 12 and 14 becomes 16.
    return snap_ ? std::round(v / grid_) * grid_ : v;
}

// ------------------------------------------------------------------------------ painting

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    ReportPage& page = doc_.page();
    const double s = scale();
    const QRectF paper(kRuler + kMargin, kRuler + kMargin, page.paperWidth * kPxPerMm * s,
                       pageHeightPx() * s);
    // A shadow offset by 3 pixels is drawn first, then the paper over it.
    p.fillRect(paper.translated(3, 3), QColor(90, 90, 90));
    p.fillRect(paper, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The printable area: margins as a thin line, grid inside.
    const QPointF o = pageOrigin();
    // The printable height runs from the top margin down to the bottom margin of the grown paper.
    const QRectF printable(o, QSizeF(printableWidth(page) * s,
                                     paper.bottom() - o.y() - page.bottomMargin * kPxPerMm * s));
    if (showGrid_)
        paintGrid(p, printable);
    p.setPen(QPen(QColor(160, 160, 200), 0, Qt::DashLine));
    p.drawRect(printable);

    p.save();
    // From here on, bands and views draw in report coordinates; restore returns to screen
    // coordinates for the selection and the rulers.
    p.translate(o);
    p.scale(s, s);
    const std::vector<Band*> bands = bandsOf(page);
    for (const Band* b : bands)
        paintBand(p, *b);
    // Views a page holds directly (outside bands) print on every sheet.
    for (auto& child : page.children)
        if (child->kind != ObjectKind::Band)
            paintView(p, *child);
    p.restore();

    paintSelection(p);
    if (drag_ == Drag::Rubber) {
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        p.setBrush(QColor(0, 90, 200, 30));
        // The rubber band spans the press point and the current pointer, dragged in any direction.
        p.drawRect(QRectF(toScreen(pressAt_), toScreen(dragAt_)).normalized());
    }
    // Rulers are painted last so that they cover anything beneath them.
    paintRulers(p);
}

void DesignCanvas::paintGrid(QPainter& p, const QRectF& area) const {
    const double s = scale();
    // Dots every grid step when they stay apart, else every 5 mm.
    double step = grid_ * s;
    // Dots that would sit too close are spaced out by factors of 5: a grid of 4 at scale 0.5 gives
    // 2 px, then 10 px.
    while (step < 6)
        step *= 5;
    p.setPen(QPen(QColor(205, 205, 215), 1));
    for (double y = area.top(); y <= area.bottom(); y += step)
        for (double x = area.left(); x <= area.right(); x += step)
            p.drawPoint(QPointF(x, y));
}

void DesignCanvas::paintBand(QPainter& p, const Band& band) const {
    const QRectF r(band.left, band.top, band.width, band.height);
    // The caption strip sits in the gap above the band, as designers show it.
    const QRectF caption(r.left(), r.top() - kCaption, r.width(), kCaption);
    QColor c = bandColor(band.bandKind);
    p.fillRect(caption, c.darker(108));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(band));
    // The band body is translucent, so the grid painted earlier stays visible through it.
    c.setAlpha(90);
    p.fillRect(r, c);
    p.setPen(QPen(QColor(150, 150, 150), 0));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.save();
    // Band children store their positions relative to the band.
    p.translate(band.left, band.top);
    for (const auto& v : band.children)
        paintView(p, *v);
    p.restore();
}

void DesignCanvas::paintSelection(QPainter& p) const {
    const auto& sel = doc_.selection();
    for (const ReportObject* o : sel) {
        if (o->kind == ObjectKind::ReportPage || o->kind == ObjectKind::Report)
            continue;
        // draggedRect makes the outline follow a drag in progress before anything is applied to
        // the model.
        QRectF r = draggedRect(*o);
        const QRectF screen(toScreen(r.topLeft()), toScreen(r.bottomRight()));
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(screen.normalized());
        // A single selected object gets all eight handles. In a multi-selection, each object gets
        // only a filled marker at its top-left corner.
        if (sel.size() == 1) {
            p.setPen(QColor(0, 60, 160));
            p.setBrush(Qt::white);
            for (int i = 1; i <= 8; ++i)
                p.drawRect(handleRect(screen.normalized(), i));
        } else {
            p.setBrush(QColor(0, 90, 200));
            p.drawRect(handleRect(screen.normalized(), 1));
        }
    }
}

void DesignCanvas::paintRulers(QPainter& p) const {
    const double s = scale();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, width(), kRuler), QColor(240, 240, 240));
    p.fillRect(QRect(0, 0, kRuler, height()), QColor(240, 240, 240));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(QColor(80, 80, 80));
    const QPointF o = pageOrigin();
    // Marks every millimetre (when they stay apart), longer every 5 mm, numbers every cm,
    // counted from the printable area's corner.
    const double mm = kPxPerMm * s;
    // i starts negative so that marks inside the margin count back from the printable corner; mark
    // -10 is labelled -1.
    for (int i = -int(o.x() / mm); o.x() + i * mm < width(); ++i) {
        const double x = o.x() + i * mm;
        if (x < kRuler)
            continue;
        // Minor millimetre marks appear only when a millimetre spans at least 3 screen pixels. At
        // scale 1 it spans about 3.78; at 0.5 it spans about 1.89, which leaves only the 5 and 10
        // mm marks.
        const int len = i % 10 == 0 ? 10 : i % 5 == 0 ? 6 : (mm >= 3 ? 3 : 0);
        if (len)
            p.drawLine(QPointF(x, kRuler - len), QPointF(x, kRuler));
        if (i % 10 == 0)
            p.drawText(QPointF(x + 2, 10), QString::number(i / 10));
    }
    for (int i = -int(o.y() / mm); o.y() + i * mm < height(); ++i) {
        const double y = o.y() + i * mm;
        if (y < kRuler)
            continue;
        const int len = i % 10 == 0 ? 10 : i % 5 == 0 ? 6 : (mm >= 3 ? 3 : 0);
        if (len)
            p.drawLine(QPointF(kRuler - len, y), QPointF(kRuler, y));
        if (i % 10 == 0)
            p.drawText(QPointF(2, y + 10), QString::number(i / 10));
    }
    // The corner square covers the spot where both rulers meet.
    p.fillRect(QRect(0, 0, kRuler, kRuler), QColor(225, 225, 225));
}

// ------------------------------------------------------------------------------ the mouse

int DesignCanvas::handleAt(QPointF screen) const {
    const auto& sel = doc_.selection();
    // Handles exist only for a single selected view; 0 means no handle.
    if (sel.size() != 1 || !isView(sel.front()))
        return 0;
    const QRectF r = pageRect(*sel.front());
    const QRectF sr = QRectF(toScreen(r.topLeft()), toScreen(r.bottomRight())).normalized();
    for (int i = 1; i <= 8; ++i)
        if (handleRect(sr, i).adjusted(-2, -2, 2, 2).contains(screen))
            return i;
    return 0;
}

// The rectangle of `o` (page coordinates) as the drag in progress would leave it.
QRectF DesignCanvas::draggedRect(const ReportObject& o) const {
    QRectF r = pageRect(o);
    // Objects outside the selection keep their place; every selected object gets the same offset.
    const bool selected =
        std::find(doc_.selection().begin(), doc_.selection().end(), &o) != doc_.selection().end();
    if (!selected)
        return r;
    const QPointF d = dragAt_ - pressAt_;
    if (o.kind == ObjectKind::Band) {
        // Bands move up and down (which changes their order) and change height.
        if (drag_ == Drag::Move)
            r.moveTop(snapped(r.top() + d.y()));
        else if (drag_ == Drag::Resize && handle_ == 6)
            r.setBottom(std::max(r.top(), snapped(r.bottom() + d.y())));
        return r;
    }
    if (!isView(&o))
        return r;
    // A move snaps the new top-left corner and keeps the size.
    if (drag_ == Drag::Move) {
        const QPointF moved = r.topLeft() + d;
        r.moveTopLeft(QPointF(snapped(moved.x()), snapped(moved.y())));
    } else if (drag_ == Drag::Resize) {
        // Handle numbers pick the edges: 1, 7 and 8 move the left edge, 3 to 5 the right, 1 to 3
        // the top and 5 to 7 the bottom. Edges may cross; finishDrag normalizes the result.
        if (handle_ == 1 || handle_ == 7 || handle_ == 8)
            r.setLeft(snapped(r.left() + d.x()));
        if (handle_ >= 3 && handle_ <= 5)
            r.setRight(snapped(r.right() + d.x()));
        if (handle_ >= 1 && handle_ <= 3)
            r.setTop(snapped(r.top() + d.y()));
        if (handle_ >= 5 && handle_ <= 7)
            r.setBottom(snapped(r.bottom() + d.y()));
    }
    return r;
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    // Both points start equal, so a draggedRect read before any movement changes nothing.
    pressAt_ = dragAt_ = toReport(e->position());
    handle_ = handleAt(e->position());
    // Handles are checked first because they overlap the object and its neighbours.
    if (handle_) {
        drag_ = Drag::Resize;
        return;
    }
    ReportPage& page = doc_.page();
    // A band's bottom edge changes its height.
    for (Band* b : bandsOf(page))
        if (std::abs((b->top + b->height - pressAt_.y()) * scale()) <= 3 &&
            pressAt_.x() >= b->left && pressAt_.x() <= b->left + b->width) {
            // A press within 3 screen pixels of a band's bottom edge, at any zoom and within the
            // band's width, selects that band alone and resizes it through handle 6, its bottom
            // middle.
            doc_.select({b});
            drag_ = Drag::Resize;
            handle_ = 6;
            return;
        }
    ReportObject* hit = objectAt(page, pressAt_);
    // A band's caption strip selects the band.
    if (!hit)
        for (Band* b : bandsOf(page))
            if (QRectF(b->left, b->top - kCaption, b->width, kCaption).contains(pressAt_))
                hit = b;
    std::vector<ReportObject*> sel = doc_.selection();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (hit && isView(hit)) {
        const auto it = std::find(sel.begin(), sel.end(), hit);
        // Shift toggles a view in the selection. Pressing an already selected view without Shift
        // keeps the whole selection, so all selected views move together.
        if (shift) {
            if (it != sel.end())
                sel.erase(it);
            else
                sel.push_back(hit);
        } else if (it == sel.end()) {
            sel = {hit};
        }
        doc_.select(sel);
        drag_ = Drag::Move;
        return;
    }
    // A band hit whose rectangle excludes the point was found through its caption strip.
    if (hit && !QRectF(hit->left, hit->top, hit->width, hit->height).contains(pressAt_)) {
        doc_.select({hit}); // the caption: dragging it moves the band
        drag_ = Drag::Move;
        return;
    }
    // Empty band area or paper: a rubber band (a plain click selects the band or the page).
    drag_ = Drag::Rubber;
    // With Shift the press leaves the current selection unchanged.
    if (!shift)
        doc_.select(hit ? std::vector<ReportObject*>{hit}
                        : std::vector<ReportObject*>{&doc_.page()});
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (drag_ == Drag::None) {
        // Hovering without a drag only chooses a cursor: diagonal for corners 1/5 and 3/7,
        // vertical for 2 and 6 (a band's bottom edge included), horizontal for 4 and 8.
        int h = handleAt(e->position());
        const QPointF at = toReport(e->position());
        for (Band* b : bandsOf(doc_.page()))
            if (std::abs((b->top + b->height - at.y()) * scale()) <= 3 && at.x() >= b->left &&
                at.x() <= b->left + b->width)
                h = 6;
        setCursor(h == 1 || h == 5   ? Qt::SizeFDiagCursor
                  : h == 3 || h == 7 ? Qt::SizeBDiagCursor
                  : h == 2 || h == 6 ? Qt::SizeVerCursor
                  : h == 4 || h == 8 ? Qt::SizeHorCursor
                                     : Qt::ArrowCursor);
        return;
    }
    // During a drag the model stays untouched; only the preview point moves.
    dragAt_ = toReport(e->position());
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && drag_ != Drag::None)
        finishDrag(e->position());
}

void DesignCanvas::finishDrag(QPointF screen) {
    dragAt_ = toReport(screen);
    const Drag drag = drag_;
    if (drag == Drag::Rubber) {
        drag_ = Drag::None;
        const QRectF area = QRectF(pressAt_, dragAt_).normalized();
        // A rubber band at most 2 report pixels wide and high is a click, which keeps the
        // selection made on press. An area holding no views keeps it too.
        if (area.width() > 2 || area.height() > 2) {
            std::vector<ReportObject*> found = viewsIn(doc_.page(), area);
            if (!found.empty())
                doc_.select(found);
        }
        update();
        return;
    }
    const QPointF d = dragAt_ - pressAt_;
    if (std::abs(d.x()) * scale() < 2 && std::abs(d.y()) * scale() < 2) {
        drag_ = Drag::None; // a click, not a drag
        update();
        return;
    }
    // Work out the new rectangles while the drag is still in effect.
    std::vector<std::pair<ReportObject*, QRectF>> moves;
    for (ReportObject* o : doc_.selection())
        if (isView(o) || o->kind == ObjectKind::Band)
            moves.emplace_back(o, draggedRect(*o).normalized());
    // drag_ is reset only after draggedRect has read it for every selected object.
    drag_ = Drag::None;
    ReportPage& page = doc_.page();
    // The whole move or resize is a single edit; the callback returns false when nothing selected
    // could move.
    doc_.edit(drag == Drag::Move ? tr("Move") : tr("Resize"), [&](Report&) {
        for (auto& [o, r] : moves) {
            if (o->kind == ObjectKind::Band) {
                // Bands keep their left and width; only the top and the height change.
                o->top = r.top();
                o->height = r.height();
                continue;
            }
            // A view dropped over another band moves into that band.
            Band* target = drag == Drag::Move ? bandAt(page, r.center()) : nullptr;
            // Only views held by a band move to another band; views held directly by the page stay
            // there.
            if (target && o->parent && target != o->parent && o->parent->kind == ObjectKind::Band) {
                auto& from = o->parent->children;
                auto it = std::find_if(from.begin(), from.end(),
                                       [&](const auto& c) { return c.get() == o; });
                std::unique_ptr<ReportObject> owned = std::move(*it);
                from.erase(it);
                // The parent is cleared before addChild takes over the view.
                owned->parent = nullptr;
                target->addChild(std::move(owned));
            }
            // The rectangle is in page coordinates, so it is made relative to the view's parent
            // band, which is the new band after a transfer.
            const QPointF base = o->parent && o->parent->kind == ObjectKind::Band
                                     ? QPointF(o->parent->left, o->parent->top)
                                     : QPointF();
            o->left = r.left() - base.x();
            o->top = r.top() - base.y();
            o->width = r.width();
            o->height = r.height();
        }
        return !moves.empty();
    });
    update();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    ReportObject* hit = objectAt(doc_.page(), toReport(e->position()));
    if (hit) {
        doc_.select({hit});
        // Listeners of objectActivated receive the double-clicked object after it has been
        // selected.
        emit objectActivated(hit);
    }
}

void DesignCanvas::wheelEvent(QWheelEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore(); // the scroll area scrolls
        return;
    }
    // The factors 1.25 and 0.8 cancel out, so zooming in and then out returns to the same zoom
    // unless a limit clamped it.
    setZoom(zoom_ * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
}

// ------------------------------------------------------------------------------ keyboard

void DesignCanvas::nudgeSelection(double dx, double dy, bool resize) {
    std::vector<ReportObject*> sel = doc_.selection();
    if (sel.empty())
        return;
    doc_.edit(resize ? tr("Resize") : tr("Move"), [&](Report&) {
        bool any = false;
        for (ReportObject* o : sel) {
            if (o->kind == ObjectKind::Band) {
                // Bands change only their height, and only when resized vertically; left and right
                // steps leave them as they are.
                if (resize && dy != 0) {
                    o->height = std::max(0.0, o->height + dy);
                    any = true;
                }
                continue;
            }
            if (!isView(o))
                continue;
            if (resize) {
                // Sizes stop at 0; positions have no limit.
                o->width = std::max(0.0, o->width + dx);
                o->height = std::max(0.0, o->height + dy);
            } else {
                o->left += dx;
                o->top += dy;
            }
            any = true;
        }
        // False when nothing changed, e.g. a move with only bands selected.
        return any;
    });
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift+Tab may arrive as Backtab; the Shift test covers both forms.
        selectNext(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Escape:
        // Escape during a drag drops the drag state, so the later mouse release commits nothing.
        // Otherwise Escape clears the selection.
        if (drag_ != Drag::None) {
            drag_ = Drag::None; // the drag is dropped, nothing changes
            update();
        } else {
            doc_.select({});
        }
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // One grid step, or one pixel with Ctrl (or without snapping).
    const double step = (e->modifiers() & Qt::ControlModifier) || !snap_ ? 1.0 : grid_;
    // Shift resizes instead of moving: with a grid of 4, Shift+Right widens each selected view by
    // 4.
    nudgeSelection(dx * step, dy * step, e->modifiers() & Qt::ShiftModifier);
}

// Returning false keeps Tab from moving the focus off the canvas, so keyPressEvent receives it.
bool DesignCanvas::focusNextPrevChild(bool) {
    return false; // Tab walks through the objects of the page
}

void DesignCanvas::selectNext(bool backwards) {
    std::vector<ReportObject*> all;
    // The walk visits each band followed by its views; views the page holds directly are not part
    // of it.
    for (Band* b : bandsOf(doc_.page())) {
        all.push_back(b);
        for (auto& v : b->children)
            all.push_back(v.get());
    }
    if (all.empty())
        return;
    const auto& sel = doc_.selection();
    auto it = sel.empty() ? all.end() : std::find(all.begin(), all.end(), sel.back());
    // With nothing selected, or with a selection outside the list such as the page, forward starts
    // at the first object and backward at the last.
    int i = it == all.end() ? (backwards ? 0 : -1) : int(it - all.begin());
    // Adding the size keeps the remainder non-negative: with 4 objects, going backward from index
    // 0 gives 3.
    i = (i + (backwards ? -1 : 1) + int(all.size())) % int(all.size());
    doc_.select({all[size_t(i)]});
}

// ------------------------------------------------------------------------------ drops

void DesignCanvas::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(QString::fromLatin1(kExpressionMime)))
        e->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* e) {
    // Drops are offered only over a band, where a field memo can be placed.
    const bool onBand = bandAt(doc_.page(), toReport(e->position())) != nullptr;
    if (onBand && e->mimeData()->hasFormat(QString::fromLatin1(kExpressionMime)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* e) {
    const QString expression =
        QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kExpressionMime)));
    const QPointF at = toReport(e->position());
    Band* band = bandAt(doc_.page(), at);
    if (!band || expression.isEmpty())
        return;
    MemoView* memo = nullptr;
    doc_.edit(tr("Insert field"), [&](Report& report) {
        // The drop point is made relative to the band and snapped to the grid.
        const QPointF local(snapped(at.x() - band->left), snapped(at.y() - band->top));
        memo = insertFieldMemo(report, *band, expression, local);
        return memo != nullptr;
    });
    // The memo is selected after the edit, once it exists in the report.
    if (memo)
        doc_.select({memo});
    e->acceptProposedAction();
}

} // namespace orv::reports::design
