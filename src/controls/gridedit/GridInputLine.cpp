/*
 * Keeps one editor per grid column in a strip and lays each one out under its header section. The
 * model's column and reset signals rebuild the editors, while header resizes, moves and horizontal
 * scrolling only reposition them. `editors_` is indexed by logical column, with a null entry where
 * a column takes no input, so `values()`, `editorAt()` and the `cellSelected` signal all use grid
 * column numbers. The line's editors are filtered here so that focus and Enter reach the grid
 * through signals.
 */
#include "controls/gridedit/GridInputLine.h"

#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridCellEditors.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace orv {

GridInputLine::GridInputLine(TdbStringGridEx* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("orvInputLine"));
    setAutoFillBackground(true);
    GridModel* m = grid->gridModel();
    // Inserting or removing columns shifts every index after them, so the whole set of editors is
    // rebuilt rather than patched.
    for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(m, signal, this, &GridInputLine::rebuild);
    connect(m, &QAbstractItemModel::modelReset, this, &GridInputLine::rebuild);
    QHeaderView* h = grid->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, &GridInputLine::layoutEditors);
    connect(h, &QHeaderView::sectionMoved, this, &GridInputLine::layoutEditors);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &GridInputLine::layoutEditors);
    rebuild();
}

void GridInputLine::rebuild() {
    // `delete` on an empty QPointer is a no-op, so placeholder entries and editors already
    // destroyed elsewhere need no check.
    for (const QPointer<QWidget>& e : editors_)
        delete e.data();
    editors_.clear();
    GridModel* m = grid_->gridModel();
    for (int c = 0; c < m->gridColumnCount(); ++c) {
        const GridColumn& col = m->column(c);
        // Row numbers, counters, calculated values and pictures are never typed.
        if (col.binding.FieldType == QLatin1String("AUTOINC") ||
            col.binding.FieldType == QLatin1String("COUNTER") ||
            col.binding.FieldType == QLatin1String("CALC") ||
            col.binding.FieldType == QLatin1String("IMAGE")) {
            // A null placeholder keeps `editors_[c]` aligned with grid column `c` even for columns
            // without an editor.
            editors_ << QPointer<QWidget>();
            continue;
        }
        QWidget* e = createCellEditor(col, this, formatSettings());
        e->setObjectName(QStringLiteral("orvInput%1").arg(c));
        // The filter is what lets `eventFilter` report focus and catch Enter for this editor.
        e->installEventFilter(this);
        e->show();
        editors_ << QPointer<QWidget>(e);
    }
    layoutEditors();
}

void GridInputLine::layoutEditors() {
    QHeaderView* h = grid_->horizontalHeader();
    for (int c = 0; c < editors_.size(); ++c) {
        QWidget* e = editors_[c];
        if (!e)
            continue;
        // `c` is a logical index, and `sectionViewportPosition` already accounts for moved
        // sections and horizontal scrolling. Zero-width sections are hidden like hidden ones.
        const bool shown = !h->isSectionHidden(c) && h->sectionSize(c) > 0;
        e->setVisible(shown);
        if (shown)
            e->setGeometry(h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
    }
}

QStringList GridInputLine::values() const {
    QStringList out;
    for (const QPointer<QWidget>& e : editors_)
        out << (e ? cellEditorText(e, formatSettings()) : QString());
    return out;
}

QWidget* GridInputLine::editorAt(int c) const {
    return c >= 0 && c < editors_.size() ? editors_[c].data() : nullptr;
}

void GridInputLine::clearValues() {
    for (const QPointer<QWidget>& e : editors_)
        if (e)
            clearCellEditor(e);
}

bool GridInputLine::hasEditFocus() const {
    for (const QPointer<QWidget>& e : editors_)
        if (e && (e->hasFocus() || e->isAncestorOf(QApplication::focusWidget())))
            return true;
    return false;
}

bool GridInputLine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int c = 0; c < editors_.size(); ++c)
            if (editors_[c] == watched)
                Q_EMIT cellSelected(c);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT acceptRequested();
            // Returning true consumes the key, so the editor itself never sees Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
