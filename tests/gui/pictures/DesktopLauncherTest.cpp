// The desktop's own services as the controls use them: files and folders open as file URLs
// (one argument, no shell), and "show in folder" without a file manager on the session bus
// opens the file's folder.
#include "controls/pictures/DesktopLauncher.h"
#include "PictureTestSupport.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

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

} // namespace

#include "DesktopLauncherTest.moc"
