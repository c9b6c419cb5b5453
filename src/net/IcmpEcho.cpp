/*
 * Sends ICMP echo requests to one host and waits for the matching replies. open resolves the host,
 * preferring IPv4, and copies its socket address. It tries a datagram ICMP socket first and falls
 * back to a raw one, then picks a random identifier. echo can run only after a successful open. It
 * builds the request, checksums it for IPv4, sends it, and waits through waitSocket while the
 * event loop turns. It then filters what arrives by type, sequence and, on raw sockets,
 * identifier. pingSeries calls a supplied echo function repeatedly and averages the times; the
 * destructor closes the socket.
 */
#include "net/IcmpEcho.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::net {

namespace {

// The payload of each request (32 bytes, as common ping tools send).
constexpr char kPayload[] = "abcdefghijklmnopqrstuvwabcdefghi";
constexpr int kPayloadSize = 32;
// The header is type, code, a 2-byte checksum, a 2-byte identifier and a 2-byte sequence.
constexpr int kHeaderSize = 8;

unsigned short checksum(const unsigned char* data, int size) {
    // Big-endian 16-bit words are summed, and an odd last byte is padded with a zero low byte.
    unsigned long sum = 0;
    for (int i = 0; i + 1 < size; i += 2)
        sum += (data[i] << 8) | data[i + 1];
    if (size % 2)
        sum += data[size - 1] << 8;
    // Folding can carry again, so it repeats: 0x1FFFF folds to 0xFFFF + 1 = 0x10000, then to
    // 0x0001.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<unsigned short>(~sum);
}

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

IcmpEcho::~IcmpEcho() {
    // fd_ stays -1 when open never got a socket, so nothing is closed.
    if (fd_ >= 0)
        ::close(fd_);
}

bool IcmpEcho::open(const QString& host) {
    host_ = host.trimmed();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // The socket type only keeps getaddrinfo to one entry per address; no port is used.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) {
        error_ = QStringLiteral("Host not found: %1.").arg(host_);
        return false;
    }
    // Without any IPv4 entry, the first entry is used.
    const addrinfo* pick = found;
    for (const addrinfo* a = found; a; a = a->ai_next)
        if (a->ai_family == AF_INET) { // IPv4 first, as ping tools do
            pick = a;
            break;
        }
    v6_ = pick->ai_family == AF_INET6;
    address_ =
        QByteArray(reinterpret_cast<const char*>(pick->ai_addr), qsizetype(pick->ai_addrlen));
    freeaddrinfo(found);
    const int family = v6_ ? AF_INET6 : AF_INET;
    const int protocol = v6_ ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP);
    fd_ = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
    // raw_ decides in echo whether to skip an IP header and check the identifier.
    raw_ = fd_ < 0;
    if (fd_ < 0)
        fd_ = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
    if (fd_ < 0) {
        error_ = systemError("Cannot open an ICMP socket (allow this user's group in "
                             "net.ipv4.ping_group_range, or run with CAP_NET_RAW)");
        return false;
    }
    // bounded(1, 0xffff) yields 1 to 65534, so the identifier is never 0.
    id_ = static_cast<unsigned short>(QRandomGenerator::global()->bounded(1, 0xffff));
    return true;
}

EchoReply IcmpEcho::echo(int sequence, int timeoutMs, Pump pump) {
    EchoReply r;
    // The buffer starts zeroed, so the code byte is 0 and the checksum field is 0 while the sum is
    // taken.
    unsigned char packet[kHeaderSize + kPayloadSize] = {};
    packet[0] = v6_ ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    packet[4] = id_ >> 8;
    packet[5] = id_ & 0xff;
    // Only the low 16 bits of the sequence fit: 65537 is sent as 1.
    packet[6] = (sequence >> 8) & 0xff;
    packet[7] = sequence & 0xff;
    std::memcpy(packet + kHeaderSize, kPayload, kPayloadSize);
    if (!v6_) { // the kernel fills the ICMPv6 checksum itself
        const unsigned short sum = checksum(packet, sizeof packet);
        packet[2] = sum >> 8;
        packet[3] = sum & 0xff;
    }
    QElapsedTimer clock;
    clock.start();
    // The clock starts before sending, so the round trip includes the send.
    if (::sendto(fd_, packet, sizeof packet, 0,
                 reinterpret_cast<const sockaddr*>(address_.constData()),
                 socklen_t(address_.size())) < 0) {
        r.error = systemError("Cannot send the echo request");
        return r;
    }
    r.sent = true;
    const unsigned char replyType = v6_ ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        // Each wait gets only the time still left; false from waitSocket means the timeout passed.
        if (left <= 0 || !waitSocket(fd_, false, int(left), pump))
            break;
        unsigned char in[1500];
        const ssize_t n = ::recv(fd_, in, sizeof in, 0);
        // A failed or empty read is ignored, and the loop waits again while time remains.
        if (n <= 0)
            continue;
        // A raw IPv4 socket hands over the IP header too; datagram sockets match the id
        // themselves (the kernel replaces it), raw ones see every echo of the machine.
        const int skip = raw_ && !v6_ ? (in[0] & 0x0f) * 4 : 0;
        if (n < skip + kHeaderSize || in[skip] != replyType)
            continue;
        const int seq = (in[skip + 6] << 8) | in[skip + 7];
        const unsigned short id = static_cast<unsigned short>((in[skip + 4] << 8) | in[skip + 5]);
        // The sequence is compared on 16 bits, because only those travel in the packet.
        if (seq != (sequence & 0xffff) || (raw_ && id != id_))
            continue;
        r.replied = true;
        break;
    }
    // The time is also taken after a timeout, so it then holds the time waited.
    r.roundTripMs = double(clock.nsecsElapsed()) / 1e6;
    return r;
}

PingSeries pingSeries(int times, const std::function<EchoReply(int)>& echo) {
    PingSeries s;
    // With no echoes, ok stays true and averageMs stays empty.
    if (times <= 0)
        return s;
    double sum = 0;
    for (int i = 1; i <= times; ++i) {
        const EchoReply r = echo(i);
        if (!r.sent) {
            s.ok = false;
            return s;
        }
        if (!r.replied)
            s.ok = false;
        // Echoes that got no reply add their waiting time. Replies of 10 and 30 ms plus one 1000
        // ms timeout average 1040/3 ≈ 346.7, with ok false.
        sum += r.roundTripMs;
    }
    s.averageMs = sum / times;
    return s;
}

} // namespace orv::net
