// Reads the search controls of a grid's form into the plain descriptions the search builder
// takes (query/SearchControl.h), and writes back the picker values the search normalised.
#pragma once

#include "query/SearchConditions.h"
#include "query/SearchControl.h"

#include <QList>
#include <QString>

class QWidget;

namespace orv {

// The description of one control: its class, binding, operator and current value. A widget of
// a class that takes no part in searches gives kind Other.
SearchControl describeSearchControl(QWidget* control);

// One description per name of `dbListControls` (comma-separated, spaces around names ignored)
// that names a descendant of `form` (object names compared without regard to letter case), in
// the order of the list. Names that match no control are left out.
QList<SearchControl> describeSearchControls(QWidget* form, const QString& dbListControls);

// The descendant of `form` named `name` (letter case ignored), nullptr when none.
QWidget* findFormControl(QWidget* form, const QString& name);

// Values of the search controls that do not fit their columns: one message box owned by
// `form` names each field and value and says that the search was not run; the first control
// gets the focus and every control keeps its text. False (nothing shown) when there are none.
bool refuseUnfitSearch(QWidget* form, const QList<ValueRefusal>& refusals);

// Shows a picker's normalised value (time of day or date dropped) on the control it came from.
void applyNormalisedDate(QWidget* form, const NormalisedDate& normalised);

} // namespace orv
