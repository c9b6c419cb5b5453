// Sending one composed mail over SMTP through libcurl.
#pragma once

#include "net/Curl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv::net {

struct SmtpRequest {
    QString host;
    int port = 25;
    QString username; // empty: no log-in
    QString password;
    QString mailFrom;       // envelope sender (bare address)
    QStringList recipients; // envelope recipients (bare addresses)
    QByteArray message;     // the whole text (composeMail)
    TransferLimits limits;
    TlsTrust trust;
    // "name:port:address" entries that replace name look-ups (curl's resolve list).
    QStringList resolve;
    Pump pump = Pump::Repaint;
};

// Sends the message. Port 465 speaks TLS from the first byte; any other port upgrades with
// STARTTLS whenever the server offers it, and requires it when a user name is given and the
// host is not this machine, so credentials never cross the network in the clear. The server
// must accept every recipient. The result tells what failed (errorText), or is ok.
TransferError sendSmtp(const SmtpRequest& request);

} // namespace orv::net
