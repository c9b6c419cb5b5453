/*
 * A table view over its own GridModel, with a footer bar, an optional new-record input line and a
 * load-notice label placed around the cells by updateGeometries. applyModelColumns copies column
 * widths from the model to the header. The OwnResizes counter separates these programmatic resizes
 * from user drags, so only drags mark a column's width as settled. edit() gates editing by
 * AllowEdit and SecondClickEdit, and GridEditor sees mouse and key input first. Header clicks sort
 * through the model, whose sortIndicatorChanged signal updates the header arrow, and the key
 * column is re-hidden at zero width after every reset or column change.
 */
#include "controls/TdbStringGridEx.h"

#include "controls/GridFooterBar.h"
#include "controls/GridSearchRun.h"
#include "controls/GridSqlRun.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridEditDelegate.h"
#include "controls/gridedit/GridEditor.h"
#include "controls/gridedit/GridInputLine.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace orv {

namespace {

// Marks the grid's own section sizing for its lifetime (see onSectionResized).
class OwnResizes {
public:
    // A counter rather than a flag, so nested scopes keep it raised until the outermost one ends.
    explicit OwnResizes(int& depth) : depth_(depth) { ++depth_; }
    ~OwnResizes() { --depth_; }
    OwnResizes(const OwnResizes&) = delete;
    OwnResizes& operator=(const OwnResizes&) = delete;

private:
    int& depth_;
};

} // namespace

TdbStringGridEx::TdbStringGridEx(QWidget* parent) : QTableView(parent) {
    // The grid owns this model; edit() compares model() with model_ to tell whether a script
    // replaced it.
    model_ = new GridModel(this);
    setModel(model_);
    // The footer must exist before setOptions below, because setFooterVisible does nothing while
    // footer_ is null.
    footer_ = new GridFooterBar(horizontalHeader(), model_, this);
    footer_->hide();
    verticalHeader()->hide();
    // Every row keeps the default height set by setDefaultRowHeight.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    setSortingEnabled(false); // sorting goes through onHeaderClicked, by column type
    // Which triggers may start an edit is decided in edit() from AllowEdit / SecondClickEdit.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new GridEditDelegate(this));
    editor_ = new GridEditor(this);
    // Presses on the footer are filtered so that footerClicked can report the column under the
    // pointer.
    footer_->installEventFilter(this);
    setWordWrap(false);
    // The initial field values go through their setters, so the header and the rows match them
    // from the start.
    setOptions(options_);
    setDefaultRowHeight(rowHeight_);
    setHeaderSize(headerSize_);
    applyGridColors(this, m_SelectionColor, m_HighlightedTextColor, m_InactiveSelectionColor);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TdbStringGridEx::onHeaderClicked);
    connect(model_, &GridModel::sortIndicatorChanged, this,
            &TdbStringGridEx::onSortIndicatorChanged);
    // The footer repaints when its totals change or a column is resized.
    connect(model_, &GridModel::footersChanged, footer_, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_,
            qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section) { onSectionResized(section); });
    // Columns a script inserts or removes move the key column: it stays hidden wherever it is.
    for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model_, signal, this, &TdbStringGridEx::hideKeyColumn);
    connect(model_, &QAbstractItemModel::modelReset, this, &TdbStringGridEx::hideKeyColumn);
}

void TdbStringGridEx::hideKeyColumn() {
    // An empty model has no key column to hide.
    if (model_->columnCount() == 0)
        return;
    // The guard keeps the zero-width resize from marking the key column as settled.
    const OwnResizes own(ownResizes_);
    horizontalHeader()->resizeSection(model_->keyColumn(), 0);
    setColumnHidden(model_->keyColumn(), true);
}

TdbStringGridEx::~TdbStringGridEx() = default;

void TdbStringGridEx::setOptions(int options) {
    options_ = options;
    applyGridOptions(this, horizontalHeader(), options);
    // The goFooter bit alone decides whether the footer is shown.
    setFooterVisible((options & int(vcl::TGridOption::goFooter)) != 0);
}

void TdbStringGridEx::setDefaultRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    // Lowering the minimum to 1 lets heights below the style's default minimum take effect; a
    // height of 0 or less becomes 1.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
}

void TdbStringGridEx::setHeaderSize(int height) {
    headerSize_ = std::max(1, height);
    horizontalHeader()->setFixedHeight(headerSize_);
}

void TdbStringGridEx::setHideScrollBar(bool on) {
    hideScrollBar_ = on;
    // HideScrollBar shows the bars only when needed; without it they are always on.
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

// --- search ---------------------------------------------------------------------------------

QString TdbStringGridEx::dbExecute() {
    // The search run's result is not passed on, and this always returns an empty string.
    GridSearchRun(*this).run();
    return QString();
}

QString TdbStringGridEx::dbSQLExecute() {
    return GridSqlRun(*this).run();
}

// --- record ids -------------------------------------------------------------------------------

int TdbStringGridEx::currentRowIndex() const {
    const QModelIndex current = currentIndex();
    // Gives -1 when there is no current cell.
    return current.isValid() ? current.row() : -1;
}

qint64 TdbStringGridEx::dbItemID() const {
    return model_->idAt(currentRowIndex());
}

void TdbStringGridEx::setdbItemID(qint64 id) {
    // An unknown id leaves the selection as it is, whereas selectRow(-1) would clear it.
    const int row = model_->firstRowOfId(id);
    if (row >= 0)
        selectRow(row);
}

// Makes `row` the current and only selected row and scrolls to it; -1 clears the selection.
void TdbStringGridEx::selectRow(int row) {
    // A row out of range, or a model with no columns, clears the selection instead.
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    // Column 0 is enough, because the Rows flag extends the selection to the whole row.
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

qint64 TdbStringGridEx::dbIndexToID(int row) const {
    return model_->idAt(row);
}

QString TdbStringGridEx::sqlValue() const {
    const qint64 id = dbItemID();
    // An id of -1 becomes the NULL literal.
    return id == -1 ? QStringLiteral("NULL") : QString::number(id);
}

QList<qint64> TdbStringGridEx::selectedIds() const {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    // Sorting makes the ids follow row order rather than the order of selection; rows whose id is
    // -1 are dropped.
    std::sort(rows.begin(), rows.end());
    QList<qint64> ids;
    for (int r : rows)
        if (const qint64 id = model_->idAt(r); id != -1)
            ids << id;
    return ids;
}

QString TdbStringGridEx::dbGetFKTable() const {
    // The text is split at its first dot: "a.b" gives "a" here and "b" in dbGetFKName. Without a
    // dot, both give an empty string.
    const qsizetype dot = m_dbGeneralTable.indexOf(u'.');
    return dot < 0 ? QString() : m_dbGeneralTable.left(dot);
}

QString TdbStringGridEx::dbGetFKName() const {
    const qsizetype dot = m_dbGeneralTable.indexOf(u'.');
    return dot < 0 ? QString() : m_dbGeneralTable.mid(dot + 1);
}

// --- columns ----------------------------------------------------------------------------------

void TdbStringGridEx::dbClear() {
    model_->clear();
    applyModelColumns();
    // An empty text hides the notice.
    setLoadNotice(QString());
}

QString TdbStringGridEx::loadNotice() const {
    return notice_ ? notice_->text() : QString();
}

void TdbStringGridEx::setLoadNotice(const QString& text) {
    // The label is created lazily, on the first non-empty text.
    if (text.isEmpty() && !notice_)
        return;
    if (!notice_) {
        notice_ = new QLabel(this);
        notice_->setObjectName(QStringLiteral("orvLoadNotice"));
        notice_->setAutoFillBackground(true);
        notice_->setBackgroundRole(QPalette::ToolTipBase);
        notice_->setForegroundRole(QPalette::ToolTipText);
        notice_->setMargin(3);
    }
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
    // The label's position is recomputed now that its text changed.
    updateGeometries();
}

void TdbStringGridEx::dbFillColumnsName() {
    // Rows are removed and columns kept. Captions beyond the grid columns are ignored, and columns
    // beyond the list keep their captions.
    model_->clearRows();
    const QStringList captions =
        m_dbListFieldsNames.isEmpty() ? QStringList() : m_dbListFieldsNames.split(u',');
    for (int c = 0; c < model_->gridColumnCount() && c < captions.size(); ++c)
        model_->setColumnCaption(c, captions[c]);
}

void TdbStringGridEx::FreeGraphicCells() {
    model_->freePictures();
}

int TdbStringGridEx::rowCount() const {
    return model_->rowCount();
}

int TdbStringGridEx::columnCount() const {
    return model_->columnCount();
}

QList<int> TdbStringGridEx::columnWidths() const {
    QList<int> widths;
    // The key column reports width 0 whatever its header section holds.
    for (int c = 0; c < model_->columnCount(); ++c)
        widths << (c == model_->keyColumn() ? 0 : horizontalHeader()->sectionSize(c));
    return widths;
}

bool TdbStringGridEx::columnWidthSettled(int c) const {
    // Columns never recorded count as unsettled.
    return widthSettled_.value(c, false);
}

void TdbStringGridEx::setColumnWidthSettled(int c, bool settled) {
    if (c < 0)
        return;
    // The list grows as needed, with new entries false.
    if (c >= widthSettled_.size())
        widthSettled_.resize(c + 1, false);
    widthSettled_[c] = settled;
}

void TdbStringGridEx::setLayoutColumnWidth(int c, int width) {
    // The resize runs under the guard, so it does not count as the user's. For grid columns it is
    // also stored in the model, so the next applyModelColumns keeps it.
    const OwnResizes own(ownResizes_);
    horizontalHeader()->resizeSection(c, width);
    if (c < model_->gridColumnCount())
        model_->setColumnWidth(c, width);
}

void TdbStringGridEx::onSectionResized(int section) {
    // Only resizes made while no guard is active, such as user drags on grid columns, mark a width
    // as settled.
    if (ownResizes_ == 0 && section < model_->gridColumnCount())
        setColumnWidthSettled(section, true);
}

void TdbStringGridEx::appendTextColumns(int count) {
    // The count includes the key column, which the model adds by itself.
    if (count < 2 || model_->columnCount() > 0)
        return;
    GridColumnBinding b;
    b.FieldType = QStringLiteral("TEXT");
    model_->setColumns(QList<GridColumn>(count - 1, GridColumn::fromBinding(b)));
    applyModelColumns();
}

void TdbStringGridEx::applyModelColumns() {
    const OwnResizes own(ownResizes_);
    QHeaderView* header = horizontalHeader();
    // A minimum of 0 allows the zero-width key section.
    header->setMinimumSectionSize(0);
    for (int c = 0; c < model_->gridColumnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        header->resizeSection(c, col.width);
        setColumnHidden(c, !col.visible);
    }
    if (model_->columnCount() > 0) {
        // The key column is hidden after the loop, so no width applied above can show it again.
        header->resizeSection(model_->keyColumn(), 0);
        setColumnHidden(model_->keyColumn(), true);
    }
    // A footer formula switches the footer row on (goFooter); nothing switches it off again.
    if (model_->footerRowShown())
        setOptions(options_ | int(vcl::TGridOption::goFooter));
}

// --- footers ----------------------------------------------------------------------------------

bool TdbStringGridEx::footerRowVisible() const {
    return footerVisible_;
}

QString TdbStringGridEx::footerText(int c) const {
    return model_->footerText(c);
}

void TdbStringGridEx::setFooterVisible(bool on) {
    // Returns early while footer_ is null, which happens during construction.
    if (!footer_)
        return; // during construction
    footerVisible_ = on;
    footer_->setVisible(on);
    updateGeometries();
}

// The footer takes a strip under the cells, inside the scroll bars; the new-record line one
// between the header and the cells.
void TdbStringGridEx::updateGeometries() {
    // A shown footer is at least 1 pixel high.
    const int h = footerVisible_ ? std::max(1, m_FooterSize) : 0;
    GridInputLine* input = editor_ ? editor_->inputLine() : nullptr;
    const int inputHeight = input && input->isVisibleTo(this) ? std::max(1, m_InputSize) : 0;
    const int headerHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    // The viewport margins reserve space above the cells for the header and input line, and below
    // them for the footer, before the base layout places the viewport and scroll bars.
    setViewportMargins(0, headerHeight + inputHeight, 0, h);
    QTableView::updateGeometries();
    if (inputHeight > 0) {
        const QRect vp = viewport()->geometry();
        // The table puts its header right above the cells, where the line goes: the header
        // moves up above the line so that its captions stay visible.
        if (headerHeight > 0)
            horizontalHeader()->setGeometry(vp.left(), vp.top() - inputHeight - headerHeight,
                                            vp.width(), headerHeight);
        input->setGeometry(vp.left(), vp.top() - inputHeight, vp.width(), inputHeight);
        input->layoutEditors();
    }
    if (footerVisible_) {
        const QRect vp = viewport()->geometry();
        // The footer starts just below the last viewport pixel.
        footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
        footer_->update();
    }
    if (notice_ && notice_->isVisibleTo(this)) {
        const QRect vp = viewport()->geometry();
        const int nh = notice_->sizeHint().height();
        // The notice covers the bottom of the cells instead of reserving space, and raise keeps it
        // above the viewport.
        notice_->setGeometry(vp.left(), vp.bottom() + 1 - nh, vp.width(), nh);
        notice_->raise();
    }
}

void TdbStringGridEx::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // A horizontal scroll shifts the columns under the footer, so the footer is redrawn.
    if (dx != 0 && footerVisible_)
        footer_->update();
}

// --- editing ----------------------------------------------------------------------------------

QMenu* TdbStringGridEx::dbPopupMenu() const {
    return editor_->popupMenu();
}

bool TdbStringGridEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Edits in a model a script set bypass the grid's rules.
    if (model() != model_) // a model a script set instead of the grid's own
        return QTableView::edit(index, trigger, event);
    // User triggers need AllowEdit, and a click on an already selected cell also needs
    // SecondClickEdit.
    if (trigger != AllEditTriggers && trigger != CurrentChanged) {
        if (!m_AllowEdit || (trigger == SelectedClicked && !m_SecondClickEdit))
            return false;
    }
    // Moving the current cell never opens an editor, while AllEditTriggers, used when code calls
    // edit, passes.
    if (trigger == CurrentChanged)
        return false;
    return QTableView::edit(index, trigger, event);
}

void TdbStringGridEx::keyPressEvent(QKeyEvent* event) {
    // Outside an open editor, GridEditor gets the key first, and a key it handles never reaches
    // the table.
    if (state() != EditingState && editor_->handleKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TdbStringGridEx::mousePressEvent(QMouseEvent* event) {
    editor_->syncSwitches(); // a script may have changed AllowCreate / AllowDelete meanwhile
    const QModelIndex at = indexAt(event->position().toPoint());
    editor_->handleMouseDown(at.column(), at.row(), event->modifiers());
    // A drag start is recorded only for the left button with goRowMoving set; otherwise it is -1.
    dragFromRow_ =
        event->button() == Qt::LeftButton && (options_ & int(vcl::TGridOption::goRowMoving))
            ? at.row()
            : -1;
    QTableView::mousePressEvent(event);
}

void TdbStringGridEx::mouseReleaseEvent(QMouseEvent* event) {
    const int from = dragFromRow_;
    // Clearing the drag start first means a later release without a matching press moves nothing.
    dragFromRow_ = -1;
    QTableView::mouseReleaseEvent(event);
    const int to = indexAt(event->position().toPoint()).row();
    // Only a release over a different row moves the row.
    if (from >= 0 && to >= 0 && to != from)
        moveRowByUser(from, to);
}

bool TdbStringGridEx::moveRowByUser(int from, int to) {
    if (from < 0 || to < 0 || from >= model_->rowCount() || to >= model_->rowCount() || from == to)
        return false;
    bool accept = true;
    // Handlers may set accept to false to cancel the move.
    Q_EMIT rowMoving(from, to, accept);
    if (!accept)
        return false;
    // moveRows takes the row before which to insert, so moving row 2 to 5 passes 6 and the row
    // ends at 5, while moving 5 to 2 passes 2.
    if (!model_->moveRows(QModelIndex(), from, 1, QModelIndex(), to > from ? to + 1 : to))
        return false;
    // The moved row becomes the selected one.
    selectRow(to);
    Q_EMIT rowMoved(from, to);
    return true;
}

// The double click reaches the script first (doubleClicked, routed to dbOnCellDoubleClick);
// then a plain grid shows the record. Trees have their own double-click work.
void TdbStringGridEx::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The exact metaObject check excludes subclasses.
    if (metaObject() == &TdbStringGridEx::staticMetaObject &&
        indexAt(event->position().toPoint()).isValid())
        editor_->showRecord();
}

void TdbStringGridEx::showEvent(QShowEvent* event) {
    // Switches are synced before the grid appears, in case a script changed them while it was
    // hidden.
    editor_->syncSwitches();
    QTableView::showEvent(event);
}

bool TdbStringGridEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == footer_ && event->type() == QEvent::MouseButtonPress) {
        // The column comes from the header at the click's x position, so footer cells line up with
        // header sections after scrolling.
        const int col = horizontalHeader()->logicalIndexAt(
            static_cast<QMouseEvent*>(event)->position().toPoint().x());
        if (col >= 0)
            Q_EMIT footerClicked(col);
    }
    // The event is passed on rather than consumed.
    return QTableView::eventFilter(watched, event);
}

// --- sorting ----------------------------------------------------------------------------------

// A click on a header sorts by that column: ascending first, then toggling. Columns that
// cannot be sorted (row numbers, pictures, the key) are left alone.
void TdbStringGridEx::onHeaderClicked(int section) {
    // Only grid columns sort; any section at or past gridColumnCount is ignored.
    if (section < 0 || section >= model_->gridColumnCount())
        return;
    // A column sorted ascending turns descending, and anything else sorts ascending: three clicks
    // on one column give ascending, descending, ascending.
    const Qt::SortOrder order =
        model_->sortColumn() == section && model_->sortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    // The current KeepUserSort is passed on each click, so a script's later change takes effect.
    model_->setKeepUserSort(m_KeepUserSort);
    model_->sort(section, order);
}

void TdbStringGridEx::onSortIndicatorChanged(int column, Qt::SortOrder order) {
    QHeaderView* header = horizontalHeader();
    // A column of -1 hides the arrow.
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, order);
}

} // namespace orv
