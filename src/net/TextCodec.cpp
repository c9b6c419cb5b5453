/*
 * Pulls the charset parameter out of a Content-Type value, and decodes bytes with a named charset
 * or else by the UTF-8 then ISO-8859-1 fallback.
 */
#include "net/TextCodec.h"

#include <QList>
#include <QStringDecoder>

namespace orv::net {

QByteArray charsetOf(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    // Parameters start after the first ';'. The name matches in any case, and quotes are removed
    // from the value, so 'text/plain; Charset="UTF-8"' gives UTF-8.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts.at(i).trimmed();
        if (p.toLower().startsWith("charset="))
            return p.mid(8).trimmed().replace('"', "");
    }
    return {};
}

QString decodeCharset(const QByteArray& bytes, const QByteArray& charset) {
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // An unknown name falls through to the UTF-8 check instead of failing.
        if (decoder.isValid())
            return decoder(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace orv::net
