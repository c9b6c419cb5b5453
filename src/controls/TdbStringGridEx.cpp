#include "controls/TdbStringGridEx.h"

#include "controls/GridFooterBar.h"
#include "controls/GridSearchRun.h"
#include "controls/GridSqlRun.h"
#include "controls/grid/GridModel.h"

#include <QHeaderView>
#include <QScrollBar>

namespace orv {

TdbStringGridEx::TdbStringGridEx(QWidget* parent) : QTableView(parent) {
    model_ = new GridModel(this);
    setModel(model_);
    footer_ = new GridFooterBar(horizontalHeader(), model_, this);
    footer_->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    setSortingEnabled(false); // sorting goes through onHeaderClicked, by column type
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setOptions(options_);
    setDefaultRowHeight(rowHeight_);
    setHeaderSize(headerSize_);
    applyGridColors(this, m_SelectionColor, m_HighlightedTextColor, m_InactiveSelectionColor);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TdbStringGridEx::onHeaderClicked);
    connect(model_, &GridModel::sortIndicatorChanged, this,
            &TdbStringGridEx::onSortIndicatorChanged);
    connect(model_, &GridModel::footersChanged, footer_, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_,
            qOverload<>(&QWidget::update));
}

TdbStringGridEx::~TdbStringGridEx() = default;

void TdbStringGridEx::setOptions(int options) {
    options_ = options;
    applyGridOptions(this, horizontalHeader(), options);
    setFooterVisible((options & int(vcl::TGridOption::goFooter)) != 0);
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

// --- search ---------------------------------------------------------------------------------

QString TdbStringGridEx::dbExecute() {
    GridSearchRun(*this).run();
    return QString();
}

QString TdbStringGridEx::dbSQLExecute() {
    return GridSqlRun(*this).run();
}

// --- record ids -------------------------------------------------------------------------------

int TdbStringGridEx::currentRowIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

qint64 TdbStringGridEx::dbItemID() const {
    return model_->idAt(currentRowIndex());
}

void TdbStringGridEx::setdbItemID(qint64 id) {
    const int row = model_->firstRowOfId(id);
    if (row >= 0)
        selectRow(row);
}

// Makes `row` the current and only selected row and scrolls to it; -1 clears the selection.
void TdbStringGridEx::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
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
    return id == -1 ? QStringLiteral("NULL") : QString::number(id);
}

QList<qint64> TdbStringGridEx::selectedIds() const {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QList<qint64> ids;
    for (int r : rows)
        if (const qint64 id = model_->idAt(r); id != -1)
            ids << id;
    return ids;
}

QString TdbStringGridEx::dbGetFKTable() const {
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
}

void TdbStringGridEx::dbFillColumnsName() {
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
    for (int c = 0; c < model_->columnCount(); ++c)
        widths << (c == model_->keyColumn() ? 0 : horizontalHeader()->sectionSize(c));
    return widths;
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
    QHeaderView* header = horizontalHeader();
    header->setMinimumSectionSize(0);
    for (int c = 0; c < model_->gridColumnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        header->resizeSection(c, col.width);
        setColumnHidden(c, !col.visible);
    }
    if (model_->columnCount() > 0) {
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
    if (!footer_)
        return; // during construction
    footerVisible_ = on;
    footer_->setVisible(on);
    updateGeometries();
}

// The footer takes a strip under the cells, inside the scroll bars.
void TdbStringGridEx::updateGeometries() {
    const int h = footerVisible_ ? std::max(1, m_FooterSize) : 0;
    setViewportMargins(0, horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0, 0, h);
    QTableView::updateGeometries();
    if (footerVisible_) {
        const QRect vp = viewport()->geometry();
        footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
        footer_->update();
    }
}

void TdbStringGridEx::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 && footerVisible_)
        footer_->update();
}

// --- sorting ----------------------------------------------------------------------------------

// A click on a header sorts by that column: ascending first, then toggling. Columns that
// cannot be sorted (row numbers, pictures, the key) are left alone.
void TdbStringGridEx::onHeaderClicked(int section) {
    if (section < 0 || section >= model_->gridColumnCount())
        return;
    const Qt::SortOrder order =
        model_->sortColumn() == section && model_->sortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    model_->setKeepUserSort(m_KeepUserSort);
    model_->sort(section, order);
}

void TdbStringGridEx::onSortIndicatorChanged(int column, Qt::SortOrder order) {
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, order);
}

} // namespace orv
