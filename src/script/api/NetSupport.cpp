/*
 * Helpers shared by the script's network functions. They cover a scoped wait cursor that is shown
 * only under a GUI application, and an error box sent through the dialogs service. They also
 * register the error classes scripts can catch and map a transfer failure to one of those classes.
 * The trust settings take the CA file from the network settings.
 */
#include "script/api/NetSupport.h"

#include "core/Dialogs.h"
#include "net/NetSettings.h"
#include "script/engine/ScriptRegistry.h"

#include <QCursor>
#include <QGuiApplication>

namespace orv::scriptapi {

BusyCursor::BusyCursor() {
    // A console application has no cursor to set. shown_ records whether the destructor must
    // restore it, so every set is matched by one restore.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        shown_ = true;
    }
}

BusyCursor::~BusyCursor() {
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

void networkErrorBox(const QString& text) {
    MessageRequest box;
    box.caption = QStringLiteral("Error");
    box.text = text;
    box.icon = MsgIcon::Error;
    box.buttons = MbOk;
    dialogs().message(box);
}

void registerNetworkErrorClasses() {
    script::ScriptRegistry& g = script::ScriptRegistry::global();
    g.addClass("EIdException", "Exception");
    // Each listed class derives from EIdException, so a handler for EIdException catches all of
    // them.
    for (const char* e :
         {"EIdSocketError", "EIdConnectTimeout", "EIdReadTimeout", "EIdHTTPProtocolException",
          "EIdOSSLConnectError", "EIdReplyRFCError", "EIdNotConnected"})
        g.addClass(QString::fromLatin1(e), QStringLiteral("EIdException"));
    g.addClass("ESOAPHTTPException", "Exception");
    g.addClass("ERemotableException", "Exception");
}

QString transferErrorClass(const net::TransferError& e) {
    // The connect timeout is tested first, so it keeps its own class even if isTimeout also
    // matches it.
    if (net::isConnectTimeout(e))
        return QStringLiteral("EIdConnectTimeout");
    if (net::isTimeout(e))
        return QStringLiteral("EIdReadTimeout");
    if (net::isTlsFailure(e))
        return QStringLiteral("EIdOSSLConnectError");
    return QStringLiteral("EIdSocketError");
}

net::TlsTrust trustFromSettings() {
    return net::TlsTrust{net::readNetSettings().caFile};
}

} // namespace orv::scriptapi
