// Column counts and widths of the result grids and trees, kept in settings.ini between runs.
//
// Section [Grids]: <form>.<grid>.ColCount = number of columns when the program last closed,
// <form>.<grid>.<n> = width in pixels of column n (0-based). The grid widgets live above this
// layer, so both directions work on plain records that the caller fills from and applies to
// its grids.
#pragma once

#include "core/settings/PerUserStore.h"
#include "core/settings/ProfileIni.h"

#include <QList>
#include <QObject>
#include <QString>

namespace orv {

struct GridLayout {
    QString formName;
    QString gridName;
    // Save: the grid's current number of columns. Restore: its columns before restoring.
    int columnCount = 0;
    // Save: the width of every column, -1 for a column whose width is not to be kept (its key
    // is removed). Restore (output): one entry per column after adding columnsToAdd, -1 where
    // no width is saved (leave that column as it is).
    QList<int> widths;
    // Save: the grid ran a query since the program started; only such grids are saved, so
    // an unused grid keeps the layout of an earlier run.
    bool used = false;
    // Restore (output): plain text columns to append to the grid: the saved ColCount, else 0.
    int columnsToAdd = 0;
};

// Fills columnsToAdd and widths of every record from [Grids]. Saved widths for columns
// beyond the grid's columns are ignored; a saved count that is negative adds nothing.
void RestoreGridLayouts(QList<GridLayout>& grids, const ProfileIni& settings);
void RestoreGridLayouts(QList<GridLayout>& grids); // from currentSettingsFile()

// Without a used grid there is nothing to keep and the file is left alone. Otherwise first
// checks that settings.ini can be written (writes [check] check=check and erases the
// section again); when it cannot, saves nothing and tells the user why in a box without
// owner (title "Error"), but only once: `memory` (when given) remembers that this file was
// reported, later runs only write the reason to standard error, and a successful save
// forgets it again. Otherwise writes ColCount and every width of each used grid (removing the
// keys of widths given as -1). Returns whether everything was saved.
bool SaveGridLayouts(const QList<GridLayout>& grids, ProfileIni& settings,
                     PerUserStore* memory = nullptr);
// Into currentSettingsFile(), remembering reports in the per-user store of the executable.
bool SaveGridLayouts(const QList<GridLayout>& grids);

} // namespace orv
