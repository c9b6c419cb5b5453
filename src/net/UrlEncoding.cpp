/*
 * Turns text into bytes of a Windows code page chosen by language and percent-encodes them.
 * httpEncode goes through toCodePage, which maps each character the page lacks to one '?', and
 * then escapes the bytes. formEncode and formBody work on UTF-8 instead, and formBody joins
 * name=value lines with '&'.
 */
#include "net/UrlEncoding.h"

#include <QHash>
#include <QStringEncoder>

namespace orv::net {

namespace {

bool isAsciiAlnum(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

void appendEscaped(QByteArray& out, unsigned char b) {
    static const char hex[] = "0123456789ABCDEF";
    out.append('%');
    out.append(hex[b >> 4]);
    out.append(hex[b & 15]);
}

} // namespace

QByteArray singleByteCodePage(const QString& languageCode) {
    // The table is built once, on the first call, from a space-separated list of languages for
    // each page.
    static const QHash<QString, const char*> pages = [] {
        QHash<QString, const char*> h;
        const std::pair<const char*, const char*> groups[] = {
            {"windows-1250", "pl cs sk hu sl hr ro sq bs"},
            {"windows-1251", "ru uk be bg mk sr kk ky tt mn"},
            {"windows-1253", "el"},
            {"windows-1254", "tr az"},
            {"windows-1255", "he"},
            {"windows-1256", "ar fa ur"},
            {"windows-1257", "et lv lt"},
            {"windows-1258", "vi"},
            {"windows-874", "th"},
        };
        for (const auto& [page, languages] : groups)
            for (const QString& l : QString::fromLatin1(languages).split(u' '))
                h.insert(l, page);
        return h;
    }();
    // Only the part before '_' counts, in any case: "uk_UA" looks up "uk" and gives windows-1251,
    // and any language not listed gives windows-1252.
    return QByteArray(pages.value(languageCode.section(u'_', 0, 0).toLower(), "windows-1252"));
}

QByteArray toCodePage(const QString& text, const QByteArray& codePage) {
    QStringEncoder encoder(codePage.constData());
    // A page name the encoder does not know sends the whole text as Latin-1 instead.
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    // One character at a time, so a character the page lacks becomes exactly one '?'.
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate is taken together with the character after it, so a character outside
        // the Basic Multilingual Plane is encoded as one unit.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, n);
        const QByteArray bytes = encoder(ch);
        // The converter puts SUB (or '?') where the page has no such character.
        const bool lost = bytes.isEmpty() || (bytes == "\x1a" && ch != QStringView(u"\x1a")) ||
                          (bytes == "?" && ch != QStringView(u"?"));
        out.append(lost ? QByteArray("?") : bytes);
        i += n;
    }
    return out;
}

QString httpEncode(const QString& text, const QByteArray& codePage) {
    const QByteArray bytes = toCodePage(text, codePage);
    QByteArray out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A zero byte ends the output, and everything after it is dropped.
        if (b == 0)
            break;
        // Letters, digits and !$'()*-.@_ stay as they are, a space becomes '+', and every other
        // byte becomes %XX in upper-case hex. For example, "a b/é" in windows-1252 gives
        // "a+b%2F%E9".
        if (isAsciiAlnum(b) || QByteArrayView("!$'()*-.@_").contains(char(b)))
            out.append(char(b));
        else if (b == ' ')
            out.append('+');
        else
            appendEscaped(out, b);
    }
    return QString::fromLatin1(out);
}

QByteArray formEncode(const QString& text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        // The kept set is narrower than httpEncode's (only *-._ besides letters and digits), and
        // the bytes are always UTF-8, so "é" gives "%C3%A9".
        if (isAsciiAlnum(b) || b == '*' || b == '-' || b == '.' || b == '_')
            out.append(char(b));
        else if (b == ' ')
            out.append('+');
        else
            appendEscaped(out, b);
    }
    return out;
}

QByteArray formBody(const QStringList& lines) {
    QByteArray body;
    for (const QString& line : lines) {
        // Empty lines are skipped, and a line without '=' is encoded whole as a bare name. Only
        // the first '=' splits a line, so "a=b=c" gives "a=b%3Dc".
        if (line.isEmpty())
            continue;
        if (!body.isEmpty())
            body.append('&');
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            body.append(formEncode(line));
            continue;
        }
        body.append(formEncode(line.left(eq)));
        body.append('=');
        body.append(formEncode(line.mid(eq + 1)));
    }
    return body;
}

} // namespace orv::net
