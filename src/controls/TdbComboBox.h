// The dictionary combo box: lists the rows of a dictionary table for a foreign-key column.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/TCheckComboBox.h"
#include "controls/VclTypes.h"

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
    ORV_PROP(bool, FirstEmptyItem, true)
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
    // auto-completion, whatever Style and AutoComplete said.
    bool searchable() const { return searchable_; }
    void setSearchable(bool on);

    // The dictionary table named by dbForeignKey: a bare name; the name before ".id"; or, for
    // "table.id_name" with up to two trailing digits, "name".
    QString dbGetTableName() const;
    // The column the combo fills: dbForeignKey after its first point, or all of it.
    QString dbForeignKeyShort() const;

private:
    void applyEditing();

    orv::vcl::TComboBoxStyle style_ = orv::vcl::TComboBoxStyle::csDropDownList;
    bool autoComplete_ = true;
    bool searchable_ = false;
};

} // namespace orv
