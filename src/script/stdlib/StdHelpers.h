// Small helpers shared by the library's registration files.
#pragma once

#include "core/FormatSettings.h"
#include "script/engine/ScriptRegistry.h"
#include "script/engine/ValueOps.h"

namespace orv::script::std_detail {

inline QString S(const NativeCall& c, int i) {
    return toString(c.arg(i));
}
// Argument i as a string without copying it (a value parameter's slot is converted in place).
inline const QString& Sref(const NativeCall& c, int i) {
    Value& v = c.arg(i);
    if (!v.isString())
        v = Value::fromString(toString(v));
    return v.rawString();
}
inline std::int64_t I(const NativeCall& c, int i) {
    return toInt(c.arg(i));
}
inline double F(const NativeCall& c, int i) {
    return toFloat(c.arg(i));
}
inline bool B(const NativeCall& c, int i) {
    return toBool(c.arg(i));
}
inline Value str(const QString& s) {
    return Value::fromString(s);
}
inline Value num(std::int64_t v) {
    return Value::fromInt(v);
}
inline Value flt(double v) {
    return Value::fromFloat(v);
}
inline Value boolean(bool v) {
    return Value::fromBool(v);
}
// The value a property setter receives (after any index arguments).
inline const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}

[[noreturn]] inline void convertError(const QString& msg) {
    raiseError("EConvertError", msg);
}

// Delphi Format over a script array of arguments; raises EConvertError on a mismatch.
QString formatValues(const QString& fmt, const Value& args);

void installConversions(ScriptRegistry& r);
void installStrings(ScriptRegistry& r);
void installMathAndDates(ScriptRegistry& r);

} // namespace orv::script::std_detail
