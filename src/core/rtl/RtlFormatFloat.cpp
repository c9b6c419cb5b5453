// FormatFloat: Delphi's picture masks for numbers.
//
// A mask section is read once into a list of tokens (literal text, integer and decimal digit
// places, the decimal point, the exponent); the number is rounded to what the section shows and
// then laid out token by token. Integer digit places are right-aligned with the number's digits:
// the first one also writes any digits the mask has no place for, so "0" shows 1234 whole.
#include "core/rtl/RtlDecimal.h"
#include "core/rtl/RtlNumbers.h"

#include <vector>

namespace orv::rtl {

using detail::DecimalText;

namespace {

struct MaskToken {
    enum Kind { Literal, IntDigit, Point, DecDigit, Exponent } kind = Literal;
    QString text;      // Literal: the text; Exponent: "E" or "e" as written
    bool zero = false; // digit places: '0' (always shown) rather than '#'
    bool plus = false; // Exponent: sign always written
    int minDigits = 0; // Exponent: zeros after the sign
};

struct Mask {
    std::vector<MaskToken> tokens;
    bool thousands = false;
    bool scientific = false;
    int intCount = 0; // integer digit places
    int minInt = 0;   // integer digits always shown (from the first '0' on)
    int decCount = 0; // decimal digit places
    int minDec = 0;   // decimals always shown (up to the last '0')
};

// Splits `mask` at the semicolons outside quotes; at most three sections.
QStringList splitSections(const QString& mask) {
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            if (sections.size() == 3)
                break;
            sections.append(QString());
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

void appendLiteral(Mask& m, const QString& text) {
    if (!m.tokens.empty() && m.tokens.back().kind == MaskToken::Literal)
        m.tokens.back().text += text;
    else
        m.tokens.push_back({MaskToken::Literal, text});
}

// Reads one section into tokens and digit-place counts.
Mask parseSection(const QString& s) {
    Mask m;
    bool seenPoint = false;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            appendLiteral(m, s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1));
            i = end < 0 ? s.size() : end;
        } else if ((c == u'0' || c == u'#') && !m.scientific) {
            const bool zero = c == u'0';
            if (seenPoint) {
                m.tokens.push_back({MaskToken::DecDigit, {}, zero});
                ++m.decCount;
                if (zero)
                    m.minDec = m.decCount;
            } else {
                m.tokens.push_back({MaskToken::IntDigit, {}, zero});
                if (zero && firstIntZero < 0)
                    firstIntZero = m.intCount;
                ++m.intCount;
            }
        } else if (c == u'.' && !m.scientific) {
            if (!seenPoint)
                m.tokens.push_back({MaskToken::Point});
            seenPoint = true;
        } else if (c == u',' && !m.scientific) {
            m.thousands = true;
        } else if ((c == u'E' || c == u'e') && !m.scientific && i + 1 < s.size() &&
                   (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            MaskToken t{MaskToken::Exponent, QString(c)};
            t.plus = s[i + 1] == u'+';
            i += 2;
            while (i < s.size() && s[i] == u'0' && t.minDigits < 4) {
                ++t.minDigits;
                ++i;
            }
            --i;
            m.tokens.push_back(t);
            m.scientific = true;
        } else {
            appendLiteral(m, QString(c));
        }
    }
    m.minInt = firstIntZero < 0 ? 0 : m.intCount - firstIntZero;
    return m;
}

// The integer and decimal digits a mask shows for |v|, and the exponent when scientific.
struct Digits {
    QString integer;
    QString decimals;
    int exponent = 0;
    bool zero = true;
};

Digits digitsFor(const Mask& m, double v) {
    Digits out;
    DecimalText d = detail::decimalText(v, 15);
    if (m.scientific) {
        const int precision = qMax(1, m.intCount + m.decCount);
        detail::roundDigits(d, precision);
        out.zero = d.isZero();
        QString all = QString::fromLatin1(d.digits);
        all += QString(precision - all.size(), u'0');
        if (out.zero) {
            out.integer = QString(qMax(1, m.minInt), u'0');
        } else {
            out.integer = all.left(m.intCount);
            out.exponent = d.exponent - m.intCount;
        }
        out.decimals = all.mid(m.intCount, m.decCount);
    } else {
        detail::roundDecimals(d, m.decCount);
        out.zero = d.isZero();
        if (d.exponent > 0 && !out.zero)
            out.integer = detail::integerPart(d);
        out.decimals = detail::fractionPart(d, m.decCount);
    }
    if (out.integer.size() < m.minInt)
        out.integer.prepend(QString(m.minInt - out.integer.size(), u'0'));
    while (out.decimals.size() > m.minDec && out.decimals.endsWith(u'0'))
        out.decimals.chop(1);
    return out;
}

// Lays out `digits` after the tokens of `m`.
QString layout(const Mask& m, const Digits& digits, const FormatSettings& fs) {
    QString out;
    const qsizetype length = digits.integer.size();
    // Writes the integer digit at `place` (0 = units) with a group separator after it.
    const auto putInteger = [&](qsizetype place) {
        out += digits.integer[length - 1 - place];
        if (m.thousands && !m.scientific && place > 0 && place % 3 == 0)
            out += fs.ThousandSeparator;
    };
    int intIndex = 0;
    int decIndex = 0;
    bool integerWritten = m.intCount > 0 ? false : length == 0;
    for (const MaskToken& t : m.tokens) {
        switch (t.kind) {
        case MaskToken::Literal:
            out += t.text;
            break;
        case MaskToken::IntDigit: {
            const qsizetype place = m.intCount - 1 - intIndex++;
            if (place == m.intCount - 1)
                for (qsizetype p = length - 1; p > place; --p)
                    putInteger(p);
            if (place < length)
                putInteger(place);
            integerWritten = true;
            break;
        }
        case MaskToken::Point:
            if (!integerWritten) { // a mask without integer places still shows the integer part
                for (qsizetype p = length - 1; p >= 0; --p)
                    putInteger(p);
                integerWritten = true;
            }
            if (!digits.decimals.isEmpty())
                out += fs.DecimalSeparator;
            break;
        case MaskToken::DecDigit:
            if (decIndex < digits.decimals.size())
                out += digits.decimals[decIndex];
            ++decIndex;
            break;
        case MaskToken::Exponent: {
            QString number = QString::number(std::abs(digits.exponent));
            if (number.size() < t.minDigits)
                number.prepend(QString(t.minDigits - number.size(), u'0'));
            out += t.text;
            if (digits.exponent < 0)
                out += u'-';
            else if (t.plus)
                out += u'+';
            out += number;
            break;
        }
        }
    }
    return out;
}

} // namespace

QString FormatFloat(const QString& mask, double v, const FormatSettings& fs) {
    const QString special = detail::nonFiniteText(v);
    if (!special.isEmpty())
        return special;
    if (mask.isEmpty())
        return FloatToStr(v, fs);
    const QStringList sections = splitSections(mask);
    const int wanted = v > 0 ? 0 : v < 0 ? 1 : 2;
    const bool useOwn = wanted < sections.size() && !sections[wanted].isEmpty();
    if (!useOwn && sections[0].isEmpty()) // ";;" and the like: nothing to lay out
        return FloatToStr(v, fs);
    const Mask m = parseSection(useOwn ? sections[wanted] : sections[0]);
    const Digits digits = digitsFor(m, std::fabs(v));
    // Section 0 writes negative values with a minus sign, unless they show as zero.
    const bool minus = v < 0 && !useOwn && !digits.zero;
    return (minus ? QStringLiteral("-") : QString()) + layout(m, digits, fs);
}

} // namespace orv::rtl
