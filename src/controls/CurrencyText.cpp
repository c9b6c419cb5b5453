/*
 * Implements the amount edit's text rules as pure string functions. displayText builds the shown
 * form through the runtime's float formatting. plainText and numberChars reduce a shown or pasted
 * text to digits, one decimal separator and a leading minus. parseNumber reads that plain form
 * with a FormatSettings, normally one from numberSettings, so the edit's own separator applies.
 * filterKey and paste judge keystrokes and clipboard inserts against the plain text.
 */
#include "controls/CurrencyText.h"

#include "core/rtl/RtlNumbers.h"

namespace orv::currency {

FormatSettings numberSettings(const FormatSettings& app, QChar decimal) {
    FormatSettings fs = app;
    fs.DecimalSeparator = decimal;
    if (fs.ThousandSeparator == decimal)
        fs.ThousandSeparator = decimal == u',' ? u'.' : u',';
    return fs;
}

QString displayText(double value, const DisplayFormat& format, const FormatSettings& fs) {
    const rtl::FloatFormat kind =
        format.thousands ? rtl::FloatFormat::Number : rtl::FloatFormat::Fixed;
    return format.prefix + rtl::FloatToStrF(value, kind, 18, format.accuracy, fs) + format.suffix;
}

QString numberChars(const QString& text, QChar decimal, bool dropDecimal) {
    QString out;
    // Starting as true when dropDecimal makes every separator be skipped; otherwise only the first
    // is kept, so "1.2.3" with '.' gives "1.23".
    bool haveDecimal = dropDecimal;
    if (text.startsWith(u'-'))
        out += u'-';
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            out += c;
        } else if (c == decimal && !haveDecimal) {
            out += c;
            haveDecimal = true;
        }
    }
    return out;
}

QString plainText(const QString& text, const DisplayFormat& format, QChar decimal) {
    QString t = text;
    if (!format.suffix.isEmpty() && t.endsWith(format.suffix))
        t.chop(format.suffix.size());
    if (!format.prefix.isEmpty() && t.startsWith(format.prefix))
        t.remove(0, format.prefix.size());
    if (t.isEmpty())
        return QStringLiteral("0");
    QString out = numberChars(t, decimal);
    // "-.5" and ".5" read as "-0.5" and "0.5".
    const int signLength = out.startsWith(u'-') ? 1 : 0;
    // The size check keeps a lone "-" from being indexed past its end.
    if (out.size() > signLength && out.at(signLength) == decimal)
        out.insert(signLength, u'0');
    return out;
}

double parseNumber(const QString& text, const FormatSettings& fs) {
    double v = 0;
    return rtl::TryStrToFloat(text, v, fs) ? v : 0;
}

KeyVerdict filterKey(QChar ch, const QString& text, int caret, QChar decimal) {
    if (ch >= u'0' && ch <= u'9')
        return KeyVerdict::Pass;
    if (ch == u',' || ch == u'.')
        return text.contains(decimal) ? KeyVerdict::Swallow : KeyVerdict::InsertSeparator;
    if (ch == u'-')
        return caret == 0 && !text.contains(u'-') ? KeyVerdict::Pass : KeyVerdict::Swallow;
    return KeyVerdict::Swallow;
}

PasteResult paste(const QString& text, int selStart, int selLength, const QString& clip,
                  QChar decimal) {
    if (clip.isEmpty())
        return {text, selStart + selLength};
    QString base = text;
    base.remove(selStart, selLength);
    int caret = selStart;

    QString incoming = clip;
    if (decimal == u',')
        incoming.replace(u'.', u',');
    else
        incoming.replace(u',', u'.');
    // No "0" is put in front here: ".5" pasted behind "12" must give "12.5".
    QString reduced = numberChars(incoming, decimal, base.contains(decimal));

    const bool pastedMinus = reduced.startsWith(u'-');
    if (caret != 0) {
        if (pastedMinus)
            reduced.remove(0, 1);
    } else if (base.startsWith(u'-')) {
        if (pastedMinus)
            base.remove(0, 1); // the pasted sign replaces the text's own
        else
            caret = 1; // digits pasted in front of a minus go behind it
    }

    // Example: base "12", caret 2 and reduced ".5" give "12.5" with the caret at 4.
    QString out = base.left(caret) + reduced + base.mid(caret);
    caret += int(reduced.size());
    // Only a result beginning with the separator, such as ".5" pasted into an empty edit, gets the
    // zero, and the caret moves one place to stay behind the pasted text.
    if (out.startsWith(decimal)) {
        out.prepend(u'0');
        ++caret;
    }
    return {out, caret};
}

} // namespace orv::currency
