// The dictionary combo box: lists the rows of a dictionary table for a foreign-key column.
//
// Each item is a display text with the record id as its data (Qt::UserRole). StoredItems holds
// the full list; the shown list equals it except while a searchable combo filters it by the
// typed text (from the first typed change until the list closes).
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/TCheckComboBox.h"
#include "controls/VclTypes.h"
#include "db/DictionaryItems.h"

#include <QList>
#include <QPointer>

class QLineEdit;

namespace orv {

class TdbComboBox : public TCheckComboBox {
    Q_OBJECT
    Q_PROPERTY(orv::vcl::TComboBoxStyle Style READ style WRITE setStyle)
    Q_PROPERTY(bool AutoComplete READ autoComplete WRITE setAutoComplete)
    Q_PROPERTY(bool Searchable READ searchable WRITE setSearchable)
    Q_PROPERTY(int DropDownCount READ maxVisibleItems WRITE setMaxVisibleItems)
    Q_PROPERTY(QString TextHint READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(QString dbGetTableName READ dbGetTableName)
    Q_PROPERTY(QString dbForeignKeyShort READ dbForeignKeyShort)
    Q_PROPERTY(qint64 dbItemID READ dbItemID WRITE setdbItemID)
    Q_PROPERTY(QString sqlValue READ sqlValue)
    Q_PROPERTY(bool FirstEmptyItem READ FirstEmptyItem WRITE setFirstEmptyItem)
    ORV_PROP(QString, dbForeignKey, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(int, dbDefaultID, 0)
    ORV_PROP(QString, dbParentCombo, QString())
    ORV_PROP(QString, dbFilter, QString())
    ORV_PROP(bool, dbSort, false)
    ORV_PROP(QString, dbIncremSearch, QString())
    ORV_PROP(bool, AutoCloseUp, false)
    ORV_PROP(int, AutoCompleteDelay, 500)
    ORV_PROP(bool, AutoDropDown, false)
    ORV_PROP(orv::vcl::TEditCharCase, CharCase, orv::vcl::TEditCharCase::ecNormal)
    ORV_PROP(int, MaxLength, 0)
    ORV_EVENT(dbOnChange)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnCloseUp)
    ORV_EVENT(dbOnDoubleClick)
    ORV_EVENT(dbOnDropDown)
    ORV_FOCUS_EVENTS
    ORV_KEY_EVENTS
    ORV_EVENT(dbOnMouseEnter)
    ORV_EVENT(dbOnMouseLeave)

public:
    explicit TdbComboBox(QWidget* parent = nullptr);

    // csDropDown and csSimple let the user type; the other styles only pick from the list.
    orv::vcl::TComboBoxStyle style() const { return style_; }
    void setStyle(orv::vcl::TComboBoxStyle style);
    bool autoComplete() const { return autoComplete_; }
    void setAutoComplete(bool on);
    // A searchable combo filters as the user types: it becomes csDropDown without
    // auto-completion, whatever Style and AutoComplete said. Its change event fires when the
    // list closes (after the pick), not for each typed character.
    bool searchable() const { return searchable_; }
    void setSearchable(bool on);

    // The dictionary table named by dbForeignKey: a bare name; the name before ".id"; or, for
    // "table.id_name" with up to two trailing digits, "name".
    QString dbGetTableName() const;
    // The column the combo fills: dbForeignKey after its first point, or all of it.
    QString dbForeignKeyShort() const;

    // The list starts with an empty item of id -1; setting it also sets TopEmptyItem.
    bool FirstEmptyItem() const { return firstEmptyItem_; }
    void setFirstEmptyItem(bool on);

    // Id of the selected item; -1 when none is selected or the item carries no id.
    qint64 dbItemID() const;
    // Selects the first shown item with `id`; -1 or an unknown id selects nothing.
    // Not a user change: no change event.
    void setdbItemID(qint64 id);
    // Id of the shown item at `index`; -1 out of range.
    qint64 dbIndexToID(int index) const;
    // dbItemID in decimal, or NULL when it is -1.
    QString sqlValue() const;
    // Multi-select: the ids of the checked items in item order, the empty top item and items
    // without a record (id -1) left out.
    QList<qint64> checkedIds() const;

    // The statement dbUpdate runs, for the current dbForeignKey, dbField, dbFilter and dbSort
    // and the engine in use; empty when dbForeignKey or dbField is empty.
    QString dbUpdateStatement() const;
    // Reloads the items from the dictionary table, keeping the selected id (nothing is selected
    // when that record is gone). Does nothing unless dbForeignKey and dbField are set. A failing
    // statement or row read goes to the SQL error box owned by the form; the items read so far
    // stay.
    void dbUpdate();
    // Replaces the items by the rows of `sql`: text from the first column (the second when
    // the first is "id"), id from the "id" column (-1 without one), an empty first item when
    // the result has rows. A failing statement or row read is offered to the script hook, then
    // shown in the SQL error box without an owner; the items stay as they were.
    void dbSQLExecute(const QString& sql);
    // Appends an item to the shown and the stored list.
    void dbAddRecord(qint64 id, const QString& text);
    // Renames / removes the first item with `id`, in the shown and in the stored list.
    // Removing the selected item leaves nothing selected.
    void dbEditRecord(qint64 id, const QString& text);
    void dbDeleteRecord(qint64 id);
    // Removes all items, checked flags and stored items.
    void Clear();

    // The full item list (text and id); assigning replaces the shown list too (keeping the
    // selected id) and re-applies a running filter.
    const QList<DictionaryItem>& StoredItems() const { return stored_; }
    void setStoredItems(const QList<DictionaryItem>& items);

    void setMultiSelect(bool on) override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void onActivated(int index) override;

private:
    void applyEditing();
    // Replaces the shown items by `items` without touching StoredItems; selects nothing.
    void showItems(const QList<DictionaryItem>& items);
    // Index of the first shown item with `id`, -1 when none.
    int indexOfId(qint64 id) const;
    // The typed text changed (Searchable): filter the shown list, keep text and caret, open
    // the list.
    void onTextEdited(const QString& text);
    // Shows the stored items filtered by `text` (all of them for an empty text).
    void applyFilter(const QString& text);
    // After the list closed: all stored items again, the selected id kept, change event.
    void finishFiltering();

    orv::vcl::TComboBoxStyle style_ = orv::vcl::TComboBoxStyle::csDropDownList;
    bool autoComplete_ = true;
    bool searchable_ = false;
    bool firstEmptyItem_ = true;
    QList<DictionaryItem> stored_;
    bool filtering_ = false;          // the shown list is narrowed by the typed text
    bool closePending_ = false;       // hidePopup ran; finishFiltering is queued
    qint64 keptId_ = -1;              // while filtering: the id selected before or picked since
    QPointer<QLineEdit> watchedEdit_; // the line edit whose typing is filtered
};

} // namespace orv
