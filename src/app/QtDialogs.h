// The dialog service with real Qt windows: message boxes, input boxes, file dialogs.
#pragma once

#include "core/Dialogs.h"

namespace orv {

class QtDialogs final : public Dialogs {
public:
    MsgButton message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultText, QObject* owner) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> folder(const FileRequest& request) override;
    void showText(const QString& caption, const QString& text, QObject* owner) override;
};

} // namespace orv
