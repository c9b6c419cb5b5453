// Input masks in the designer's notation, converted to Qt's.
//
// The designer writes a mask as up to three fields separated by ';': the mask characters,
// "0" or "1" (whether literal characters are kept in the value) and the blank character
// (default '_'). Its mask characters: 0 digit, 9 optional digit, # optional digit or sign,
// L letter, l optional letter, A letter or digit, a optional letter or digit, C any character,
// c optional character, > upper case from here, < lower case from here, <> no case change,
// \ next character literal, : time separator, / date separator, _ a literal space, ! trim side
// (ignored here). Every other character is a literal.
#pragma once

#include <QChar>
#include <QString>

namespace orv {

struct QtEditMask {
    QString mask;             // for QLineEdit::setInputMask, including ";blank"; empty for none
    bool keepLiterals = true; // second field is not "0"
};

// Converts `designerMask`; `dateSeparator` and `timeSeparator` replace '/' and ':'.
QtEditMask convertEditMask(const QString& designerMask, QChar dateSeparator, QChar timeSeparator);

// The positions of a converted (Qt) mask: per shown character either its literal or a null
// QChar for an input position, and the blank that input positions show when nothing is typed.
struct MaskLayout {
    QString literals;
    QChar blank = QLatin1Char('_');
    bool isEmpty() const { return literals.isEmpty(); }
};

// Reads `qtMask` ("(000) 999-9999;_"); an empty mask gives an empty layout.
MaskLayout maskLayout(const QString& qtMask);

// What an edit with this mask shows with nothing typed: literals, blanks elsewhere.
QString emptyMaskText(const MaskLayout& layout);

// The value of the shown text `shown` (one character per position, as QLineEdit::displayText
// gives it): with `keepLiterals` the whole text, blanks read as spaces and trailing spaces
// dropped; without, only what was typed into the input positions, blanks left out. A text that
// does not line up with the layout is returned unchanged.
QString maskValueText(const QString& shown, const MaskLayout& layout, bool keepLiterals);

} // namespace orv
