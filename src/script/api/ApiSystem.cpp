// System and interface functions: user and machine names, clipboard, message boxes, program
// parameters, hints. The window-system calls are in ApiWindows.cpp.
#include "script/api/ApiParts.h"

#include "actions/RecordActions.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPointer>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

namespace orv::scriptapi {

namespace {

// A message box with the platform's flag word: buttons in the low four bits, the icon in
// the next four, the default button in bits 8-9. Returns the platform's ID code.
int messageBoxWithFlags(const QString& text, const QString& caption, std::int64_t flags) {
    static const int buttonSets[] = {
        MbOk,
        MbOk | MbCancel,
        MbAbort | MbRetry | MbIgnore,
        MbYes | MbNo | MbCancel,
        MbYes | MbNo,
        MbRetry | MbCancel,
        MbCancel | MbRetry | MbIgnore, // cancel / try again / continue
    };
    const int set = int(flags & 0xF);
    MessageRequest req;
    req.text = text;
    req.caption = caption;
    req.buttons = set < 7 ? buttonSets[set] : MbOk;
    switch (flags & 0xF0) {
    case 0x10:
        req.icon = MsgIcon::Error;
        break;
    case 0x20:
        req.icon = MsgIcon::Question;
        break;
    case 0x30:
        req.icon = MsgIcon::Warning;
        break;
    case 0x40:
        req.icon = MsgIcon::Information;
        break;
    default:
        break;
    }
    // The n-th button of the set (in the box's order) is the default.
    const int defaultIndex = int((flags >> 8) & 0x3);
    int seen = 0;
    for (int bit = 0; bit < 12; ++bit) {
        if (req.buttons & (1 << bit)) {
            if (seen++ == defaultIndex)
                req.defaultButton = MsgButton(1 << bit);
        }
    }
    const MsgButton answer = dialogs().message(req);
    switch (answer) {
    case MbOk:
        return 1;
    case MbCancel:
        return 2;
    case MbAbort:
        return 3;
    case MbRetry:
        return set == 6 ? 10 : 4; // IDTRYAGAIN in the cancel / try again / continue set
    case MbIgnore:
        return set == 6 ? 11 : 5; // IDCONTINUE
    case MbYes:
        return 6;
    case MbNo:
        return 7;
    default:
        return 2;
    }
}

void showHint(QWidget* control, const QString& msg, std::int64_t x, std::int64_t y) {
    // Over the control itself the main form's balloon does the whole job (page, focus, 2 s).
    if (x == -1 && y == -1 && recordActions().showBalloonHint) {
        recordActions().showBalloonHint(control, msg);
        return;
    }
    // A control directly on a tab page brings that page to the front first.
    if (QWidget* page = control->parentWidget()) {
        for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                if (tabs->indexOf(page) >= 0)
                    tabs->setCurrentWidget(page);
                break;
            }
        }
    }
    if (control->focusPolicy() != Qt::NoFocus && control->isEnabled())
        control->setFocus();
    const QRect area(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QPoint at = x == -1 && y == -1 ? area.bottomLeft() : QPoint(int(x), int(y));
    QToolTip::showText(at, msg, control,
                       x == -1 && y == -1 ? QRect(QPoint(0, 0), area.size()) : QRect(), 2000);
}

} // namespace

void installSystemFunctions(ScriptRegistry& r) {
    r.addFunction("function GetUserName: string", [](NativeCall&) {
        if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
            return str(QString::fromLocal8Bit(pw->pw_name));
        return str(qEnvironmentVariable("USER"));
    });
    r.addFunction("function GetComputerName: string",
                  [](NativeCall&) { return str(QSysInfo::machineHostName()); });
    r.addFunction("procedure ClipboardSet(text: string)", [](NativeCall& c) {
        QGuiApplication::clipboard()->setText(S(c, 0));
        return Value();
    });
    r.addFunction("function ClipboardGet: string",
                  [](NativeCall&) { return str(QGuiApplication::clipboard()->text()); });
    r.addFunction("function MessageDlgTimeOut(Msg, Caption: string; Flags: integer; "
                  "Milliseconds: integer): Integer",
                  [](NativeCall& c) {
                      // The box closes itself when the time is up: the timer closes whatever
                      // modal window is open then, which is this box.
                      bool timedOut = false;
                      QTimer timer;
                      timer.setSingleShot(true);
                      QObject::connect(&timer, &QTimer::timeout, [&timedOut] {
                          if (QWidget* box = QApplication::activeModalWidget()) {
                              timedOut = true;
                              box->close();
                          }
                      });
                      timer.start(int(std::max<std::int64_t>(0, I(c, 3))));
                      const int answer = messageBoxWithFlags(S(c, 0), S(c, 1), I(c, 2));
                      return num(timedOut ? 32000 : answer);
                  });
    r.addFunction(
        "function MessageBox(const Text, Caption: string; Flags: Longint): Integer",
        [](NativeCall& c) { return num(messageBoxWithFlags(S(c, 0), S(c, 1), I(c, 2))); });
    r.addFunction("function GetEnvironmentVariable(const VarName: string): string",
                  [](NativeCall& c) { return str(qEnvironmentVariable(S(c, 0).toLocal8Bit())); });
    r.addFunction("function ParamStr(Index: Integer): string", [](NativeCall& c) {
        const QStringList args = QCoreApplication::arguments();
        const std::int64_t i = I(c, 0);
        if (i == 0)
            return str(QCoreApplication::applicationFilePath());
        return str(i > 0 && i < args.size() ? args[qsizetype(i)] : QString());
    });
    r.addFunction("function ParamCount: Integer", [](NativeCall&) {
        return num(std::max<qsizetype>(0, QCoreApplication::arguments().size() - 1));
    });
    r.addFunction("procedure ShowHint(Ctrl: TControl; Msg: string; x: integer = -1; y: integer = "
                  "-1)",
                  [](NativeCall& c) {
                      if (auto* w = qobject_cast<QWidget*>(qobjectArg(c, 0)))
                          showHint(w, S(c, 1), I(c, 2), I(c, 3));
                      return Value();
                  });
    r.addFunction("procedure Translate(NameMessage: string; Value: string)", [](NativeCall& c) {
        lang().SetFieldByName(S(c, 0), S(c, 1));
        return Value();
    });
}

} // namespace orv::scriptapi
