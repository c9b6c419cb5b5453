// Conversions and operators on script values, with the rules of Delphi's Variants:
// strings and numbers convert where the text is a number, Null propagates through
// arithmetic, Unassigned acts as 0 or ''. Failures raise EVariantError / EConvertError.
#pragma once

#include "script/engine/ScriptValue.h"

namespace orv::script {

enum class BinOp : std::uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge
};

QString typeNameOf(const Value& v); // "Integer", "String", "Null" ... for messages
QString toString(const Value& v);   // Null raises
std::int64_t toIntSlow(const Value& v);
double toFloatSlow(const Value& v);
bool toBoolSlow(const Value& v);
// Integer value (floats round half to even, as Variants do); raises when not convertible.
inline std::int64_t toInt(const Value& v) {
    return v.isInt() ? v.rawInt() : toIntSlow(v);
}
inline double toFloat(const Value& v) {
    return v.isFloat() ? v.rawFloat() : v.isInt() ? double(v.rawInt()) : toFloatSlow(v);
}
inline bool toBool(const Value& v) {
    return v.isBool() ? v.rawBool() : toBoolSlow(v);
}
ObjBox* toObject(const Value& v); // nil gives nullptr; non-objects raise
// Text for display (ShowMessage): like toString, booleans as True/False.
QString displayText(const Value& v);

Value binaryOp(BinOp op, const Value& a, const Value& b);
Value negate(const Value& v);
Value logicalNot(const Value& v);
// Three-way comparison with Variant rules; Null sorts before everything.
int compareValues(const Value& a, const Value& b);
bool valuesEqual(const Value& a, const Value& b);

// Float text in the process's regional format, 15 significant digits (FloatToStr).
QString floatToText(double v);
// Parses an integer as StrToInt does ("$FF" hex, surrounding blanks); false when invalid.
bool parseInt(const QString& text, std::int64_t* out);
// Parses a float with the regional decimal separator; false when invalid.
bool parseFloat(const QString& text, double* out);

// New array with the given (low, count) dimensions, every element `init`.
Value makeArray(const std::vector<std::pair<int, int>>& dims, const Value& init);

} // namespace orv::script
