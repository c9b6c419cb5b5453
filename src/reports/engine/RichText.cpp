/*
 * Converts RTF bytes into plain text plus the first font size, in a single pass. Braces track
 * group depth, and skipDepth marks a group whose contents are dropped. Ordinary bytes and \'hh
 * bytes collect in pendingBytes and are decoded as windows-1251 only at control words and at the
 * end, so a multi-byte run is decoded together. \par and \line become line breaks, \tab becomes a
 * tab, and the first \fs sets the size in points.
 */
#include "reports/engine/RichText.h"

#include "reports/model/ReportReader.h"

namespace orv::reports {

RichTextContent richTextToPlain(const QByteArray& rtf) {
    RichTextContent out;
    QString text;
    int depth = 0;
    // skipDepth holds the depth at which skipping began, or -1 when text is kept. Only the closing
    // brace of that same depth ends skipping, so nested groups inside stay skipped.
    int skipDepth = -1; // inside a destination group that holds no text
    QByteArray pendingBytes;
    // Decodes the pending bytes at once and empties the buffer. It runs before any escaped
    // character or control output is appended, so text keeps its source order.
    const auto flushBytes = [&] {
        if (!pendingBytes.isEmpty())
            text += decodeLegacy(pendingBytes, QStringLiteral("windows-1251"));
        pendingBytes.clear();
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            // Leaving the group that started a skip turns text back on. Closing braces of groups
            // nested inside it leave skipDepth alone.
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == '\\') {
            // A backslash as the last byte ends parsing, and the text so far is kept.
            if (i + 1 >= rtf.size())
                break;
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                if (skipDepth < 0) {
                    flushBytes();
                    text += QChar::fromLatin1(n);
                }
                ++i;
                continue;
            }
            // \'hh needs two hex digits after the quote, hence i + 3 < size. The byte is buffered,
            // not appended, so consecutive encoded bytes decode as one string; i += 3 plus the
            // loop's ++i lands just past the digits.
            if (n == '\'' && i + 3 < rtf.size()) {
                if (skipDepth < 0)
                    pendingBytes.append(char(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
                i += 3;
                continue;
            }
            // \* marks an optional destination group: everything up to the closing brace of the
            // current group is dropped.
            if (n == '*') {
                skipDepth = depth;
                ++i;
                continue;
            }
            // A control word is a run of letters. An optional '-' or digits form its parameter,
            // and one following space is a delimiter that is swallowed. Example: "\fs24 Hi" gives
            // word "fs", param 24, and i then points at 'H' after the loop's increment.
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) {
                ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                    ++k;
            }
            const int param = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            // These destinations hold tables, metadata or picture data rather than text, so the
            // whole enclosing group is skipped from here on.
            if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
                word == "pict")
                skipDepth = depth;
            if (skipDepth >= 0)
                continue;
            flushBytes();
            if (word == "par" || word == "line")
                text += u'\n';
            else if (word == "tab")
                text += u'\t';
            else if (word == "fs" && out.fontSize == 0)
                out.fontSize = param / 2.0;
            continue;
        }
        // Raw CR and LF in RTF source are formatting only; line breaks come from \par and \line.
        if (skipDepth >= 0 || c == '\r' || c == '\n')
            continue;
        pendingBytes.append(c);
    }
    flushBytes();
    // Trailing line breaks, such as those from a final \par, are removed, so "A\par " yields "A".
    while (text.endsWith(u'\n'))
        text.chop(1);
    out.text = text;
    return out;
}

} // namespace orv::reports
