// What to tell a user whose SQLite database cannot be opened at start-up, in plain words, and
// whether an opened one can be written.
#pragma once

#include <QString>

namespace orv {

// The reason `file` could not be opened, as one plain sentence: a missing folder, a folder
// given as the file, no permission to read it or to create it, not a database, a damaged
// file, a lock held elsewhere; else the engine's own words. `engineError` is the
// connection's error text.
QString databaseOpenReason(const QString& file, const QString& engineError);

// True when the engine's error `engineError` says another connection holds the database's lock
// (after the connection's busy timeout has been waited out).
bool databaseIsLocked(const QString& engineError);

// The message for a database that another program keeps locked: the file, what could not be
// done, and that Retry tries again once the other program has finished; Cancel ends the start.
QString databaseLockedMessage(const QString& file, const QString& what);

// The whole message: that the database cannot be opened, the file, the reason, and that the
// next window chooses another one.
QString databaseOpenMessage(const QString& file, const QString& reason);

// True when the opened database `file` can only be read: the file or its folder (where
// SQLite writes its journal) is not writable by this user.
bool databaseIsReadOnly(const QString& file);

} // namespace orv
