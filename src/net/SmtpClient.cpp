/*
 * Sends one message over SMTP in a single libcurl transfer. The request sets the URL, the TLS
 * policy, an optional log-in, the envelope sender and recipients, and an upload whose read
 * callback streams the prepared message bytes. runTransfer drives the transfer, and the result
 * carries curl's code and error text together with the host, limits and CA file that errorText
 * uses.
 */
#include "net/SmtpClient.h"

#include "net/MailHeaders.h"

#include <cstring>

namespace orv::net {

namespace {

constexpr int kImplicitTlsPort = 465;

// Read position in the message. It lives on sendSmtp's stack for the whole transfer, because curl
// calls readUpload with its address.
struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* u = static_cast<Upload*>(user);
    // Copies no more than curl's buffer holds. Once offset reaches the end it returns 0, which
    // ends the upload.
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->data->size() - u->offset);
    std::memcpy(buffer, u->data->constData() + u->offset, size_t(n));
    u->offset += n;
    return size_t(n);
}

QString urlHost(const QString& host) {
    return host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
}

} // namespace

TransferError sendSmtp(const SmtpRequest& request) {
    TransferError result;
    result.host = request.host;
    result.limits = request.limits;
    result.caFile = request.trust.caFile;
    EasyHandle easy = newEasyHandle();
    if (!easy) {
        result.code = CURLE_OUT_OF_MEMORY;
        return result;
    }
    CURL* h = easy.get();
    char errorBuffer[CURL_ERROR_SIZE];
    applyCommonOptions(h, request.trust, request.limits, errorBuffer);
    // The TLS mode follows the port alone: 465 means smtps, and any other port starts in plain
    // text and may upgrade.
    const bool implicitTls = request.port == kImplicitTlsPort;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicitTls ? QLatin1String("smtps") : QLatin1String("smtp"),
                                    urlHost(request.host))
                               .arg(request.port)
                               .toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Without a user name no credentials are set and STARTTLS is only tried. With one, and a host
    // that is not local, the upgrade is required.
    const bool credentials = !request.username.isEmpty();
    if (!implicitTls)
        curl_easy_setopt(
            h, CURLOPT_USE_SSL,
            long(credentials && !isLocalHost(request.host) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray user = request.username.toUtf8();
    const QByteArray password = request.password.toUtf8();
    if (credentials) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    // An address never carries a line break into the protocol's command lines.
    const QByteArray from = '<' + oneLine(request.mailFrom).toUtf8() + '>';
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    Slist recipients;
    for (const QString& r : request.recipients)
        appendTo(recipients, u'<' + oneLine(r) + u'>');
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    Slist resolve;
    for (const QString& r : request.resolve)
        appendTo(resolve, r);
    curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.get());
    // upload must stay alive until runTransfer returns. The announced size tells curl the upload's
    // full length in advance.
    Upload upload{&request.message};
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.message.size()));
    result.code = runTransfer(h, request.pump);
    result.detail = QString::fromUtf8(errorBuffer);
    return result;
}

} // namespace orv::net
