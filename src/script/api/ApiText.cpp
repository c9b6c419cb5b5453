// Text and number functions: digests, replacing and splitting, currency texts, Base64,
// colours, amounts in words, and evaluating an expression.
#include "script/api/ApiParts.h"

#include "core/CurrencyToWords.h"
#include "core/FormatSettings.h"
#include "script/engine/ScriptProgram.h"

#include <QCryptographicHash>

#include <cmath>

namespace orv::scriptapi {

namespace {

// The first character of a one-character argument; an empty one is a script error.
QChar oneChar(const NativeCall& c, int i, const char* what) {
    const QString s = S(c, i);
    if (s.isEmpty())
        convertError(QStringLiteral("%1 must not be empty").arg(QLatin1String(what)));
    // Only the first character counts: "ab" gives 'a'.
    return s.at(0);
}

// Base64 of the single-byte form, with a line break after every 76 characters.
QString encodeBase64(const QString& text) {
    // The Base64 text is cut into 76-character pieces joined by CRLF, with no break after the last
    // piece; 100 encoded characters give 76, CRLF, then 24.
    const QByteArray encoded = toSingleByte(text).toBase64();
    QString out;
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        if (i > 0)
            out += QLatin1String("\r\n");
        out += QString::fromLatin1(encoded.mid(i, 76));
    }
    return out;
}

QString decodeBase64(const QString& text) {
    QByteArray data = text.toLatin1();
    // Line breaks are removed before decoding, so the output of encodeBase64 decodes back to its
    // single-byte text.
    data.replace('\r', QByteArray()).replace('\n', QByteArray());
    return fromSingleByte(QByteArray::fromBase64(data));
}

Value stringArray(const QStringList& items) {
    // The array is first filled with empty strings, then each slot is set by its index.
    Value arr = script::makeArray({{0, int(items.size())}}, str(QString()));
    auto* a = arr.mutableArray();
    for (qsizetype i = 0; i < items.size(); ++i)
        a->items[size_t(i)] = str(items[i]);
    return arr;
}

// Both converters report failure through error rather than through the result; a non-empty error
// becomes a script conversion error.
Value wordsOf(const NativeCall& c, bool russian) {
    QString error;
    const QString text = russian ? ToWordsRu(F(c, 0), S(c, 1), int(I(c, 2)), B(c, 3), &error)
                                 : ToWords(F(c, 0), S(c, 1), int(I(c, 2)), B(c, 3), &error);
    if (!error.isEmpty())
        convertError(error);
    return str(text);
}

} // namespace

void installTextFunctions(ScriptRegistry& r) {
    // Calculator captures this pointer, so the registry must outlive the functions registered on
    // it.
    const ScriptRegistry* reg = &r;
    r.addFunction("function StrToMD5 (s: string): string", [](NativeCall& c) {
        // MD5 of the UTF-8 bytes, given as 32 upper-case hex digits.
        const QByteArray hash = QCryptographicHash::hash(S(c, 0).toUtf8(), QCryptographicHash::Md5);
        return str(QString::fromLatin1(hash.toHex()).toUpper());
    });
    r.addFunction("function ReplaceStr(const AText, AFromText, AToText: string): string",
                  [](NativeCall& c) {
                      // An empty search text returns AText unchanged.
                      if (S(c, 1).isEmpty())
                          return str(S(c, 0));
                      return str(S(c, 0).replace(S(c, 1), S(c, 2), Qt::CaseSensitive));
                  });
    r.addFunction("function SplitString(const S, Delimiters: string): array of string",
                  [](NativeCall& c) {
                      // Each delimiter character ends a piece, and empty pieces are kept: "a,,b"
                      // split on "," gives ["a","","b"], while an empty S gives an empty array.
                      const QString s = S(c, 0);
                      const QString delims = S(c, 1);
                      QStringList parts;
                      if (!s.isEmpty()) {
                          qsizetype start = 0;
                          for (qsizetype i = 0; i < s.size(); ++i) {
                              if (delims.contains(s.at(i))) {
                                  parts << s.mid(start, i - start);
                                  start = i + 1;
                              }
                          }
                          parts << s.mid(start);
                      }
                      return stringArray(parts);
                  });
    r.addFunction("function PosEx(const SubStr, S: string; Offset: Integer = 1): Integer",
                  [](NativeCall& c) {
                      const QString sub = S(c, 0), s = S(c, 1);
                      const std::int64_t offset = I(c, 2);
                      // Offset counts from 1; an empty SubStr or an offset outside 1..length(S)
                      // gives 0.
                      if (sub.isEmpty() || offset < 1 || offset > s.size())
                          return num(0);
                      // indexOf's -1 for no match becomes 0; PosEx('b','abcb',3) searches from
                      // index 2 and gives 4.
                      return num(s.indexOf(sub, qsizetype(offset - 1)) + 1);
                  });
    r.addFunction(
        "function StrToCurrency(s: string; DecimalSeparator: Char = '.'; "
        "ThousandSeparator: Char = ','): Currency",
        [](NativeCall& c) {
            // Both separators are checked before the number is parsed, so an empty separator is an
            // error even when s does not use it.
            const QChar dec = oneChar(c, 1, "DecimalSeparator");
            const QChar thousand = oneChar(c, 2, "ThousandSeparator");
            QString t = S(c, 0).trimmed();
            // When the two separators are equal, nothing is removed and the character is read as
            // the decimal point.
            if (thousand != dec)
                t.remove(thousand);
            // '1.234,5' with DecimalSeparator ',' and ThousandSeparator '.' becomes '1234.5'.
            t.replace(dec, u'.');
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok)
                convertError(
                    QStringLiteral("'%1' is not a valid floating point value").arg(S(c, 0)));
            // 1.23456 becomes round(12345.6) / 10000 = 1.2346.
            return flt(std::round(v * 10000.0) / 10000.0); // Currency: 4 decimals
        });
    r.addFunction("function DecimalSeparator: string",
                  [](NativeCall&) { return str(QString(formatSettings().DecimalSeparator)); });
    r.addFunction("function IntToHex(Value: Integer; Digits: Integer): string", [](NativeCall& c) {
        // Cut to 32 bits first, so a negative value shows in two's complement: -1 gives FFFFFFFF.
        const auto v = std::uint32_t(std::int32_t(I(c, 0)));
        QString hex = QString::number(v, 16).toUpper();
        // Digits is capped at 64; a shorter text is padded with zeros on the left and never
        // truncated, so IntToHex(255, 4) gives 00FF and IntToHex(255, 1) gives FF.
        const std::int64_t digits = std::min<std::int64_t>(I(c, 1), 64);
        if (hex.size() < digits)
            hex = QString(qsizetype(digits - hex.size()), u'0') + hex;
        return str(hex);
    });
    // Evaluated by a small program against this registry: the runtime's functions, classes and
    // global objects are visible, the calling script's own variables are not.
    r.addFunction("function Calculator(const Expression: string): variant", [reg](NativeCall& c) {
        script::ScriptProgram p(reg);
        // The expression becomes the right-hand side of an assignment, with the closing semicolon
        // on its own line; '2+3' compiles as CalcResult := 2+3.
        const QString source = QStringLiteral("var CalcResult: Variant;\nbegin\nCalcResult := ") +
                               S(c, 0) + QStringLiteral("\n;\nend.");
        // Compile errors are raised as EParserError; run-time errors keep the class the program
        // reported.
        if (!p.compile(source))
            script::raiseError("EParserError", p.lastError().message);
        if (!p.run())
            script::raiseError(p.lastError().className, p.lastError().message);
        return p.globalValue("CalcResult");
    });
    r.addFunction("function RGB(r, g, b: Byte): TColor", [](NativeCall& c) {
        // Each component keeps only its low byte and red is the lowest byte, so RGB(255,0,0) is
        // 255 and RGB(0,0,255) is 16711680.
        return num((I(c, 0) & 0xFF) + (I(c, 1) & 0xFF) * 256 + (I(c, 2) & 0xFF) * 65536);
    });
    r.addFunction("function ToWords(value: real; currencyName: string = 'usd'; qDec: integer = 2; "
                  "Fraction: boolean = false): string",
                  [](NativeCall& c) { return wordsOf(c, false); });
    r.addFunction("function ToWordsRu(value: real; currencyName: string = 'rub'; qDec: integer = "
                  "2; Fraction: boolean = false): string",
                  [](NativeCall& c) { return wordsOf(c, true); });
    r.addFunction("function EncodeString(const Input: string): string",
                  [](NativeCall& c) { return str(encodeBase64(S(c, 0))); });
    r.addFunction("function DecodeString(const Input: string): string",
                  [](NativeCall& c) { return str(decodeBase64(S(c, 0))); });
    r.addFunction("function ObjectToInt(Object: TObject): integer", [](NativeCall& c) {
        ObjBox* box = toObject(c.arg(0));
        // Gives the host instance's address as a number: 0 for a non-object, and also 0 for a
        // QObject box whose object has been deleted.
        return num(std::int64_t(reinterpret_cast<quintptr>(box ? box->instance() : nullptr)));
    });
}

} // namespace orv::scriptapi
