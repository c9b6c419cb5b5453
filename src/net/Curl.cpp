/*
 * Wraps libcurl for the runtime's clients. The library is set up once, on the first handle, and is
 * never torn down. A caller builds a transfer in order: newEasyHandle, then applyCommonOptions
 * with an error buffer, then its own options, then runTransfer. runTransfer drives the handle
 * through a private multi handle in short polls and turns the Qt event loop between them.
 * waitSocket uses the same turn length for raw sockets. isLocalHost decides which peers may
 * receive credentials over plain connections.
 */
#include "net/Curl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>

namespace orv::net {

namespace {

// The library is set up once for the whole process (before any handle exists) and never torn
// down: handles may live until the process ends.
void initialiseOnce() {
    // The static's initializer runs only on the first call in the process, even when several
    // threads call at once.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(done);
}

// The folder of the system's hashed CA certificates, searched besides an extra CA file.
const char* systemCaPath() {
    // The capath member exists only in version structs of age CURLVERSION_SEVENTH or later, so the
    // age is checked before reading it; otherwise /etc/ssl/certs is used.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && info->age >= CURLVERSION_SEVENTH && info->capath)
        return info->capath;
    return "/etc/ssl/certs";
}

// Milliseconds between event-loop turns while a transfer waits.
constexpr int kTurnMs = 20;

} // namespace

EasyHandle newEasyHandle() {
    initialiseOnce();
    return EasyHandle(curl_easy_init());
}

void appendTo(Slist& list, const QString& text) {
    // On success the list's head comes back (a new list when given null); on failure null comes
    // back and the old list stays owned unchanged.
    curl_slist* grown = curl_slist_append(list.get(), text.toUtf8().constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

void pumpEvents(Pump mode) {
    // processEvents needs an application object; without one the turn is skipped.
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(mode == Pump::All ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
}

void applyCommonOptions(CURL* easy, const TlsTrust& trust, const TransferLimits& limits,
                        char* errorBuffer) {
    // Emptied first so that a failure that writes no detail still reads back as an empty string
    // after the transfer.
    errorBuffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate's name to match the host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!trust.caFile.isEmpty()) {
        // The extra file and the system's folder are both searched for the issuer.
        curl_easy_setopt(easy, CURLOPT_CAINFO, QFile::encodeName(trust.caFile).constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, systemCaPath());
    }
    if (limits.connectTimeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
    if (limits.idleTimeoutMs > 0) {
        // Rounded up to whole seconds: 1500 ms gives (1500+999)/1000 = 2. A rate below 1 byte per
        // second for that long aborts the transfer.
        const long seconds = std::max(1L, long((limits.idleTimeoutMs + 999) / 1000));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
        // The command protocols (SMTP, POP3) wait for each answer this long.
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    }
}

CURLcode runTransfer(CURL* easy, Pump mode) {
    // A private multi handle lets each wait be bounded, so the event loop turns between waits
    // instead of blocking for the whole transfer.
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, easy);
    int running = 1;
    CURLcode result = CURLE_OK;
    while (running) {
        // A multi-level failure has no per-transfer code, so CURLE_FAILED_INIT stands in for it.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        curl_multi_poll(multi, nullptr, 0, kTurnMs, nullptr);
        pumpEvents(mode);
    }
    int left = 0;
    // Every queued message is read; the DONE message for this handle replaces the provisional
    // result.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            result = msg->data.result;
    // The easy handle is detached before the multi is freed, so the caller can still query it, as
    // sendHttp does for the status.
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

bool waitSocket(curl_socket_t socket, bool forWrite, int timeoutMs, Pump mode) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd p{socket, short(forWrite ? POLLOUT : POLLIN), 0};
        // The remaining time is checked before each poll, so a timeout of 0 or less returns false
        // without polling.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        // Each poll lasts at most one turn: a 50 ms timeout polls for 20, 20 and then 10 ms, with
        // event turns in between.
        if (poll(&p, 1, int(std::min<qint64>(left, kTurnMs))) > 0)
            return true;
        pumpEvents(mode);
    }
}

bool isLocalHost(const QString& host) {
    QString h = host.trimmed().toLower();
    // An IPv6 literal keeps its URL brackets: "[::1]" becomes "::1".
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    if (h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost")))
        return true;
    const QByteArray text = h.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // Only the exact address ::1 passes this test.
    return inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace orv::net
