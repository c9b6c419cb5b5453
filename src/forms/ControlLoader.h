// Building the controls of one form from its forms.xml element.
#pragma once

#include "forms/AttributeApplier.h"

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QPointer>

class QWidget;

namespace orv {

class TAForm;

// Loads every control element under `formElement` into `form`: creates the controls in
// document order, nested as in the file, reads their attributes, then sets the tab order.
// Problems (bad or duplicate names, unknown elements, values that do not parse) go to `ctx`.
// A control whose name is invalid or taken is not created, nor is anything inside it.
void loadFormControls(LoadContext& ctx, TAForm& form, const QDomElement& formElement);

// Makes each page control of `form` show the page its dbTabIndex names.
void applyPageControlTabIndexes(TAForm& form);

} // namespace orv
