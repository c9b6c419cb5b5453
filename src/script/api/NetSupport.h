// Pieces the script's network functions share: the wait cursor, the error box, the error
// classes scripts can catch, and the trust settings of the installation.
#pragma once

#include "net/Curl.h"

#include <QString>

namespace orv::scriptapi {

// Shows the wait cursor while it lives (when there is a GUI application).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_ = false;
};

// The box a failed network call shows: `text`, caption "Error", the error icon, no owner.
void networkErrorBox(const QString& text);

// Registers the error classes the network functions raise (EIdException and its kinds,
// ESOAPHTTPException, ERemotableException) in the global registry, so `on E: EIdReadTimeout`
// finds them. Harmless when called again.
void registerNetworkErrorClasses();

// The class a transfer's failure is raised as: EIdConnectTimeout, EIdReadTimeout,
// EIdOSSLConnectError (TLS), EIdSocketError (everything else).
QString transferErrorClass(const net::TransferError& e);

// The extra CA file of the installation's settings.
net::TlsTrust trustFromSettings();

} // namespace orv::scriptapi
