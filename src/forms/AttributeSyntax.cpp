/*
 * Converts the raw text of forms.xml attribute values into typed values and normalises a few text
 * forms for the loader. Each reader rejects text it cannot read instead of guessing. The boolean
 * reader falls back on the integer reader. The enum and set readers look names up in a QMetaEnum.
 */
#include "forms/AttributeSyntax.h"

#include <QRegularExpression>

namespace orv {

std::optional<int> parseVclInt(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        // Hexadecimal values are bit patterns: $FFFFFFFF is -1.
        const qulonglong u = t.mid(1).toULongLong(&ok, 16);
        // Only 32-bit patterns are kept. "$80000000" passes and becomes INT_MIN after the cast
        // below, while "$100000000" is refused. A lone "$" is refused by the size check.
        if (!ok || t.size() == 1 || u > 0xFFFFFFFFull)
            return std::nullopt;
        v = qint32(quint32(u));
    } else {
        // Decimal text is read as 64-bit first so that an out-of-range value such as "3000000000"
        // is refused rather than wrapped.
        v = t.toLongLong(&ok, 10);
        if (!ok || v < INT_MIN || v > INT_MAX)
            return std::nullopt;
    }
    return int(v);
}

std::optional<bool> parseVclBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Integers count too. "1", "-5" and "$FF" give true, "0" gives false, and "yes" gives nullopt.
    if (const auto n = parseVclInt(t))
        return *n != 0;
    return std::nullopt;
}

std::optional<double> parseVclFloat(const QString& text) {
    // The pattern alone decides what is accepted: an optional sign, digits with at most one ".",
    // and an optional exponent. "12.5", ".5", "3." and "1e3" pass; "1,5", "." and "" do not.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<int> parseVclEnum(const QString& text, const QMetaEnum& enumerator) {
    for (int i = 0; i < enumerator.keyCount(); ++i)
        if (text == QLatin1String(enumerator.key(i)))
            return enumerator.value(i);
    return std::nullopt;
}

int parseVclSet(const QString& text, const QMetaEnum& enumerator, QString* unknown) {
    QString body = text.trimmed();
    // The two brackets are stripped independently, so "[a,b" and "a,b]" read like "[a,b]".
    if (body.startsWith(QLatin1Char('[')))
        body.remove(0, 1);
    if (body.endsWith(QLatin1Char(']')))
        body.chop(1);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    int result = 0;
    // Empty parts are skipped, so "", "[]" and "[ , ]" give 0 and leave `unknown` untouched.
    for (const QString& name : body.split(separators, Qt::SkipEmptyParts)) {
        bool found = false;
        for (int i = 0; i < enumerator.keyCount() && !found; ++i) {
            if (name.compare(QLatin1String(enumerator.key(i)), Qt::CaseInsensitive) == 0) {
                result |= enumerator.value(i);
                found = true;
            }
        }
        if (!found) {
            if (unknown)
                *unknown = name;
            return 0;
        }
    }
    return result;
}

QString normaliseSearchOperator(const QString& text, bool forEdit) {
    QString t = text;
    // Brackets are mapped before the lookup, so "(=" becomes "<=". "(>" becomes "<>", which is
    // accepted only when forEdit is true.
    t.replace(QLatin1Char('('), QLatin1Char('<'));
    t.replace(QLatin1Char(')'), QLatin1Char('>'));
    static const QStringList common = {QStringLiteral("="), QStringLiteral(">"),
                                       QStringLiteral(">="), QStringLiteral("<"),
                                       QStringLiteral("<=")};
    static const QStringList editOnly = {QStringLiteral("%s%"), QStringLiteral("s%"),
                                         QStringLiteral("<>")};
    if (common.contains(t) || (forEdit && editOnly.contains(t)))
        return t;
    return QStringLiteral("=");
}

QString decodeSqlText(const QString& text) {
    QString t = text;
    // Only the literal four-character sequence is replaced. A lone "\n" written as two characters
    // stays as it is.
    t.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    return t;
}

QString toCrLf(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // The i == 0 test keeps the lookback in range. "a\nb" becomes "a\r\nb", while "a\r\nb" is
        // left unchanged.
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += text.at(i);
    }
    return out;
}

bool isValidIdentifier(const QString& name) {
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Digits are allowed only after the first character. QChar::isLetter also accepts
        // non-ASCII letters.
        const bool ok = c == QLatin1Char('_') || c.isLetter() || (i > 0 && c.isDigit());
        if (!ok)
            return false;
    }
    return true;
}

} // namespace orv
