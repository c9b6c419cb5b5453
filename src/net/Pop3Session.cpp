/*
 * Runs a POP3 session in two stages. First, connect() lets libcurl's multi interface connect,
 * negotiate TLS and log in with CONNECT_ONLY, running pumpEvents between polls, and then takes
 * curl's socket. After that, every command goes through command(), which sends one line with
 * sendAll() and reads the status line, and for multi-line answers the body, with readUntil(). Both
 * wait on the socket within the account's idle time-out, and buffer_ carries bytes read past one
 * answer into the next. A transport failure goes through fail() and close(), leaving the session
 * closed; disconnect() sends QUIT with a short time-out before closing.
 */
#include "net/Pop3Session.h"

#include <sys/socket.h>

namespace orv::net {

namespace {

// kDefaultAnswerMs is the wait for each answer when the account sets no idle time-out; kQuitMs
// caps the wait for the QUIT answer.
constexpr int kDefaultAnswerMs = 60000;
constexpr int kQuitMs = 5000;

// An IPv6 literal such as ::1 becomes [::1], so its colons are not read as the port separator in
// the URL.
QString urlHost(const QString& host) {
    return host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
}

// Require, and credentials bound for another host, both demand TLS; otherwise STLS is used only
// when the server offers it. Implicit never matters here, because connect() does not set this
// option for it.
long tlsUse(const Pop3Account& a) {
    if (a.tls == Pop3Tls::Require)
        return CURLUSESSL_ALL;
    // Credentials go to another machine only over TLS.
    return !a.username.isEmpty() && !isLocalHost(a.host) ? CURLUSESSL_ALL : CURLUSESSL_TRY;
}

// Removes the byte-stuffing of a multi-line answer's lines ("..x" -> ".x").
QByteArray unstuff(const QByteArray& body) {
    QByteArray out;
    out.reserve(body.size());
    // Works line by line: a line starting with ".." loses its first dot, and a last line without
    // CRLF is copied up to the end of the body.
    qsizetype at = 0;
    while (at < body.size()) {
        qsizetype end = body.indexOf("\r\n", at);
        end = end < 0 ? body.size() : end + 2;
        const bool stuffed = body.at(at) == '.' && at + 1 < body.size() && body.at(at + 1) == '.';
        out.append(body.constData() + at + (stuffed ? 1 : 0), end - at - (stuffed ? 1 : 0));
        at = end;
    }
    return out;
}

} // namespace

Pop3Session::Pop3Session() = default;

Pop3Session::~Pop3Session() {
    disconnect();
}

bool Pop3Session::connect(const Pop3Account& account) {
    // Reconnecting first ends any open session with QUIT, so that session's deletions are
    // committed before account_ is replaced.
    disconnect();
    account_ = account;
    error_.clear();
    easy_ = newEasyHandle();
    multi_ = curl_multi_init();
    if (!easy_ || !multi_) {
        close();
        connectResult_ = TransferError{CURLE_OUT_OF_MEMORY, {}, account.host, {}, {}};
        error_ = QStringLiteral("Out of memory.");
        return false;
    }
    CURL* h = easy_.get();
    applyCommonOptions(h, account.trust, account.limits, errorBuffer_);
    // Implicit picks the pop3s scheme, with TLS from the first byte. The other modes start in
    // clear text, and USE_SSL decides whether the STLS upgrade is tried or required.
    const bool implicit = account.tls == Pop3Tls::Implicit;
    const QByteArray url =
        QStringLiteral("%1://%2:%3/")
            .arg(implicit ? QLatin1String("pop3s") : QLatin1String("pop3"), urlHost(account.host))
            .arg(account.port)
            .toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
    if (!implicit)
        curl_easy_setopt(h, CURLOPT_USE_SSL, tlsUse(account));
    const QByteArray user = account.username.toUtf8(), password = account.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    Slist resolve;
    for (const QString& r : account.resolve)
        appendTo(resolve, r);
    curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.get());
    // curl connects, greets, upgrades and logs in; the session's commands are ours.
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    curl_multi_add_handle(multi_, h);
    // Runs the connect phase to its end. Perform advances the handle, poll waits up to 20 ms for
    // activity, and pumpEvents runs between polls as account.pump asks.
    int running = 1;
    while (running && curl_multi_perform(multi_, &running) == CURLM_OK && running) {
        curl_multi_poll(multi_, nullptr, 0, 20, nullptr);
        pumpEvents(account.pump);
    }
    TransferError e{CURLE_OK, {}, account.host, account.limits, account.trust.caFile};
    int left = 0;
    // The DONE message carries the connect phase's result; without one the code stays CURLE_OK.
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
        if (msg->msg == CURLMSG_DONE)
            e.code = msg->data.result;
    e.detail = QString::fromUtf8(errorBuffer_);
    // Success also needs a usable socket, because every later command talks over it directly. A
    // missing socket counts as CURLE_COULDNT_CONNECT.
    if (e.ok() && curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket_) != CURLE_OK)
        e.code = CURLE_COULDNT_CONNECT;
    if (e.ok() && socket_ == CURL_SOCKET_BAD)
        e.code = CURLE_COULDNT_CONNECT;
    connectResult_ = e;
    if (!e.ok()) {
        error_ = errorText(e);
        close();
        return false;
    }
    return true;
}

void Pop3Session::disconnect() {
    if (!isOpen())
        return;
    // QUIT waits at most kQuitMs. An idle time-out of 10000 becomes 5000, an unset one (0) becomes
    // 5000, and 2000 stays 2000.
    account_.limits.idleTimeoutMs = std::min(
        account_.limits.idleTimeoutMs > 0 ? account_.limits.idleTimeoutMs : kQuitMs, kQuitMs);
    QByteArray answer;
    // The answer and outcome are not looked at: whether QUIT succeeds, is refused or fails, the
    // session is closed next.
    command("QUIT", false, &answer);
    close();
}

void Pop3Session::close() {
    // The session is over: without this, curl would say QUIT again when it drops the
    // connection and wait for the answer of a server that may have stopped answering.
    if (socket_ != CURL_SOCKET_BAD)
        ::shutdown(socket_, SHUT_RDWR);
    // Detaching and resetting easy_ makes isOpen() false. Clearing socket_ and buffer_ lets a
    // later connect() start with nothing left from this session.
    if (multi_ && easy_)
        curl_multi_remove_handle(multi_, easy_.get());
    easy_.reset();
    if (multi_)
        curl_multi_cleanup(multi_);
    multi_ = nullptr;
    socket_ = CURL_SOCKET_BAD;
    buffer_.clear();
}

// Records the reason and closes, so every Failed outcome leaves the session closed.
Pop3Session::Outcome Pop3Session::fail(const QString& why) {
    error_ = why;
    close();
    return Outcome::Failed;
}

// Loops until every byte is accepted. On CURLE_AGAIN it waits for the socket to become writable; a
// wait that runs out, or any other error, gives false.
bool Pop3Session::sendAll(const QByteArray& bytes) {
    qsizetype at = 0;
    const int waitMs =
        account_.limits.idleTimeoutMs > 0 ? account_.limits.idleTimeoutMs : kDefaultAnswerMs;
    while (at < bytes.size()) {
        size_t sent = 0;
        const CURLcode rc =
            curl_easy_send(easy_.get(), bytes.constData() + at, size_t(bytes.size() - at), &sent);
        if (rc == CURLE_AGAIN) {
            if (!waitSocket(socket_, true, waitMs, account_.pump))
                return false;
            continue;
        }
        if (rc != CURLE_OK)
            return false;
        at += qsizetype(sent);
    }
    return true;
}

// Hands out the first complete piece ending with `terminator`, terminator included, and keeps any
// later bytes in buffer_ for the next call. A read of zero bytes means the server closed the
// connection and also gives false.
bool Pop3Session::readUntil(const QByteArray& terminator, QByteArray* out) {
    const int waitMs =
        account_.limits.idleTimeoutMs > 0 ? account_.limits.idleTimeoutMs : kDefaultAnswerMs;
    for (;;) {
        const qsizetype end = buffer_.indexOf(terminator);
        if (end >= 0) {
            *out = buffer_.left(end + terminator.size());
            buffer_.remove(0, end + terminator.size());
            return true;
        }
        char chunk[16384];
        size_t n = 0;
        const CURLcode rc = curl_easy_recv(easy_.get(), chunk, sizeof chunk, &n);
        if (rc == CURLE_AGAIN) {
            if (!waitSocket(socket_, false, waitMs, account_.pump))
                return false;
            continue;
        }
        if (rc != CURLE_OK || n == 0)
            return false; // closed by the server
        buffer_.append(chunk, qsizetype(n));
    }
}

Pop3Session::Outcome Pop3Session::command(const QByteArray& line, bool multiLine,
                                          QByteArray* answer) {
    if (!isOpen())
        return fail(QStringLiteral("Not connected."));
    const QString host = account_.host;
    if (!sendAll(line + "\r\n"))
        return fail(QStringLiteral("The connection to %1 was lost.").arg(host));
    QByteArray status;
    if (!readUntil("\r\n", &status))
        return fail(QStringLiteral("Read timed out: %1 did not answer \"%2\".")
                        .arg(host, QString::fromLatin1(line.split(' ').first())));
    // A -ERR line gives Refused and leaves the session open, unlike the Failed cases above.
    if (!status.startsWith("+OK")) {
        error_ = QString::fromUtf8(status.trimmed());
        return Outcome::Refused;
    }
    // A single-line answer returns the text after "+OK", so "+OK 2 320\r\n" gives "2 320".
    if (!multiLine) {
        *answer = status.mid(3).trimmed();
        return Outcome::Ok;
    }
    // The answer ends with a line holding only "."; seen with the status line's CRLF in front,
    // an empty answer ends the same way as any other.
    buffer_.prepend("\r\n");
    QByteArray body;
    if (!readUntil("\r\n.\r\n", &body))
        return fail(QStringLiteral("Read timed out: %1 sent an incomplete answer.").arg(host));
    // For example, "a\r\n.\r\n" after the status line is read as "\r\na\r\n.\r\n" and leaves
    // "a\r\n", while an empty answer ".\r\n" is read as "\r\n.\r\n" and leaves "".
    body = body.mid(2);
    body.chop(3); // the last line keeps its CRLF, ".\r\n" goes
    *answer = unstuff(body);
    return Outcome::Ok;
}

Pop3Session::Outcome Pop3Session::count(int* messages) {
    QByteArray answer;
    const Outcome o = command("STAT", false, &answer);
    // STAT answers "<count> <octets>", so the first field is taken; a field that is not a number
    // becomes 0.
    if (o == Outcome::Ok)
        *messages = answer.split(' ').first().toInt();
    return o;
}

Pop3Session::Outcome Pop3Session::size(int number, qint64* bytes) {
    QByteArray answer;
    const Outcome o = command("LIST " + QByteArray::number(number), false, &answer);
    // LIST n answers "<n> <size>", so the second field is the size; when it is missing, value(1)
    // gives an empty array and the size becomes 0.
    if (o == Outcome::Ok)
        *bytes = answer.split(' ').value(1).toLongLong();
    return o;
}

Pop3Session::Outcome Pop3Session::retrieve(int number, bool headerOnly, QByteArray* text) {
    const QByteArray n = QByteArray::number(number);
    // TOP n 0 asks for the header with no body lines. Both commands give multi-line answers, so
    // both go through the body reading.
    return command(headerOnly ? "TOP " + n + " 0" : "RETR " + n, true, text);
}

Pop3Session::Outcome Pop3Session::remove(int number) {
    QByteArray answer;
    return command("DELE " + QByteArray::number(number), false, &answer);
}

} // namespace orv::net
