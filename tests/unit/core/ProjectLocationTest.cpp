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
    const ProjectLocation loc = locateProject(exeDir.path(), {});
    EXPECT_TRUE(loc.error.isEmpty());
    EXPECT_EQ(loc.folder, QDir::cleanPath(exeDir.path()) + u'/');
}

TEST(ProjectLocation, OptionNamesTheFolderAndMissingOnesAreErrors) {
    QTemporaryDir exeDir, project;
    const ProjectLocation none = locateProject(exeDir.path(), {});
    EXPECT_TRUE(none.folder.isEmpty());
    EXPECT_TRUE(none.error.contains(QStringLiteral("--project")));

    const ProjectLocation given = locateProject(exeDir.path(), project.path());
    EXPECT_EQ(given.folder, QDir::cleanPath(project.path()) + u'/');

    const ProjectLocation missing = locateProject(exeDir.path(), project.filePath(QStringLiteral("nope")));
    EXPECT_TRUE(missing.folder.isEmpty());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("not found")));
}
