/*
 * Reads and writes mail header texts. The encoding side (oneLine, encodeHeaderText, encodeAddress,
 * formatMailDate) removes line breaks and produces UTF-8 B encoded words or quoted names. The
 * decoding side (decodeHeaderText, headerParameter, parseAddress, parseAddressList, parseMailDate)
 * takes what arrives and falls back instead of failing. splitOutsideQuotes serves both address
 * lists and parameter lists, and bytes of unknown charset go through fromUnknownBytes.
 */
#include "net/MailHeaders.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

namespace orv::net {

namespace {

// Longest UTF-8 run in one encoded word: 45 bytes make 60 Base64 characters, which with the
// "=?UTF-8?B?" and "?=" around them stay within the 75 an encoded word may have.
constexpr qsizetype kWordBytes = 45;

// Latin-1 maps every byte to one character, so the fallback cannot fail; one bad UTF-8 sequence
// anywhere sends the whole input through it.
QString fromUnknownBytes(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString decodeWith(const QByteArray& charset, const QByteArray& bytes) {
    // Text after a '*' is an RFC 2231 language suffix, so "utf-8*en" gives "utf-8". A charset Qt
    // does not know falls back to fromUnknownBytes.
    QStringDecoder decoder(charset.split('*').first().constData());
    if (!decoder.isValid())
        return fromUnknownBytes(bytes);
    return decoder(bytes);
}

QByteArray decodeQ(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '_') {
            out.append(' ');
        } else if (c == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int v = text.mid(i + 1, 2).toInt(&ok, 16);
            out.append(ok ? char(v) : c);
            if (ok)
                i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray percentDecode(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text);
}

// Splits at `separator` outside double quotes (and, with `brackets`, outside <...>).
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator, bool brackets) {
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // An escaped character inside quotes is copied with its backslash and skipped, so \" does
        // not end the quoted run.
        if (c == '\\' && quoted && i + 1 < text.size()) {
            current.append(c).append(text.at(++i));
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (brackets && !quoted && c == '<')
            ++depth;
        else if (brackets && !quoted && c == '>' && depth > 0)
            --depth;
        // Only the splitting separator is dropped; quotes and brackets stay in the pieces. An
        // unmatched '>' is ignored, and empty input still gives one empty piece.
        if (c == separator && !quoted && depth == 0) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

QString unquote(QString text) {
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        text = text.mid(1, text.size() - 2);
        text.replace(QLatin1String("\\\""), QLatin1String("\""));
        text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return text;
}

// Numeric zones give seconds: "+0200" reads 200, so 2*3600 + 0 = 7200, and "-0530" gives -(5*3600
// + 30*60) = -19800. The listed names are in hours; any other name, or an empty one, counts as
// UTC.
int zoneOffsetSeconds(const QByteArray& zone) {
    if ((zone.startsWith('+') || zone.startsWith('-')) && zone.size() == 5) {
        bool ok = false;
        const int hhmm = zone.mid(1).toInt(&ok);
        const int seconds = (hhmm / 100) * 3600 + (hhmm % 100) * 60;
        return ok ? (zone.startsWith('-') ? -seconds : seconds) : 0;
    }
    static const QHash<QByteArray, int> names = {
        {"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
        {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
    };
    return names.value(zone.toUpper(), 0) * 3600;
}

} // namespace

QString MailAddress::text() const {
    return name.isEmpty() ? address : QStringLiteral("%1 <%2>").arg(name, address);
}

MailAddress parseAddress(const QString& text) {
    MailAddress a;
    const QString t = text.trimmed();
    // The last '<' is taken, so a '<' inside the display name does not cut the address. Without a
    // '>' after it, the whole text is the address and the name stays empty.
    const qsizetype open = t.lastIndexOf(u'<');
    const qsizetype close = open >= 0 ? t.indexOf(u'>', open) : -1;
    if (open >= 0 && close > open) {
        a.address = t.mid(open + 1, close - open - 1).trimmed();
        a.name = unquote(t.left(open));
    } else {
        a.address = t;
    }
    return a;
}

QList<MailAddress> parseAddressList(const QString& text) {
    QList<MailAddress> out;
    // The split works on bytes, so the text goes through UTF-8 and back. Empty pieces, as from
    // "a@b,,c@d" or a trailing comma, give no address and are left out.
    for (const QByteArray& piece : splitOutsideQuotes(text.toUtf8(), ',', true)) {
        const MailAddress a = parseAddress(QString::fromUtf8(piece));
        if (!a.address.isEmpty())
            out.append(a);
    }
    return out;
}

QString oneLine(const QString& text) {
    QString out = text;
    // CRLF is replaced first so it becomes one space rather than two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

QByteArray encodeHeaderText(const QString& text) {
    const QString line = oneLine(text);
    bool plain = true;
    // Tab and every other control character count as not plain; empty text counts as plain and
    // comes back empty.
    for (const QChar c : line)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (plain)
        return line.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair is taken as one character so its UTF-8 bytes never straddle two words.
        // With 30 two-byte characters, the first word holds 22 (44 bytes; the 23rd would make 46)
        // and the second holds 8.
        const qsizetype n = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > kWordBytes) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk.append(bytes);
        i += n;
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words.join("\r\n ");
}

QByteArray encodeAddress(const MailAddress& address) {
    const QByteArray addr = oneLine(address.address).toUtf8();
    const QString name = oneLine(address.name);
    if (name.isEmpty())
        return addr;
    QByteArray shownName = encodeHeaderText(name);
    // A plain name is quoted, with backslashes escaped before quotes so the added escapes are not
    // doubled. Encoded words stay unquoted, because inside quotes they would not be decoded.
    if (!shownName.startsWith("=?")) {
        shownName.replace('\\', "\\\\");
        shownName.replace('"', "\\\"");
        shownName = '"' + shownName + '"';
    }
    return shownName + " <" + addr + '>';
}

QString decodeHeaderText(const QByteArray& raw) {
    static const QRegularExpression word(
        QStringLiteral("=\\?([^?\\s]+)\\?([BbQq])\\?([^?\\s]*)\\?="));
    const QString latin = QString::fromLatin1(raw);
    QString out;
    qsizetype at = 0;
    bool lastWasWord = false;
    for (auto it = word.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray between = raw.mid(at, m.capturedStart() - at);
        // Only blank text between two encoded words is dropped; text before the first word, and
        // non-blank text between words, is kept.
        if (!(lastWasWord && between.trimmed().isEmpty()))
            out += fromUnknownBytes(between);
        const QByteArray charset = m.captured(1).toLatin1();
        const QByteArray payload = m.captured(3).toLatin1();
        const QByteArray bytes = m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                                     ? QByteArray::fromBase64(payload)
                                     : decodeQ(payload);
        out += decodeWith(charset, bytes);
        at = m.capturedEnd();
        lastWasWord = true;
    }
    out += fromUnknownBytes(raw.mid(at));
    return out;
}

QByteArray headerMainValue(const QByteArray& value) {
    return value.split(';').first().trimmed().toLower();
}

QString headerParameter(const QByteArray& value, const QByteArray& name) {
    const QByteArray wanted = name.toLower();
    QString plain;
    QMap<int, QByteArray> pieces; // continuation number -> raw piece
    QMap<int, bool> encoded;
    for (const QByteArray& part : splitOutsideQuotes(value, ';', false).mid(1)) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = part.left(eq).trimmed().toLower();
        QByteArray v = part.mid(eq + 1).trimmed();
        if (key == wanted) {
            // The plain form name=value is unquoted and may itself hold encoded words; a later one
            // replaces an earlier one.
            plain = decodeHeaderText(unquote(QString::fromLatin1(v)).toLatin1());
            continue;
        }
        if (!key.startsWith(wanted + '*'))
            continue;
        // The key suffix decides the piece: "name*" is piece 0 percent-encoded, "name*0" is piece
        // 0 as it is, and "name*1*" is piece 1 encoded. A suffix that is not a number skips the
        // parameter.
        QByteArray rest = key.mid(wanted.size() + 1); // "", "0", "0*", "1" ...
        const bool isEncoded = rest.isEmpty() || rest.endsWith('*');
        if (rest.endsWith('*'))
            rest.chop(1);
        bool ok = true;
        const int index = rest.isEmpty() ? 0 : rest.toInt(&ok);
        if (!ok)
            continue;
        pieces.insert(index, unquote(QString::fromLatin1(v)).toLatin1());
        encoded.insert(index, isEncoded);
    }
    if (pieces.isEmpty())
        return plain;
    QByteArray charset;
    QByteArray bytes;
    // Any RFC 2231 piece wins over the plain form. QMap keeps the pieces in numeric order whatever
    // their order in the header. Only the first, if encoded, carries charset'language', and the
    // language is dropped. For example, name*0*=utf-8''a%20b; name*1=.txt gives "a b.txt".
    for (auto it = pieces.cbegin(); it != pieces.cend(); ++it) {
        QByteArray piece = it.value();
        if (it.key() == pieces.firstKey() && encoded.value(it.key())) {
            const QList<QByteArray> fields = piece.split('\''); // charset'language'text
            if (fields.size() >= 3) {
                charset = fields.at(0);
                piece = fields.mid(2).join('\'');
            }
        }
        bytes += encoded.value(it.key()) ? percentDecode(piece) : piece;
    }
    return charset.isEmpty() ? fromUnknownBytes(bytes) : decodeWith(charset, bytes);
}

QDateTime parseMailDate(const QByteArray& text) {
    // Whitespace is collapsed, and the weekday before a comma and any "(comment)" are dropped.
    // That leaves day, month, year, time and an optional zone.
    QByteArray t = text.simplified();
    if (const qsizetype comma = t.indexOf(','); comma >= 0)
        t = t.mid(comma + 1).trimmed();
    if (const qsizetype comment = t.indexOf('('); comment >= 0)
        t = t.left(comment).trimmed();
    const QList<QByteArray> f = t.split(' ');
    if (f.size() < 4)
        return {};
    static const QList<QByteArray> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
    const int month = int(months.indexOf(f.at(1).left(3).toLower())) + 1;
    bool dayOk = false, yearOk = false;
    const int day = f.at(0).toInt(&dayOk);
    int year = f.at(2).toInt(&yearOk);
    if (!dayOk || !yearOk || month < 1)
        return {};
    // Short years are windowed: "03" gives 2003 and "99" gives 1999.
    if (year < 50)
        year += 2000;
    else if (year < 1000)
        year += 1900;
    const QList<QByteArray> hms = f.at(3).split(':');
    // Missing minutes or seconds read as 0; an impossible day such as 31 Feb makes the result
    // invalid, and a missing zone means offset 0.
    const QTime time(hms.value(0).toInt(), hms.value(1).toInt(), hms.value(2).toInt());
    const QDate date(year, month, day);
    if (!date.isValid() || !time.isValid())
        return {};
    const int offset = zoneOffsetSeconds(f.value(4));
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

QByteArray formatMailDate(const QDateTime& when) {
    const int offset = when.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English whatever the system locale. An offset of
    // -19800 s is 330 minutes and prints as "-0530".
    return (QLocale::c().toString(when, QStringLiteral("ddd, d MMM yyyy hh:mm:ss ")) + zone)
        .toLatin1();
}

} // namespace orv::net
