/*
 * Checks how a project folder is found: from the executable's folder or a project option, from a
 * path the user opens, and from the command line. A result carries either a folder, cleaned with
 * QDir::cleanPath and ending in '/', or an error text. For opened paths the test requires exactly
 * one of the two.
 */
#include "core/ProjectLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

TEST(ProjectLocation, ExecutableFolderWithFormsXmlWins) {
    QTemporaryDir exeDir;
    QFile f(exeDir.filePath(QStringLiteral("forms.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An empty option means the executable's folder is tried alone.
    const ProjectLocation loc = locateProject(exeDir.path(), {});
    EXPECT_TRUE(loc.error.isEmpty());
    // The folder comes back normalized and with one trailing slash.
    EXPECT_EQ(loc.folder, QDir::cleanPath(exeDir.path()) + u'/');
}

TEST(ProjectLocation, OptionNamesTheFolderAndMissingOnesAreErrors) {
    QTemporaryDir exeDir, project;
    const ProjectLocation none = locateProject(exeDir.path(), {});
    EXPECT_TRUE(none.folder.isEmpty());
    // With no forms.xml beside the executable and no option, the error points the user to
    // --project.
    EXPECT_TRUE(none.error.contains(QStringLiteral("--project")));

    // The named folder is accepted even though it holds no forms.xml.
    const ProjectLocation given = locateProject(exeDir.path(), project.path());
    EXPECT_EQ(given.folder, QDir::cleanPath(project.path()) + u'/');

    const ProjectLocation missing =
        locateProject(exeDir.path(), project.filePath(QStringLiteral("nope")));
    EXPECT_TRUE(missing.folder.isEmpty());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("not found")));
}

namespace {

// Creates the parent folders first, then a one-byte file.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// A folder, its forms.xml and the folder spelled with a trailing slash all give the same folder. A
// folder without forms.xml, a plain file and a missing path each fail with their own message.
TEST(ProjectLocation, OpenedPathIsAProjectFolderOrItsFormsXml) {
    QTemporaryDir root;
    const QString project = root.filePath(QStringLiteral("proj"));
    touch(project + QStringLiteral("/forms.xml"));
    touch(root.filePath(QStringLiteral("empty/readme.txt")));
    touch(root.filePath(QStringLiteral("notes.txt")));
    const QString expected = QDir::cleanPath(project) + u'/';
    struct Case {
        QString path;
        QString folder; // empty: an error expected containing `error`
        QString error;
    } cases[] = {
        {project, expected, {}},
        {project + QStringLiteral("/forms.xml"), expected, {}},
        {project + QStringLiteral("/"), expected, {}},
        {root.filePath(QStringLiteral("empty")), {}, QStringLiteral("holds forms.xml")},
        {root.filePath(QStringLiteral("notes.txt")), {}, QStringLiteral("is not a project")},
        {root.filePath(QStringLiteral("gone")), {}, QStringLiteral("does not exist")},
    };
    for (const Case& c : cases) {
        const ProjectLocation loc = locateOpenedPath(c.path);
        EXPECT_EQ(loc.folder, c.folder) << qPrintable(c.path);
        // For the success cases c.error is empty, and contains("") is always true, so only the
        // folder and the emptiness check decide those.
        EXPECT_TRUE(loc.error.contains(c.error)) << qPrintable(c.path + " -> " + loc.error);
        EXPECT_EQ(loc.error.isEmpty(), !c.folder.isEmpty()) << qPrintable(c.path);
    }
    // Given with an option instead, the empty folder is accepted (a new project starts there).
    EXPECT_TRUE(locateCommandLineProject(root.path(), root.filePath(QStringLiteral("empty")), {})
                    .error.isEmpty());
}
