// A combo box that can also offer a check box per item, for choosing several items at once.
//
// State:
//  1. Every item may carry a checked flag (kCheckedRole); an item without one is unchecked, so
//     the flags always match the items, whatever inserts or removes them.
//  2. With TopEmptyItem set, item 0 is the "all" item: toggling it sets every flag to its new
//     state, and it never counts as a choice (SelectedCount, Caption, checked lists).
//  3. In multi-select mode the edit part is read-only and shows Caption; it is rebuilt after
//     each flag change, each change of the items, on closing the list and on losing the focus.
//
// | Event (multi-select, list open) | Effect                                           |
// |---------------------------------|--------------------------------------------------|
// | left click on an item           | toggle(row); the list stays open                 |
// | Space                           | toggle(highlighted row); the list stays open     |
// | Enter, Escape, click outside    | the list closes; the caption is rebuilt          |
//
// valueChanged() is the control's change event: it fires for user changes only (a pick in the
// list, a toggle, SetAllCheckBoxes that changed a flag, DoOnChange), never when the program
// sets the selection or reloads the items.
#pragma once

#include "controls/PropertyMacros.h"

#include <QComboBox>

class QStyledItemDelegate;

namespace orv {

class TCheckComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool MultiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(int SelectedCount READ SelectedCount)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    ORV_PROP(bool, TopEmptyItem, true)
    ORV_PROP(bool, AutoWidth, false)

public:
    // Item data role of the checked flag (a bool).
    static constexpr int kCheckedRole = Qt::UserRole + 1;

    explicit TCheckComboBox(QWidget* parent = nullptr);
    ~TCheckComboBox() override;

    bool multiSelect() const { return multiSelect_; }
    // In multi-select mode every item carries a check box and the edit part only shows the
    // checked items; switching the mode on makes the combo editable (read-only text) without
    // completion. Switching it off drops the check boxes (the flags stay).
    virtual void setMultiSelect(bool on);

    // Checked flag of item `row`; false for rows out of range.
    bool isChecked(int row) const;
    // Sets the flag of `row` (no toggling rules, no change event); false when out of range.
    bool setChecked(int row, bool checked);
    // Checked items other than the top empty item.
    int SelectedCount() const;

    // Multi-select: the checked items' texts (top empty item left out) joined by ",".
    // Single: the selected item's text.
    QString Caption() const;
    // Multi-select: unchecks everything, then checks each item whose text equals one of the
    // comma-separated, trimmed values. Single: selects the item with that text; without one,
    // an editable combo shows the text and any other selects nothing. No change event.
    void setCaption(const QString& caption);

    // Sets every flag to `checked`; when any flag changed, rebuilds the caption and fires the
    // change event.
    void SetAllCheckBoxes(bool checked);

    // Toggles item `row` as a click in the list does, with the top-empty-item rule; rebuilds
    // the caption and fires the change event when a flag changed. False when out of range.
    bool toggle(int row);

    // Fires the change event as if the user had changed the selection.
    void DoOnChange();

    void showPopup() override;
    void hidePopup() override;

signals:
    // The user changed the selection or a checked flag (see the class comment).
    void valueChanged();
    // The list was opened / closed (the dbOnDropDown / dbOnCloseUp events).
    void dropDown();
    void closeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Shows the caption in the edit part (multi-select only).
    void refreshCaptionText();
    // The combo's reaction to a user's pick in the list (QComboBox::activated); fires the
    // change event in single mode.
    virtual void onActivated(int index);

private:
    void hookView();

    bool multiSelect_ = false;
    int captionHold_ = 0;                               // >0 while several flags change at once
    QAbstractItemDelegate* standardDelegate_ = nullptr; // the view's own delegate, kept alive
    QStyledItemDelegate* checkDelegate_ = nullptr;      // draws the check boxes
};

} // namespace orv
