// Headless dialogs: every request is written to a stream (standard error by default) as
// "[kind] caption: text" and answered the way a user pressing Enter would: the default
// button, the default text of an input box, no file. The runtime's own windows are not shown
// and count as closed with their default button ("[window] caption: button").
#pragma once

#include "core/Dialogs.h"

#include <cstdio>

namespace orv {

class UnattendedDialogs final : public Dialogs {
public:
    explicit UnattendedDialogs(std::FILE* log = stderr) : log_(log) {}
    MsgButton message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultText, QObject* owner) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> folder(const FileRequest& request) override;
    void showText(const QString& caption, const QString& text, QObject* owner) override;
    bool pressWithoutShowing(const QString& caption, const QString& button) override;
    bool interactive() const override { return false; }

private:
    void log(const QString& kind, const QString& caption, const QString& text);
    std::FILE* log_;
};

} // namespace orv
