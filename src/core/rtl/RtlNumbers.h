// Numbers as text and back, with Delphi's rules: general float format with 15 significant digits,
// FormatFloat masks, banker's rounding for Round, hexadecimal with "$".
#pragma once

#include "core/FormatSettings.h"

#include <QString>
#include <QtGlobal>

namespace orv::rtl {

// Round half to even ("banker's"): Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2.
// NaN gives 0; values beyond the qint64 range saturate (use TryRound to detect that).
qint64 Round(double v);
bool TryRound(double v, qint64& out);

// Whole part toward zero, as a double (Int) or an integer (Trunc, saturating like Round);
// Frac(v) = v - Int(v), with the sign of v.
double Int(double v);
double Frac(double v);
qint64 Trunc(double v);
bool TryTrunc(double v, qint64& out);

enum class FloatFormat { General, Exponent, Fixed, Number, Currency };

// Delphi's FloatToStrF:
//   General   shortest of fixed/scientific with `precision` significant digits ("1E20");
//   Exponent  d.ddd…E+xxx with `precision` significant digits and at least `digits` (0..4)
//             exponent digits;
//   Fixed     `digits` decimals; Number the same with thousand separators;
//   Currency  Number with fs.CurrencyString placed by fs.CurrencyFormat / NegCurrFormat.
// `precision` is clamped to 1..18 (digits beyond the 15th of a double are zeros), `digits` to
// 0..18; fixed forms
// switch to scientific when the integer part has more digits than `precision`.
// Infinities and NaN give "INF", "-INF", "NAN".
QString FloatToStrF(double v, FloatFormat format, int precision, int digits,
                    const FormatSettings& fs);

// General format with 15 significant digits and fs.DecimalSeparator: "0.1", "-2.5", "1E20",
// "1.5E-5" (scientific when the value needs more than 15 integer digits or is below 0.0001).
QString FloatToStr(double v, const FormatSettings& fs);

// A currency amount (four decimals at most) in general format, without the money symbol.
QString CurrToStr(double v, const FormatSettings& fs);

// Delphi's FormatFloat. Mask characters: 0 (digit, always shown), # (digit, shown when
// significant), . (fs.DecimalSeparator), , (thousand separators on), E+ E- e+ e- (scientific,
// + always writes the exponent's sign), '…' "…" (literal text), ; (sections: positive;negative;
// zero). Values are rounded half away from zero on their 15-digit decimal text, so 1234.565 with
// two decimals is 1234.57. A value that rounds to zero is formatted as zero (no "-0.00"). An
// empty mask gives FloatToStr.
QString FormatFloat(const QString& mask, double v, const FormatSettings& fs);

// Reads a float written with fs.DecimalSeparator as the only decimal point: optional sign,
// digits, optional decimals, optional exponent ("1,5E3" in German), spaces around allowed.
// False (out untouched) for anything else, including thousand separators and overflow; a value
// too small for a double reads as zero.
bool TryStrToFloat(const QString& s, double& out, const FormatSettings& fs);

// Reads an integer as Delphi's Val does: leading spaces, optional sign, then decimal digits or
// hexadecimal after "$", "0x", "0X", "x" or "X" (up to 16 hex digits, taken as 64-bit two's
// complement). False (out untouched) for anything else, trailing characters and overflow.
bool TryStrToInt(const QString& s, qint64& out);

// Decimal text of `v`.
QString IntToStr(qint64 v);

// Upper-case hexadecimal of `v`, zero-padded to at least `digits`. A negative value that fits in
// 32 bits is written as a 32-bit two's complement ("FFFFFFFF" for -1), as scripts hold it in an
// Integer; below that, 64-bit.
QString IntToHex(qint64 v, int digits);

// Reads "True"/"False" (any case), or a number as TryStrToFloat does, non-zero being true.
// False (out untouched) for anything else.
bool TryStrToBool(const QString& s, bool& out, const FormatSettings& fs);

// "-1"/"0", or "True"/"False" when `useBoolStrs`.
QString BoolToStr(bool b, bool useBoolStrs = false);

} // namespace orv::rtl
