// ICMP echo ("ping") to one host, IPv4 or IPv6: through an unprivileged ICMP datagram socket
// where the system allows it (net.ipv4.ping_group_range), else a raw socket (root or
// CAP_NET_RAW), else a clear failure.
#pragma once

#include "net/Curl.h"

#include <QString>

#include <functional>
#include <optional>

namespace orv::net {

struct EchoReply {
    bool sent = false;      // false: the request could not be sent (see error)
    bool replied = false;   // an echo reply came back in time
    double roundTripMs = 0; // until the reply, or the time waited in vain
    QString error;
};

class IcmpEcho {
public:
    IcmpEcho() = default;
    ~IcmpEcho();
    IcmpEcho(const IcmpEcho&) = delete;
    IcmpEcho& operator=(const IcmpEcho&) = delete;

    // Resolves `host` and opens the socket. False with error() when either fails.
    bool open(const QString& host);
    // Sends echo request `sequence` and waits up to `timeoutMs` for its reply, turning the
    // event loop (`pump`) meanwhile. Requires a successful open().
    EchoReply echo(int sequence, int timeoutMs, Pump pump);
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    bool raw_ = false;
    bool v6_ = false;
    unsigned short id_ = 0;
    QByteArray address_; // sockaddr_in or sockaddr_in6
    QString host_;
    QString error_;
};

// The outcome of a series of echoes: false when a request could not be sent (then no
// average) or when a reply was missing; the average counts every echo with the time the
// client reported for it.
struct PingSeries {
    bool ok = true;
    std::optional<double> averageMs; // none when times <= 0 or a request could not be sent
};

// Runs `times` echoes through `echo` (called with 1, 2, ...). Nothing is sent when `times` is
// 0 or less. Stops at the first request that cannot be sent.
PingSeries pingSeries(int times, const std::function<EchoReply(int)>& echo);

} // namespace orv::net
