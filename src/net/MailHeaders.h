// Mail header texts both ways: addresses ("Name <user@host>"), encoded words for texts outside
// ASCII (RFC 2047), parameters of structured headers (with RFC 2231 continuations) and dates.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orv::net {

struct MailAddress {
    QString name;    // display name, may be empty
    QString address; // user@domain
    // "Name <address>", or the address alone when there is no name.
    QString text() const;
    QString user() const { return address.section(u'@', 0, 0); }
    QString domain() const { return address.contains(u'@') ? address.section(u'@', 1) : QString(); }
};

// One address as written in a header or by a person: "user@host", "<user@host>",
// "Name <user@host>", "\"Last, First\" <user@host>". A text without angle brackets is taken
// whole as the address.
MailAddress parseAddress(const QString& text);

// A header's list of addresses separated by commas (commas inside quotes or angle brackets
// do not separate). Empty pieces are left out.
QList<MailAddress> parseAddressList(const QString& text);

// Replaces line breaks by spaces: a value placed into a header can never start another header.
QString oneLine(const QString& text);

// A header value for sending: unchanged when it is printable ASCII, else UTF-8 encoded words
// ("=?UTF-8?B?...?=") short enough to fold, separated by CRLF and a space.
QByteArray encodeHeaderText(const QString& text);

// An address for a header: the name quoted or encoded as needed, the address in brackets.
QByteArray encodeAddress(const MailAddress& address);

// A received header value as text: encoded words (B and Q, any charset Qt knows) decoded,
// whitespace between two encoded words dropped, other bytes read as UTF-8 (or Latin-1 when
// they are not UTF-8).
QString decodeHeaderText(const QByteArray& raw);

// A parameter of a structured header value ("text/plain; charset=utf-8" -> "charset"), with
// quotes removed and RFC 2231 forms (name*=charset''%XX, name*0=...) joined and decoded;
// empty when absent. Case-blind on the name.
QString headerParameter(const QByteArray& value, const QByteArray& name);

// The value before the first ';' in lower case ("Text/Plain; ..." -> "text/plain").
QByteArray headerMainValue(const QByteArray& value);

// An RFC 5322 date ("Tue, 1 Jul 2003 10:52:37 +0200"); invalid when it cannot be read.
QDateTime parseMailDate(const QByteArray& text);
// `when` as an RFC 5322 date with its offset from UTC.
QByteArray formatMailDate(const QDateTime& when);

} // namespace orv::net
