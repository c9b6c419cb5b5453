/*
 * Delphi-style string helpers. CompareText and CompareStr share one ordinal loop that differs only
 * in folding ASCII letters, and SameText builds on CompareText. QuotedStr and AnsiQuotedStr share
 * one quoting routine. Trim applies TrimRight and then TrimLeft.
 */
#include "core/rtl/RtlStrings.h"

namespace orv::rtl {

namespace {

char16_t asciiUpper(char16_t c) {
    // Only 'a' to 'z' fold, so accented letters keep their case.
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

int compare(const QString& a, const QString& b, bool foldAscii) {
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (foldAscii) {
            x = asciiUpper(x);
            y = asciiUpper(y);
        }
        if (x != y)
            return int(x) - int(y);
    }
    // With an equal common prefix the lengths decide: "ab" against "abc" gives -1.
    return int(a.size() - b.size());
}

QString quoted(const QString& s, QChar quote) {
    QString out;
    out.reserve(s.size() + 2);
    out += quote;
    for (const QChar c : s) {
        out += c;
        // Each quote inside is doubled: O'Hara becomes O''Hara before the outer quotes.
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

} // namespace

QString StringReplace(const QString& s, const QString& from, const QString& to, bool all,
                      bool ignoreCase) {
    if (from.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype hit = s.indexOf(from, start, cs);
        if (hit < 0)
            break;
        out += QStringView(s).mid(start, hit - start);
        out += to;
        // The search resumes after the replaced text. Replacing "aa" with "b" in "aaa", with `all`
        // set, gives "ba".
        start = hit + from.size();
        if (!all)
            break;
    }
    out += QStringView(s).mid(start);
    return out;
}

int CompareText(const QString& a, const QString& b) {
    return compare(a, b, true);
}

int CompareStr(const QString& a, const QString& b) {
    return compare(a, b, false);
}

bool SameText(const QString& a, const QString& b) {
    return CompareText(a, b) == 0;
}

QString QuotedStr(const QString& s) {
    return quoted(s, u'\'');
}

QString AnsiQuotedStr(const QString& s, QChar quote) {
    return quoted(s, quote);
}

QString Trim(const QString& s) {
    return TrimLeft(TrimRight(s));
}

QString TrimLeft(const QString& s) {
    qsizetype i = 0;
    // Every code unit up to U+0020 is trimmed, control characters included.
    while (i < s.size() && s[i].unicode() <= u' ')
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= u' ')
        --n;
    return s.left(n);
}

} // namespace orv::rtl
