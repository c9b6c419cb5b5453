/*
 * Variant-style conversions and operators on script values. The header's inline converters handle
 * the expected kind and fall back to the *Slow functions here for every other kind. binaryOp is
 * the one entry point for binary operators: comparisons go through compareValues, Null propagates
 * through arithmetic, string pairs concatenate on Add, and everything else is brought to Int or
 * Float by asNumber and sent to intOp or floatOp. Integer arithmetic wraps on overflow through
 * unsigned casts instead of trapping. Errors leave through raiseError, which throws a
 * ScriptException, so no function here returns an error code.
 */
#include "script/engine/ValueOps.h"

#include "core/FormatSettings.h"
#include "core/rtl/Rtl.h"
#include "script/engine/ScriptError.h"

#include <cmath>
#include <limits>

namespace orv::script {

namespace {

// Elements of one array, all dimensions together: 16 bytes each, so 800 MB; more is a wrong
// size in the script, reported before the allocation can take the machine down.
constexpr size_t kMaxArrayElements = 50'000'000;

// The message names both the source kind (from typeNameOf) and the target, e.g. "(String) into
// type (Double)".
[[noreturn]] void cannotConvert(const Value& v, const char* target) {
    raiseError("EVariantError",
               QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                   .arg(typeNameOf(v), QLatin1String(target)));
}

// Numeric reading of a string operand in arithmetic: int when possible, else float.
Value numberFromString(const Value& v) {
    // The integer parse is tried first so that "12" stays an exact Int 12, while "1.5" falls
    // through to a Float.
    std::int64_t i;
    if (parseInt(v.rawString(), &i))
        return Value::fromInt(i);
    double d;
    if (parseFloat(v.rawString(), &d))
        return Value::fromFloat(d);
    cannotConvert(v, "Double");
}

// Brings an operand of arithmetic to Int or Float.
Value asNumber(const Value& v) {
    // Null, Array and Object reach the default and raise; binaryOp and negate remove Null before
    // calling here.
    switch (v.kind()) {
    case Value::Int:
    case Value::Float:
        return v;
    case Value::Empty:
        return Value::fromInt(0);
    case Value::Bool:
        // True counts as -1 (all bits set), so True + 1 gives 0.
        return Value::fromInt(v.rawBool() ? -1 : 0);
    case Value::Str:
        return numberFromString(v);
    default:
        cannotConvert(v, "Double");
    }
}

// The arithmetic is done unsigned, so it wraps in two's complement without signed-overflow
// undefined behaviour, e.g. INT64_MAX + 1 gives INT64_MIN.
std::int64_t wrapAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t wrapSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t wrapMul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

bool isComparison(BinOp op) {
    // This depends on the enum order: every operator from Eq onward is a comparison.
    return op >= BinOp::Eq;
}

bool compareResult(BinOp op, int c) {
    switch (op) {
    case BinOp::Eq:
        return c == 0;
    case BinOp::Ne:
        return c != 0;
    case BinOp::Lt:
        return c < 0;
    case BinOp::Gt:
        return c > 0;
    case BinOp::Le:
        return c <= 0;
    default:
        // Reached for Ge.
        return c >= 0;
    }
}

Value intOp(BinOp op, std::int64_t a, std::int64_t b) {
    switch (op) {
    case BinOp::Add:
        return Value::fromInt(wrapAdd(a, b));
    case BinOp::Sub:
        return Value::fromInt(wrapSub(a, b));
    case BinOp::Mul:
        return Value::fromInt(wrapMul(a, b));
    case BinOp::Div:
        if (b == 0)
            raiseError("EZeroDivide", "Floating point division by zero");
        // Integer "/" always yields a Float, e.g. 7 / 2 gives 3.5.
        return Value::fromFloat(double(a) / double(b));
    case BinOp::IntDiv:
    case BinOp::Mod:
        if (b == 0)
            raiseError("EDivByZero", "Division by zero");
        if (b == -1) // avoids the INT64_MIN / -1 trap
            return Value::fromInt(op == BinOp::Mod ? 0 : wrapSub(0, a));
        return Value::fromInt(op == BinOp::Mod ? a % b : a / b);
    case BinOp::And:
        return Value::fromInt(a & b);
    case BinOp::Or:
        return Value::fromInt(a | b);
    case BinOp::Xor:
        return Value::fromInt(a ^ b);
    case BinOp::Shl:
        // A shift count outside 0..63 gives 0; otherwise this is a wrapping multiply by 2^b, e.g.
        // 3 shl 2 gives 12.
        return Value::fromInt(b >= 64 || b < 0 ? 0 : wrapMul(a, std::int64_t(1) << b));
    case BinOp::Shr: {
        if (b >= 64 || b < 0)
            return Value::fromInt(0);
        // Values in 32-bit range shift as unsigned 32-bit, so a negative Integer loses its sign:
        // -1 shr 28 gives 15.
        if (a >= std::numeric_limits<std::int32_t>::min() &&
            a <= std::numeric_limits<std::int32_t>::max())
            return Value::fromInt(static_cast<std::uint32_t>(a) >> std::min<std::int64_t>(b, 32));
        return Value::fromInt(static_cast<std::int64_t>(static_cast<std::uint64_t>(a) >> b));
    }
    default: {
        return Value::fromBool(compareResult(op, a < b ? -1 : a > b ? 1 : 0));
    }
    }
}

Value floatOp(BinOp op, double a, double b) {
    switch (op) {
    case BinOp::Add:
        return Value::fromFloat(a + b);
    case BinOp::Sub:
        return Value::fromFloat(a - b);
    case BinOp::Mul:
        return Value::fromFloat(a * b);
    case BinOp::Div:
        if (b == 0.0) {
            // 0/0 and NaN/0 are invalid operations; any other x/0 is a division by zero.
            if (a == 0.0 || std::isnan(a))
                raiseError("EInvalidOp", "Invalid floating point operation");
            raiseError("EZeroDivide", "Floating point division by zero");
        }
        return Value::fromFloat(a / b);
    case BinOp::IntDiv:
    case BinOp::Mod:
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor:
    case BinOp::Shl:
    case BinOp::Shr:
        // Integer-only operators round both floats first (half to even through toInt), so 7.5 div
        // 2.0 becomes 8 div 2, which is 4.
        return intOp(op, toInt(Value::fromFloat(a)), toInt(Value::fromFloat(b)));
    default:
        return Value::fromBool(compareResult(op, a < b ? -1 : a > b ? 1 : 0));
    }
}

} // namespace

QString typeNameOf(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return "Empty";
    case Value::Null:
        return "Null";
    case Value::Int:
        return "Integer";
    case Value::Float:
        return "Double";
    case Value::Bool:
        return "Boolean";
    case Value::Str:
        return "String";
    case Value::Array:
        return "Array";
    case Value::Object:
        return "Object";
    }
    // Fallback for any kind the switch does not list.
    return "Unknown";
}

QString floatToText(double v) {
    return rtl::FloatToStr(v, formatSettings());
}

bool parseInt(const QString& text, std::int64_t* out) {
    qint64 v;
    // Only the integer parse trims blanks; parseFloat gets the text as it is.
    if (!rtl::TryStrToInt(text.trimmed(), v))
        return false;
    *out = v;
    return true;
}

bool parseFloat(const QString& text, double* out) {
    double d;
    if (!rtl::TryStrToFloat(text, d, formatSettings()))
        return false;
    *out = d;
    return true;
}

QString toString(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return QString();
    case Value::Int:
        return QString::number(v.rawInt());
    case Value::Float:
        return floatToText(v.rawFloat());
    case Value::Bool:
        return v.rawBool() ? "True" : "False";
    case Value::Str:
        return v.rawString();
    default:
        // Null, Array and Object have no text form and raise.
        cannotConvert(v, "String");
    }
}

QString displayText(const Value& v) {
    return toString(v);
}

std::int64_t toIntSlow(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return 0;
    case Value::Int:
        return v.rawInt();
    case Value::Float: {
        double d = v.rawFloat();
        // 9.2e18 is just below INT64_MAX (about 9.22e18), so the cast that follows stays in range;
        // infinities and NaN raise as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            raiseError("EOverflow", "Floating point overflow");
        return static_cast<std::int64_t>(std::nearbyint(d)); // banker's rounding, as Variants do
    }
    case Value::Bool:
        return v.rawBool() ? -1 : 0;
    case Value::Str: {
        std::int64_t i;
        if (parseInt(v.rawString(), &i))
            return i;
        double d;
        if (parseFloat(v.rawString(), &d))
            return toInt(Value::fromFloat(d));
        cannotConvert(v, "Integer");
    }
    case Value::Object:
        // A nil object converts to 0; any live object raises.
        if (!v.rawObject())
            return 0;
        [[fallthrough]];
    default:
        cannotConvert(v, "Integer");
    }
}

double toFloatSlow(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return 0;
    case Value::Int:
        return double(v.rawInt());
    case Value::Float:
        return v.rawFloat();
    case Value::Bool:
        // True is -1.0, matching the integer reading of booleans.
        return v.rawBool() ? -1 : 0;
    case Value::Str: {
        double d;
        if (parseFloat(v.rawString(), &d))
            return d;
        cannotConvert(v, "Double");
    }
    default:
        cannotConvert(v, "Double");
    }
}

bool toBoolSlow(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return false;
    case Value::Bool:
        return v.rawBool();
    case Value::Int:
        return v.rawInt() != 0;
    case Value::Float:
        return v.rawFloat() != 0;
    case Value::Str: {
        const QString& s = v.rawString();
        // "true" and "false" are matched in any case; otherwise numeric text is true when nonzero,
        // and other text such as "abc" raises.
        if (s.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare("false", Qt::CaseInsensitive) == 0)
            return false;
        double d;
        if (parseFloat(s, &d))
            return d != 0;
        cannotConvert(v, "Boolean");
    }
    default:
        cannotConvert(v, "Boolean");
    }
}

ObjBox* toObject(const Value& v) {
    if (v.isObject())
        return v.rawObject();
    // Int 0 and Empty both stand for nil; any other non-object raises.
    if ((v.isInt() && v.rawInt() == 0) || v.isEmpty())
        return nullptr;
    cannotConvert(v, "Object");
}

int compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isString() && (b.isString() || b.isEmpty()))
        return a.rawString().compare(toString(b)) < 0 ? -1 : a.rawString() == toString(b) ? 0 : 1;
    if (b.isString() && a.isEmpty())
        return b.rawString().isEmpty() ? 0 : -1;
    if (a.isObject() || b.isObject()) {
        ObjBox* x = toObject(a);
        ObjBox* y = toObject(b);
        void* px = x ? x->instance() : nullptr;
        void* py = y ? y->instance() : nullptr;
        // A freed box has no instance, so its own address is compared instead; it then equals
        // itself but not nil.
        if (x && !px)
            px = x; // a freed object still equals itself
        if (y && !py)
            py = y;
        return px == py ? 0 : (px < py ? -1 : 1);
    }
    if (a.isArray() || b.isArray()) {
        // Arrays of equal length compare element by element, and the first difference decides;
        // arrays of different lengths order shorter before longer.
        if (a.isArray() && b.isArray() &&
            a.rawArray()->items.size() == b.rawArray()->items.size()) {
            for (size_t i = 0; i < a.rawArray()->items.size(); ++i)
                if (int c = compareValues(a.rawArray()->items[i], b.rawArray()->items[i]))
                    return c;
            return 0;
        }
        return a.isArray() && b.isArray()
                   ? (a.rawArray()->items.size() < b.rawArray()->items.size() ? -1 : 1)
                   : 1;
    }
    if (a.isBool() && b.isBool())
        return int(a.rawBool()) - int(b.rawBool());
    // Mixed string and number: compare as numbers when the text is one, else as text.
    if (a.isString() || b.isString()) {
        const Value& s = a.isString() ? a : b;
        std::int64_t i;
        double d;
        // Only text that is not a number is compared as text, e.g. "abc" against 5 compares "abc"
        // with "5"; numeric text falls through, so "10" against 9 gives 1.
        if (!parseInt(s.rawString(), &i) && !parseFloat(s.rawString(), &d)) {
            int c = toString(a).compare(toString(b));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
    }
    Value x = asNumber(a), y = asNumber(b);
    // Two Ints are compared as integers so that values beyond 2^53 keep their exact order.
    if (x.isInt() && y.isInt())
        return x.rawInt() < y.rawInt() ? -1 : x.rawInt() > y.rawInt() ? 1 : 0;
    double dx = toFloat(x), dy = toFloat(y);
    return dx < dy ? -1 : dx > dy ? 1 : 0;
}

bool valuesEqual(const Value& a, const Value& b) {
    return compareValues(a, b) == 0;
}

Value binaryOp(BinOp op, const Value& a, const Value& b) {
    // Comparisons come before the Null check, so comparing with Null gives a Boolean, not Null.
    if (isComparison(op))
        return Value::fromBool(compareResult(op, compareValues(a, b)));
    if (a.isNull() || b.isNull())
        return Value::null();
    if (a.isInt() && b.isInt())
        return intOp(op, a.rawInt(), b.rawInt());
    // Add concatenates only when both sides are strings or Empty and at least one is a string; "2"
    // + 3 is numeric and gives 5, and Empty + Empty gives 0.
    if (op == BinOp::Add && (a.isString() || a.isEmpty()) && (b.isString() || b.isEmpty()) &&
        (a.isString() || b.isString()))
        return Value::fromString(toString(a) + toString(b));
    // Only And, Or and Xor stay logical on two Booleans; other operators treat them as -1 and 0.
    if (a.isBool() && b.isBool()) {
        if (op == BinOp::And)
            return Value::fromBool(a.rawBool() && b.rawBool());
        if (op == BinOp::Or)
            return Value::fromBool(a.rawBool() || b.rawBool());
        if (op == BinOp::Xor)
            return Value::fromBool(a.rawBool() != b.rawBool());
    }
    Value x = asNumber(a), y = asNumber(b);
    if (x.isInt() && y.isInt())
        return intOp(op, x.rawInt(), y.rawInt());
    return floatOp(op, toFloat(x), toFloat(y));
}

Value negate(const Value& v) {
    if (v.isNull())
        return v;
    Value n = asNumber(v);
    if (n.isInt())
        return Value::fromInt(wrapSub(0, n.rawInt()));
    return Value::fromFloat(-n.rawFloat());
}

Value logicalNot(const Value& v) {
    if (v.isNull())
        return v;
    if (v.isBool())
        return Value::fromBool(!v.rawBool());
    // Non-Booleans get a bitwise complement, so not 0 gives -1.
    return Value::fromInt(~toInt(v));
}

Value makeArray(const std::vector<std::pair<int, int>>& dims, const Value& init) {
    auto* arr = new ArrObj;
    arr->dims = dims;
    size_t total = 1;
    // A negative count is treated as 0, so such a dimension makes the array empty; e.g. dims
    // (0,1000),(1,1000) give 1,000,000 elements.
    for (auto& d : dims)
        total *= size_t(std::max(0, d.second));
    // The size check runs before assign, so an oversized request raises instead of allocating.
    if (total > kMaxArrayElements)
        raiseError("EOutOfMemory", "Array too large");
    arr->items.assign(total, init);
    return Value::fromArray(arr);
}

void raiseError(const QString& className, const QString& message) {
    throw ScriptException(className, message);
}

QString ScriptError::toString() const {
    QString pos = position();
    if (!fileName.isEmpty())
        pos = fileName + ":" + pos;
    return message + " at " + pos;
}

} // namespace orv::script
