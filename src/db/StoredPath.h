// Paths kept in the database and in settings, and where chosen files are copied.
//
// Databases are shared with Windows installations of the same project, so a path the runtime
// stores is written with backslashes ("\docs\report.pdf", "D:\files\a.png",
// "\\server\share\a.png"); a path read back may use either separator and is turned into a native
// path before it touches the file system.
#pragma once

#include <QString>

namespace orv {

// `stored` with both separators accepted, as a native path of this platform.
QString storedPathToNative(const QString& stored);
// `path` (either separator) in the stored backslash form.
QString nativePathToStored(const QString& path);

struct CopyPath {
    QString destination; // native path the file is copied to; empty when there is none
    QString storedPath;  // what the database keeps (backslash form)
};

// Where a file chosen by the user (`source`) is copied for a control whose copy-to folder is
// `copyTo`, and the path stored for it:
//  - a drive path ("D:\files") or a network path ("\\server\share") is used as it is and the
//    stored path is the full destination;
//  - any other folder ("docs", "\docs", "/" or "\" for the database folder itself) is relative to
//    the folder of `databaseFile`, and the stored path starts with a backslash and is relative.
// The destination folder is created with all missing levels. When a file of the destination's
// name exists, the first free name "name(n).ext" (n = 1, 2, ...) is chosen. An empty `copyTo`
// gives empty results.
CopyPath MakeCopyPath(const QString& source, const QString& databaseFile, const QString& copyTo);

} // namespace orv
