// The desktop's own services as the controls use them: files and folders open as file URLs
// (one argument, no shell), and "show in folder" without a file manager on the session bus
// opens the file's folder.
#include "controls/pictures/DesktopLauncher.h"
#include "PictureTestSupport.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orv;
using namespace orv::test;

namespace {

// Receives what QDesktopServices would hand to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

TEST(DesktopLauncher, FilesOpenAsUrlsAndShowInFolderFallsBackToTheFolder) {
    // No session bus here, so no file manager can answer ShowItems.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a b;$(x).txt"));
    ASSERT_TRUE(writeFile(file, "x"));

    const DesktopLauncher desktop = defaultDesktopLauncher();
    EXPECT_TRUE(desktop.openPath(file));
    EXPECT_TRUE(desktop.showInFolder(file));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0].toLocalFile(), file);
    EXPECT_EQ(recorder.urls[1].toLocalFile(), QFileInfo(file).absolutePath());
    EXPECT_FALSE(desktop.showPicture); // until the application installs its viewer
}

TEST(DesktopLauncher, OpenedFilesFolderIsPrivate) {
    const QString folder = openedFilesFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(openedFilesFolder(), folder); // one folder for the run
}

// The copies opened from the database do not outlive the program: a child process opens the
// folder, writes a file there, tells its path and ends normally.
TEST(DesktopLauncherDeathTest, OpenedFilesFolderGoesWhenTheProgramEnds) {
    QTemporaryDir outside;
    const QString note = outside.filePath(QStringLiteral("folder.txt"));
    EXPECT_EXIT(
        {
            const QString folder = openedFilesFolder();
            writeFile(folder + QStringLiteral("/stored.pdf"), "x");
            writeFile(note, folder.toUtf8());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    QFile f(note);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString folder = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(folder.contains(QLatin1String("orvanta-files-")));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

#include "DesktopLauncherTest.moc"
