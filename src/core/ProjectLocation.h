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
