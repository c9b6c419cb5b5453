/*
 * Turns the parsed tree into the executable routines, statements, slots and types of a
 * CompiledProgram, checking names and types on the way. compileProgram() sets up the global scope
 * and the two exception variables, then compileUnit() recurses into nested units before a
 * program's own declarations, appending every main block to one start-up block. Failures are
 * thrown as CompileError and caught by recover() around each declaration or expression, so
 * compilation goes on and report() gathers the messages. Scopes form a stack: each holds uppercase
 * names, a nesting level and the routine whose frame receives new slots. Routine headers are
 * declared before any body, so a call may come before its callee's body.
 */
#include "script/engine/Compiler.h"

namespace orv::script {

namespace {
// Slots of one routine's frame. The value stack holds Interpreter::kStackSlots (262 144), so a
// frame this size still leaves room for a few nested calls instead of overflowing on the first.
constexpr int kMaxFrameSlots = 60000;
// Elements of one dimension of a static array: each element is a 16-byte value, so this is
// 160 MB, more than any script needs and less than makes the machine swap.
constexpr std::int64_t kMaxStaticCount = 10'000'000;
// Low bound of a static array dimension: low + count must stay inside a 32-bit Integer.
constexpr std::int64_t kMaxStaticLow = 1'000'000'000;
} // namespace

Compiler::Compiler(CompiledProgram& out, const ScriptRegistry& registry)
    : out_(out), reg_(registry) {}
Compiler::~Compiler() = default;

// Never returns: callers use it to abandon the current step, which the nearest recover() catches.
void Compiler::error(const SourcePos& pos, const QString& message) {
    throw CompileError{message, pos};
}

// Position and message must both match for a duplicate to be dropped, so one mistake reached twice
// is listed once. When the list reaches kMaxErrors, TooManyErrors ends compilation;
// compileProgram() catches it.
void Compiler::report(const CompileError& e) {
    for (const CompileError& seen : out_.errors)
        if (seen.pos.line == e.pos.line && seen.pos.col == e.pos.col &&
            seen.pos.file == e.pos.file && seen.message == e.message)
            return;
    out_.errors.push_back(e);
    if (out_.errors.size() >= kMaxErrors)
        throw TooManyErrors{};
}

// Names are compared in upper case, and a name is reported only if no enclosing scope has already
// reported it. It is recorded in the innermost scope, so a sibling routine reports it again. The
// arguments are still compiled so that errors inside them are noted too.
ExprPtr Compiler::unresolved(const SourcePos& pos, const QString& name, const QString& message,
                             const std::vector<const AstNode*>& args) {
    const QString key = name.toUpper();
    bool seen = false;
    for (const Scope& s : scopes_)
        seen = seen || s.unresolved.contains(key);
    if (!seen) {
        scopes_.back().unresolved.insert(key);
        report(pos, message);
    }
    for (const AstNode* a : args)
        guardedExpr(*a);
    auto e = std::make_unique<Unresolved>();
    e->pos = pos;
    return e;
}

// If compiling `n` throws, recover() has already noted the error, and the caller still gets an
// Unresolved node at n's position to build on.
ExprPtr Compiler::guardedExpr(const AstNode& n) {
    ExprPtr e;
    if (recover([&] { e = expr(n); }))
        return e;
    auto stand = std::make_unique<Unresolved>();
    stand->pos = n.pos;
    return stand;
}

void Compiler::compileProgram(const AstNode& program) {
    // The global scope has no routine, so newSlot() places its variables in out_.globalTypes.
    scopes_.clear();
    scopes_.push_back(Scope{});
    out_.main.name = "main";
    out_.main.level = 0;
    // The variables an except block fills with the exception's class and message.
    Symbol cls;
    // These names are inserted directly rather than through declare(), yet a user declaration of
    // the same name in the global scope is still rejected as redeclared.
    cls.type = types::strT();
    cls.slot = newSlot(types::strT());
    scopes_[0].names.insert("EXCEPTIONCLASSNAME", cls);
    out_.exceptionClassSlot = cls.slot;
    // Copying `cls` gives the same kind and String type; only the slot differs.
    Symbol msg = cls;
    msg.slot = newSlot(types::strT());
    scopes_[0].names.insert("EXCEPTIONMESSAGE", msg);
    out_.exceptionMessageSlot = msg.slot;

    auto init = std::make_unique<Block>();
    init->pos = program.pos;
    // If the error limit is reached, the start-up code built so far is still installed, and the
    // errors remain in out_.errors.
    try {
        recover([&] { compileUnit(program, *init); });
    } catch (const TooManyErrors&) {
        // the list is long enough; the program is not usable anyway
    }
    out_.main.body = std::move(init);
    out_.main.compiled = true;
}

// A unit or the main program: its units first, then its declarations, then its main block
// appended to the start-up code.
void Compiler::compileUnit(const AstNode& program, Block& init) {
    // Units are compiled depth-first before the program's own declarations. For a program using A,
    // where A uses B, B's main block runs first, then A's, then the program's. No scope is pushed,
    // so all units share the global names and a clash is a redeclaration.
    if (program.kind != Ast::Program)
        error(program.pos, "Corrupt program: unit expected");
    for (const auto& unit : program.kid(0).kids)
        compileUnit(*unit, init);
    declarations(program.kid(1), init);
    init.body.push_back(block(program.kid(2)));
}

// Two passes over the list: every routine header first, so a body can call a routine declared
// further down. Constants, variables and bodies then follow in source order, so a body sees only
// the constants and variables declared above it. Each declaration has its own recover(), so one
// bad declaration does not stop the rest.
void Compiler::declarations(const AstNode& list, Block& init) {
    for (const auto& d : list.kids)
        if (d->kind == Ast::Routine)
            recover([&] { declareRoutineHeader(*d); });
    for (const auto& d : list.kids) {
        recover([&] {
            switch (d->kind) {
            case Ast::ConstDecl:
                declareConst(*d);
                break;
            case Ast::VarDecl:
                declareVar(*d, init);
                break;
            case Ast::Routine:
                compileRoutineBody(*d);
                break;
            default:
                error(d->pos, "Corrupt program: declaration expected");
            }
        });
    }
}

// Uniqueness is checked in the innermost scope only, so an inner name may shadow an outer one. The
// returned reference points into a QHash and is valid only until the next insertion into that
// scope.
Compiler::Symbol& Compiler::declare(const QString& name, const SourcePos& pos, Symbol sym) {
    Scope& s = scopes_.back();
    const QString key = name.toUpper();
    if (s.names.contains(key))
        error(pos, "Identifier redeclared: '" + name + "'");
    sym.level = s.level;
    return *s.names.insert(key, sym);
}

// A global slot is an index into globalTypes. A local slot continues from frameSize, which already
// counts the result and parameters: for a function with two parameters, the result is 0, the
// parameters are 1 and 2, and the first local is 3.
int Compiler::newSlot(const Type* t) {
    Scope& s = scopes_.back();
    if (!s.routine) {
        out_.globalTypes.push_back(t);
        return int(out_.globalTypes.size()) - 1;
    }
    // The limit is reported at the routine's position, not at the variable's.
    if (s.routine->frameSize >= kMaxFrameSlots)
        error(s.routine->pos, "Too many local variables");
    return s.routine->frameSize++;
}

// Unlike typeOf(), an unknown name here falls back to Variant without any report.
const Type* Compiler::resolveTypeName(const QString& name) const {
    const Type* t = reg_.findType(name);
    return t ? t : types::variantT();
}

// type := TypeName | ArrayType
const Type* Compiler::typeOf(const AstNode& t) {
    // A missing type, such as an untyped parameter, is a Variant.
    if (t.isNone())
        return types::variantT();
    if (t.kind == Ast::TypeName) {
        const Type* r = reg_.findType(t.text);
        if (!r) { // noted; the declaration goes on as a Variant so its uses are checked
            report(t.pos, "Unknown type: '" + t.text + "'");
            return types::variantT();
        }
        return r;
    }
    if (t.kind != Ast::ArrayType)
        error(t.pos, "Corrupt program: type expected");
    // Each array type is a new Type owned by out_.types, and the pointer stays valid as that list
    // grows.
    auto a = std::make_unique<Type>();
    a->kind = TKind::Array;
    a->elem = typeOf(t.kid(1));
    for (const auto& d : t.kid(0).kids) {
        std::int64_t lo = 0, count = 0;
        // For [1..10], lo is 1 and count is 10. A plain count [10] gives lo 0, so indexes 0 to 9.
        // [5..4] gives count 0, which is accepted, while [5..3] gives -1, which is rejected.
        if (d->kind == Ast::Range) {
            lo = toInt(constantValue(d->kid(0)));
            std::int64_t hi = toInt(constantValue(d->kid(1)));
            count = hi - lo + 1;
        } else {
            count = toInt(constantValue(*d));
        }
        // These limits also make the int() conversions below exact.
        if (count < 0 || count > kMaxStaticCount || lo < -kMaxStaticLow || lo > kMaxStaticLow)
            error(d->pos, "Invalid array bounds");
        a->dims.emplace_back(int(lo), int(count));
    }
    a->name = a->dims.empty() ? "array of " + a->elem->name : "array[...] of " + a->elem->name;
    out_.types.push_back(std::move(a));
    return out_.types.back().get();
}

Value Compiler::constantValue(const AstNode& e, const Type** type) {
    // usesVariables_ is set by variable(); it is cleared here and restored afterwards, so this
    // check sees only variables read by `e`, and an enclosing check keeps its own flag.
    const bool saved = usesVariables_;
    const size_t errorsBefore = out_.errors.size();
    usesVariables_ = false;
    calledRoutine_ = nullptr;
    ExprPtr x = expr(e);
    const bool constant = !usesVariables_;
    const RoutineInfo* called = calledRoutine_;
    usesVariables_ = saved;
    calledRoutine_ = nullptr;
    // Evaluating now would run that routine, which has no body yet; this also covers a routine
    // called from a constant inside its own body, because `compiled` is set only at the end of
    // compileRoutineBody().
    if (called && !called->compiled)
        error(e.pos, "Routine '" + called->name + "' cannot be called before its body is compiled");
    if (!constant)
        error(e.pos, "Constant expression expected");
    if (type)
        *type = x->type;
    // `*type` is already filled in, so a constant with an unknown name inside still gets the
    // expression's static type.
    if (out_.errors.size() != errorsBefore)
        return Value(); // an unknown name inside: already noted, nothing to evaluate
    // Evaluation runs on a separate scratch interpreter, so no program slots are touched. A script
    // exception while evaluating becomes a compile error at the expression's position.
    Interpreter tmp(Interpreter::kScratchSlots);
    Frame f{tmp.sp, nullptr, nullptr, &tmp, &e.pos};
    try {
        return x->eval(f);
    } catch (ScriptException& ex) {
        error(e.pos, ex.message());
    }
}

void Compiler::declareConst(const AstNode& c) {
    Symbol s;
    s.kind = Symbol::Const;
    // A constant whose value is in error is still declared (as a Variant), so that its uses
    // are not reported as unknown names.
    if (!recover([&] { s.value = constantValue(c.kid(0), &s.type); })) {
        s.value = Value();
        s.type = types::variantT();
    }
    declare(c.text, c.pos, s);
}

void Compiler::declareVar(const AstNode& v, Block& init) {
    Symbol s;
    s.type = typeOf(v.kid(0));
    // Local slots are listed in localInits so that every call resets them to their type's initial
    // value. Globals are registered by uppercase name in globalByName.
    s.slot = newSlot(s.type);
    Scope& scope = scopes_.back();
    if (scope.routine)
        scope.routine->localInits.emplace_back(s.slot, s.type);
    else
        out_.globalByName.insert(v.text.toUpper(), s.slot);
    const Symbol& sym = declare(v.text, v.pos, s);
    // `init` is the start-up block for globals and the routine's own body block for locals. So a
    // global initialiser runs once before the main blocks, and a local one runs at each call, in
    // declaration order. If it fails, no assignment is added and the variable keeps its initial
    // value.
    if (!v.kid(1).isNone()) { // initialiser: an assignment where the declaration stands
        auto a = std::make_unique<Assign>();
        a->pos = v.pos;
        a->targetOwner = variable(sym);
        // targetOwner owns the variable node, and target is a non-owning view of the same node as
        // an assignable value.
        a->target = static_cast<LValue*>(a->targetOwner.get());
        a->type = s.type;
        if (recover([&] {
                a->value = expr(v.kid(1));
                checkAssignable(s.type, *a->value, v.kid(1).pos);
            }))
            init.body.push_back(std::move(a));
    }
}

void Compiler::declareRoutineHeader(const AstNode& r) {
    auto info = std::make_unique<RoutineInfo>();
    info->name = r.text;
    info->pos = r.pos;
    // A function's result takes slot 0 of its frame, and the parameters follow in order.
    info->level = scopes_.back().level + 1;
    const bool isFunction = r.flags & 1;
    if (isFunction) {
        info->result = r.kid(1).isNone() ? types::variantT() : typeOf(r.kid(1));
        info->resultSlot = info->frameSize++;
    }
    bool seenDefault = false;
    for (const auto& p : r.kid(0).kids) {
        ParamInfo pi;
        pi.name = p->text;
        pi.type = typeOf(p->kid(0));
        pi.byRef = p->flags & 1;
        pi.isConst = p->flags & 2;
        if (!p->kid(1).isNone()) {
            pi.hasDefault = true;
            // Evaluated in the enclosing scope, so a default cannot refer to another parameter.
            // After the first default, every later parameter needs one: in (a; b = 1; c), c is
            // rejected.
            pi.defaultValue = coerce(pi.type, constantValue(p->kid(1)));
            seenDefault = true;
        } else if (seenDefault) {
            error(p->pos, "Default value required for '" + p->text + "'");
        }
        pi.slot = info->frameSize++;
        info->params.push_back(std::move(pi));
    }
    Symbol s;
    s.kind = Symbol::Routine;
    s.routine = info.get();
    s.type = info->result;
    // If the name is already taken, declare() throws before headers_ is filled, so
    // compileRoutineBody() later skips this routine's body.
    declare(r.text, r.pos, s);
    if (!scopes_.back().routine)
        out_.topLevel.insert(r.text.toUpper(), info.get());
    headers_.insert(&r, info.get());
    out_.routines.push_back(std::move(info));
}

void Compiler::compileRoutineBody(const AstNode& r) {
    RoutineInfo* info = headers_.value(&r);
    if (!info)
        return; // its header is in error (noted): the body has no routine to belong to
    Scope scope;
    scope.routine = info;
    scope.level = info->level;
    scopes_.push_back(scope);
    // Parameters keep the slots the header gave them, and a repeated parameter name is reported as
    // redeclared.
    for (const ParamInfo& p : info->params) {
        Symbol s;
        s.type = p.type;
        s.slot = p.slot;
        declare(p.name, info->pos, s);
    }
    if (info->resultSlot >= 0) {
        Symbol s;
        s.type = info->result;
        s.slot = info->resultSlot;
        s.level = info->level;
        // Inserted directly, bypassing the redeclaration check that parameters get.
        scopes_.back().names.insert("RESULT", s);
    }
    auto body = std::make_unique<Block>();
    body->pos = r.pos;
    // With subjects and loop depth of the enclosing code are set aside, so they do not carry into
    // this body; both are restored once it is compiled.
    const auto savedWiths = std::move(withs_);
    withs_.clear();
    const int savedLoops = loopDepth_;
    loopDepth_ = 0;
    declarations(r.kid(2), *body);
    // When the local declarations add no start-up statements, the body is the statement itself,
    // with no extra Block around it.
    if (body->body.empty()) {
        info->body = statement(r.kid(3)); // a one-statement body runs that statement itself
    } else {
        body->body.push_back(block(r.kid(3)));
        info->body = std::move(body);
    }
    withs_ = savedWiths;
    loopDepth_ = savedLoops;
    // Frame start values are computed once here, per slot type, from the locals collected by
    // declareVar().
    for (const auto& [slot, type] : info->localInits)
        info->localStart.emplace_back(slot, initialValue(type));
    if (info->resultSlot >= 0)
        info->resultStart = initialValue(info->result);
    // Set last, so constant expressions inside this body cannot call the routine itself.
    info->compiled = true;
    scopes_.pop_back();
}

// Level 0 is a global slot and the current level is the own frame. Otherwise OuterVar gets the
// distance: a level-1 variable read from a level-2 routine gives 1. Setting usesVariables_ is what
// makes constantValue() reject the expression.
ExprPtr Compiler::variable(const Symbol& s) {
    usesVariables_ = true;
    const int here = scopes_.back().level;
    ExprPtr e;
    if (s.level == 0)
        e = std::make_unique<GlobalVar>(s.slot);
    else if (s.level == here)
        e = std::make_unique<LocalVar>(s.slot);
    else
        e = std::make_unique<OuterVar>(here - s.level, s.slot);
    e->type = s.type;
    return e;
}

// Searches from the innermost scope outwards, so inner names shadow outer ones; `upper` must
// already be in upper case.
const Compiler::Symbol* Compiler::lookup(const QString& upper) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        auto f = it->names.constFind(upper);
        if (f != it->names.constEnd())
            return &*f;
    }
    return nullptr;
}

// A Variant on either side is always accepted. An integer target takes integers and enums, a Float
// takes any numeric or enum, and a string or char target takes any string type. A class target
// takes a class whose cls is null or inherits from it. Any array matches any array, and enums must
// share a name, compared ignoring case. Every other kind is rejected.
bool Compiler::compatible(const Type* target, const Type* src) {
    if (target->kind == TKind::Variant || src->kind == TKind::Variant)
        return true;
    switch (target->kind) {
    case TKind::Int:
    case TKind::Int64:
        return src->isInteger() || src->kind == TKind::Enum;
    case TKind::Float:
        return src->isNumeric() || src->kind == TKind::Enum;
    case TKind::Bool:
        return src->kind == TKind::Bool;
    case TKind::Str:
    case TKind::Char:
        return src->isString();
    case TKind::Class:
        return src->kind == TKind::Class && (!src->cls || src->cls->inheritsFrom(target->cls));
    case TKind::Array:
        return src->kind == TKind::Array;
    case TKind::Enum:
        return src->isInteger() || (src->kind == TKind::Enum &&
                                    src->name.compare(target->name, Qt::CaseInsensitive) == 0);
    case TKind::ClassRef:
        return src->kind == TKind::ClassRef;
    default:
        return false;
    }
}

void Compiler::checkAssignable(const Type* target, const Expr& value, const SourcePos& at) {
    // A procedure call has Void type, so it is rejected as a value before the type comparison.
    if (value.type->kind == TKind::Void)
        error(at, "Expression has no value (procedure call)");
    if (value.isSetCons() && (target->isInteger() || target->kind == TKind::Array))
        return; // [a, b] into a set-typed (integer) target becomes a bitmask
    if (!compatible(target, value.type))
        error(at, "Incompatible types: '" + target->name + "' and '" + value.type->name + "'");
}

LValue* Compiler::requireLValue(Expr* e, const SourcePos& at) {
    // A variable or other assignable expression passes; the cast relies on isLValue() being true
    // only for LValue objects.
    if (!e->isLValue())
        error(at, "Left side cannot be assigned to");
    return static_cast<LValue*>(e);
}

} // namespace orv::script
