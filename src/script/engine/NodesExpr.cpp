/*
 * Evaluates expression nodes: integer and float arithmetic, comparisons, unary operators, array
 * and string indexing with assignment, set constructors and membership, class tests and casts, and
 * built-in functions. The typed readers (evalInt, evalFloat, evalBool) work on native numbers
 * where the operator or mode allows and fall back to the generic helpers (binaryOp, toInt,
 * compareValues, coerce) otherwise. Indexing nodes reach a storage slot through ref when the base
 * is an LValue that has one; otherwise they read the whole value, change it and store it back
 * through the base.
 */
#include "script/engine/Nodes.h"

#include <cmath>

namespace orv::script {

namespace {

// Values one set-constructor range may produce: the whole Char range, enough for any real set
// ['a'..'z', #0..#$FFFF] and small enough that a typo like [1..1000000000] fails at once.
constexpr std::int64_t kMaxSetRange = 65536;

} // namespace

// Reading or storing an unresolved name always raises the same error at run time.
Value Unresolved::eval(Frame&) {
    raiseError("Unresolved name in a program that did not compile");
}

void Unresolved::store(Frame&, Value) {
    raiseError("Unresolved name in a program that did not compile");
}

// The left operand is evaluated before the right. Add, Sub and Mul go through uint64 so overflow
// wraps modulo 2^64: INT64_MAX + 1 gives INT64_MIN. Every other operator boxes both values and
// goes through binaryOp.
std::int64_t IntBinary::evalInt(Frame& f) {
    const std::int64_t x = a->evalInt(f);
    const std::int64_t y = b->evalInt(f);
    switch (op) {
    case BinOp::Add:
        return std::int64_t(std::uint64_t(x) + std::uint64_t(y));
    case BinOp::Sub:
        return std::int64_t(std::uint64_t(x) - std::uint64_t(y));
    case BinOp::Mul:
        return std::int64_t(std::uint64_t(x) * std::uint64_t(y));
    case BinOp::And:
        return x & y;
    case BinOp::Or:
        return x | y;
    case BinOp::Xor:
        return x ^ y;
    default:
        return binaryOp(op, Value::fromInt(x), Value::fromInt(y)).rawInt();
    }
}

// Add, Sub and Mul run on the doubles directly; other operators box both values for binaryOp and
// convert its result back with toFloat.
double FloatBinary::evalFloat(Frame& f) {
    const double x = a->evalFloat(f);
    const double y = b->evalFloat(f);
    switch (op) {
    case BinOp::Add:
        return x + y;
    case BinOp::Sub:
        return x - y;
    case BinOp::Mul:
        return x * y;
    default:
        return toFloat(binaryOp(op, Value::fromFloat(x), Value::fromFloat(y)));
    }
}

// Both operands are first reduced to a three-way result c by the mode chosen when compiling, and
// op is then read off c; the default branch covers Ge.
bool Compare::evalBool(Frame& f) {
    int c;
    switch (mode) {
    case Ints: {
        const std::int64_t x = a->evalInt(f), y = b->evalInt(f);
        c = x < y ? -1 : x > y ? 1 : 0;
        break;
    }
    case Floats: {
        const double x = a->evalFloat(f), y = b->evalFloat(f);
        c = x < y ? -1 : x > y ? 1 : 0;
        break;
    }
    // false - true is -1, so false orders before true.
    case Bools:
        c = int(a->evalBool(f)) - int(b->evalBool(f));
        break;
    case Strings: {
        Value x = a->eval(f), y = b->eval(f);
        // QString::compare orders by UTF-16 code unit and is case-sensitive.
        c = toString(x).compare(toString(y));
        break;
    }
    default:
        c = compareValues(a->eval(f), b->eval(f));
    }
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
        return c >= 0;
    }
}

Value Unary::eval(Frame& f) {
    switch (op) {
    case NegInt:
        // NegInt goes through evalInt so the wrapping negation is written once.
        return Value::fromInt(evalInt(f));
    case NegFloat:
        return Value::fromFloat(-a->evalFloat(f));
    case NotBool:
        return Value::fromBool(!a->evalBool(f));
    case NotInt:
        return Value::fromInt(~a->evalInt(f));
    case NegAny:
        return negate(a->eval(f));
    default:
        return logicalNot(a->eval(f));
    }
}

std::int64_t Unary::evalInt(Frame& f) {
    if (op == NegInt)
        return std::int64_t(0 - std::uint64_t(a->evalInt(f)));
    if (op == NotInt)
        return ~a->evalInt(f);
    return toInt(eval(f));
}

bool Unary::evalBool(Frame& f) {
    if (op == NotBool)
        return !a->evalBool(f);
    return toBool(eval(f));
}

[[noreturn]] static void indexOutOfBounds(std::int64_t i) {
    raiseError("ERangeError", QStringLiteral("Array index out of bounds (%1)").arg(i));
}

// Builds a row-major flat offset from dimensions stored as (low bound, count). With dims
// {(1,3),(0,4)} and indexes [2,1]: off = 0*3 + (2-1) = 1, then 1*4 + (1-0) = 5. Fewer indexes than
// dims scale up by the remaining counts, so [2] gives 1*4 = 4, the start of that row.
size_t ArrayElement::offset(const ArrObj& arr, Frame& f) {
    const size_t given = index.size();
    const size_t dims = arr.dims.size();
    if (dims < given)
        raiseError("ERangeError", "Too many array indexes");
    const std::pair<int, int>* dim = arr.dims.data();
    size_t off = 0;
    for (size_t d = 0; d < given; ++d) {
        const auto [lo, count] = dim[d];
        const std::int64_t i = index[d]->evalInt(f);
        // Widening lo before adding count keeps the upper bound from overflowing int.
        if (i < lo || i >= std::int64_t(lo) + count)
            indexOutOfBounds(i);
        off = off * size_t(count) + size_t(i - lo);
    }
    for (size_t d = given; d < dims; ++d)
        off *= size_t(dim[d].second);
    return off;
}

Value ArrayElement::eval(Frame& f) {
    Value holder;
    const Value* arr;
    // A reference to the stored value avoids copying the whole array; holder keeps an evaluated
    // temporary alive while arr points into it.
    Value* r = base->isLValue() ? static_cast<LValue*>(base.get())->ref(f) : nullptr;
    if (r) {
        arr = r;
    } else {
        holder = base->eval(f);
        arr = &holder;
    }
    // Only the first index is read for a string.
    if (arr->isString()) { // a Variant holding a string: 1-based character
        const std::int64_t i = index[0]->evalInt(f);
        if (i < 1 || i > arr->rawString().size())
            raiseError("ERangeError", QStringLiteral("String index out of bounds (%1)").arg(i));
        return Value::fromString(arr->rawString().mid(int(i - 1), 1));
    }
    if (!arr->isArray())
        raiseError("EVariantError", "Value is not an array");
    const ArrObj& a = *arr->rawArray();
    return a.items[offset(a, f)];
}

std::int64_t ArrayElement::evalInt(Frame& f) {
    Value* r = base->isLValue() ? static_cast<LValue*>(base.get())->ref(f) : nullptr;
    // The fast path needs a base slot that holds an array; any other case, including strings and
    // errors, goes through eval.
    if (r && r->isArray()) {
        const ArrObj& a = *r->rawArray();
        const Value& v = a.items[offset(a, f)];
        return v.isInt() ? v.rawInt() : toInt(v);
    }
    return toInt(eval(f));
}

double ArrayElement::evalFloat(Frame& f) {
    Value* r = base->isLValue() ? static_cast<LValue*>(base.get())->ref(f) : nullptr;
    if (r && r->isArray()) {
        const ArrObj& a = *r->rawArray();
        const Value& v = a.items[offset(a, f)];
        return v.isFloat() ? v.rawFloat() : toFloat(v);
    }
    return toFloat(eval(f));
}

// Returns nullptr when the base has no slot, which tells store to fall back to reading the array,
// changing it and writing it back.
Value* ArrayElement::ref(Frame& f) {
    Value* r = base->isLValue() ? static_cast<LValue*>(base.get())->ref(f) : nullptr;
    if (!r)
        return nullptr;
    if (!r->isArray())
        raiseError("EVariantError", "Value is not an array");
    const size_t off = offset(*r->rawArray(), f);
    return &r->mutableArray()->items[off];
}

void ArrayElement::store(Frame& f, Value v) {
    if (Value* p = ref(f)) {
        *p = std::move(v);
        return;
    }
    if (!base->isLValue())
        raiseError("Array element cannot be assigned here");
    // A copy of the array is changed and then passed to the base's store, so the base's setter
    // sees the whole new array.
    Value arr = base->eval(f); // a property holding an array: read, change, write back
    if (!arr.isArray())
        raiseError("EVariantError", "Value is not an array");
    const size_t off = offset(*arr.rawArray(), f);
    arr.mutableArray()->items[off] = std::move(v);
    static_cast<LValue*>(base.get())->store(f, std::move(arr));
}

Value StringChar::eval(Frame& f) {
    Value s = base->eval(f);
    const QString text = toString(s);
    const std::int64_t i = index->evalInt(f);
    if (i < 1 || i > text.size())
        raiseError("ERangeError", QStringLiteral("String index out of bounds (%1)").arg(i));
    return Value::fromString(text.mid(int(i - 1), 1));
}

// Replaces the 1-based character i with the first character of v, or QChar(0) when v is an empty
// string. A slot holding a non-string is first turned into its string form so the character can be
// written in place.
void StringChar::store(Frame& f, Value v) {
    auto* lv = static_cast<LValue*>(base.get());
    const QString ch = toString(v);
    const std::int64_t i = index->evalInt(f);
    auto put = [&](QString& s) {
        if (i < 1 || i > s.size())
            raiseError("ERangeError", QStringLiteral("String index out of bounds (%1)").arg(i));
        s[int(i - 1)] = ch.isEmpty() ? QChar(0) : ch[0];
    };
    if (Value* p = lv->ref(f)) {
        if (!p->isString())
            *p = Value::fromString(toString(*p));
        put(p->mutableString());
        return;
    }
    QString s = toString(lv->eval(f));
    put(s);
    lv->store(f, Value::fromString(s));
}

// Builds a one-dimensional array, low bound 0, of every member: single items as evaluated and
// ranges expanded. Whether a range is of characters is decided by lo alone; ['a'..'c'] gives the
// strings 'a', 'b', 'c'. A reversed range such as [5..3] adds nothing.
Value SetCons::eval(Frame& f) {
    auto* arr = new ArrObj;
    Value result = Value::fromArray(arr);
    for (auto& it : items) {
        Value lo = it.lo->eval(f);
        if (!it.hi) {
            arr->items.push_back(std::move(lo));
            continue;
        }
        Value hi = it.hi->eval(f);
        const bool chars = lo.isString();
        const std::int64_t a =
            chars ? (toString(lo).isEmpty() ? 0 : toString(lo)[0].unicode()) : toInt(lo);
        const std::int64_t b =
            chars ? (toString(hi).isEmpty() ? 0 : toString(hi)[0].unicode()) : toInt(hi);
        // The limit is on b - a, so a range of 65537 values still passes.
        if (b - a > kMaxSetRange)
            raiseError("ERangeError", "Range too large in set constructor");
        for (std::int64_t i = a; i <= b; ++i)
            arr->items.push_back(chars ? Value::fromString(QString(QChar(char16_t(i))))
                                       : Value::fromInt(i));
    }
    arr->dims = {{0, int(arr->items.size())}};
    return result;
}

// Tests membership against the constructor's items without building the array: equality for a
// single item, lo <= v <= hi by compareValues for a range. Items are evaluated in order and the
// scan stops at the first match, so later item expressions are not evaluated.
bool InSet::evalBool(Frame& f) {
    Value v = value->eval(f);
    for (auto& it : set->items) {
        Value lo = it.lo->eval(f);
        if (!it.hi) {
            if (valuesEqual(v, lo))
                return true;
            continue;
        }
        Value hi = it.hi->eval(f);
        if (compareValues(v, lo) >= 0 && compareValues(v, hi) <= 0)
            return true;
    }
    return false;
}

// An array container is searched by equality, and null or Empty counts as the empty set.
bool InValue::evalBool(Frame& f) {
    Value v = value->eval(f);
    Value c = container->eval(f);
    if (c.isArray()) {
        for (const Value& e : c.rawArray()->items)
            if (valuesEqual(v, e))
                return true;
        return false;
    }
    if (c.isNull() || c.isEmpty())
        return false;
    // v itself is the mask: v = 4 with c = 6 gives 4 & 6 = 4, so true.
    return (toInt(v) & toInt(c)) != 0; // a set held as an integer bitmask
}

// For a cast, nil or a value toObject cannot turn into an object gives nil, a class outside cls's
// descendants raises EInvalidCast, and a value already holding an object is returned unchanged.
Value ClassTest::eval(Frame& f) {
    if (mode == Is)
        return Value::fromBool(evalBool(f));
    Value v = obj->eval(f);
    ObjBox* box = toObject(v);
    if (!box)
        return Value::nil();
    if (!box->scriptClass()->inheritsFrom(cls))
        raiseError("EInvalidCast", "Invalid class typecast: " + box->scriptClass()->name() +
                                       " is not " + cls->name());
    return v.isObject() ? v : Value::fromObject(box);
}

// Is holds only for an object value whose instance still exists and whose class inherits from cls;
// a freed object gives false instead of raising.
bool ClassTest::evalBool(Frame& f) {
    if (mode != Is)
        return toBool(eval(f));
    Value v = obj->eval(f);
    ObjBox* box = v.isObject() ? v.rawObject() : nullptr;
    return box && box->instance() && box->scriptClass()->inheritsFrom(cls);
}

Value Builtin::eval(Frame& f) {
    Value v = a->eval(f);
    switch (fn) {
    // Length counts array elements, gives 0 for null or Empty, and otherwise the length of the
    // string form.
    case Length:
        if (v.isArray())
            return Value::fromInt(v.rawArray()->count());
        if (v.isNull() || v.isEmpty())
            return Value::fromInt(0);
        return Value::fromInt(toString(v).size());
    case High:
        // For a non-array, High is the string length and Low is 1, the 1-based bounds of a string.
        if (v.isArray())
            return Value::fromInt(std::int64_t(v.rawArray()->low()) + v.rawArray()->count() - 1);
        return Value::fromInt(toString(v).size());
    case Low:
        if (v.isArray())
            return Value::fromInt(v.rawArray()->low());
        return Value::fromInt(1);
    case Ord:
        if (v.isString())
            return Value::fromInt(v.rawString().isEmpty() ? 0 : v.rawString()[0].unicode());
        if (v.isBool())
            return Value::fromInt(v.rawBool() ? 1 : 0);
        return Value::fromInt(toInt(v));
    case Chr: {
        const std::int64_t c = toInt(v);
        // Codes above 0xFFFF come back as a two-unit surrogate pair, so the string's size is 2.
        if (c < 0 || c > 0x10FFFF)
            raiseError("ERangeError", QStringLiteral("Invalid character code %1").arg(c));
        const char32_t u = char32_t(c);
        return Value::fromString(QString::fromUcs4(&u, 1));
    }
    case Assigned:
        if (v.isObject())
            return Value::fromBool(v.rawObject() != nullptr);
        // A non-object is unassigned when null, Empty or the integer 0.
        return Value::fromBool(!(v.isNull() || v.isEmpty() || (v.isInt() && v.rawInt() == 0)));
    case Succ:
    case Pred: {
        const int d = fn == Succ ? 1 : -1;
        // Succ and Pred on a string shift its first code unit by one; an empty string counts as
        // code 0, and char16_t wraps 0 - 1 to 0xFFFF.
        if (v.isString()) {
            const QString s = v.rawString();
            return Value::fromString(
                QString(QChar(char16_t((s.isEmpty() ? 0 : s[0].unicode()) + d))));
        }
        return coerce(type, Value::fromInt(toInt(v) + d));
    }
    case Odd:
        return Value::fromBool((toInt(v) & 1) != 0);
    case Abs:
        if (v.isInt())
            return Value::fromInt(v.rawInt() < 0 ? -v.rawInt() : v.rawInt());
        return Value::fromFloat(std::fabs(toFloat(v)));
    case Sqr:
        if (v.isInt())
            return Value::fromInt(v.rawInt() * v.rawInt());
        return Value::fromFloat(toFloat(v) * toFloat(v));
    case Convert:
        // Integer to Char builds the character from its code, and a one-character string to an
        // integer type gives that code; every other conversion goes through coerce.
        if (target->kind == TKind::Char && v.isInt()) {
            const char32_t u = char32_t(v.rawInt());
            return Value::fromString(QString::fromUcs4(&u, 1));
        }
        if (target->isInteger() && v.isString() && v.rawString().size() == 1)
            return Value::fromInt(v.rawString()[0].unicode());
        return coerce(target, std::move(v));
    }
    // Reached only by a function kind that no case handles; the argument is returned unchanged.
    return v;
}

} // namespace orv::script
