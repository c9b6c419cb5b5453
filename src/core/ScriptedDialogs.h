// Dialogs for tests: records every request and answers from queues the test fills.
// An empty queue answers like UnattendedDialogs (default button, default text, no file).
#pragma once

#include "core/Dialogs.h"

#include <QList>

#include <functional>
#include <QQueue>

namespace orv {

class ScriptedDialogs final : public Dialogs {
public:
    struct Record {
        QString kind; // "message", "input", "open", "save", "folder", "text", "window"
        QString caption;
        QString text; // message text or input prompt
        MsgIcon icon = MsgIcon::None;
        int buttons = 0;
        QObject* owner = nullptr;
    };

    QQueue<MsgButton> messageAnswers;
    QQueue<std::optional<QString>> inputAnswers;
    QQueue<std::optional<QString>> fileAnswers;
    QList<Record> records;
    // Called with each message request before it is answered: a test changes the world there
    // (releases a lock, deletes a file) as a person would before pressing a button.
    std::function<void(const Record&)> onMessage;
    // The runtime's own windows: true answers them with the button they offer (recorded as
    // kind "window", text = the button), as a headless run does; false shows them.
    bool pressWindowButtons = false;
    // Whether the run counts as having a person to ask (see Dialogs::interactive).
    bool isInteractive = true;

    MsgButton message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultText, QObject* owner) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> folder(const FileRequest& request) override;
    void showText(const QString& caption, const QString& text, QObject* owner) override;
    bool pressWithoutShowing(const QString& caption, const QString& button) override;
    bool interactive() const override { return isInteractive; }

private:
    std::optional<QString> file(const QString& kind, const FileRequest& request);
};

// Installs a ScriptedDialogs for the lifetime of this object and restores the previous
// service afterwards. Use `dialogs` to queue answers and read the records.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
    ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;
    ScriptedDialogs* operator->() { return dialogs_; }
    ScriptedDialogs& operator*() { return *dialogs_; }

private:
    ScriptedDialogs* dialogs_;
    std::unique_ptr<Dialogs> previous_;
};

} // namespace orv
