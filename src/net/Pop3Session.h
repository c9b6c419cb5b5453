// One POP3 session (RFC 1939): libcurl connects, upgrades to TLS and logs in; the commands of
// the session (STAT, LIST, RETR, TOP, DELE, QUIT) are then spoken here over that connection,
// so message numbers and deletion marks hold for the whole session.
//
// States: Closed --connect()--> Open --disconnect() or a lost connection--> Closed.
// Deletions are committed only by the QUIT of disconnect() (also sent when the session is
// destroyed while open); a connection that breaks keeps every message.
#pragma once

#include "net/Curl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv::net {

enum class Pop3Tls {
    Default,  // upgrade with STLS when offered (required for credentials to another machine)
    Implicit, // TLS from the first byte (usually port 995)
    Require,  // STLS required
};

struct Pop3Account {
    QString host;
    int port = 110;
    QString username;
    QString password;
    Pop3Tls tls = Pop3Tls::Default;
    TransferLimits limits; // idleTimeoutMs also bounds the wait for each answer
    TlsTrust trust;
    QStringList resolve; // "name:port:address" entries replacing name look-ups
    Pump pump = Pump::Repaint;
};

class Pop3Session {
public:
    Pop3Session();
    ~Pop3Session(); // sends QUIT when still open
    Pop3Session(const Pop3Session&) = delete;
    Pop3Session& operator=(const Pop3Session&) = delete;

    // What a command ended with.
    enum class Outcome {
        Ok,
        Refused, // the server answered -ERR (error() holds its text)
        Failed,  // no answer: not open, time-out or connection lost; the session is closed
    };

    // Connects and logs in, closing an open session first. False with error() on failure.
    bool connect(const Pop3Account& account);
    // QUIT (committing deletions) and close; nothing when already closed.
    void disconnect();
    bool isOpen() const { return easy_ != nullptr; }

    // STAT: the number of messages not marked deleted.
    Outcome count(int* messages);
    // LIST n: the size of message n in bytes.
    Outcome size(int number, qint64* bytes);
    // RETR n, or TOP n 0 with `headerOnly`: the message text with its line ends as sent.
    Outcome retrieve(int number, bool headerOnly, QByteArray* text);
    // DELE n: marks message n for deletion at QUIT.
    Outcome remove(int number);

    // Why the last failing call failed, as the user should read it.
    const QString& error() const { return error_; }
    // The transport's outcome of the last connect() (its kind of failure).
    const TransferError& connectResult() const { return connectResult_; }

private:
    Outcome command(const QByteArray& line, bool multiLine, QByteArray* answer);
    bool sendAll(const QByteArray& bytes);
    bool readUntil(const QByteArray& terminator, QByteArray* out);
    Outcome fail(const QString& why);
    void close();

    CURLM* multi_ = nullptr;
    EasyHandle easy_;
    curl_socket_t socket_ = CURL_SOCKET_BAD;
    Pop3Account account_;
    QByteArray buffer_; // received, not yet consumed
    QString error_;
    TransferError connectResult_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

} // namespace orv::net
