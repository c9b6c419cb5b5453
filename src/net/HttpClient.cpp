/*
 * Sends one HTTP or HTTPS request per call to sendHttp. Each call creates an easy handle, applies
 * the common TLS and limit options, and limits the protocols. It then attaches the session's share
 * and cookie engine, the headers and any POST body. During the transfer, appendBody collects the
 * body and readHeader keeps the last answer's status line and content type. HttpSession's share
 * carries cookies, name look-ups, TLS sessions and connections from one request to the next.
 * errorText and bodyText interpret the filled response afterwards.
 */
#include "net/HttpClient.h"

#include "net/TextCodec.h"

#include <QUrl>

namespace orv::net {

namespace {

// Beyond 15 redirects, curl ends the transfer with an error.
constexpr long kMaxRedirects = 15;

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    // Returning the full byte count tells curl that everything was taken; any other count aborts
    // the transfer.
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// Keeps the status line and content type of the last answer (redirects send several).
size_t readHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpResponse*>(user);
    // Trimming removes the CRLF; the blank line that ends the headers matches neither branch.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        r->statusLine = QString::fromLatin1(line);
        // A new status line starts a new answer, for example after a 302, so a content type from
        // an earlier answer must not survive.
        r->contentType.clear();
    } else if (line.toLower().startsWith("content-type:")) {
        // The name is matched without case, and mid(13) skips "content-type:". For example,
        // "Content-Type: text/html; charset=utf-8" gives "text/html; charset=utf-8".
        r->contentType = line.mid(13).trimmed();
    }
    return size * count;
}

} // namespace

HttpSession::HttpSession() : share_(curl_share_init()) {
    (void)newEasyHandle(); // sets the library up before the share is used
    for (curl_lock_data d : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION,
                             CURL_LOCK_DATA_CONNECT})
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, d);
}

QString HttpResponse::errorText() const {
    if (!error.ok())
        return net::errorText(error);
    // Status 0 means no answer came. With the transport ok, that reports "No answer from <host>."
    if (status >= 400 || status == 0)
        return statusLine.isEmpty() ? QStringLiteral("No answer from %1.").arg(error.host)
                                    : statusLine;
    return QString();
}

QString HttpResponse::bodyText() const {
    return decodeText(body, contentType);
}

QString decodeText(const QByteArray& bytes, const QByteArray& contentType) {
    return decodeCharset(bytes, charsetOf(contentType));
}

bool crossesNetworkInClear(const QString& url) {
    const QUrl u(url);
    return u.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           !isLocalHost(u.host());
}

QString clearTextRefusal(const QString& url) {
    return QStringLiteral("The address %1 is not HTTPS: credentials are not sent over a plain "
                          "connection to another machine.")
        .arg(url);
}

HttpResponse sendHttp(const HttpRequest& request, HttpSession* session) {
    HttpResponse r;
    // The host, limits and CA file are recorded before anything can fail, so errorText can name
    // them even after an out-of-memory return.
    r.error.host = QUrl(request.url).host();
    r.error.limits = request.limits;
    r.error.caFile = request.trust.caFile;
    EasyHandle easy = newEasyHandle();
    if (!easy) {
        r.error.code = CURLE_OUT_OF_MEMORY;
        return r;
    }
    CURL* h = easy.get();
    char errorBuffer[CURL_ERROR_SIZE];
    applyCommonOptions(h, request.trust, request.limits, errorBuffer);
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Limiting redirect protocols too keeps a Location header from leading outside http and https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    if (session) {
        curl_easy_setopt(h, CURLOPT_SHARE, session->handle());
        // An empty file name turns the cookie engine on, so received cookies stay in the share for
        // later requests.
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // the cookie engine, nothing read
    }
    Slist headers;
    for (const auto& [name, value] : request.headers)
        appendTo(headers, QString::fromLatin1(name + ": " + value));
    if (request.post) {
        appendTo(headers, QString::fromLatin1("Content-Type: " + request.contentType));
        // The size is set before COPYPOSTFIELDS, so curl copies exactly that many bytes, including
        // any zero bytes in the body.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.constData());
    }
    // The header list is a local that lives until after runTransfer, as curl reads it during the
    // transfer.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &r);
    r.error.code = runTransfer(h, request.pump);
    // The buffer is read after the transfer; it stays empty when curl wrote no detail.
    r.error.detail = QString::fromUtf8(errorBuffer);
    long status = 0;
    // This is the last status code received, or 0 when no answer came.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    return r;
}

} // namespace orv::net
