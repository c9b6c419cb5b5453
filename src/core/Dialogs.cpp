/*
 * Routes every dialog through one replaceable Dialogs service, which starts as an
 * UnattendedDialogs until setDialogs installs another.
 */
#include "core/Dialogs.h"
#include "core/UnattendedDialogs.h"

namespace orv {

namespace {

std::unique_ptr<Dialogs>& current() {
    static std::unique_ptr<Dialogs> service = std::make_unique<UnattendedDialogs>();
    return service;
}

} // namespace

MsgButton defaultAnswer(const MessageRequest& request) {
    if (request.defaultButton != MbNone && (request.buttons & request.defaultButton))
        return request.defaultButton;
    // With no usable default, the lowest set bit from MbOk to MbDiscard wins; an empty set answers
    // MbOk.
    for (int bit = MbOk; bit <= MbDiscard; bit <<= 1) {
        if (request.buttons & bit)
            return static_cast<MsgButton>(bit);
    }
    return MbOk;
}

Dialogs& dialogs() {
    return *current();
}

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service) {
    Q_ASSERT(service);
    // After the swap `service` holds the old service, so the caller receives it and decides its
    // lifetime.
    std::swap(current(), service);
    return service;
}

MsgButton showMessage(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                      QObject* owner) {
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = owner;
    return dialogs().message(request);
}

} // namespace orv
