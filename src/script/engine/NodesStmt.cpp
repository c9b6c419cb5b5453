/*
 * Executes the statement nodes of the script interpreter: assignment, the loops, case, with,
 * try/finally, try/except, raise, Inc/Dec and SetLength. Each exec runs against a Frame and
 * returns a Flow. Break ends the innermost loop and Exit is passed outward unchanged. Script
 * errors travel as C++ ScriptException objects. Both try forms stamp the frame's current position
 * into an exception that has none, and a handler records its exception on the interpreter's
 * handling stack so that a bare raise can rethrow it.
 */
#include "script/engine/Nodes.h"

namespace orv::script {

namespace {

// Elements (or characters) SetLength may ask for: beyond this a script has a wrong length, and
// allocating it would take gigabytes before anything could be reported.
constexpr std::int64_t kMaxSetLength = 100'000'000;

// Handler bookkeeping: the exception is current while its handler runs ("raise;" re-raises it).
struct HandlingGuard {
    Interpreter& in;
    // The push in the constructor and the pop in the destructor keep the stack matched even when
    // the handler body throws, so handling.back() is the exception of the innermost handler still
    // running.
    HandlingGuard(Interpreter& i, const ScriptException* e) : in(i) { in.handling.push_back(e); }
    ~HandlingGuard() { in.handling.pop_back(); }
};

} // namespace

Flow Assign::exec(Frame& f) {
    target->store(f, coerce(type, value->eval(f)));
    return Flow::Normal;
}

Flow While::exec(Frame& f) {
    // Any flow other than Break or Exit falls through to the next test of the condition.
    while (cond->evalBool(f)) {
        Flow fl = body->run(f);
        if (fl == Flow::Break)
            break;
        if (fl == Flow::Exit)
            return fl;
    }
    return Flow::Normal;
}

Flow Repeat::exec(Frame& f) {
    for (;;) {
        Flow fl = body->run(f);
        if (fl == Flow::Break)
            break;
        if (fl == Flow::Exit)
            return fl;
        // Points the frame at the condition, so an error raised while evaluating it is reported
        // there rather than at the last body statement.
        f.pos = &cond->pos;
        if (cond->evalBool(f))
            break;
    }
    return Flow::Normal;
}

Flow For::exec(Frame& f) {
    std::int64_t a = from->evalInt(f);
    std::int64_t b = to->evalInt(f);
    // Both bounds are truncated to 32 bits: for example, 4294967297 becomes 1.
    if (wrap32) {
        a = std::int32_t(a);
        b = std::int32_t(b);
    }
    // An empty range runs the body zero times and leaves the control variable unassigned: "for i
    // := 5 to 3" returns here.
    if (downto ? a < b : a > b)
        return Flow::Normal;
    // A resolved local or global slot is written directly; otherwise the general store with
    // coercion is used.
    Value* slot = localSlot >= 0 ? &(global ? f.globals : f.locals)[localSlot] : nullptr;
    for (std::int64_t i = a;; downto ? --i : ++i) {
        if (slot)
            slot->setIntFast(i);
        else
            var->store(f, coerce(var->type, Value::fromInt(i)));
        Flow fl = body->run(f);
        if (fl == Flow::Break)
            break;
        if (fl == Flow::Exit)
            return fl;
        // The end test comes after the body instead of comparing i with b + 1, so a bound at the
        // int64 limit never needs a value past it. For example, 1 to 3 runs the body for 1, 2 and
        // 3, then stops here.
        if (i == b)
            break;
    }
    return Flow::Normal;
}

Flow Case::exec(Frame& f) {
    // The selector is evaluated once, but label bounds are evaluated at each test. Arms and labels
    // are tried in order, so overlapping labels go to the earliest arm.
    Value sel = selector->eval(f);
    for (Arm& arm : arms) {
        for (Label& l : arm.labels) {
            bool hit;
            if (l.hi)
                hit = compareValues(sel, l.lo->eval(f)) >= 0 &&
                      compareValues(sel, l.hi->eval(f)) <= 0;
            else
                hit = valuesEqual(sel, l.lo->eval(f));
            if (hit)
                return arm.body->run(f);
        }
    }
    return otherwise ? otherwise->run(f) : Flow::Normal;
}

Flow WithStmt::exec(Frame& f) {
    // Every subject is evaluated once into its temporary before the body runs.
    for (auto& [temp, subject] : subjects)
        temp->store(f, subject->eval(f));
    return body->run(f);
}

Flow TryFinally::exec(Frame& f) {
    Flow fl;
    try {
        fl = body->run(f);
    } catch (ScriptException& e) {
        // The position is filled in before finally runs, because finally moves f.pos to its own
        // statements.
        if (!e.pos.valid())
            e.pos = *f.pos;
        finally->run(f);
        throw;
    }
    Flow fin = finally->run(f);
    // A Break or Exit from the finally block overrides the body's flow: a body that exits and a
    // finally that ends normally give Exit.
    return fin != Flow::Normal ? fin : fl;
}

Flow TryExcept::exec(Frame& f) {
    try {
        return body->run(f);
    } catch (ScriptException& e) {
        Interpreter& in = *f.in;
        if (!e.pos.valid())
            e.pos = *f.pos;
        Handler* chosen = nullptr;
        // A plain except block has no handlers, so it catches everything and otherwise holds its
        // statements.
        if (hasHandlers) {
            const ScriptClass* raised = toObject(exceptionObject(e))->scriptClass();
            for (Handler& h : handlers) {
                // Handlers are tried in source order; the first whose class the raised class
                // inheritsFrom wins.
                if (raised->inheritsFrom(h.cls)) {
                    chosen = &h;
                    break;
                }
            }
            // An exception that no handler matches and no else catches propagates unchanged.
            if (!chosen && !otherwise)
                throw;
        }
        if (in.exceptionClassSlot >= 0) {
            in.globals[size_t(in.exceptionClassSlot)] = Value::fromString(e.className());
            in.globals[size_t(in.exceptionMessageSlot)] = Value::fromString(e.message());
        }
        // The guard is created before the handler variable is stored, so a bare raise inside the
        // chosen handler or the else part rethrows e.
        HandlingGuard guard(in, &e);
        if (chosen) {
            if (chosen->var)
                chosen->var->store(f, exceptionObject(e));
            return chosen->body->run(f);
        }
        return otherwise ? otherwise->run(f) : Flow::Normal;
    }
}

Flow Raise::exec(Frame& f) {
    Interpreter& in = *f.in;
    // A bare raise throws a copy of the innermost handled exception.
    if (!obj) {
        if (in.handling.empty())
            raiseError("Re-raising is only possible inside an exception handler");
        throw ScriptException(*in.handling.back());
    }
    Value v = obj->eval(f);
    ObjBox* box = toObject(v);
    if (!box || !box->instance())
        raiseError("EAccessViolation", "raise of a nil object");
    // The message lives in the object's Message property.
    const ClassMember* msg = box->scriptClass()->findMember("Message");
    QString text;
    // The text comes from the Message member's getter; without one the message is empty.
    if (msg && msg->get) {
        NativeCall c;
        c.self = box;
        text = toString(msg->get(c));
    }
    ScriptException e(box->scriptClass()->name(), text);
    e.object = v;
    e.pos = pos;
    throw e;
}

Flow IncDec::exec(Frame& f) {
    std::int64_t d = delta ? delta->evalInt(f) : 1;
    if (dec)
        d = -d;
    Value* p = target->ref(f);
    // The integer fast path wraps Int-typed targets to 32 bits: 2147483647 + 1 stores -2147483648.
    if (p && p->isInt()) {
        std::int64_t v = p->rawInt() + d;
        p->setIntFast(type->kind == TKind::Int ? std::int32_t(v) : v);
        return Flow::Normal;
    }
    Value cur = target->eval(f);
    // The single UTF-16 code unit is shifted by d, so Inc on 'a' gives 'b'.
    if (cur.isString() && cur.rawString().size() == 1) { // Inc on a Char
        target->store(
            f, Value::fromString(QString(QChar(char16_t(cur.rawString()[0].unicode() + d)))));
        return Flow::Normal;
    }
    target->store(f, coerce(type, binaryOp(BinOp::Add, cur, Value::fromInt(d))));
    return Flow::Normal;
}

Flow SetLengthStmt::exec(Frame& f) {
    std::vector<int> lens;
    for (auto& l : lengths) {
        std::int64_t n = l->evalInt(f);
        // Negative lengths count as zero; lengths above the cap raise an error before anything is
        // allocated.
        if (n < 0)
            n = 0;
        if (n > kMaxSetLength)
            raiseError("EOutOfMemory", "SetLength: length too large");
        lens.push_back(int(n));
    }
    Value cur = target->eval(f);
    // Strings use only the first length and pad with spaces: 'ab' set to 4 gives 'ab  '.
    if (type->isString() || cur.isString()) {
        QString s = toString(cur);
        s.resize(lens[0], QChar(u' '));
        target->store(f, Value::fromString(s));
        return Flow::Normal;
    }
    const Type* elem = type->kind == TKind::Array && type->elem ? type->elem : types::variantT();
    for (size_t i = 1; i < lens.size() && elem->kind == TKind::Array; ++i)
        ; // nested array types keep their element type below
    std::vector<std::pair<int, int>> dims;
    // The first dimension keeps the array's existing low bound; the other dimensions start at 0.
    int low = cur.isArray() ? cur.rawArray()->low() : 0;
    dims.emplace_back(low, lens[0]);
    for (size_t i = 1; i < lens.size(); ++i)
        dims.emplace_back(0, lens[i]);
    Value fresh = makeArray(dims, initialValue(elem));
    if (cur.isArray() && cur.rawArray()->dims.size() == dims.size()) {
        // Keep existing elements where the shapes overlap (first dimension only changes).
        const ArrObj& old = *cur.rawArray();
        // Items per first-dimension entry, with max(1, …) avoiding division by zero on empty
        // arrays. For example, an old array of 3 rows of 4 items resized to 5 rows keeps all 12
        // items; if the row sizes differ, nothing is copied.
        size_t rowOld = old.items.size() / size_t(std::max(1, old.count()));
        size_t rowNew = fresh.rawArray()->items.size() / size_t(std::max(1, lens[0]));
        if (rowOld == rowNew) {
            ArrObj* n = fresh.mutableArray();
            size_t keep = std::min(old.items.size(), n->items.size());
            for (size_t i = 0; i < keep; ++i)
                n->items[i] = old.items[i];
        }
    }
    target->store(f, std::move(fresh));
    return Flow::Normal;
}

} // namespace orv::script
