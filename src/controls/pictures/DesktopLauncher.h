// The desktop services the file and picture controls use: opening a file or folder with its
// associated program, showing a file selected in the file manager, and the picture viewer.
//
// Every path is handed over as one argument (a URL or a D-Bus string), never through a shell, so
// a file name taken from a record cannot change what is run. Tests replace the services with
// recorders through ScopedDesktopLauncher.
#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace orv {

struct DesktopLauncher {
    // Opens the file or folder `path` (native) with the program the desktop associates with it.
    std::function<bool(const QString& path)> openPath;
    // Opens the folder of the file `path` with the file selected: the file manager's
    // org.freedesktop.FileManager1.ShowItems over the session D-Bus when a file manager answers
    // it, else the folder alone with its associated program.
    std::function<bool(const QString& path)> showInFolder;
    // Shows `picture` in the application's picture viewer; empty until the application installs
    // its viewer, and then a preview does nothing.
    std::function<void(const QPixmap& picture)> showPicture;
};

// The services in use (the desktop's own, plus whatever viewer the application installed).
DesktopLauncher& desktopLauncher();

// The desktop's own services (what desktopLauncher() starts with, without a picture viewer).
DesktopLauncher defaultDesktopLauncher();

// The private folder (created on first use, readable by this user only) where stored files are
// written before they are opened; removed with its files when the program ends.
QString openedFilesFolder();

// Replaces desktopLauncher() for its lifetime and restores the previous services afterwards.
class ScopedDesktopLauncher {
public:
    explicit ScopedDesktopLauncher(DesktopLauncher replacement);
    ~ScopedDesktopLauncher();
    ScopedDesktopLauncher(const ScopedDesktopLauncher&) = delete;
    ScopedDesktopLauncher& operator=(const ScopedDesktopLauncher&) = delete;

private:
    DesktopLauncher previous_;
};

} // namespace orv
