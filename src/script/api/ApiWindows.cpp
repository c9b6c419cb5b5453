// The window-system calls scripts make, on this program's own windows.
//
// A window handle is the stable number of one of the program's widgets (WindowHandles.h; what
// FindWindow and TForm.Handle answer). X11 and Wayland give a program no say over other programs'
// windows, so a handle that is not one of ours makes the call fail (false / 0), as a call with an
// invalid handle does. SetWindowPos maps the z-order handles to Qt's stay-on-top flag, raise and
// lower; Get/SetWindowLong keep the extended style bits that have a counterpart here
// (WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW) and the visible / child / disabled style
// bits. Keyboard layouts belong to the desktop, so ChangeKeyboardLayout answers false.
#include "script/api/ApiParts.h"
#include "script/api/TonePlayer.h"
#include "script/api/WindowHandles.h"

#include <QApplication>
#include <QWidget>

#include <sys/statvfs.h>

namespace orv::scriptapi {

namespace {

constexpr std::int64_t kSwpNoSize = 0x1, kSwpNoMove = 0x2, kSwpNoZOrder = 0x4,
                       kSwpShowWindow = 0x40, kSwpHideWindow = 0x80;
constexpr std::int64_t kHwndTop = 0, kHwndBottom = 1, kHwndTopMost = -1, kHwndNoTopMost = -2;
constexpr std::int64_t kGwlStyle = -16, kGwlExStyle = -20;
constexpr std::uint32_t kWsExTopMost = 0x8, kWsExToolWindow = 0x80, kWsExAppWindow = 0x40000;
constexpr std::uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsDisabled = 0x8000000;

QWidget* ownWindow(std::int64_t handle) {
    return widgetOfHandle(handle);
}

std::int64_t handleOf(QWidget* w) {
    return windowHandle(w);
}

// Changes window flags without losing visibility or geometry (Qt hides a window whose flags
// change, and showing it again may place it anew).
void setFlag(QWidget* w, Qt::WindowType flag, bool on) {
    if (w->windowFlags().testFlag(flag) == on)
        return;
    const bool visible = w->isVisible();
    const QRect geometry = w->geometry();
    w->setWindowFlag(flag, on);
    if (visible) {
        w->show();
        w->setGeometry(geometry);
    }
}

std::uint32_t exStyle(QWidget* w) {
    std::uint32_t s = 0;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        s |= kWsExTopMost;
    if ((w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
        s |= kWsExToolWindow;
    else if (w->isWindow())
        s |= kWsExAppWindow;
    return s;
}

void setExStyle(QWidget* w, std::uint32_t s) {
    setFlag(w, Qt::WindowStaysOnTopHint, s & kWsExTopMost);
    if (w->isWindow())
        setFlag(w, Qt::Tool, (s & kWsExToolWindow) && !(s & kWsExAppWindow));
}

std::uint32_t style(QWidget* w) {
    std::uint32_t s = 0;
    if (!w->isWindow())
        s |= kWsChild;
    if (w->isVisible())
        s |= kWsVisible;
    if (!w->isEnabled())
        s |= kWsDisabled;
    return s;
}

// Z-order first: a new stay-on-top flag re-creates the window, which would lose a position
// set before it.
bool setWindowPos(QWidget* w, std::int64_t after, const QRect& r, std::int64_t flags) {
    if (!(flags & kSwpNoZOrder)) {
        QWidget* top = w->window();
        if (after == kHwndTopMost || after == kHwndNoTopMost)
            setFlag(top, Qt::WindowStaysOnTopHint, after == kHwndTopMost);
        if (after == kHwndBottom)
            w->lower();
        else if (after == kHwndTop || after == kHwndTopMost)
            w->raise();
        else if (QWidget* other = ownWindow(after);
                 other && other->parentWidget() == w->parentWidget())
            w->stackUnder(other);
    }
    // Shown before the geometry is set: a form placing itself when it first shows must not
    // override the position asked for.
    if (flags & kSwpShowWindow)
        w->show();
    if (!(flags & kSwpNoMove))
        w->move(r.topLeft());
    if (!(flags & kSwpNoSize)) {
        // A window of fixed size (a dialog frame) takes the new size as its fixed size, as
        // the window system sizes any window it is told to.
        if (w->minimumSize() == w->maximumSize())
            w->setFixedSize(r.size());
        else
            w->resize(r.size());
    }
    if (flags & kSwpHideWindow)
        w->hide();
    return true;
}

} // namespace

void installWindowFunctions(ScriptRegistry& r) {
    // Only this program's own windows can be found; "" or "0" matches any. The class is the
    // widget's class name (TAForm, QDialog ...) or its object name.
    r.addFunction("function FindWindow(ClassName, WindowName: string): integer", [](NativeCall& c) {
        const QString cls = S(c, 0), title = S(c, 1);
        auto any = [](const QString& s) { return s.isEmpty() || s == u'0'; };
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QString name = QString::fromLatin1(w->metaObject()->className());
            name = name.mid(name.lastIndexOf(u':') + 1);
            const bool classMatches = any(cls) || name.compare(cls, Qt::CaseInsensitive) == 0 ||
                                      w->objectName().compare(cls, Qt::CaseInsensitive) == 0;
            if (classMatches && (any(title) || w->windowTitle() == title))
                return num(handleOf(w));
        }
        return num(0);
    });
    r.addFunction("function SetParent(hWndChild, hWndNewParent: integer): integer",
                  [](NativeCall& c) {
                      QWidget* child = ownWindow(I(c, 0));
                      QWidget* parent = ownWindow(I(c, 1));
                      if (!child || (I(c, 1) != 0 && !parent) || parent == child)
                          return num(0);
                      QWidget* previous = child->parentWidget();
                      const bool visible = child->isVisible();
                      if (parent)
                          child->setParent(parent, Qt::Widget);
                      else
                          child->setParent(nullptr, Qt::Window);
                      if (visible)
                          child->show();
                      // The desktop stands for "no parent"; its handle is not ours to give.
                      return num(previous ? handleOf(previous) : 0);
                  });
    r.addFunction("function SetWindowPos(hWnd: integer; hWndInsertAfter: integer; X, Y, cx, cy: "
                  "Integer; uFlags: integer): boolean",
                  [](NativeCall& c) {
                      QWidget* w = ownWindow(I(c, 0));
                      if (!w)
                          return boolean(false);
                      const QRect rect(int(I(c, 2)), int(I(c, 3)), int(I(c, 4)), int(I(c, 5)));
                      return boolean(setWindowPos(w, I(c, 1), rect, I(c, 6)));
                  });
    r.addFunction("function GetWindowLong(hWnd: Integer; nIndex: Integer): Integer",
                  [](NativeCall& c) {
                      QWidget* w = ownWindow(I(c, 0));
                      if (!w)
                          return num(0);
                      if (I(c, 1) == kGwlExStyle)
                          return num(std::int32_t(exStyle(w)));
                      if (I(c, 1) == kGwlStyle)
                          return num(std::int32_t(style(w)));
                      return num(0);
                  });
    r.addFunction("function SetWindowLong(hWnd: Integer; nIndex: Integer; dwNewLong: Integer): "
                  "Integer",
                  [](NativeCall& c) {
                      QWidget* w = ownWindow(I(c, 0));
                      if (!w || I(c, 1) != kGwlExStyle)
                          return num(0);
                      const std::uint32_t previous = exStyle(w);
                      setExStyle(w, std::uint32_t(I(c, 2)));
                      return num(std::int32_t(previous));
                  });
    r.addFunction("function ChangeKeyboardLayout(Lang: integer): Boolean",
                  [](NativeCall&) { return boolean(false); });
    // The identifier of the file system holding the root folder stands in for the volume
    // serial number of a drive.
    r.addFunction("function GetHardDiskSerial(DriveLetter: string): string", [](NativeCall&) {
        struct statvfs st {};
        if (statvfs("/", &st) != 0)
            return str(QString());
        return str(QString::number(std::uint32_t(st.f_fsid)));
    });
    r.addFunction("procedure MessageBeep(TypeSound: integer)", [](NativeCall& c) {
        if (I(c, 0) >= 0 && I(c, 0) <= 3)
            QApplication::beep();
        return Value();
    });
    r.addFunction("procedure Beep(Freq, Duration: integer)", [](NativeCall& c) {
        if (!playTone(int(I(c, 0)), int(I(c, 1))))
            QApplication::beep();
        return Value();
    });
}

} // namespace orv::scriptapi
