// The value syntax of forms.xml attributes.
//
// Every reader returns std::nullopt when the text does not parse, so the caller can fall back
// to the attribute's default (and --check can say which value was not understood). None of
// them depends on widgets.
#pragma once

#include <QMetaEnum>
#include <QString>

#include <optional>

namespace orv {

// Decimal digits with an optional sign, or "$" followed by hexadecimal digits. Surrounding
// blanks are allowed; anything else (including an empty text) does not parse.
std::optional<int> parseVclInt(const QString& text);

// "True"/"False" in any letter case, or an integer (non-zero is true).
std::optional<bool> parseVclBool(const QString& text);

// A decimal number with "." as the separator, as used for map coordinates.
std::optional<double> parseVclFloat(const QString& text);

// The member of `enumerator` whose name is exactly `text` (letter case counts).
std::optional<int> parseVclEnum(const QString& text, const QMetaEnum& enumerator);

// A set such as "[biSystemMenu,biMinimize]": member names of the flag-valued `enumerator`
// between brackets, separated by commas or blanks, letter case ignored. The result is the sum
// of the members' values. An unknown member anywhere makes the whole set empty (0); `unknown`
// then receives its name. Text without brackets is read the same way.
int parseVclSet(const QString& text, const QMetaEnum& enumerator, QString* unknown = nullptr);

// The search operator of an edit (`forEdit`) or a date control: "(" stands for "<" and ")"
// for ">". Accepted are "=", ">", ">=", "<", "<=", and for edits also "%s%", "s%" and "<>";
// anything else gives "=".
QString normaliseSearchOperator(const QString& text, bool forEdit);

// SQL texts keep line breaks as the four characters \r\n; this restores CR LF.
QString decodeSqlText(const QString& text);

// Turns every line feed that is not already preceded by a carriage return into CR LF.
QString toCrLf(const QString& text);

// A valid component name: a letter or "_" followed by letters, digits and "_".
bool isValidIdentifier(const QString& name);

} // namespace orv
