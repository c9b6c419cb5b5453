// Grid column layouts between the settings file and the real grids and trees of the forms.
#pragma once

#include <QList>

class QWidget;

namespace orv {

// Start-up, once every form exists: each grid and tree of `forms` with a saved ColCount gets
// that many plain columns (grids without columns only), then the saved widths, which become
// settled (the first search keeps them instead of fitting).
void restoreGridLayouts(const QList<QWidget*>& forms);

// Close of the main form: after the writability check of settings.ini, writes the column
// count and widths of every grid and tree of `forms` that ran a query in this run (dbIfUsed);
// the others keep what an earlier run saved. A column whose width is not settled (fitted to
// its caption only) has no width kept. Returns whether everything was saved.
bool saveGridLayouts(const QList<QWidget*>& forms);

} // namespace orv
