/*
 * Scans the SQL once, left to right, copying it into a new string while turning each named marker
 * into "?" and recording the names in marker order. Quoted runs and comments are recognised first
 * and copied whole, so a colon or question mark inside them is never taken for a marker. For
 * example "SELECT a FROM t WHERE id = :id AND n = ?" becomes "... id = ? AND n = ?" and appends
 * "id" and an empty name to the caller's list, which is not cleared first.
 */
#include "db/ParameterMarkers.h"

namespace orv {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just past the quoted run that starts at `i` with `quote`; backslash escapes count
// inside literals (MySQL's default), a doubled quote is a quote.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar quote) {
    // A backslash skips the character after it, so \' does not end a literal; inside backtick
    // identifiers a backslash is ordinary.
    for (++i; i < s.size(); ++i) {
        if (s[i] == u'\\' && quote != u'`') {
            ++i;
        } else if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    // An unclosed quote runs to the end of the text.
    return s.size();
}

} // namespace

QString replaceNamedMarkers(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // By default one character is copied as it is; the branches below widen the copied run or
        // take the marker path.
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"' || c == u'`') {
            end = skipQuoted(sql, i, c);
        } else if (c == u'-' && sql.mid(i, 2) == QLatin1String("--")) {
            // A line comment stops before its newline, so the newline is copied on the next pass.
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? sql.size() : end;
        } else if (c == u'#') {
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? sql.size() : end;
        } else if (c == u'/' && sql.mid(i, 2) == QLatin1String("/*")) {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? sql.size() : end + 2;
        } else if (c == u'?') {
            names->append(QString());
        } else if (c == u':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) &&
                   (i == 0 || (sql[i - 1] != u':' && !isNameChar(sql[i - 1])))) {
            end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            names->append(sql.mid(i + 1, end - i - 1));
            out += u'?';
            i = end;
            continue;
        }
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace orv
