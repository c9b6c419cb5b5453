// The texts of failed transfers. curl's own detail text stays in brackets so nothing it knows
// is lost; the sentence before it says in plain words what failed.
#include "net/Curl.h"

namespace orv::net {

namespace {

// An error without a host names "the server" in its sentence.
QString where(const TransferError& e) {
    return e.host.isEmpty() ? QStringLiteral("the server") : e.host;
}

// Gives "sentence." or "sentence (detail).", for example "Could not connect to the server
// (refused).".
QString withDetail(const QString& sentence, const QString& detail) {
    return detail.isEmpty() ? sentence + u'.' : sentence + QStringLiteral(" (%1).").arg(detail);
}

// A connect timeout reports the connect limit. Any other timeout reports the idle limit when one
// is set, else a general sentence with curl's detail.
QString timeoutText(const TransferError& e) {
    if (isConnectTimeout(e))
        return QStringLiteral("Connect timed out: %1 did not answer within %2 ms.")
            .arg(where(e))
            .arg(e.limits.connectTimeoutMs);
    if (e.limits.idleTimeoutMs > 0)
        return QStringLiteral("Read timed out: %1 sent nothing for %2 ms.")
            .arg(where(e))
            .arg(e.limits.idleTimeoutMs);
    return withDetail(QStringLiteral("Timed out talking to %1").arg(where(e)), e.detail);
}

QString certificateText(const TransferError& e) {
    // The name check matches words in curl's detail text. Any other verification failure is
    // reported as an untrusted certificate, with the hint about CAFile.
    const bool nameMismatch = e.detail.contains(QLatin1String("subject name")) ||
                              e.detail.contains(QLatin1String("does not match"));
    if (nameMismatch)
        return withDetail(
            QStringLiteral("TLS error: the certificate of %1 is made out for another host name")
                .arg(where(e)),
            e.detail);
    return withDetail(
               QStringLiteral("TLS error: the certificate of %1 is not trusted").arg(where(e)),
               e.detail) +
           QStringLiteral(" A server with a certificate from a private authority is trusted when "
                          "settings.ini names that authority's certificate file as CAFile in the "
                          "section [Network].");
}

QString handshakeText(const TransferError& e) {
    // Any of the three phrases in the lowered detail selects the sentence about TLS versions;
    // other handshake failures get the general one.
    const QString d = e.detail.toLower();
    if (d.contains(QLatin1String("protocol version")) ||
        d.contains(QLatin1String("unsupported protocol")) ||
        d.contains(QLatin1String("no protocols available")))
        return withDetail(
            QStringLiteral("TLS error: %1 offers no TLS version of 1.2 or later").arg(where(e)),
            e.detail);
    return withDetail(
        QStringLiteral("TLS error: no secure connection to %1 could be made").arg(where(e)),
        e.detail);
}

} // namespace

bool isTimeout(const TransferError& e) {
    return e.code == CURLE_OPERATION_TIMEDOUT;
}

bool isConnectTimeout(const TransferError& e) {
    // curl says "Connection timed out after N ms" or "Failed to connect ... Timeout"; a slow
    // answer reads "Operation too slow ... transferred".
    return isTimeout(e) && e.detail.contains(QLatin1String("onnect")) &&
           !e.detail.contains(QLatin1String("transferred"));
}

bool isTlsFailure(const TransferError& e) {
    // Six codes count as TLS failures; errorText has its own sentences for the first four, and the
    // last two fall to its default.
    switch (e.code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return true;
    default:
        return false;
    }
}

QString errorText(const TransferError& e) {
    switch (e.code) {
    // Success gives an empty text.
    case CURLE_OK:
        return QString();
    case CURLE_COULDNT_RESOLVE_HOST:
        // Only the host is named here; curl's detail is not added.
        return QStringLiteral("Host not found: %1.").arg(where(e));
    case CURLE_COULDNT_CONNECT:
        return withDetail(QStringLiteral("Could not connect to %1").arg(where(e)), e.detail);
    case CURLE_OPERATION_TIMEDOUT:
        return timeoutText(e);
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateText(e);
    case CURLE_SSL_CONNECT_ERROR:
        return handshakeText(e);
    case CURLE_SSL_CACERT_BADFILE:
        // Names the CA file from the error rather than the host, since reading that file is what
        // failed.
        return withDetail(
            QStringLiteral("TLS error: the CA file \"%1\" named in settings.ini cannot be read")
                .arg(e.caFile),
            e.detail);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("TLS error: %1 offers no TLS (STARTTLS), and credentials are not "
                              "sent over a plain connection to another machine.")
            .arg(where(e));
    case CURLE_LOGIN_DENIED:
        return withDetail(QStringLiteral("%1 refused the user name or the password").arg(where(e)),
                          e.detail);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return withDetail(QStringLiteral("The connection to %1 was lost").arg(where(e)), e.detail);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return withDetail(QStringLiteral("Not a usable address"), e.detail);
    default:
        // Codes without a sentence of their own show curl's detail when there is one, else curl's
        // standard text for the code.
        return e.detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(e.code)) : e.detail;
    }
}

} // namespace orv::net
