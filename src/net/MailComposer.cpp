/*
 * Builds the bytes of an outgoing message. composeMail writes the header block through the header
 * encoders. It then either appends one text part directly, or wraps the text part and each
 * attachment in a multipart/mixed body. textPart turns line breaks into CRLF and picks 8bit or
 * quoted-printable by line length, and attachmentPart sends files as Base64. Every part ends in
 * CRLF, which the delimiter line after it relies on.
 */
#include "net/MailComposer.h"

#include <QRandomGenerator>

namespace orv::net {

namespace {

constexpr qsizetype kMaxLineBytes = 998;
constexpr qsizetype kBase64Line = 76;

// Collapses CRLF first, then lone CR, to LF before expanding every LF, so "a\r\nb\rc" becomes
// "a\r\nb\r\nc" with no doubled breaks.
QByteArray crlfText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    QByteArray out = t.toUtf8();
    out.replace('\n', "\r\n");
    return out;
}

// Splitting at LF leaves the CR on each line, hence the +1: a 998-byte line measures 999 and
// passes, while a 999-byte line measures 1000 and counts as long.
bool hasLongLine(const QByteArray& crlf) {
    for (const QByteArray& line : crlf.split('\n'))
        if (line.size() > kMaxLineBytes + 1)
            return true;
    return false;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += kBase64Line)
        out += b64.mid(i, kBase64Line) + "\r\n";
    return out;
}

QByteArray newBoundary() {
    return "=_orv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Content-Type and Content-Transfer-Encoding of the text, then a blank line and the text.
QByteArray textPart(const QString& body) {
    const QByteArray crlf = crlfText(body);
    const bool qp = hasLongLine(crlf);
    QByteArray out = "Content-Type: text/plain; charset=utf-8\r\n"
                     "Content-Transfer-Encoding: ";
    out += qp ? "quoted-printable\r\n\r\n" : "8bit\r\n\r\n";
    out += qp ? quotedPrintable(crlf) : crlf;
    if (!out.endsWith("\r\n"))
        out += "\r\n";
    return out;
}

// filename="..." for ASCII names; the RFC 2231 form (with an encoded-word copy for old
// readers) otherwise.
QByteArray fileNameParameters(const QString& name) {
    // encodeHeaderText returns printable ASCII unchanged, so a result starting with "=?" marks a
    // name that needs the RFC 2231 form.
    const QString n = oneLine(name);
    const QByteArray shown = encodeHeaderText(n);
    if (!shown.startsWith("=?")) {
        QByteArray q = shown;
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return "filename=\"" + q + "\"";
    }
    // The encoded-word copy has its CRLF-space folds turned into spaces so the quoted value stays
    // on one header line.
    return "filename*=UTF-8''" + n.toUtf8().toPercentEncoding() + ";\r\n\tname=\"" +
           encodeHeaderText(n).replace("\r\n ", " ") + "\"";
}

QByteArray attachmentPart(const MailAttachment& a) {
    const QByteArray type = a.mimeType.isEmpty() ? "application/octet-stream" : a.mimeType;
    return "Content-Type: " + type +
           "\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment;\r\n\t" +
           fileNameParameters(a.fileName) + "\r\n\r\n" + base64Lines(a.data);
}

} // namespace

QByteArray quotedPrintable(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        QByteArray line = lines.at(l);
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto b = static_cast<unsigned char>(line.at(i));
            const bool lastOfLine = i + 1 == line.size();
            // Space and tab pass literally only inside a line, since whitespace at a line end must
            // be escaped: "a " becomes "a=20".
            const bool literal =
                (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !lastOfLine);
            const QByteArray piece =
                literal ? QByteArray(1, char(b)) : QByteArray("=") + hex[b >> 4] + hex[b & 15];
            // The soft break "=\r\n" goes before any piece that would pass 75, so lines stay
            // within 76 counting the '='. An escape is never split: at width 73 a three-character
            // "=C3" starts the next line.
            if (width + piece.size() > 75) {
                out += "=\r\n";
                width = 0;
            }
            out += piece;
            width += piece.size();
        }
        if (l + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QByteArray composeMail(const OutgoingMail& mail) {
    QByteArray out;
    out += "From: " + encodeAddress(mail.from) + "\r\n";
    QList<QByteArray> to;
    for (const MailAddress& a : mail.to)
        to.append(encodeAddress(a));
    out += "To: " + to.join(",\r\n ") + "\r\n";
    out += "Subject: " + encodeHeaderText(mail.subject) + "\r\n";
    out +=
        "Date: " + formatMailDate(mail.date.isValid() ? mail.date : QDateTime::currentDateTime()) +
        "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Without attachments, the text part's Content-Type and Content-Transfer-Encoding lines join
    // the message headers, and its blank line ends the header block.
    if (mail.attachments.isEmpty())
        return out + textPart(mail.body);
    const QByteArray boundary = mail.boundary.isEmpty() ? newBoundary() : mail.boundary;
    out += "Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    // Every part ends with CRLF, which belongs to the delimiter line after it.
    out += "--" + boundary + "\r\n" + textPart(mail.body);
    for (const MailAttachment& a : mail.attachments)
        out += "--" + boundary + "\r\n" + attachmentPart(a);
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace orv::net
