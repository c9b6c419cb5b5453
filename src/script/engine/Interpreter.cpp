#include "script/engine/Interpreter.h"

#include "script/engine/ValueOps.h"

#include <cstdlib>

namespace orv::script {

void Interpreter::FreeStack::operator()(Value* p) const {
    std::free(p);
}

// The stack is taken zero-filled from calloc: an all-zero Value is a valid Empty value, and
// untouched pages cost nothing, so a deep stack is cheap to provide. Every frame clears its
// slots on return, so nothing is left to destroy when the memory goes back.
Interpreter::Interpreter(size_t stackSlots)
    : stack(static_cast<Value*>(std::calloc(stackSlots, sizeof(Value)))) {
    if (!stack)
        throw std::bad_alloc();
    sp = stack.get();
    stackEnd = stack.get() + stackSlots;
}

Value coerceSlow(const Type* t, Value v) {
    switch (t->kind) {
    case TKind::Int:
        if (v.isArray()) { // a set constructor stored into a set-typed (integer) target
            std::int64_t bits = 0;
            for (const Value& e : v.rawArray()->items)
                bits |= toInt(e);
            return Value::fromInt(static_cast<std::int32_t>(bits));
        }
        if (v.isInt() && v.rawInt() == static_cast<std::int32_t>(v.rawInt()))
            return v;
        return Value::fromInt(static_cast<std::int32_t>(toInt(v)));
    case TKind::Int64:
    case TKind::Enum:
        return v.isInt() ? v : Value::fromInt(toInt(v));
    case TKind::Float:
        return v.isFloat() ? v : Value::fromFloat(toFloat(v));
    case TKind::Bool:
        return v.isBool() ? v : Value::fromBool(toBool(v));
    case TKind::Str:
    case TKind::Char:
        return v.isString() ? v : Value::fromString(toString(v));
    case TKind::Class:
        if (v.isObject())
            return v;
        return Value::fromObject(toObject(v));
    default:
        return v;
    }
}

Value initialValue(const Type* t) {
    switch (t->kind) {
    case TKind::Int:
    case TKind::Int64:
    case TKind::Enum:
        return Value::fromInt(0);
    case TKind::Float:
        return Value::fromFloat(0);
    case TKind::Bool:
        return Value::fromBool(false);
    case TKind::Str:
    case TKind::Char:
        return Value::fromString(QString());
    case TKind::Class:
        return Value::nil();
    case TKind::Array:
        if (t->dims.empty())
            return makeArray({{0, 0}}, Value());
        return makeArray(t->dims, initialValue(t->elem));
    default:
        return Value::null();
    }
}

} // namespace orv::script
