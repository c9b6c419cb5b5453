// Links to files and folders kept in a record's "_filename" column.
//
// A link that starts with exactly one backslash ("\photos\a.jpg": at least two characters, the
// second not a backslash) is relative to the folder of the SQLite database file, which is how
// copies made beside the database are stored; every other link is used as it is.
#pragma once

#include <QString>

namespace orv {

// Whether `link` is relative to the database folder (see above).
bool isDatabaseRelativeLink(const QString& link);
// `link` as a native path: relative links completed with the folder of `databaseFile`.
QString resolveStoredLink(const QString& link, const QString& databaseFile);
// The same with the database file in use (appState().DatabaseFile).
QString resolveStoredLink(const QString& link);
// The file-name part of a stored path written with either separator ("D:\a\b.pdf" -> "b.pdf").
QString storedFileNamePart(const QString& path);

} // namespace orv
