#include "controls/pictures/DesktopLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <QUrl>

namespace orv {

namespace {

bool openLocal(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Asks a file manager on the session bus to show `path` selected; false when there is no
// session bus or no file manager answers within two seconds.
bool showItemsOverDBus(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

DesktopLauncher defaultDesktopLauncher() {
    DesktopLauncher d;
    d.openPath = openLocal;
    d.showInFolder = [](const QString& path) {
        if (showItemsOverDBus(QFileInfo(path).absoluteFilePath()))
            return true;
        return openLocal(QFileInfo(path).absolutePath());
    };
    return d;
}

DesktopLauncher& desktopLauncher() {
    static DesktopLauncher launcher = defaultDesktopLauncher();
    return launcher;
}

QString openedFilesFolder() {
    // QTemporaryDir makes a fresh folder with owner-only permissions, so another user of a
    // shared temporary folder cannot plant or read the files written there. The folder and its
    // copies go when the program ends (the static is destroyed at exit): they are copies of
    // stored data, which should not outlive the run in the temporary folder.
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/orvanta-files-XXXXXX"));
    return folder->isValid() ? folder->path() : QString();
}

ScopedDesktopLauncher::ScopedDesktopLauncher(DesktopLauncher replacement)
    : previous_(desktopLauncher()) {
    desktopLauncher() = std::move(replacement);
}

ScopedDesktopLauncher::~ScopedDesktopLauncher() {
    desktopLauncher() = std::move(previous_);
}

} // namespace orv
