/*
 * Checks that amounts are spelled out in words, in English by ToWords and in Russian by ToWordsRu,
 * with the currency code, the number of decimals and a fraction flag deciding how the minor part
 * is written. Each table case goes through one of the two functions with an error string that must
 * stay empty, and the whole text is compared. A second test checks that a negative amount and 1e12
 * give empty text and a filled error, while 999999999999 still gives words.
 */
#include "core/CurrencyToWords.h"

#include <gtest/gtest.h>

using namespace orv;

// The cases pin Russian plural agreement (рубль, рубля, рублей; тысяча, тысячи, тысяч), minor
// digits padded to the decimal count ("00", "01"), and the "/100" and "/1000" forms when fraction
// is set. With eur the text holds only the number words and the bare minor digits, and USD in
// capitals reads like usd.
TEST(CurrencyToWords, EnglishAndRussianAmounts) {
    struct Case {
        bool russian;
        double value;
        const char* currency;
        int decimals;
        bool fraction;
        const char* expected;
    } cases[] = {
        {false, 1234.56, "usd", 2, false,
         "One thousand two hundred thirty four dollars and 56 cents"},
        {false, 1234.56, "usd", 2, true,
         "One thousand two hundred thirty four dollars and 56/100 cents"},
        {true, 1234.56, "rub", 2, false, "Одна тысяча двести тридцать четыре рубля и 56 коп."},
        {false, 21.01, "rub", 2, false, "Twenty one ruble and 01 kopek"},
        {true, 0.5, "rub", 2, false, "Ноль рублей и 50 коп."},
        {false, 0.5, "usd", 2, false, "Null dollars and 50 cents"},
        {false, 15, "usd", 2, false, "Fifteen dollars and 00 cents"},
        {false, 44, "usd", 2, false, "Forty four dollars and 00 cents"},
        {false, 12, "usd", 2, false, "Twelve dollars and 00 cents"},
        {false, 1.01, "usd", 2, false, "One dollar and 01 cent"},
        {false, 2.02, "usd", 2, false, "Two dollars and 02 cents"},
        {true, 11, "rub", 0, false, "Одиннадцать рублей"},
        {true, 21, "rub", 0, false, "Двадцать один рубль"},
        {true, 22, "rub", 1, false, "Двадцать два рубля"},
        {true, 1000, "rub", 0, false, "Одна тысяча рублей"},
        {true, 2000, "rub", 0, false, "Две тысячи рублей"},
        {true, 5000, "rub", 0, false, "Пять тысяч рублей"},
        {true, 14000, "rub", 0, false, "Четырнадцать тысяч рублей"},
        {true, 1000000, "rub", 0, false, "Один миллион рублей"},
        {true, 3000000, "usd", 0, false, "Три миллиона долларов"},
        {true, 715, "usd", 2, false, "Семьсот пятнадцать долларов и 00 центов"},
        {false, 1.5, "USD", 3, true, "One dollar and 500/1000 cents"},
        {false, 2000000001, "usd", 0, false, "Two milliard one dollar"},
        {false, 7.25, "eur", 2, false, "Seven 25"},
        // Rounded once: the words and the digits tell the same amount.
        {false, 1.999, "usd", 2, false, "Two dollars and 00 cents"},
    };
    for (const auto& c : cases) {
        const QString currency = QString::fromUtf8(c.currency);
        QString error;
        const QString text = c.russian
                                 ? ToWordsRu(c.value, currency, c.decimals, c.fraction, &error)
                                 : ToWords(c.value, currency, c.decimals, c.fraction, &error);
        // Printing the error on failure shows why a case came back empty or wrong.
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST(CurrencyToWords, NegativeAndHugeAmountsAreErrors) {
    QString error;
    EXPECT_TRUE(ToWords(-5, QStringLiteral("usd"), 2, false, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ToWordsRu(1e12, QStringLiteral("rub"), 2, false, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // The error was filled by the call before, yet must be empty here, so a successful call clears
    // it. The upper limit therefore lies between 999999999999 and 1e12.
    EXPECT_FALSE(ToWords(999999999999.0, QStringLiteral("usd"), 0, false, &error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
}
