/*
 * Finds the project folder to run, giving either a cleaned absolute path passed through
 * withTrailingSeparator or an error text. locateCommandLineProject gives an opened path
 * precedence, then the --project option, then the executable's own folder. An opened path must be
 * a folder holding a forms.xml file, or that file itself; --project only has to name an existing
 * folder.
 */
#include "core/ProjectLocation.h"
#include "core/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

ProjectLocation locateProject(const QString& executableFolder, const QString& projectOption) {
    ProjectLocation result;
    if (!projectOption.isEmpty()) {
        const QFileInfo info(projectOption);
        // No forms.xml check here, unlike locateOpenedPath.
        if (!info.isDir()) {
            result.error = QStringLiteral("project folder not found: %1").arg(projectOption);
            return result;
        }
        result.folder = withTrailingSeparator(QDir::cleanPath(info.absoluteFilePath()));
        return result;
    }
    // exists accepts any entry named forms.xml, even a folder, whereas projectFolderProblem
    // requires a file.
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

namespace orv {

// An empty result means `folder` is usable; callers take the text itself as the error.
QString projectFolderProblem(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(shown);
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("forms.xml"))).isFile())
        return {};
    return QStringLiteral(
               "%1 is not a project folder.\n\nA project folder holds forms.xml (the forms) and "
               "tables.ini (the tables), usually also settings.ini, Script/script.pas and "
               "Report/*.fr3, as the designer writes them.")
        .arg(shown);
}

ProjectLocation locateOpenedPath(const QString& path) {
    ProjectLocation result;
    const QFileInfo info(path);
    QString folder = info.absoluteFilePath();
    if (info.isFile()) {
        // The name is compared ignoring case, so "Forms.XML" also opens its folder.
        if (info.fileName().compare(QStringLiteral("forms.xml"), Qt::CaseInsensitive) != 0) {
            result.error = QStringLiteral("%1 is not a project: open a project folder or its "
                                          "forms.xml.")
                               .arg(QDir::toNativeSeparators(folder));
            return result;
        }
        folder = info.absolutePath();
    }
    result.error = projectFolderProblem(folder);
    if (result.error.isEmpty())
        result.folder = withTrailingSeparator(QDir::cleanPath(folder));
    return result;
}

} // namespace orv

namespace orv {

ProjectLocation locateCommandLineProject(const QString& executableFolder,
                                         const QString& projectOption, const QString& openPath) {
    if (!openPath.isEmpty())
        return locateOpenedPath(openPath);
    return locateProject(executableFolder, projectOption);
}

} // namespace orv
