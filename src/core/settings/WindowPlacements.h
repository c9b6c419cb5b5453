// Where each project form was and how large it was when the user last closed it, per user and
// per project, so windows open again where they were left.
//
// The file is <per-user store folder>/windows.ini (the store of the executable, see
// PerUserStore). Each project folder has its own section, named "Project " + the first 16 hex
// digits of the SHA-1 of the folder path, with the folder in the key Project.Folder (for people
// reading the file) and one key per form name: "x,y,width,height" or "x,y,width,height,max"
// (the normal geometry of a window that was maximised).
#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace orv {

struct WindowPlacement {
    QRect geometry; // the window's client area in screen coordinates (normal state)
    bool maximized = false;

    // "x,y,width,height[,max]" and back; nothing for a text that does not read or a size
    // that is not positive.
    QString toText() const;
    static std::optional<WindowPlacement> fromText(const QString& text);
};

class WindowPlacementStore {
public:
    // The placements of `projectFolder` in `file`.
    WindowPlacementStore(QString file, QString projectFolder);
    // The store of this executable (windows.ini in perUserStoreFolder) for `projectFolder`.
    static WindowPlacementStore forProject(const QString& projectFolder);

    std::optional<WindowPlacement> read(const QString& formName) const;
    // Writes the placement of `formName` (creating the file and its folder when missing);
    // false when it cannot be written.
    bool write(const QString& formName, const WindowPlacement& placement);

    const QString& file() const { return file_; }

private:
    QString section() const;

    QString file_;
    QString projectFolder_;
};

} // namespace orv
