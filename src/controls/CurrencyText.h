// The text rules of an amount edit, kept apart from the widget so they can be tested alone.
//
// An amount edit shows its number in a display form ("$1,234.50 USD": prefix, grouped or
// fixed-point digits with a fixed number of decimals, suffix) and lets the user edit a plain
// form ("1234.50": digits, one decimal separator, an optional leading minus). Every function
// here takes the edit's own decimal separator explicitly; the rest of the regional settings
// come in as a FormatSettings.
#pragma once

#include "core/FormatSettings.h"

#include <QChar>
#include <QString>

namespace orv::currency {

// How an amount edit writes its number.
struct DisplayFormat {
    int accuracy = 2;       // decimals shown
    bool thousands = false; // regional thousands grouping
    QString prefix;         // put in front, e.g. "$"
    QString suffix;         // appended, e.g. " EUR"
};

// `app` with `decimal` as its decimal separator. When the thousands separator would be the
// same character, the other of '.' and ',' takes its place, so a grouped number never reads
// as having two decimal separators.
FormatSettings numberSettings(const FormatSettings& app, QChar decimal);

// The display form of `value`: `format.accuracy` decimals, 18 significant digits, grouped when
// `format.thousands`, with the prefix and suffix around it.
QString displayText(double value, const DisplayFormat& format, const FormatSettings& fs);

// Keeps, left to right, the digits, the first `decimal` (unless `dropDecimal`), and a minus
// sign when the text starts with one. Everything else (grouping, spaces, letters) goes.
QString numberChars(const QString& text, QChar decimal, bool dropDecimal = false);

// The plain form of a shown text: a trailing suffix and a leading prefix removed, an empty
// result read as "0", then numberChars; a leading decimal separator gets a "0" in front.
QString plainText(const QString& text, const DisplayFormat& format, QChar decimal);

// `text` read as a number with `fs`; 0 when it does not read as one.
double parseNumber(const QString& text, const FormatSettings& fs);

// What the key filter does with one typed character.
enum class KeyVerdict {
    Pass,            // let the edit insert the character
    Swallow,         // drop it
    InsertSeparator, // insert the edit's decimal separator instead
};

// The filter of amount and numbers-only edits for a printable character `ch` typed into `text`
// with the caret at `caret`: digits pass; ',' and '.' become the decimal separator while the
// text holds none; '-' passes only at the start of a text without a minus; the rest is dropped.
KeyVerdict filterKey(QChar ch, const QString& text, int caret, QChar decimal);

struct PasteResult {
    QString text;
    int caret = 0;
};

// Pasting `clip` into `text` whose selection starts at `selStart` and is `selLength` long (the
// caret is at `selStart` when nothing is selected). The clipboard's '.' and ',' are read as the
// decimal separator, then reduced to number characters; its separator is dropped when the rest
// of the text already has one. A minus survives only when pasting at the start, where it
// replaces the text's own minus; a minus already there stays in front of what is pasted. A
// result that starts with the separator gets a "0" in front. An empty clipboard changes
// nothing.
PasteResult paste(const QString& text, int selStart, int selLength, const QString& clip,
                  QChar decimal);

} // namespace orv::currency
