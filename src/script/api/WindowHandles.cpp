#include "script/api/WindowHandles.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace orv::scriptapi {

namespace {

const char* const kHandleProperty = "orvWindowHandle";

} // namespace

std::int64_t windowHandle(QWidget* w) {
    if (!w)
        return 0;
    const QVariant known = w->property(kHandleProperty);
    if (known.isValid())
        return known.toLongLong();
    // Handles start well above the special values (HWND_TOP 0, HWND_BOTTOM 1 ...); the
    // counter is the one piece of state the handles need.
    static std::int64_t next = 0x10000;
    const std::int64_t handle = next;
    next += 4;
    w->setProperty(kHandleProperty, QVariant::fromValue(qlonglong(handle)));
    return handle;
}

QWidget* widgetOfHandle(std::int64_t handle) {
    if (handle == 0)
        return nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        const QVariant known = w->property(kHandleProperty);
        if (known.isValid() && known.toLongLong() == handle)
            return w;
    }
    return nullptr;
}

} // namespace orv::scriptapi
