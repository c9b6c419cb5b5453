/*
 * Implements the headless dialog service: each request is written by log as one line on the chosen
 * stream, then gets the answer a person pressing Enter would give.
 */
#include "core/UnattendedDialogs.h"

namespace orv {

void UnattendedDialogs::log(const QString& kind, const QString& caption, const QString& text) {
    // Example: a message captioned "Save" with text "Done" is written as "[message] Save: Done"
    // followed by a newline.
    const QByteArray line = QStringLiteral("[%1] %2: %3\n").arg(kind, caption, text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), log_);
    // Flushing after each line makes it visible at once, even if the process ends abruptly
    // afterwards.
    std::fflush(log_);
}

MsgButton UnattendedDialogs::message(const MessageRequest& request) {
    log(QStringLiteral("message"), request.caption, request.text);
    return defaultAnswer(request);
}

std::optional<QString> UnattendedDialogs::input(const QString& caption, const QString& prompt,
                                                const QString& defaultText, QObject*) {
    log(QStringLiteral("input"), caption, prompt);
    return defaultText;
}

std::optional<QString> UnattendedDialogs::openFile(const FileRequest& request) {
    log(QStringLiteral("open"), request.caption, request.folder);
    return std::nullopt;
}

std::optional<QString> UnattendedDialogs::saveFile(const FileRequest& request) {
    log(QStringLiteral("save"), request.caption, request.folder);
    return std::nullopt;
}

std::optional<QString> UnattendedDialogs::folder(const FileRequest& request) {
    log(QStringLiteral("folder"), request.caption, request.folder);
    return std::nullopt;
}

} // namespace orv

namespace orv {

void UnattendedDialogs::showText(const QString& caption, const QString& text, QObject*) {
    log(QStringLiteral("text"), caption, text);
}

bool UnattendedDialogs::pressWithoutShowing(const QString& caption, const QString& button) {
    // Every runtime window counts as closed with the button it names, so true is returned
    // unconditionally.
    log(QStringLiteral("window"), caption, button);
    return true;
}

} // namespace orv
