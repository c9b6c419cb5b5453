// The start window's sources: the recent projects of the per-user store and the examples
// that come with the runtime, with an installed (read-only) example copied for the user.
#include "core/ExampleProjects.h"
#include "core/settings/RecentProjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files read-only as a package installs them for a user (folders stay removable).
void makeFilesReadOnly(const QString& folder) {
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            makeFilesReadOnly(info.absoluteFilePath());
        else
            QFile::setPermissions(info.absoluteFilePath(), QFile::ReadOwner);
    }
}

} // namespace

TEST(RecentProjects, NewestFirstWithoutDuplicatesGoneFoldersOrMoreThanTheLimit) {
    QTemporaryDir root;
    RecentProjects recent(root.filePath(QStringLiteral("store/recent.ini")));
    EXPECT_TRUE(recent.folders().isEmpty()); // no file yet
    QStringList made;
    for (int i = 0; i < kMaxRecentProjects + 2; ++i) {
        made << QDir::cleanPath(root.filePath(QStringLiteral("p%1").arg(i)));
        QDir().mkpath(made.last());
        ASSERT_TRUE(recent.add(made.last())) << qPrintable(recent.errorString());
    }
    ASSERT_TRUE(recent.add(made[5] + QStringLiteral("/"))); // again, spelled differently
    QStringList list = recent.folders();
    ASSERT_EQ(list.size(), kMaxRecentProjects);
    EXPECT_EQ(list.first(), made[5]);
    EXPECT_EQ(list[1], made.last());
    EXPECT_EQ(list.count(made[5]), 1);
    EXPECT_FALSE(list.contains(made[0])); // dropped as the oldest
    QDir(made.last()).removeRecursively();
    list = RecentProjects(recent.file()).folders(); // read again from the file
    EXPECT_FALSE(list.contains(made.last()));
    EXPECT_EQ(list.first(), made[5]);
}

TEST(ExampleProjects, InstalledExamplesAreFoundAndCopiedOnceForTheUser) {
    QTemporaryDir prefix, home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString examples = prefix.filePath(QStringLiteral("share/orvanta/examples"));
    writeFile(examples + QStringLiteral("/orders/forms.xml"), "<forms/>");
    writeFile(examples + QStringLiteral("/orders/Script/script.pas"), "begin end.");
    writeFile(examples + QStringLiteral("/addressbook/forms.xml"), "<forms/>");
    writeFile(examples + QStringLiteral("/notaproject/readme.txt"), "x");
    const QStringList found = installedExampleFolders(bin);
    ASSERT_EQ(found, (QStringList{QDir::cleanPath(examples + QStringLiteral("/addressbook")),
                                  QDir::cleanPath(examples + QStringLiteral("/orders"))}));

    // In a source tree: used where it is.
    QString error;
    const QString source = prefix.filePath(QStringLiteral("examples/orders"));
    writeFile(source + QStringLiteral("/forms.xml"), "<forms/>");
    EXPECT_EQ(writableExampleFolder(source, &error), QDir::cleanPath(source));

    // Installed (as a package lays it out): copied for the user.
    makeFilesReadOnly(examples);
    const QString copy = writableExampleFolder(found[1], &error);
    ASSERT_FALSE(copy.isEmpty()) << qPrintable(error);
    EXPECT_TRUE(copy.startsWith(home.path()));
    EXPECT_EQ(readFile(copy + QStringLiteral("/Script/script.pas")), "begin end.");
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/forms.xml")).isWritable());
    // The user's changes survive: a second opening reuses the copy.
    writeFile(copy + QStringLiteral("/sqlite.db"), "user data");
    EXPECT_EQ(writableExampleFolder(found[1], &error), copy);
    EXPECT_EQ(readFile(copy + QStringLiteral("/sqlite.db")), "user data");
    // Something else of that name is the user's: neither used nor replaced.
    writeFile(home.filePath(QStringLiteral("Orvanta/examples/addressbook/mine.txt")), "mine");
    EXPECT_TRUE(writableExampleFolder(found[0], &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be copied")));
    EXPECT_EQ(readFile(home.filePath(QStringLiteral("Orvanta/examples/addressbook/mine.txt"))),
              "mine");
}
