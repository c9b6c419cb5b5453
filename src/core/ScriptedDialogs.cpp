/*
 * Implements the test dialog service. Each request is appended to records and then answered from
 * its queue, or with the unattended default once that queue is empty. ScopedScriptedDialogs
 * installs a fresh instance through setDialogs and hands the earlier service back when it goes.
 */
#include "core/ScriptedDialogs.h"

namespace orv {

MsgButton ScriptedDialogs::message(const MessageRequest& request) {
    records.append({QStringLiteral("message"), request.caption, request.text, request.icon,
                    request.buttons, request.owner});
    // The callback receives the record already stored in records, and it runs before an answer is
    // taken from the queue.
    if (onMessage)
        onMessage(records.last());
    return messageAnswers.isEmpty() ? defaultAnswer(request) : messageAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt,
                                              const QString& defaultText, QObject* owner) {
    records.append({QStringLiteral("input"), caption, prompt, MsgIcon::None, 0, owner});
    return inputAnswers.isEmpty() ? std::optional<QString>(defaultText) : inputAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::file(const QString& kind, const FileRequest& request) {
    // File requests keep the starting folder in the record's text field, and they answer no file
    // when fileAnswers is empty.
    records.append({kind, request.caption, request.folder, MsgIcon::None, 0, request.owner});
    return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::openFile(const FileRequest& request) {
    return file(QStringLiteral("open"), request);
}

std::optional<QString> ScriptedDialogs::saveFile(const FileRequest& request) {
    return file(QStringLiteral("save"), request);
}

std::optional<QString> ScriptedDialogs::folder(const FileRequest& request) {
    return file(QStringLiteral("folder"), request);
}

ScopedScriptedDialogs::ScopedScriptedDialogs() {
    auto owned = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before ownership moves into setDialogs, so it stays valid only
    // while that instance stays installed.
    dialogs_ = owned.get();
    previous_ = setDialogs(std::move(owned));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() {
    setDialogs(std::move(previous_));
}

} // namespace orv

namespace orv {

void ScriptedDialogs::showText(const QString& caption, const QString& text, QObject* owner) {
    records.append({QStringLiteral("text"), caption, text, MsgIcon::None, 0, owner});
}

} // namespace orv

namespace orv {

bool ScriptedDialogs::pressWithoutShowing(const QString& caption, const QString& button) {
    // With the flag off, nothing is recorded and false tells the caller to show the window itself.
    if (!pressWindowButtons)
        return false;
    records.append({QStringLiteral("window"), caption, button, MsgIcon::None, 0, nullptr});
    return true;
}

} // namespace orv
