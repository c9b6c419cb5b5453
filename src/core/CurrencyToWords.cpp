/*
 * Spells a non-negative amount below 10^12 in English or Russian words, then adds currency words
 * and the fraction in digits. amountInWords rounds the amount once and splits it into whole and
 * fractional parts. wholeWords spells the whole part in three-digit groups through groupWords and
 * the per-language digit helpers, and the currency noun is picked from the last two whole digits.
 * ToWords and ToWordsRu only fix the language and pass the error out through an optional pointer.
 */
#include "core/CurrencyToWords.h"

#include <QStringList>

#include <cmath>

namespace orv {

namespace {

// Currency nouns by grammatical number, each with a leading space so it can be appended directly
// to the spelled number.
struct CurrencyWords {
    const char16_t* one;
    // Used when the last digit is 2-4 and the tens digit is not 1, as in 23 or 104.
    const char16_t* twoToFour;
    const char16_t* other;
    // Used only when the fraction digits equal exactly 1; every other fraction value takes
    // fractionOther.
    const char16_t* fractionOne;
    const char16_t* fractionOther;
    const char16_t* joiner;
};

constexpr CurrencyWords kEnUsd{u" dollar", u" dollars", u" dollars", u" cent", u" cents", u" and "};
constexpr CurrencyWords kEnRub{u" ruble", u" rubles", u" rubles", u" kopek", u" kopek", u" and "};
constexpr CurrencyWords kRuUsd{u" доллар", u" доллара", u" долларов", u" цент", u" центов", u" и "};
constexpr CurrencyWords kRuRub{u" рубль", u" рубля", u" рублей", u" коп.", u" коп.", u" и "};

const char16_t* const kEnUnits[] = {u"",     u"one", u"two",   u"three", u"four",
                                    u"five", u"six", u"seven", u"eight", u"nine"};
const char16_t* const kRuUnits[] = {u"",     u"один",  u"два",  u"три",    u"четыре",
                                    u"пять", u"шесть", u"семь", u"восемь", u"девять"};

// Spells 10-19 from the units digit, with a trailing space; irregular forms are listed and the
// rest add "teen", so 4 gives "fourteen ".
QString enTeen(int u) {
    switch (u) {
    case 0:
        return QStringLiteral("ten ");
    case 1:
        return QStringLiteral("eleven ");
    case 2:
        return QStringLiteral("twelve ");
    case 3:
        return QStringLiteral("thirteen ");
    case 5:
        return QStringLiteral("fifteen ");
    case 8:
        return QStringLiteral("eighteen ");
    default:
        return QString::fromUtf16(kEnUnits[u]) + QStringLiteral("teen ");
    }
}

QString enTens(int t) {
    switch (t) {
    case 2:
        return QStringLiteral("twenty ");
    case 3:
        return QStringLiteral("thirty ");
    case 4:
        return QStringLiteral("forty ");
    case 5:
        return QStringLiteral("fifty ");
    case 8:
        return QStringLiteral("eighty ");
    default:
        return QString::fromUtf16(kEnUnits[t]) + QStringLiteral("ty ");
    }
}

// Spells hundreds 1-9: 3 and 4 take "ста" (триста), 5-9 take "сот" (пятьсот).
QString ruHundreds(int h) {
    const QString unit = QString::fromUtf16(kRuUnits[h]);
    if (h == 1)
        return QStringLiteral("сто ");
    if (h == 2)
        return QStringLiteral("двести ");
    if (h <= 4)
        return unit + QStringLiteral("ста ");
    return unit + QStringLiteral("сот ");
}

QString ruTeen(int u) {
    const QString unit = QString::fromUtf16(kRuUnits[u]);
    if (u == 0)
        return QStringLiteral("десять ");
    if (u == 2)
        return QStringLiteral("двенадцать ");
    if (u == 1 || u == 3)
        return unit + QStringLiteral("надцать ");
    return unit.chopped(1) + QStringLiteral("надцать ");
}

QString ruTens(int t) {
    const QString unit = QString::fromUtf16(kRuUnits[t]);
    if (t <= 3)
        return unit + QStringLiteral("дцать ");
    if (t == 4)
        return QStringLiteral("сорок ");
    if (t <= 8)
        return unit + QStringLiteral("десят ");
    return QStringLiteral("девяносто ");
}

// Words of one three-digit group. `scale` is 3 for milliards, 2 millions, 1 thousands, 0 units.
QString groupWords(int h, int t, int u, int scale, bool russian) {
    // Hundreds, then tens or a teen, then the units digit, then the scale word; every piece ends
    // in a space and wholeWords collapses the doubles.
    QString words;
    if (h > 0)
        words +=
            russian ? ruHundreds(h) : QString::fromUtf16(kEnUnits[h]) + QStringLiteral(" hundred ");
    if (t == 1)
        words += russian ? ruTeen(u) : enTeen(u);
    else if (t > 1)
        words += russian ? ruTens(t) : enTens(t);

    QString units;
    // A teen already includes its units digit, so the digit is spelled only when the tens digit is
    // not 1.
    if (t != 1 && u > 0)
        units = QString::fromUtf16(russian ? kRuUnits[u] : kEnUnits[u]) + u' ';
    if (!russian) {
        static const char16_t* const names[] = {u"", u"thousand", u"million", u"milliard"};
        units += QString::fromUtf16(names[scale]);
    } else if (scale == 1) {
        // Russian thousands are feminine and inflect: 1 replaces the spelled digit with "одна
        // тысяча", 2 with "две тысячи", 3-4 take "тысячи", and 0, 5-9 and teens take "тысяч", so
        // 21 000 gives "двадцать одна тысяча".
        if (t == 1 || u == 0 || u >= 5)
            units += QStringLiteral("тысяч");
        else if (u == 1)
            units = QStringLiteral("одна тысяча");
        else if (u == 2)
            units = QStringLiteral("две тысячи");
        else
            units += QStringLiteral("тысячи");
    } else if (scale >= 2) {
        // Millions and milliards keep the digit as spelled and only change the ending: 1 миллион,
        // 3 миллиона, 5 or 12 миллионов.
        units += scale == 2 ? QStringLiteral("миллион") : QStringLiteral("миллиард");
        if (t == 1 || u == 0 || u >= 5)
            units += QStringLiteral("ов");
        else if (u >= 2)
            units += u'а';
    }
    return words + units + u' ';
}

// Words of a whole number below 10^12, first letter capitalised, no surrounding spaces.
QString wholeWords(qint64 whole, bool russian) {
    if (whole == 0)
        return russian ? QStringLiteral("Ноль") : QStringLiteral("Null");
    // Padding to 12 characters gives four fixed groups of three, so 1234 yields the groups 0, 0, 1
    // and 234, spelled with scales 3, 2, 1 and 0.
    const QString digits = QString::number(whole).rightJustified(12, u' ');
    QString words;
    for (int g = 0; g < 4; ++g) {
        const QString group = digits.mid(g * 3, 3);
        const int value = group.trimmed().toInt();
        if (value == 0)
            continue;
        words += groupWords(value / 100, value / 10 % 10, value % 10, 3 - g, russian);
    }
    words = words.simplified();
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

const CurrencyWords* currencyWords(const QString& language, const QString& currency) {
    const QString c = currency.toLower();
    const bool ru = language == QLatin1String("ru");
    if (c == QLatin1String("usd"))
        return ru ? &kRuUsd : &kEnUsd;
    if (c == QLatin1String("rub"))
        return ru ? &kRuRub : &kEnRub;
    return nullptr;
}

} // namespace

AmountInWords amountInWords(double value, const QString& language, const QString& currency,
                            int decimals, bool fraction) {
    AmountInWords result;
    if (!(value >= 0)) { // negative or NaN
        result.error = QStringLiteral("Cannot write a negative amount in words: %1").arg(value);
        return result;
    }
    // Outside 2..6 the fraction is truncated, not rounded, so 5.99 with decimals 0 gives five.
    const bool withFraction = decimals >= 2 && decimals <= 6;
    // Round once, so the words and the fraction digits describe the same amount
    // (1.999 with two decimals is "two ... and 00", not "one ... and 00").
    const double scale = std::pow(10.0, withFraction ? decimals : 0);
    const double scaled = withFraction ? std::round(value * scale) : std::trunc(value);
    // The limit is checked on the rounded amount, so 999999999999.999 with two decimals rounds up
    // to 10^12 and is refused.
    if (scaled / scale >= 1e12) {
        result.error =
            QStringLiteral("The amount is too large to write in words: %1").arg(value, 0, 'f', 0);
        return result;
    }
    const qint64 whole = static_cast<qint64>(std::trunc(scaled / scale));
    // The fraction is the scaled amount less its whole part: with two decimals 1234.56 scales to
    // 123456, giving whole 1234 and cents 56.
    const qint64 cents =
        withFraction ? static_cast<qint64>(scaled - std::trunc(scaled / scale) * scale) : 0;

    const bool russian = language == QLatin1String("ru");
    const CurrencyWords* words = currencyWords(language, currency);
    QString text = wholeWords(whole, russian);
    if (words) {
        // The noun follows the last two whole digits: 1234 ends in 3 and 4 and takes twoToFour, 11
        // to 14 take other, and 21 takes one.
        const int units = whole % 10;
        const int tens = whole / 10 % 10;
        if (tens != 1 && units == 1)
            text += QString::fromUtf16(words->one);
        else if (tens != 1 && units >= 2 && units <= 4)
            text += QString::fromUtf16(words->twoToFour);
        else
            text += QString::fromUtf16(words->other);
    }
    if (withFraction) {
        // Left-padded with zeros to the number of decimals, so 5 cents read "05" with two decimals
        // and "005" with three.
        const QString digits = QString::number(cents).rightJustified(decimals, u'0');
        text += words ? QString::fromUtf16(words->joiner) : QStringLiteral(" ");
        text += digits;
        // The denominator is 1 followed by one zero per decimal, so two decimals give "56/100".
        if (fraction)
            text += QStringLiteral("/1") + QString(decimals, u'0');
        if (words)
            text += QString::fromUtf16(cents == 1 ? words->fractionOne : words->fractionOther);
    }
    result.text = text;
    return result;
}

namespace {

QString toWordsIn(const QString& language, double value, const QString& currencyName, int qDec,
                  bool Fraction, QString* error) {
    AmountInWords r = amountInWords(value, language, currencyName, qDec, Fraction);
    if (error)
        *error = r.error;
    return r.text;
}

} // namespace

QString ToWords(double value, const QString& currencyName, int qDec, bool Fraction,
                QString* error) {
    return toWordsIn(QStringLiteral("en"), value, currencyName, qDec, Fraction, error);
}

QString ToWordsRu(double value, const QString& currencyName, int qDec, bool Fraction,
                  QString* error) {
    return toWordsIn(QStringLiteral("ru"), value, currencyName, qDec, Fraction, error);
}

} // namespace orv
