// Input masks in the designer's notation, converted to Qt's.
//
// The designer writes a mask as up to three fields separated by ';': the mask characters,
// "0" or "1" (whether literal characters are kept in the value) and the blank character
// (default '_'). Its mask characters: 0 digit, 9 optional digit, # optional digit or sign,
// L letter, l optional letter, A letter or digit, a optional letter or digit, C any character,
// c optional character, > upper case from here, < lower case from here, <> no case change,
// \ next character literal, : time separator, / date separator, ! trim side (ignored here).
// Every other character is a literal.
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

} // namespace orv
