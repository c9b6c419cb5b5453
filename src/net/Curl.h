// libcurl under the runtime's network clients: owned handles, the rules every transfer follows
// (certificate checks, TLS version, time-outs) and running a transfer while the Qt event loop
// keeps running, so no window freezes during network work.
#pragma once

#include <curl/curl.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace orv::net {

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ShareDeleter {
    void operator()(CURLSH* h) const { curl_share_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// A new easy handle; the library is set up on first use. Null only when memory ran out.
EasyHandle newEasyHandle();

// Appends `text` (UTF-8) to a curl string list, creating it when empty.
void appendTo(Slist& list, const QString& text);

// What the event loop does while a transfer waits for the network.
enum class Pump {
    // Timers, sockets and painting run; the user's clicks and keys wait in the queue until the
    // call ends (the call blocks the interface as a plain call would, but windows repaint).
    Repaint,
    // Everything runs, the user's input too: script event procedures may run in between.
    All,
};

// One turn of the event loop in `mode` (nothing without a QCoreApplication).
void pumpEvents(Pump mode);

// Time limits of one transfer (0: none of our own).
struct TransferLimits {
    int connectTimeoutMs = 0;
    // Longest wait for the peer to send or take anything (a read time-out), in ms; the
    // library counts whole seconds, so this is rounded up to one.
    int idleTimeoutMs = 0;
};

// Trust for TLS peers: the system's store, plus the certificates of `caFile` (PEM) when set.
struct TlsTrust {
    QString caFile;
};

// A transfer's outcome: curl's result code and its detail text, the host spoken to and the
// limits it ran under, so the error can be told to the user (see errorText).
struct TransferError {
    CURLcode code = CURLE_OK;
    QString detail;
    QString host;
    TransferLimits limits;
    QString caFile;
    bool ok() const { return code == CURLE_OK; }
};

// Sets what every transfer of the runtime follows: the peer's certificate and host name are
// always verified (no switch turns this off), TLS 1.2 is the least version, `trust` adds its
// CA file, `limits` apply, no signals are used. `errorBuffer` (CURL_ERROR_SIZE bytes, owned
// by the caller, alive until the transfer ends) receives curl's detail text.
void applyCommonOptions(CURL* easy, const TlsTrust& trust, const TransferLimits& limits,
                        char* errorBuffer);

// Runs the transfer configured on `easy` to its end, turning the event loop (`mode`) while it
// waits. Returns curl's result code.
CURLcode runTransfer(CURL* easy, Pump mode);

// Waits until `socket` can be read (or written, with `forWrite`) or `timeoutMs` passes,
// turning the event loop meanwhile. False on time-out.
bool waitSocket(curl_socket_t socket, bool forWrite, int timeoutMs, Pump mode);

// The error of a finished transfer as the user should read it: what failed and where, with
// TLS failures told apart (certificate not trusted, host name mismatch, protocol). Empty for
// CURLE_OK.
QString errorText(const TransferError& e);

// Kinds of failure, for callers that report them by class.
bool isTimeout(const TransferError& e);
bool isConnectTimeout(const TransferError& e); // the connection was never made in time
bool isTlsFailure(const TransferError& e);     // certificate, handshake or missing TLS

// Whether `host` is this machine (localhost, 127.0.0.0/8, ::1): the only peers that may be
// sent credentials over a plain connection.
bool isLocalHost(const QString& host);

} // namespace orv::net
