// TMediaPlayer for scripts. A failed operation raises EMCIDeviceError in the script (with
// NotifyValue left at nvFailure), so a script that does not expect it stops with a clear
// message, and one that does can catch it and carry on.
#include "script/host/EventRouter.h"
#include "script/host/HostClasses.h"
#include "script/host/TMediaPlayer.h"

#include "script/engine/ValueOps.h"

namespace orv::host {

using namespace orv::script;

namespace {

TMediaPlayer* P(const NativeCall& c) {
    auto* p = QObjectBinding::selfAs<TMediaPlayer>(c);
    if (!p)
        raiseError(QStringLiteral("EInvalidCast"),
                   QStringLiteral("The object is not a media player"));
    return p;
}

void check(TMediaPlayer* p, bool ok) {
    if (!ok)
        raiseError(QStringLiteral("EMCIDeviceError"), p->ErrorMessage());
}

void op(ScriptClass& cls, const char* decl, bool (TMediaPlayer::*fn)()) {
    cls.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
        TMediaPlayer* p = P(c);
        check(p, (p->*fn)());
        return Value();
    });
}

} // namespace

void registerMediaPlayerClass(QObjectBinding& b) {
    // Errors raised from C++ take their class from the global registry, so `on E:
    // EMCIDeviceError do` needs it there (registering again is harmless).
    ScriptRegistry::global().addClass(QStringLiteral("EMCIDeviceError"),
                                      QStringLiteral("Exception"));
    ScriptClass& cls =
        b.registry().addClass(QStringLiteral("TMediaPlayer"), QStringLiteral("TCustomControl"));
    b.mapClass(QString::fromLatin1(TMediaPlayer::staticMetaObject.className()),
               QStringLiteral("TMediaPlayer"));
    addMetaProperties(cls, TMediaPlayer::staticMetaObject, b);
    cls.method(QStringLiteral("procedure PlayFile(FileName: string)"), [](NativeCall& c) {
        TMediaPlayer* p = P(c);
        check(p, p->PlayFile(toString(c.arg(0))));
        return Value();
    });
    op(cls, "procedure Play", &TMediaPlayer::Play);
    op(cls, "procedure Pause", &TMediaPlayer::Pause);
    op(cls, "procedure Stop", &TMediaPlayer::Stop);
    op(cls, "procedure Open", &TMediaPlayer::Open);
    cls.method(QStringLiteral("procedure Close"), [](NativeCall& c) {
        P(c)->Close();
        return Value();
    });
    cls.method(QStringLiteral("procedure DisplayRect(left, right, width, height: integer)"),
               [](NativeCall& c) {
                   P(c)->DisplayRect(int(toInt(c.arg(0))), int(toInt(c.arg(1))),
                                     int(toInt(c.arg(2))), int(toInt(c.arg(3))));
                   return Value();
               });
    // TMPNotifyValues comes with the script API's enumerations; Integer keeps the host usable
    // without it.
    const QString notifyType = b.registry().findType(QStringLiteral("TMPNotifyValues"))
                                   ? QStringLiteral("TMPNotifyValues")
                                   : QStringLiteral("Integer");
    cls.property(QStringLiteral("NotifyValue"), notifyType,
                 [](NativeCall& c) { return Value::fromInt(P(c)->NotifyValue()); });
    cls.event(
        QStringLiteral("OnNotify"),
        [](NativeCall& c) {
            EventRouter::setAssignedEvent(P(c), QStringLiteral("OnNotify"),
                                          toString(c.arg(c.argc - 1)));
            return Value();
        },
        [](NativeCall& c) {
            return Value::fromString(EventRouter::assignedEvent(P(c), QStringLiteral("OnNotify")));
        });
}

} // namespace orv::host
