// Where the project of this run lies.
#pragma once

#include <QString>

namespace orv {

struct ProjectLocation {
    QString folder; // absolute, with trailing separator; empty on error
    QString error;  // why no project folder could be chosen
};

// Chooses the project folder: `projectOption` (from --project) when given, otherwise
// `executableFolder` when it holds forms.xml (the designer puts the runtime there).
// The working directory never plays a part. A folder without forms.xml is still accepted
// when named explicitly, so that a new project can be started from an empty folder;
// a folder that does not exist is an error.
ProjectLocation locateProject(const QString& executableFolder, const QString& projectOption);

} // namespace orv

namespace orv {

// Empty when `folder` is a project folder (it holds forms.xml); otherwise a message for the
// user that names the folder and says what a project folder holds.
QString projectFolderProblem(const QString& folder);

// The project of a path given to open it, as a file manager passes it: a project folder, or
// the forms.xml inside one. Unlike --project, a folder must already hold forms.xml.
ProjectLocation locateOpenedPath(const QString& path);

} // namespace orv

namespace orv {

// The project of a command line: `openPath` (a folder or forms.xml given without an option)
// when not empty, otherwise as locateProject chooses.
ProjectLocation locateCommandLineProject(const QString& executableFolder,
                                         const QString& projectOption, const QString& openPath);

} // namespace orv
