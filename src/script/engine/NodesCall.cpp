// Calls: script routines (from the script and from the host) and host functions, methods and
// properties.
//
// Profile notes (callgrind): a script call cost 346 instructions in fib(22), about half of them
// in the frame set-up (per-argument type tests and walks of the parameter list, Value copies
// into fresh slots, a position saved and restored, a write-back loop over arguments without
// var parameters) and in a Value built for the result only to be converted to an integer. The
// argument kinds, slots and write-back are now decided when compiling, fresh slots are filled
// without releasing, and the typed readers take the result from its slot: 252 (Lua 5.4: 253).
// A host call (TStringList.Add) spent about 100 instructions on constructing, clearing and
// destroying a fixed array of eight argument values and an empty vector; the arguments now
// live in a ValueBuffer of the call's own size.
#include "script/engine/Nodes.h"

namespace orv::script {

namespace {

[[noreturn]] void stackOverflow() {
    raiseError("EStackOverflow", "Stack overflow");
}

// Clears a call frame's slots and pops it, on return or while an exception passes.
struct FrameGuard {
    Interpreter& in;
    Value* base;
    int size;
    ~FrameGuard() {
        // Frames nest: every call made from this frame has popped its own frame already.
        Q_ASSERT(in.sp == base + size);
        for (int i = 0; i < size; ++i)
            base[i].clear();
        in.sp = base;
        --in.depth;
    }
};

// Reserves a frame of `size` slots; raises EStackOverflow when calls nest too deeply.
Value* pushFrame(Interpreter& in, int size) {
    if (in.depth >= Interpreter::kMaxDepth || in.sp + size > in.stackEnd)
        stackOverflow();
    Value* base = in.sp;
    in.sp += size;
    ++in.depth;
    return base;
}

[[noreturn]] void deadObject(const ObjBox* box, const QString& member) {
    if (!box)
        raiseError("EAccessViolation", "Access violation: '" + member + "' of a nil object");
    raiseError("EAccessViolation",
               "Access violation: '" + member + "' of a freed " + box->scriptClass()->name());
}

// The box of an object whose instance still exists; raises for nil and freed objects.
inline ObjBox* liveObject(const Value& v, const QString& member) {
    ObjBox* box = v.isObject() ? v.rawObject() : toObject(v);
    if (!box || !box->instance())
        deadObject(box, member);
    return box;
}

// Locals and the result start with their types' initial values (the slots are Empty:
// invariant 4 of Interpreter.h).
void startLocals(const RoutineInfo& r, Value* base) {
    for (const auto& [slot, start] : r.localStart)
        base[slot].initFrom(start);
    if (r.resultSlot >= 0)
        base[r.resultSlot].initFrom(r.resultStart);
}

} // namespace

int RoutineInfo::required() const {
    int n = 0;
    for (const ParamInfo& p : params)
        if (!p.hasDefault)
            ++n;
    return n;
}

Value invokeRoutine(Interpreter& in, RoutineInfo& r, Frame* up, Value* args, int argc) {
    Value* base = pushFrame(in, r.frameSize);
    FrameGuard guard{in, base, r.frameSize};
    in.pos = r.pos; // where a host argument that does not convert is reported
    for (size_t i = 0; i < r.params.size(); ++i) {
        const ParamInfo& p = r.params[i];
        base[p.slot] = int(i) < argc ? coerce(p.type, args[i]) : p.defaultValue;
    }
    startLocals(r, base);
    Frame nf{base, up, in.globals.data(), &in, &r.pos};
    runBody(*r.body, nf);
    for (size_t i = 0; i < r.params.size() && int(i) < argc; ++i)
        args[i] = base[r.params[i].slot];
    return r.resultSlot >= 0 ? std::move(base[r.resultSlot]) : Value();
}

// Pushes the callee's frame, passes the arguments, runs the body and hands the result slot
// (nullptr for a procedure) to `read` before the frame is popped.
template <class Read> auto ScriptCall::invoke(Frame& f, Read read) {
    Interpreter& in = *f.in;
    RoutineInfo& r = *routine;
    if (!r.body) // a constant's value that calls a routine compiled further down
        raiseError("Routine '" + r.name + "' cannot be called before its body is compiled");
    Value* base = pushFrame(in, r.frameSize);
    FrameGuard guard{in, base, r.frameSize};
    passArguments(f, base);
    startLocals(r, base);
    Frame* link = nullptr;
    if (hops >= 0) {
        link = &f;
        for (int i = 0; i < hops; ++i)
            link = link->up;
    }
    Frame nf{base, link, f.globals, &in, &r.pos};
    runBody(*r.body, nf);
    if (writesBack)
        writeBack(f, base);
    return read(r.resultSlot >= 0 ? &base[r.resultSlot] : nullptr);
}

void ScriptCall::passArguments(Frame& f, Value* base) {
    for (const CallArg& a : args) {
        if (a.intToInt)
            base[a.slot].setIntFast(std::int32_t(a.expr->evalInt(f)));
        else
            base[a.slot] = coerce(a.type, a.expr->eval(f));
    }
    const std::vector<ParamInfo>& params = routine->params;
    for (size_t i = args.size(); i < params.size(); ++i)
        base[params[i].slot].initFrom(params[i].defaultValue);
}

void ScriptCall::writeBack(Frame& f, Value* base) {
    for (const CallArg& a : args)
        if (a.place)
            a.place->store(f, coerce(a.place->type, base[a.slot]));
}

Value ScriptCall::eval(Frame& f) {
    return invoke(f, [](Value* r) { return r ? std::move(*r) : Value(); });
}

std::int64_t ScriptCall::evalInt(Frame& f) {
    return invoke(f,
                  [](Value* r) { return r && r->isInt() ? r->rawInt() : toInt(r ? *r : Value()); });
}

double ScriptCall::evalFloat(Frame& f) {
    return invoke(f, [](Value* r) { return toFloat(r ? *r : Value()); });
}

bool ScriptCall::evalBool(Frame& f) {
    return invoke(f, [](Value* r) { return toBool(r ? *r : Value()); });
}

Value NativeInvoke::eval(Frame& f) {
    const size_t n = args.size();
    ValueBuffer argv(n);
    NativeCall call;
    call.cls = cls;
    call.interp = f.in;
    Value selfValue; // keeps the object alive while its method runs
    if (self) {
        selfValue = self->eval(f);
        call.self = liveObject(selfValue, memberName);
    }
    for (size_t i = 0; i < n; ++i)
        argv[i] = coerce(paramTypes[i], args[i].expr->eval(f));
    call.args = argv.data();
    call.argc = int(n);
    Value result = (*fn)(call);
    if (writesBack)
        for (size_t i = 0; i < n; ++i)
            if (LValue* place = args[i].place)
                place->store(f, coerce(place->type, argv[i]));
    return result;
}

Value PropertyAccess::eval(Frame& f) {
    Value obj = self->eval(f);
    NativeCall call;
    call.self = liveObject(obj, member->name);
    call.interp = f.in;
    ValueBuffer argv(index.size());
    for (size_t i = 0; i < index.size(); ++i)
        argv[i] = coerce(indexTypes[i], index[i]->eval(f));
    call.args = argv.data();
    call.argc = int(argv.size());
    if (!member->get)
        raiseError("Property '" + member->name + "' cannot be read");
    return member->get(call);
}

void PropertyAccess::store(Frame& f, Value v) {
    Value obj = self->eval(f);
    NativeCall call;
    call.self = liveObject(obj, member->name);
    call.interp = f.in;
    ValueBuffer argv(index.size() + 1);
    for (size_t i = 0; i < index.size(); ++i)
        argv[i] = coerce(indexTypes[i], index[i]->eval(f));
    argv[index.size()] = std::move(v);
    call.args = argv.data();
    call.argc = int(argv.size());
    if (!member->set)
        raiseError("Property '" + member->name + "' is read-only");
    member->set(call);
}

const ClassMember* LateMember::find(const ScriptClass* cls) {
    if (cls != seenClass_) {
        seenMember_ = cls->findMember(name);
        seenClass_ = cls;
    }
    return seenMember_;
}

Value LateMember::eval(Frame& f) {
    Value obj = self->eval(f);
    ObjBox* box = liveObject(obj, name);
    const ClassMember* m = find(box->scriptClass());
    if (!m)
        raiseError("Unknown member '" + name + "' of class " + box->scriptClass()->name());
    const bool isCall = m->kind == ClassMember::Method || m->kind == ClassMember::Constructor;
    const size_t declared = isCall ? m->sig().params.size() : 0;
    ValueBuffer argv(std::max(args.size(), declared));
    for (size_t i = 0; i < args.size(); ++i)
        argv[i] = args[i]->eval(f);
    for (size_t i = args.size(); i < declared; ++i) {
        if (!m->sig().params[i].hasDefault)
            raiseError("Not enough actual parameters for '" + name + "'");
        argv[i] = m->sig().params[i].defaultValue;
    }
    NativeCall call;
    call.self = box;
    call.cls = box->scriptClass();
    call.interp = f.in;
    call.args = argv.data();
    call.argc = int(argv.size());
    if (isCall)
        return m->call(call);
    if (!m->get)
        return Value::fromString(QString());
    return m->get(call);
}

void LateMember::store(Frame& f, Value v) {
    Value obj = self->eval(f);
    ObjBox* box = liveObject(obj, name);
    const ClassMember* m = find(box->scriptClass());
    if (!m || !m->set)
        raiseError("Cannot assign to '" + name + "' of class " + box->scriptClass()->name());
    ValueBuffer argv(args.size() + 1);
    for (size_t i = 0; i < args.size(); ++i)
        argv[i] = args[i]->eval(f);
    argv[args.size()] = std::move(v);
    NativeCall call;
    call.self = box;
    call.interp = f.in;
    call.args = argv.data();
    call.argc = int(argv.size());
    m->set(call);
}

} // namespace orv::script
