// Run-time state of one program: globals, the value stack of call frames and the exceptions
// being handled.
//
// Invariants:
//  1. Every frame's locals lie in [stack, sp); a call reserves its whole frame before it
//     evaluates arguments, so nested calls never overlap it.
//  2. A slot of a typed variable always holds a value of that type's kind (Int, Float, Bool,
//     Str...) because every store goes through coerce(); typed nodes read the raw payload.
//  3. On return, normal or by exception, a frame's slots are cleared and sp, depth restored.
//  4. Every slot in [sp, stackEnd) is Empty (the stack starts zeroed and frames clear their
//     slots when they pop), so a new frame's slots can be filled without releasing anything.
//
// Error positions: each frame records the statement it is running (Frame::pos, one pointer
// store per statement). A script exception leaving a routine body, the main block or a try
// statement without a position gets the position of the statement that was running there,
// which is always the innermost one, since that is where it is first caught.
#pragma once

#include "script/engine/ScriptError.h"
#include "script/engine/ScriptTypes.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace orv::script {

class Interpreter;
struct RoutineInfo;

struct Frame {
    Value* locals;  // this call's slots
    Frame* up;      // frame of the lexically enclosing routine (nested routines), or null
    Value* globals; // the program's global slots
    Interpreter* in;
    const SourcePos* pos; // the statement running in this frame (its node owns the position)
};

enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

class Interpreter {
public:
    // Script calls deep; deeper raises EStackOverflow instead of a crash. Each script call
    // nests several C++ frames of the tree walk, and 2000 of them fit the default 8 MB stack.
    static constexpr int kMaxDepth = 2000;
    // Value slots of the frame stack (4 MB of 16-byte values, taken lazily from calloc).
    static constexpr size_t kStackSlots = 1 << 18;
    // Slots of the scratch interpreter that evaluates constant expressions while compiling:
    // they read no variable and call no script routine, so they need no frame at all.
    static constexpr size_t kScratchSlots = 16;

    explicit Interpreter(size_t stackSlots = kStackSlots);
    std::vector<Value> globals;
    struct FreeStack {
        void operator()(Value* p) const;
    };
    std::unique_ptr<Value, FreeStack> stack; // zero bytes are Empty values; see Interpreter()
    Value* sp;
    Value* stackEnd;
    int depth = 0;
    SourcePos pos;    // where an error outside every statement is reported (a host call)
    SourcePos oomPos; // statement that ran out of memory, while std::bad_alloc unwinds
    std::vector<const ScriptException*> handling; // exceptions whose handler is running
    int exceptionClassSlot = -1;                  // globals ExceptionClassName / Message
    int exceptionMessageSlot = -1;
    QStringList files; // for error messages
};

// Converts `v` for storage in a variable of type `t` (see invariant 2). Raises on failure.
Value coerceSlow(const Type* t, Value v);
// True when `v` can be stored in a variable of type `t` as it is.
inline bool fitsType(const Type* t, const Value& v) {
    switch (t->kind) {
    case TKind::Int:
        return v.isInt() && v.rawInt() == static_cast<std::int32_t>(v.rawInt());
    case TKind::Int64:
    case TKind::Enum:
        return v.isInt();
    case TKind::Float:
        return v.isFloat();
    case TKind::Bool:
        return v.isBool();
    case TKind::Str:
    case TKind::Char:
        return v.isString();
    case TKind::Class:
        return v.isObject();
    default:
        return true;
    }
}
inline Value coerce(const Type* t, Value v) {
    if (fitsType(t, v))
        return v;
    return coerceSlow(t, std::move(v));
}
// The value a variable of type `t` starts with.
Value initialValue(const Type* t);

} // namespace orv::script
