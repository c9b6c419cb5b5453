#include "core/ProjectLocation.h"
#include "core/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

ProjectLocation locateProject(const QString& executableFolder, const QString& projectOption) {
    ProjectLocation result;
    if (!projectOption.isEmpty()) {
        const QFileInfo info(projectOption);
        if (!info.isDir()) {
            result.error = QStringLiteral("project folder not found: %1").arg(projectOption);
            return result;
        }
        result.folder = withTrailingSeparator(QDir::cleanPath(info.absoluteFilePath()));
        return result;
    }
    if (QFileInfo::exists(QDir(executableFolder).filePath(QStringLiteral("forms.xml")))) {
        result.folder =
            withTrailingSeparator(QDir::cleanPath(QDir(executableFolder).absolutePath()));
        return result;
    }
    result.error = QStringLiteral("no project: %1 holds no forms.xml; name the project folder "
                                  "with --project DIR")
                       .arg(QDir::toNativeSeparators(executableFolder));
    return result;
}

} // namespace orv
