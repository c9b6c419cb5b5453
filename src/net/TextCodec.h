// Bytes of a declared charset as text.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv::net {

// The charset parameter of a Content-Type value ("text/html; charset=UTF-8" -> "UTF-8"),
// empty when there is none.
QByteArray charsetOf(const QByteArray& contentType);

// `bytes` as text in `charset` when Qt knows it; otherwise (or without one) UTF-8 when the
// bytes are valid UTF-8, else ISO-8859-1.
QString decodeCharset(const QByteArray& bytes, const QByteArray& charset);

} // namespace orv::net
