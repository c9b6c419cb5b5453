// A read-only description of one search control of a grid, as the search builder needs it.
//
// The widget layer fills one SearchControl per name of the grid's dbListControls (names that
// match no control are left out) from the control's properties and its current value; the
// builder never touches a widget. Each field says which classes read it; the others are
// ignored for that class.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orv {

enum class SearchControlClass {
    Edit,           // TdbEdit
    Memo,           // TdbMemo
    EditCount,      // TdbEditCount
    CheckBox,       // TdbCheckBox
    ComboBox,       // TdbComboBox
    TreeView,       // TdbTreeView
    ResultGrid,     // a control whose class is exactly TdbStringGridEx
    DateTimePicker, // TdbDateTimePicker
    MonthCalendar,  // TdbMonthCalendar
    Other,          // any other class: contributes nothing
};

enum class CheckBoxState { Unchecked, Checked, Grayed };

struct SearchControl {
    SearchControlClass kind = SearchControlClass::Other;
    QString name; // the control's name, to report a rejected value

    // Edit, Memo, CheckBox, DateTimePicker, MonthCalendar (EditCount: dbTable only).
    QString dbTable;
    QString dbField;
    // The search operator: "=", "<>", ">", "<", ">=", "<=", "%s%", "s%". Anything else is read
    // as "=", as the form loader does.
    QString dbFilter;

    // Edit, Memo, EditCount: the text as shown.
    QString text;
    // Edit: IsEmpty (a masked edit showing only its literals is empty).
    bool isEmpty = true;
    // Edit: an edit mask is set (its text is then trimmed of surrounding spaces).
    bool hasMask = false;
    // Edit: Value, the number the edit reads (0 when its text is not a number).
    double value = 0;
    // Edit: the text its number is read from (an amount edit's plain form, else `text`) and
    // the edit's decimal separator. A numeric column searches this number, never `value`,
    // so that a text that does not read or does not fit stops the search.
    QString numberText;
    QChar decimalSeparator = u'.';
    // Edit: NumbersOnly and dbCurrency.
    bool numbersOnly = false;
    bool currency = false;

    // CheckBox.
    CheckBoxState checkState = CheckBoxState::Grayed;

    // ComboBox, TreeView: dbForeignKey and dbItemID (-1: nothing selected).
    QString dbForeignKey;
    qint64 itemId = -1;
    // ComboBox: multi-select mode, and the ids of the checked items in item order (the empty
    // top item, when FirstEmptyItem is set, already left out).
    bool multiSelect = false;
    QList<qint64> checkedIds;
    // TreeView, ResultGrid: the ids of all selected rows in row order, when more than one row
    // is selected; empty (or one id) means the single selection of itemId.
    QList<qint64> selectedIds;
    // ResultGrid: its dbGeneralTable.
    QString generalTable;

    // DateTimePicker: checked (an unchecked picker has no value). MonthCalendar: unused.
    bool checked = false;
    // DateTimePicker, MonthCalendar: the shown date and time (days since 1899-12-30).
    double dateTime = 0;
    // DateTimePicker: the picker shows a time (Kind is time) rather than a date.
    bool timeKind = false;
    // DateTimePicker: dbKind; "dtkMonthYear" picks a month.
    QString dbKind;
    // DateTimePicker: the date (days) of the TdbDateTimePicker or TdbMonthCalendar named by
    // dbCalendarControl; empty when it names none.
    std::optional<double> calendarDate;
    // DateTimePicker: the text it shows when that is not a date it can hold (31.02.2024 as
    // typed); empty when its text is its value.
    QString unfitText;
};

} // namespace orv
