// The text of an outgoing mail (RFC 5322 with MIME): headers, a UTF-8 text body and file
// attachments.
#pragma once

#include "net/MailHeaders.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orv::net {

struct MailAttachment {
    QString fileName; // the name the receiver sees (no folder)
    QByteArray mimeType;
    QByteArray data;
};

struct OutgoingMail {
    MailAddress from;
    QList<MailAddress> to;
    QString subject;
    QString body; // any line breaks; sent with CRLF
    QList<MailAttachment> attachments;
    QDateTime date;
    QByteArray boundary; // separator of the parts; made up when empty
};

// The whole message. Without attachments it is one "text/plain; charset=utf-8" part;
// with attachments "multipart/mixed" with the text first and each file Base64-encoded in
// order. The text goes as 8bit, unless a line is longer than mail lines may be (998 bytes),
// when it goes as quoted-printable so nothing is cut. Header values never hold line breaks.
QByteArray composeMail(const OutgoingMail& mail);

// Quoted-printable form of `bytes` (RFC 2045), lines at most 76 characters, CRLF kept as
// line breaks.
QByteArray quotedPrintable(const QByteArray& bytes);

} // namespace orv::net
