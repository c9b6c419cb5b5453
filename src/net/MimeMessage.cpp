/*
 * Takes a received message apart. parseMail turns CRLF into LF, and splitEntity separates the
 * header block from the body. collectParts walks multipart bodies through splitMultipart,
 * recursing into each piece up to 16 levels. Each leaf becomes a MimePart in leafPart, which
 * undoes the transfer encoding with decodeTransfer and, for text, the charset through
 * decodeCharset. The top-level header values are decoded into the MailMessage fields.
 */
#include "net/MimeMessage.h"

#include "net/TextCodec.h"

namespace orv::net {

namespace {

constexpr int kMaxDepth = 16; // nested multiparts; deeper ones are kept as attachments

struct Entity {
    HeaderList headers;
    QByteArray body; // LF line ends
};

// Splits at the first empty line; the header block is unfolded.
Entity splitEntity(const QByteArray& text) {
    Entity e;
    // A text that starts with an empty line has no headers, and its body begins after that LF.
    // Without any empty line, all of it is headers and the body is empty.
    qsizetype end = text.startsWith('\n') ? 0 : text.indexOf("\n\n");
    const QByteArray head = end < 0 ? text : text.left(end);
    e.body = end < 0 ? QByteArray() : text.mid(end + (end == 0 ? 1 : 2));
    for (const QByteArray& line : head.split('\n')) {
        // Folded lines join the previous header with one space; lines with no name before a colon
        // are dropped.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !e.headers.isEmpty()) {
            e.headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        e.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return e;
}

QByteArray decodeQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '=') {
            out.append(c);
            continue;
        }
        // With CRLF already turned into LF, "=\n" is a soft break and vanishes. "=XX" needs both
        // hex digits, otherwise the '=' is kept as it is.
        if (i + 1 < text.size() && text.at(i + 1) == '\n') { // soft line break
            ++i;
            continue;
        }
        bool ok = false;
        const int v = i + 2 < text.size() ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out.append(char(v));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

// The parts between the delimiter lines. The line break before a delimiter belongs to the
// delimiter, not to the part.
QList<QByteArray> splitMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<QByteArray> parts;
    const QByteArray delimiter = "--" + boundary;
    bool inPart = false;
    QByteArray current;
    // The LF before a delimiter is cut here, so "--b\nhi\n--b--" yields the part "hi".
    auto finish = [&] {
        if (inPart)
            parts.append(current.endsWith('\n') ? current.chopped(1) : current);
        current.clear();
    };
    // Removing the last line avoids a spurious empty line after a final LF. Lines are compared
    // trimmed, so trailing CR or spaces on a delimiter do not matter, and text before the first
    // delimiter is never kept.
    QList<QByteArray> lines = body.split('\n');
    if (body.endsWith('\n'))
        lines.removeLast();
    for (const QByteArray& line : lines) {
        const QByteArray bare = line.trimmed();
        if (bare == delimiter + "--") {
            finish();
            return parts;
        }
        if (bare == delimiter) {
            finish();
            inPart = true;
            continue;
        }
        if (inPart)
            current += line + '\n';
    }
    finish(); // no closing delimiter: keep what came
    return parts;
}

// Only one trailing LF is dropped; any more stay.
QString crlfFree(QString text) {
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

MimePart leafPart(const Entity& e) {
    MimePart p;
    p.headers = e.headers;
    p.contentType = headerValue(e.headers, "Content-Type");
    p.contentTransfer = headerMainValue(headerValue(e.headers, "Content-Transfer-Encoding"));
    const QByteArray type =
        p.contentType.isEmpty() ? QByteArray("text/plain") : headerMainValue(p.contentType);
    const QByteArray disposition = headerValue(e.headers, "Content-Disposition");
    p.fileName = headerParameter(disposition, "filename");
    if (p.fileName.isEmpty())
        p.fileName = headerParameter(p.contentType, "name");
    const bool isText = type.startsWith("text/");
    // A file name from either header makes even a text part an attachment, so its bytes stay
    // undecoded in data.
    const bool attached = headerMainValue(disposition) == "attachment" || !p.fileName.isEmpty();
    const QByteArray bytes = decodeTransfer(e.body, p.contentTransfer);
    if (isText && !attached) {
        p.kind = MimePart::Text;
        p.charSet = headerParameter(p.contentType, "charset");
        p.text = crlfFree(decodeCharset(bytes, p.charSet.toLatin1()));
    } else {
        p.kind = MimePart::Attachment;
        p.data = bytes;
        if (p.fileName.isEmpty() && type == "message/rfc822")
            p.fileName = QStringLiteral("message.eml");
    }
    return p;
}

void collectParts(const Entity& e, int depth, QList<MimePart>& out) {
    const QByteArray contentType = headerValue(e.headers, "Content-Type");
    const QByteArray boundary = headerParameter(contentType, "boundary").toLatin1();
    if (headerMainValue(contentType).startsWith("multipart/") && !boundary.isEmpty() &&
        depth < kMaxDepth) {
        for (const QByteArray& piece : splitMultipart(e.body, boundary))
            collectParts(splitEntity(piece), depth + 1, out);
        return;
    }
    out.append(leafPart(e));
}

} // namespace

// Only the first header of the name counts; later duplicates are ignored.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QByteArray decodeTransfer(const QByteArray& body, const QByteArray& transferEncoding) {
    const QByteArray enc = transferEncoding.trimmed().toLower();
    // Any other encoding, such as 7bit, 8bit, binary or none, leaves the body as it is.
    if (enc == "base64")
        return QByteArray::fromBase64(body, QByteArray::Base64Encoding);
    if (enc == "quoted-printable")
        return decodeQuotedPrintable(body);
    return body;
}

MailMessage parseMail(const QByteArray& raw) {
    QByteArray text = raw;
    text.replace("\r\n", "\n");
    const Entity top = splitEntity(text);
    MailMessage m;
    m.headers = top.headers;
    auto addresses = [&](const char* name) {
        // Values are decoded before they are split, so encoded display names come out as text.
        return parseAddressList(decodeHeaderText(headerValue(top.headers, name)));
    };
    const QList<MailAddress> from = addresses("From");
    if (!from.isEmpty())
        m.from = from.first();
    m.recipients = addresses("To");
    m.ccList = addresses("Cc");
    m.bccList = addresses("Bcc");
    m.replyTo = addresses("Reply-To");
    m.subject = decodeHeaderText(headerValue(top.headers, "Subject"));
    m.date = parseMailDate(headerValue(top.headers, "Date"));
    m.contentType = headerValue(top.headers, "Content-Type");
    m.charSet = headerParameter(m.contentType, "charset");
    m.msgId = QString::fromLatin1(headerValue(top.headers, "Message-ID"));
    QList<MimePart> parts;
    collectParts(top, 0, parts);
    const bool multipart = headerMainValue(m.contentType).startsWith("multipart/");
    // Only a non-multipart message whose one leaf is text keeps it in body; a single attached
    // file, for example, goes to parts.
    if (!multipart && parts.size() == 1 && parts.first().kind == MimePart::Text)
        m.body = parts.first().text;
    else
        m.parts = parts;
    return m;
}

} // namespace orv::net
