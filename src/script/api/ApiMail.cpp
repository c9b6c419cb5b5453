// SendMail: one mail over SMTP with STARTTLS, a UTF-8 text and file attachments.
#include "script/api/ApiParts.h"
#include "script/api/NetSupport.h"

#include "net/MailComposer.h"
#include "net/SmtpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace orv::scriptapi {

namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr int kReadTimeoutMs = 2000;

// The recipients of a Recipient text: with ';' every piece holding an '@' (trimmed), else
// the whole text trimmed.
QList<net::MailAddress> recipientsOf(const QString& text) {
    QList<net::MailAddress> out;
    if (!text.contains(u';')) {
        out.append(net::parseAddress(text.trimmed()));
        return out;
    }
    for (const QString& piece : text.split(u';'))
        if (piece.contains(u'@'))
            out.append(net::parseAddress(piece.trimmed()));
    return out;
}

// Every line of `fileNames` that names an existing file, read, in line order.
QList<net::MailAttachment> attachmentsOf(const QString& fileNames) {
    QList<net::MailAttachment> out;
    static const QMimeDatabase types;
    for (QString line : fileNames.split(u'\n')) {
        line.remove(u'\r');
        if (line.isEmpty() || !QFileInfo(line).isFile())
            continue;
        QFile f(line);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out.append({QFileInfo(line).fileName(), types.mimeTypeForFile(line).name().toLatin1(),
                    f.readAll()});
    }
    return out;
}

// Builds and sends the mail; the error text, or empty when it was sent.
QString sendMail(const NativeCall& c) {
    net::OutgoingMail mail;
    mail.from = net::parseAddress(S(c, 4).trimmed());
    mail.to = recipientsOf(S(c, 5));
    mail.subject = S(c, 6).trimmed();
    mail.body = S(c, 7);
    mail.attachments = attachmentsOf(S(c, 8));
    QStringList rcpt;
    for (const net::MailAddress& a : mail.to)
        if (!a.address.isEmpty())
            rcpt << a.address;
    if (rcpt.isEmpty())
        return QStringLiteral("The mail has no recipient address.");
    net::SmtpRequest request;
    request.host = S(c, 0).trimmed();
    request.username = S(c, 1);
    request.password = S(c, 2);
    request.port = int(I(c, 3));
    request.mailFrom = mail.from.address;
    request.recipients = rcpt;
    request.message = net::composeMail(mail);
    request.limits = {kConnectTimeoutMs, kReadTimeoutMs};
    request.trust = trustFromSettings();
    BusyCursor busy;
    return net::errorText(net::sendSmtp(request));
}

} // namespace

void installMailFunctions(ScriptRegistry& r) {
    r.addFunction("function SendMail(Host, Username, Password: string; Port: integer; "
                  "FromAddress, Recipient, Subject, Msg: string; FileName: string=''): boolean",
                  [](NativeCall& c) {
                      const QString error = sendMail(c);
                      if (error.isEmpty())
                          return boolean(true);
                      networkErrorBox(error);
                      return boolean(false);
                  });
}

} // namespace orv::scriptapi
