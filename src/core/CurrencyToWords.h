// Amounts in words for invoices and receipts, in English and Russian, for dollars and rubles.
//
//   ToWords(1234.56)   -> "One thousand two hundred thirty four dollars and 56 cents"
//   ToWordsRu(1234.56) -> "Одна тысяча двести тридцать четыре рубля и 56 коп."
//
// The whole part is written in words, the fraction in digits (optionally over its
// denominator). Amounts from 0 up to 999 999 999 999 are supported.
#pragma once

#include <QString>

namespace orv {

struct AmountInWords {
    QString text;  // the amount in words; empty on error
    QString error; // why the amount could not be written (negative amounts)
};

// `language` is "en" or "ru"; `currency` "usd" or "rub" in any letter case (any other name
// writes no currency words); `decimals` 2..6 writes the fraction, other values write none;
// `fraction` writes the fraction as a ratio ("56/100").
AmountInWords amountInWords(double value, const QString& language, const QString& currency,
                            int decimals, bool fraction);

// The script and report functions. On error (a negative amount, one of 10^12 or more) they
// return an empty text and, when `error` is given, the reason there; callers raise it.
QString ToWords(double value, const QString& currencyName = QStringLiteral("usd"), int qDec = 2,
                bool Fraction = false, QString* error = nullptr);
QString ToWordsRu(double value, const QString& currencyName = QStringLiteral("rub"), int qDec = 2,
                  bool Fraction = false, QString* error = nullptr);

} // namespace orv
