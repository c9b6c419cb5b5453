/*
 * Implements the combo box whose items carry a checked flag under kCheckedRole. In multi-select
 * mode a delegate draws that flag as a check box, and event filters on the popup view and the edit
 * part turn left clicks and Space into toggle(). The read-only edit part is rewritten with
 * Caption() after changes to the selection, the model, the flags, after closing the list and after
 * losing focus. Bulk flag changes raise captionHold_ so refreshCaptionText() skips each per-row
 * rewrite and runs once at the end.
 */
#include "controls/TCheckComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace orv {

namespace {

// Draws each item with a check box that shows the item's checked flag.
class CheckItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The items have no Qt::CheckStateRole, so the indicator is switched on here and its state
        // comes from kCheckedRole; a row with no value there reads as false and is drawn
        // unchecked.
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState =
            index.data(TCheckComboBox::kCheckedRole).toBool() ? Qt::Checked : Qt::Unchecked;
    }
};

} // namespace

TCheckComboBox::TCheckComboBox(QWidget* parent)
    : QComboBox(parent), checkDelegate_(new CheckItemDelegate(this)) {
    // Saved so that turning multi-select off can put the view's own delegate back.
    standardDelegate_ = view()->itemDelegate();
    hookView();
    connect(this, &QComboBox::activated, this, [this](int index) { onActivated(index); });
    // QComboBox writes the current item's text into the edit part whenever the items or the
    // selection change; in multi-select mode the caption has to win.
    const auto refresh = [this] { refreshCaptionText(); };
    connect(this, &QComboBox::currentIndexChanged, this, refresh);
    connect(model(), &QAbstractItemModel::rowsInserted, this, refresh);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(model(), &QAbstractItemModel::modelReset, this, refresh);
    // setChecked goes through setItemData, which fires dataChanged for each row; that is why bulk
    // updates hold the caption and refresh it once.
    connect(model(), &QAbstractItemModel::dataChanged, this, refresh);
}

TCheckComboBox::~TCheckComboBox() = default;

void TCheckComboBox::hookView() {
    // view() creates the popup container, which installs its own filters first; filters run
    // newest first, so these see the clicks and keys before the container closes the list.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

void TCheckComboBox::setMultiSelect(bool on) {
    multiSelect_ = on;
    if (on) {
        // Becoming editable creates the line edit that shows the caption; read-only stops typing
        // into it, and dropping the completer stops completion on the item texts.
        setEditable(true);
        lineEdit()->setReadOnly(true);
        lineEdit()->installEventFilter(this);
        setCompleter(nullptr);
        view()->setItemDelegate(checkDelegate_);
        refreshCaptionText();
    } else {
        view()->setItemDelegate(standardDelegate_);
        // A combo that was never editable has no line edit, so it is checked before use.
        if (lineEdit())
            lineEdit()->setReadOnly(false);
        setEditable(false);
    }
}

bool TCheckComboBox::isChecked(int row) const {
    // Rows outside 0..count()-1, such as -1 for "no current row", read as unchecked.
    return row >= 0 && row < count() && itemData(row, kCheckedRole).toBool();
}

bool TCheckComboBox::setChecked(int row, bool checked) {
    if (row < 0 || row >= count())
        return false;
    // The flag is written only when it differs, so a flag already in that state causes no
    // dataChanged and no caption rebuild.
    if (isChecked(row) != checked)
        setItemData(row, checked, kCheckedRole);
    return true;
}

int TCheckComboBox::SelectedCount() const {
    int n = 0;
    // With TopEmptyItem set, row 0 is the "all" item and is skipped: items all, A, B with all and
    // A checked count 1.
    for (int row = m_TopEmptyItem ? 1 : 0; row < count(); ++row)
        n += isChecked(row) ? 1 : 0;
    return n;
}

QString TCheckComboBox::Caption() const {
    if (!multiSelect_)
        return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    QStringList texts;
    for (int row = m_TopEmptyItem ? 1 : 0; row < count(); ++row)
        if (isChecked(row))
            texts << itemText(row);
    // Example: A and C checked gives "A,C"; nothing checked gives an empty string.
    return texts.join(u',');
}

void TCheckComboBox::setCaption(const QString& caption) {
    if (!multiSelect_) {
        const int row = findText(caption, Qt::MatchExactly);
        // Without a matching text the row is -1, which clears the selection.
        setCurrentIndex(row);
        if (row < 0 && isEditable())
            setEditText(caption);
        return;
    }
    // Example: "A, B" splits into "A" and " B", trimmed to "A" and "B"; every other item, the top
    // item included, is unchecked.
    QStringList wanted = caption.split(u',');
    for (QString& value : wanted)
        value = value.trimmed();
    // The hold keeps each setChecked from rewriting the caption through dataChanged; it is rebuilt
    // once below.
    ++captionHold_;
    for (int row = 0; row < count(); ++row)
        setChecked(row, wanted.contains(itemText(row)));
    --captionHold_;
    refreshCaptionText();
}

void TCheckComboBox::SetAllCheckBoxes(bool checked) {
    bool changed = false;
    ++captionHold_;
    for (int row = 0; row < count(); ++row) {
        // Once changed is true the comparison is skipped, but setChecked still runs for every row.
        changed = changed || isChecked(row) != checked;
        setChecked(row, checked);
    }
    --captionHold_;
    if (!changed)
        return;
    refreshCaptionText();
    emit valueChanged();
}

bool TCheckComboBox::toggle(int row) {
    if (row < 0 || row >= count())
        return false;
    const bool now = !isChecked(row);
    ++captionHold_;
    // Row 0 under TopEmptyItem sets every row, itself included, to its own new state: with all
    // unchecked, a click checks every item.
    if (m_TopEmptyItem && row == 0) {
        for (int r = 0; r < count(); ++r)
            setChecked(r, now);
    } else {
        setChecked(row, now);
    }
    --captionHold_;
    refreshCaptionText();
    // Repaints the open list so the check boxes show the new flags at once.
    view()->viewport()->update();
    emit valueChanged();
    return true;
}

void TCheckComboBox::DoOnChange() {
    emit valueChanged();
}

void TCheckComboBox::refreshCaptionText() {
    if (!multiSelect_ || captionHold_ > 0 || !lineEdit())
        return;
    const QString caption = Caption();
    if (lineEdit()->text() != caption)
        lineEdit()->setText(caption);
}

void TCheckComboBox::onActivated(int) {
    // In multi-select mode changes are reported by toggle(), so activation adds no change event
    // there.
    if (!multiSelect_)
        emit valueChanged();
}

void TCheckComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
    if (!m_AutoWidth)
        return;
    // As wide as the widest text (plus check box, margins and scroll bar), never narrower than
    // the combo minus a scroll bar.
    const QFontMetrics fm(view()->font());
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, fm.horizontalAdvance(itemText(row)));
    const QStyle* st = view()->style();
    const int scrollBar = st->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
    // Example: widest 100, frame 1, focus margin 2 gives 100 + 2 + 8 + 8 = 118; a 16-pixel
    // indicator adds 20, and more items than maxVisibleItems() add the scroll bar.
    int wanted = widest + 2 * view()->frameWidth() +
                 4 * st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view()) + 8;
    if (multiSelect_)
        wanted += st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view()) + 4;
    if (count() > maxVisibleItems())
        wanted += scrollBar;
    wanted = std::max(wanted, width() - scrollBar);
    QWidget* popup = view()->window();
    // The popup is only widened, never narrowed, and only when the view sits in its own window.
    if (popup != window() && popup->width() < wanted)
        popup->resize(wanted, popup->height());
}

void TCheckComboBox::hidePopup() {
    // Read before closing, so closeUp fires only when the list really was open.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    // Closing may leave the current item's text in the edit part; the caption is put back.
    refreshCaptionText();
    if (wasOpen)
        emit closeUp();
}

void TCheckComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    refreshCaptionText();
}

bool TCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (multiSelect_) {
        const QEvent::Type type = event->type();
        if (watched == view()->viewport()) {
            const bool left =
                (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                 type == QEvent::MouseButtonDblClick) &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            if (left) {
                // A click toggles on release; press and double click must not reach the
                // container, which would close the list and move the selection.
                if (type == QEvent::MouseButtonRelease) {
                    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
                    const QModelIndex index = view()->indexAt(pos);
                    if (index.isValid()) {
                        // Moving the current index to the clicked row lets a following Space
                        // toggle that same row.
                        view()->setCurrentIndex(index);
                        toggle(index.row());
                    }
                }
                // Press, release and double click are all consumed, whether or not they hit an
                // item.
                return true;
            }
        } else if (watched == view() && type == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            // With no highlighted row the row is -1, toggle() returns false and nothing changes,
            // but the Space is still consumed.
            toggle(view()->currentIndex().row());
            return true;
        } else if (watched == lineEdit() && type == QEvent::MouseButtonPress) {
            // The caption cannot be edited; a click on it opens the list instead.
            showPopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace orv
