// The dialog service: every message box, question, input box and file dialog of the runtime.
//
// Code in any layer asks `dialogs()` instead of creating widgets, so the same code runs with
// real windows (QtDialogs, installed by the application), headless (UnattendedDialogs, for
// --unattended and batch runs) and under tests (ScriptedDialogs, which answers from a list
// and records what was asked).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orv {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons of a message box; combine with |. The values are the platform's result codes
// (mrOk = 1 ... mrYesToAll = 10) so scripts can compare them with their constants.
enum MsgButton : int {
    MbNone = 0,
    MbOk = 1 << 0,
    MbCancel = 1 << 1,
    MbAbort = 1 << 2,
    MbRetry = 1 << 3,
    MbIgnore = 1 << 4,
    MbYes = 1 << 5,
    MbNo = 1 << 6,
    MbAll = 1 << 7,
    MbNoToAll = 1 << 8,
    MbYesToAll = 1 << 9,
    MbClose = 1 << 10,
    MbHelp = 1 << 11,
    MbSave = 1 << 12,    // the runtime's own questions only (unsaved changes)
    MbDiscard = 1 << 13, // likewise
};

struct MessageRequest {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    int buttons = MbOk;               // set of MsgButton
    MsgButton defaultButton = MbNone; // MbNone: the first button in the set
    QObject* owner = nullptr;         // window the box belongs to, or none
};

// The button a box answers with when the user just presses Enter: the request's default,
// else the first button of the set in the order Ok, Cancel, Abort, Retry, ... (enum order).
MsgButton defaultAnswer(const MessageRequest& request);

struct FileRequest {
    QString caption;
    QString folder;   // initial folder
    QString fileName; // initial file name
    QString filter;   // "Pictures (*.png *.jpg);;All (*)"
    QObject* owner = nullptr;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message box and returns the button chosen (MbCancel when closed).
    virtual MsgButton message(const MessageRequest& request) = 0;
    // Input box: returns the text entered, or nothing when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& defaultText, QObject* owner) = 0;
    // File dialogs: the chosen path, or nothing when cancelled.
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> folder(const FileRequest& request) = 0;
    // Shows a long read-only text (an SQL statement, a report) in a window whose text can be
    // selected and copied; returns when the window is closed.
    virtual void showText(const QString& caption, const QString& text, QObject* owner) = 0;
    // Asked by each of the runtime's own modal windows (login, options, About ...) before it
    // is shown. True: the window is not shown and counts as closed with `button` (a headless
    // run logs "[window] caption: button"); false: show it to the user.
    virtual bool pressWithoutShowing(const QString& caption, const QString& button) {
        Q_UNUSED(caption);
        Q_UNUSED(button);
        return false;
    }
    // Whether a person answers: false in headless runs, where nothing may wait for a
    // question the program asks only for a person's sake (such as unsaved changes on close).
    virtual bool interactive() const { return true; }
};

// The service in use. Until one is installed, an UnattendedDialogs answers.
Dialogs& dialogs();
// Installs `service` (ownership passes here) and returns the previous one.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service);

// Shorthand for the common box: text, caption, icon, buttons; returns the button chosen.
MsgButton showMessage(const QString& text, const QString& caption, MsgIcon icon, int buttons = MbOk,
                      QObject* owner = nullptr);

} // namespace orv
