// Delphi's Format: "%[index:][-][width][.precision]type" with the types d u x e f g n m p s.
#pragma once

#include "core/FormatSettings.h"

#include <QString>
#include <variant>
#include <vector>

namespace orv::rtl {

// A pointer value for %p (scripts pass object references as such).
struct FormatPointer {
    quintptr value = 0;
};

// One argument of Format. The type decides which conversions accept it, as in Delphi:
// integers for d u x (and for "*" width/precision), doubles for e f g n m, strings for s,
// pointers for p. Booleans are accepted by none.
struct FormatArg {
    std::variant<qint64, double, QString, bool, FormatPointer> value;

    FormatArg(int v) : value(qint64(v)) {}
    FormatArg(qint64 v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(const QString& v) : value(v) {}
    FormatArg(const char* v) : value(QString::fromUtf8(v)) {}
    FormatArg(bool v) : value(v) {}
    FormatArg(FormatPointer v) : value(v) {}
};

// Formats `args` after `fmt`:
//   %d  integer (precision = minimum digits);  %u  unsigned;  %x  upper-case hex
//   %e  scientific (precision = significant digits, default 15);  %f  fixed (default 2 decimals)
//   %g  general (default 15 significant digits);  %n  fixed with thousand separators
//   %m  money (fs.CurrencyString etc., default fs.CurrencyDecimals)
//   %p  pointer (16 hex digits);  %s  string (precision = at most that many characters)
//   index "2:" picks the argument (later ones follow it), "*" takes width or precision from the
//   next (integer) argument, "-" pads on the right, "%%" is a percent sign.
// %u and %x write negative values of 32-bit range as 32-bit unsigned, as scripts hold them in
// an Integer. On error returns an empty string and, if `error` is not null, sets it to
// "Format '<fmt>' invalid or incompatible with argument" (bad specifier or argument type) or
// "No argument for format '<fmt>'" (too few arguments). `error` is cleared on success.
QString Format(const QString& fmt, const std::vector<FormatArg>& args, const FormatSettings& fs,
               QString* error = nullptr);

} // namespace orv::rtl
