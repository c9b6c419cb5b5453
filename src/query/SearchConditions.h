// The WHERE conditions that single search controls contribute to a grid search, and the
// table.field entries by which they take part in choosing the joins.
#pragma once

#include "query/SearchControl.h"
#include "query/SqlDialect.h"
#include "query/ValueFit.h"

#include <QStringList>

#include <optional>

namespace orv {

// A search value that cannot be used: the widget shows `value` in double quotes followed by the
// interface text `textKey` (caption "Error", information icon) and clears the control's text.
struct SearchRejection {
    QString controlName;
    QString value;
    QString textKey; // "Not_a_number"
};

// A search value that does not fit its column (a whole number beyond 64 bits, a text that
// is not a number in a numeric column, a date that does not exist): the search does not run,
// the widget names the field in a message and the control keeps its text.
struct ValueRefusal {
    QString controlName;
    QString field; // dbField
    QString text;  // as shown
    ValueFault fault = ValueFault::None;
};

// A date picker's value after the search normalised it (time of day or date dropped, date
// taken from its calendar control); the widget shows this value afterwards.
struct NormalisedDate {
    QString controlName;
    double value = 0;
};

struct ControlCondition {
    QString condition; // empty: the control adds no condition
    std::optional<SearchRejection> rejection;
    std::optional<NormalisedDate> normalised;
    std::optional<ValueRefusal> refusal; // the value does not fit: the search must not run
};

// The "table.field" entries a control adds to the join choice when it will contribute a
// condition: edits that are not empty, memos with text, counters with text ("T.null"), check
// boxes not grayed, combos and trees with a selection (their table and dbField, then
// dbForeignKey), grids with a selection (their dbGeneralTable + ".id"), checked pickers and
// every month calendar. Empty for any other state, and for a control without the binding its
// class needs (dbTable and dbField; dbTable for counters; dbForeignKey for combos and trees;
// dbGeneralTable for grids).
QStringList searchEntries(const SearchControl& control);

// The condition of one control against main table `mainTable`, written for `dialect`. Values
// typed by the user only ever reach the statement escaped inside a literal or, for numeric
// comparisons, after they read as a plain number; an unknown operator counts as "=". A control
// without its binding gives no condition.
ControlCondition searchCondition(const SearchControl& control, const QString& mainTable,
                                 const SqlDialect& dialect);

// The operator as the search uses it: `op` when `allowed` lists it, else "=".
QString normalisedOperator(const QString& op, const QStringList& allowed);

} // namespace orv
