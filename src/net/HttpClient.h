// HTTP and HTTPS requests through libcurl: GET and form POSTs with the runtime's headers,
// redirects, time-outs and TLS rules, and a cookie session that several requests share.
#pragma once

#include "net/Curl.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace orv::net {

// Cookies (and open connections, TLS sessions and name look-ups) kept between the requests
// made with it. Not copyable; requests only borrow it.
class HttpSession {
public:
    HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    CURLSH* handle() const { return share_.get(); }

private:
    ShareHandle share_;
};

struct HttpRequest {
    QString url;
    bool post = false;
    QByteArray body;        // POST only
    QByteArray contentType; // POST only
    QList<QPair<QByteArray, QByteArray>> headers;
    bool followRedirects = true;
    TransferLimits limits;
    TlsTrust trust;
    Pump pump = Pump::Repaint;
};

struct HttpResponse {
    TransferError error;    // the transport's outcome
    int status = 0;         // of the final answer (after redirects); 0 when none came
    QString statusLine;     // "HTTP/1.1 404 Not Found"
    QByteArray contentType; // as sent by the server
    QByteArray body;
    // True when the exchange ended with a status below 400.
    bool ok() const { return error.ok() && status > 0 && status < 400; }
    // Why it failed: the transport's error text, else the status line; empty when ok().
    QString errorText() const;
    // The body as text, in the charset the answer declares (UTF-8 when it declares none and
    // the bytes are UTF-8, else ISO-8859-1).
    QString bodyText() const;
};

// Sends `request` (only http and https addresses, also for redirects) and waits for the whole
// answer, turning the event loop. `session` may be null (no cookies kept). Never throws.
HttpResponse sendHttp(const HttpRequest& request, HttpSession* session);

// Whether a request to `url` would cross the network in the clear: plain http to a host that
// is not this machine. Callers that carry credentials refuse such addresses.
bool crossesNetworkInClear(const QString& url);

// The error text for refusing `url` (see crossesNetworkInClear).
QString clearTextRefusal(const QString& url);

// Decodes `bytes` declared with `contentType` (its charset parameter) as above.
QString decodeText(const QByteArray& bytes, const QByteArray& contentType);

} // namespace orv::net
