// A received mail taken apart: its headers, addresses and subject decoded, and its MIME body
// flattened into text parts and attachments (RFC 2045-2047, 2231).
#pragma once

#include "net/MailHeaders.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace orv::net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>; // unfolded name, raw value

struct MimePart {
    enum Kind { Text, Attachment };
    Kind kind = Text;
    HeaderList headers;
    QByteArray contentType;     // "text/plain; charset=utf-8" as sent
    QString charSet;            // of a text part
    QByteArray contentTransfer; // "base64", "quoted-printable", "8bit" ...
    QString fileName;           // of an attachment; may be empty
    QString text;               // a text part's decoded text
    QByteArray data;            // an attachment's decoded bytes
};

struct MailMessage {
    HeaderList headers;
    MailAddress from;
    QList<MailAddress> recipients, ccList, bccList, replyTo;
    QString subject;
    QDateTime date; // invalid when the message has none
    QByteArray contentType;
    QString charSet;
    QString msgId;
    QString body; // the text of a message that is not multipart
    QList<MimePart> parts;
};

// Parses a whole message (or only its header block, when the text ends there). Line ends may
// be CRLF or LF. Multipart bodies are walked to their leaves in order: parts without a file
// name whose type is text/* become text parts, everything else (files, embedded messages)
// attachments. A single-part text message keeps its text in `body` and has no parts. Broken
// input gives what could be read, never an error.
MailMessage parseMail(const QByteArray& raw);

// The first header of `name` (case-blind) among `headers`, or empty.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name);

// The bytes of a body in `transferEncoding` (base64, quoted-printable, or as they are).
QByteArray decodeTransfer(const QByteArray& body, const QByteArray& transferEncoding);

} // namespace orv::net
