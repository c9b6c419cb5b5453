/*
 * Turns expression syntax nodes into typed Expr nodes for the interpreter. expr() dispatches on
 * the node kind, and ident() and call() resolve a name in a fixed order: class-typed with subjects
 * (innermost first), the scope symbols, registry variables, constants, functions and classes, and
 * finally a Variant with subject as a late-bound member. member(), classMember() and applyIndex()
 * then build property reads, method calls and indexing on the result, while scriptCall() and
 * nativeCall() check argument counts and types. A hard error is thrown through the noreturn
 * error(), and an unknown name goes through unresolved() so compiling continues; calls and
 * registry reads set usesVariables_ so that constant folding can refuse them.
 */
#include "script/engine/Compiler.h"
#include "script/engine/Lexer.h"

namespace orv::script {

namespace {

// One shared Class-kind type with no cls, so member() reaches the "nil has no members" error
// instead of looking up members.
const Type* nilType() {
    static const Type t = [] {
        Type n;
        n.kind = TKind::Class;
        n.name = "nil";
        return n;
    }();
    return &t;
}

// Picks the narrowest type for a literal or registry constant: an Int that survives a round trip
// through int32 is Integer, so 5 gives Integer and 3000000000 gives Int64; kinds not listed become
// Variant.
const Type* typeOfValue(const Value& v) {
    switch (v.kind()) {
    case Value::Int:
        return v.rawInt() == std::int32_t(v.rawInt()) ? types::intT() : types::int64T();
    case Value::Float:
        return types::floatT();
    case Value::Bool:
        return types::boolT();
    case Value::Str:
        return types::strT();
    default:
        return types::variantT();
    }
}

// For Call and Index nodes, kid 0 is the callee or base, so arguments start at 1; a Call with
// three kids yields two argument nodes.
std::vector<const AstNode*> argsOf(const AstNode& call, size_t from = 1) {
    std::vector<const AstNode*> out;
    for (size_t i = from; i < call.count(); ++i)
        out.push_back(&call.kid(i));
    return out;
}

ExprPtr constant(Value v, const Type* t) {
    return std::make_unique<ConstExpr>(std::move(v), t);
}

} // namespace

// Builds the node for one expression. A node of any unlisted kind throws, and a Void-typed result
// is accepted only when allowVoid is set, which is how a procedure call is allowed as a statement
// but not as a value.
ExprPtr Compiler::expr(const AstNode& n, bool allowVoid) {
    ExprPtr e;
    switch (n.kind) {
    case Ast::IntLit:
        e = constant(Value::fromInt(n.num), typeOfValue(Value::fromInt(n.num)));
        break;
    case Ast::FloatLit:
        e = constant(Value::fromFloat(n.fnum), types::floatT());
        break;
    case Ast::StrLit:
        e = constant(Value::fromString(n.text), types::strT());
        break;
    case Ast::NilLit:
        e = constant(Value::nil(), nilType());
        break;
    case Ast::Ident:
        e = ident(n, allowVoid);
        break;
    case Ast::Member:
        // A plain member access such as A.B, with no arguments and not indexed; the object itself
        // must have a value.
        e = member(expr(n.kid(0)), n, {}, false, false, allowVoid);
        break;
    case Ast::Index:
        e = index(n);
        break;
    case Ast::Call:
        e = call(n, allowVoid);
        break;
    case Ast::Unary:
        e = unary(n);
        break;
    case Ast::Binary:
        e = binary(n);
        break;
    case Ast::SetCons:
        e = setCons(n);
        break;
    // @Name compiles to a string constant holding the routine's declared name; for a name that is
    // not a routine, the error is noted and the written text is used so that compiling goes on.
    case Ast::AddrOf: {
        const Symbol* s = lookup(n.text.toUpper());
        if (!s || s->kind != Symbol::Routine) {
            report(n.pos, "Unknown identifier: '" + n.text + "'");
            e = constant(Value::fromString(n.text), types::strT());
        } else {
            e = constant(Value::fromString(s->routine->name), types::strT());
        }
        break;
    }
    default:
        error(n.pos, "Corrupt program: expression expected");
    }
    // Nodes built by lookups may carry no position; they take this node's position so that later
    // errors point here.
    if (!e->pos.valid())
        e->pos = n.pos;
    // Checked after every kind, so Void is rejected even when it comes through ident() or
    // member().
    if (!allowVoid && e->type->kind == TKind::Void)
        error(n.pos, "Procedure has no value: it cannot be used in an expression");
    return e;
}

// Resolves a bare name. A class-typed with subject wins over every scope; a Variant with subject
// is tried only after all known names fail, so that it cannot hide them. A type name used as a
// value throws, while any other unknown name is noted once per scope through unresolved().
ExprPtr Compiler::ident(const AstNode& n, bool allowVoid) {
    const QString up = n.text.toUpper();
    for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
        if (it->type->kind != TKind::Class || !it->type->cls)
            continue;
        if (const ClassMember* m = it->type->cls->findMember(n.text))
            return classMember(withTemp(*it), m, {}, false, n, allowVoid);
    }
    if (const Symbol* s = lookup(up)) {
        switch (s->kind) {
        case Symbol::Var:
            return variable(*s);
        case Symbol::Const:
            return constant(s->value, s->type);
        case Symbol::Routine:
            // A routine name without parentheses is a call with no arguments; scriptCall() reports
            // it if the routine needs any.
            return scriptCall(s->routine, {}, n, allowVoid);
        }
    }
    // A registry variable is only known at run time, so its use marks the expression as
    // non-constant.
    if (ScriptRegistry::Variable* v = reg_.findVariable(n.text)) {
        usesVariables_ = true;
        auto e = std::make_unique<RegistryVar>(v);
        e->type = resolveTypeName(v->typeName);
        return e;
    }
    if (const auto* c = reg_.findConstant(n.text))
        return constant(c->value, c->typeName.isEmpty() ? typeOfValue(c->value)
                                                        : resolveTypeName(c->typeName));
    if (const auto* f = reg_.findFunction(n.text))
        return nativeCall(&f->fn, f->sig(), nullptr, nullptr, {}, n, allowVoid);
    // A class name used as a value is an empty class-reference constant; member() uses its
    // ClassRef type to allow only constructors on it.
    if (const ScriptClass* cls = reg_.findClass(n.text))
        return constant(Value(), cls->classRefType());
    for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
        if (it->type->kind == TKind::Variant) {
            auto late = std::make_unique<LateMember>();
            late->self = withTemp(*it);
            late->name = n.text;
            return late;
        }
    }
    if (reg_.findType(n.text))
        error(n.pos, "Type '" + n.text + "' cannot be used as a value");
    return unresolved(n.pos, n.text, "Unknown identifier: '" + n.text + "'");
}

// Compiles Name(args) or Obj.Name(args). The name is tried in this order: with members, scope
// symbols (which must be routines), value builtins, the statement-only builtins (which throw
// here), native functions, class typecasts, type conversions and a late call on a Variant with
// subject.
ExprPtr Compiler::call(const AstNode& n, bool allowVoid) {
    const AstNode& callee = n.kid(0);
    const auto args = argsOf(n);
    if (callee.kind == Ast::Member)
        return member(expr(callee.kid(0)), callee, args, true, false, allowVoid);
    if (callee.kind != Ast::Ident)
        error(n.pos, "Routine name expected");
    const QString up = callee.text.toUpper();
    for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
        if (it->type->kind != TKind::Class || !it->type->cls)
            continue;
        if (const ClassMember* m = it->type->cls->findMember(callee.text))
            return classMember(withTemp(*it), m, args, true, n, allowVoid);
    }
    if (const Symbol* s = lookup(up)) {
        if (s->kind != Symbol::Routine)
            error(callee.pos, "'" + callee.text + "' is not a routine");
        return scriptCall(s->routine, args, n, allowVoid);
    }
    // The builtins that return a value; builtinCall() handles only these names.
    static const QStringList builtins = {"LENGTH", "HIGH", "LOW", "ORD", "CHR", "ASSIGNED",
                                         "SUCC",   "PRED", "ODD", "ABS", "SQR"};
    if (builtins.contains(up))
        return builtinCall(up, n);
    if (up == "INC" || up == "DEC" || up == "SETLENGTH")
        error(n.pos, "'" + callee.text + "' has no value: it cannot be used in an expression");
    if (const auto* f = reg_.findFunction(callee.text))
        return nativeCall(&f->fn, f->sig(), nullptr, nullptr, args, n, allowVoid);
    // Class(x) typecast: it takes exactly one argument, which must be an object, a Variant or an
    // integer, and gives a ClassTest Cast node typed as the class.
    if (const ScriptClass* cls = reg_.findClass(callee.text)) {
        if (args.size() != 1)
            error(n.pos, "Typecast takes exactly one argument");
        ExprPtr obj = expr(*args[0]);
        if (obj->type->kind != TKind::Class && obj->type->kind != TKind::Variant &&
            !obj->type->isInteger())
            error(args[0]->pos,
                  "Incompatible types: '" + cls->name() + "' and '" + obj->type->name + "'");
        auto e = std::make_unique<ClassTest>(ClassTest::Cast, std::move(obj), cls);
        e->type = cls->type();
        return e;
    }
    // TypeName(x) converts through Builtin::Convert, with no check on the argument's type.
    if (const Type* t = reg_.findType(callee.text)) {
        if (args.size() != 1)
            error(n.pos, "Typecast takes exactly one argument");
        auto e = std::make_unique<Builtin>(Builtin::Convert, expr(*args[0]));
        e->target = t;
        e->type = t;
        return e;
    }
    // The arguments of a late call are compiled now, so that their own errors are found even
    // though the member is resolved only when the program runs.
    for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
        if (it->type->kind == TKind::Variant) {
            auto late = std::make_unique<LateMember>();
            late->self = withTemp(*it);
            late->name = callee.text;
            late->called = true;
            for (const AstNode* a : args)
                late->args.push_back(expr(*a));
            return late;
        }
    }
    // The arguments go along so that unresolved() still compiles them and reports their errors.
    return unresolved(callee.pos, callee.text, "Unknown identifier: '" + callee.text + "'", args);
}

// Resolves .Name on an already compiled object, by the object's type. When indexed is true, args
// holds bracket indexes rather than call arguments. A class reference allows only constructors,
// and a known class looks the member up. A Variant defers to LateMember, while any other type
// throws.
ExprPtr Compiler::member(ExprPtr obj, const AstNode& n, const std::vector<const AstNode*>& args,
                         bool called, bool indexed, bool allowVoid) {
    const Type* t = obj->type;
    if (t->kind == TKind::ClassRef) {
        const ClassMember* m = t->cls->findMember(n.text);
        if (!m)
            return unresolved(n.pos, t->cls->name() + u'.' + n.text,
                              "Unknown identifier: '" + n.text + "'", args);
        if (m->kind != ClassMember::Constructor)
            error(n.pos, "'" + n.text + "' needs an object of class " + t->cls->name());
        ExprPtr e = nativeCall(&m->call, m->sig(), nullptr, t->cls,
                               indexed ? std::vector<const AstNode*>{} : args, n, allowVoid);
        e->type = t->cls->type();
        return indexed ? applyIndex(std::move(e), args, n.pos) : std::move(e);
    }
    if (t->kind == TKind::Class && t->cls) {
        const ClassMember* m = t->cls->findMember(n.text);
        if (!m)
            return unresolved(
                n.pos, t->cls->name() + u'.' + n.text,
                "Unknown identifier: '" + n.text + "' is not a member of " + t->cls->name(), args);
        // Obj.Items[2] on a property that is not indexed reads the property with no arguments, and
        // the brackets then index its value; for an IndexedProperty the brackets are its
        // parameters.
        if (indexed && m->kind != ClassMember::IndexedProperty)
            return applyIndex(classMember(std::move(obj), m, {}, false, n, false), args, n.pos);
        return classMember(std::move(obj), m, args, called, n, allowVoid);
    }
    if (t->kind == TKind::Variant) {
        auto late = std::make_unique<LateMember>();
        late->self = std::move(obj);
        late->name = n.text;
        late->called = called;
        for (const AstNode* a : args)
            late->args.push_back(expr(*a));
        return late;
    }
    if (t->kind == TKind::Class)
        error(n.pos,
              "Object of a known class expected before '." + n.text + "' (nil has no members)");
    error(n.pos, "Object expected before '." + n.text + "', but '" + t->name + "' found");
}

// Turns a found class member into a node. Methods and constructors become native calls on obj,
// while properties and events become PropertyAccess nodes that take no arguments. An indexed
// property takes its bracket values as typed index expressions.
ExprPtr Compiler::classMember(ExprPtr obj, const ClassMember* m,
                              const std::vector<const AstNode*>& args, bool called,
                              const AstNode& at, bool allowVoid) {
    switch (m->kind) {
    case ClassMember::Method:
    case ClassMember::Constructor:
        return nativeCall(&m->call, m->sig(), std::move(obj), nullptr, args, at, allowVoid);
    case ClassMember::Property:
    case ClassMember::Event: {
        if (!args.empty() || called)
            error(at.pos, "'" + m->name + "' is a property, not a method");
        auto p = std::make_unique<PropertyAccess>();
        p->self = std::move(obj);
        p->member = m;
        // An event's value is typed as a string; the type of any other property comes from its
        // declared type name.
        p->valueType = m->kind == ClassMember::Event ? types::strT() : resolveTypeName(m->typeName);
        p->type = p->valueType;
        return p;
    }
    case ClassMember::IndexedProperty: {
        // An indexed property takes no default values: the index count must match its parameters
        // exactly, unlike nativeCall().
        if (args.size() != m->sig().params.size())
            error(at.pos, args.size() < m->sig().params.size() ? "Not enough actual parameters"
                                                               : "Too many actual parameters");
        auto p = std::make_unique<PropertyAccess>();
        p->self = std::move(obj);
        p->member = m;
        p->valueType = resolveTypeName(m->typeName);
        p->type = p->valueType;
        for (size_t i = 0; i < args.size(); ++i) {
            const Type* pt = resolveTypeName(m->sig().params[i].typeName);
            ExprPtr a = expr(*args[i]);
            checkAssignable(pt, *a, args[i]->pos);
            p->index.push_back(std::move(a));
            p->indexTypes.push_back(pt);
        }
        return p;
    }
    }
    error(at.pos, "Unsupported member");
}

// Compiles Base[indexes]. Base.Name[...] goes to member() with indexed set. A bare name inside a
// with block may be an indexed property of the subject, such as Strings[i]. Anything else is
// compiled as a value and then indexed.
ExprPtr Compiler::index(const AstNode& n) {
    const AstNode& base = n.kid(0);
    const auto idx = argsOf(n);
    if (base.kind == Ast::Member)
        return member(expr(base.kid(0)), base, idx, false, true, false);
    if (base.kind == Ast::Ident) {
        // "Strings[i]" inside "with List do": an indexed property of the with subject.
        for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
            if (it->type->kind != TKind::Class || !it->type->cls)
                continue;
            const ClassMember* m = it->type->cls->findMember(base.text);
            if (m && m->kind == ClassMember::IndexedProperty)
                return classMember(withTemp(*it), m, idx, false, base, false);
            // The innermost subject that has the name owns it, the same order ident() uses, so a
            // plain member there stops the search and is read by ident() and indexed through
            // applyIndex().
            if (m)
                break;
        }
    }
    return applyIndex(expr(base), idx, n.pos);
}

// Takes the indexes from left to right, wrapping base once per step, so A[i, j, k] on a
// two-dimensional array of strings takes i and j for the element and then k for a character.
ExprPtr Compiler::applyIndex(ExprPtr base, const std::vector<const AstNode*>& idx,
                             const SourcePos& at) {
    size_t used = 0;
    while (used < idx.size()) {
        const Type* t = base->type;
        // A string takes one index, which must be assignable to Integer; the character is typed as
        // a string.
        if (t->isString()) {
            auto s = std::make_unique<StringChar>();
            s->base = std::move(base);
            s->index = expr(*idx[used]);
            checkAssignable(types::intT(), *s->index, idx[used]->pos);
            s->type = types::strT();
            s->pos = at;
            base = std::move(s);
            ++used;
        } else if (t->kind == TKind::Array || t->kind == TKind::Variant) {
            auto a = std::make_unique<ArrayElement>();
            const size_t take =
                t->kind == TKind::Variant ? idx.size() - used : std::max<size_t>(1, t->dims.size());
            if (used + take > idx.size())
                error(idx.back()->pos, "Not enough array indexes");
            for (size_t i = 0; i < take; ++i) {
                ExprPtr e = expr(*idx[used + i]);
                if (!e->type->isOrdinal() && e->type->kind != TKind::Variant)
                    error(idx[used + i]->pos,
                          "Incompatible types: 'Integer' and '" + e->type->name + "'");
                a->index.push_back(std::move(e));
            }
            used += take;
            a->type = t->kind == TKind::Array ? t->elem : types::variantT();
            a->base = std::move(base);
            a->pos = at;
            base = std::move(a);
        } else if (t->kind == TKind::Class && t->cls && t->cls->defaultProperty()) {
            const ClassMember* m = t->cls->defaultProperty();
            const size_t take = m->sig().params.size();
            if (used + take > idx.size())
                error(at, "Not enough actual parameters");
            std::vector<const AstNode*> part(idx.begin() + long(used),
                                             idx.begin() + long(used + take));
            // classMember() needs a node only for its position.
            AstNode fake;
            fake.pos = at;
            base = classMember(std::move(base), m, part, false, fake, false);
            used += take;
        } else {
            error(idx[used]->pos, "Array type required, but '" + t->name + "' found");
        }
    }
    return base;
}

// Builds a call of a script routine. Beyond the count checks, each argument is checked against its
// parameter type. A by-reference parameter with an assignable argument records that place so the
// value can be written back. Missing trailing arguments get no node here.
ExprPtr Compiler::scriptCall(RoutineInfo* r, const std::vector<const AstNode*>& args,
                             const AstNode& at, bool allowVoid) {
    if (args.size() > r->params.size())
        error(args[r->params.size()]->pos, "Too many actual parameters for '" + r->name + "'");
    if (int(args.size()) < r->required())
        error(at.pos, "Not enough actual parameters for '" + r->name + "'");
    // A script routine runs only at run time: its body may not be compiled yet, and it may read
    // globals that do not exist while compiling, so a call is never a constant expression.
    usesVariables_ = true;
    // Only the first routine met is kept, for reporting which call made a constant non-constant.
    if (!calledRoutine_)
        calledRoutine_ = r;
    auto c = std::make_unique<ScriptCall>();
    c->routine = r;
    for (size_t i = 0; i < args.size(); ++i) {
        CallArg a;
        a.expr = expr(*args[i]);
        checkAssignable(r->params[i].type, *a.expr, args[i]->pos);
        // place points into the same expression that a.expr owns, so it stays valid as long as the
        // CallArg holds it.
        if (r->params[i].byRef && a.expr->isLValue()) {
            a.place = static_cast<LValue*>(a.expr.get());
            c->writesBack = true;
        }
        a.type = r->params[i].type;
        a.slot = r->params[i].slot;
        // Lets the call skip conversion when an Integer goes to an Integer parameter.
        a.intToInt = a.type->kind == TKind::Int && a.expr->type->kind == TKind::Int;
        c->args.push_back(std::move(a));
    }
    const int here = scopes_.back().level;
    // A program-level routine (level 1) needs no frame walk (-1); a nested one counts frames from
    // here to the routine's parent, e.g. a call from level 3 to a level-2 routine gives 3 - 1 = 2.
    c->hops = r->level == 1 ? -1 : here - (r->level - 1);
    c->type = r->result;
    (void)allowVoid;
    return c;
}

// Builds a call of a registry function, method or constructor. Every parameter gets an argument:
// missing trailing ones are filled with their default values as constants. An open-array parameter
// is typed as a dynamic array of Variant, and a parameter with no type name as Variant.
ExprPtr Compiler::nativeCall(const NativeFn* fn, const RoutineSig& sig, ExprPtr self,
                             const ScriptClass* cls, const std::vector<const AstNode*>& args,
                             const AstNode& at, bool allowVoid) {
    if (args.size() > sig.params.size())
        error(args[sig.params.size()]->pos, "Too many actual parameters for '" + sig.name + "'");
    if (int(args.size()) < sig.required())
        error(at.pos, "Not enough actual parameters for '" + sig.name + "'");
    auto c = std::make_unique<NativeInvoke>();
    c->fn = fn;
    c->cls = cls;
    c->self = std::move(self);
    c->memberName = sig.name;
    for (size_t i = 0; i < sig.params.size(); ++i) {
        const auto& p = sig.params[i];
        const Type* pt = p.openArray            ? types::dynArrayOfVariant()
                         : p.typeName.isEmpty() ? types::variantT()
                                                : resolveTypeName(p.typeName);
        CallArg a;
        if (i < args.size()) {
            a.expr = expr(*args[i]);
            checkAssignable(pt, *a.expr, args[i]->pos);
            if (p.byRef && a.expr->isLValue()) {
                a.place = static_cast<LValue*>(a.expr.get());
                c->writesBack = true;
            }
        } else {
            a.expr = constant(p.defaultValue, pt);
        }
        c->paramTypes.push_back(pt);
        c->args.push_back(std::move(a));
    }
    // A constructor call (cls set) is typed as its class; a function without a result type is
    // Void, which expr() then rejects in a value position.
    c->type = cls                        ? cls->type()
              : sig.resultType.isEmpty() ? types::voidT()
                                         : resolveTypeName(sig.resultType);
    (void)allowVoid;
    return c;
}

// Compiles a one-argument value builtin. High and Low of a type name fold to constant bounds; for
// any other argument, need() checks the argument's type, and a Variant passes every check.
ExprPtr Compiler::builtinCall(const QString& up, const AstNode& call) {
    if (call.count() != 2)
        error(call.pos,
              call.count() < 2 ? "Not enough actual parameters" : "Too many actual parameters");
    const AstNode& argNode = call.kid(1);
    // The lookup() test lets a scope variable that shares a type's name be taken as a value rather
    // than a type.
    if ((up == "HIGH" || up == "LOW") && argNode.kind == Ast::Ident &&
        !lookup(argNode.text.toUpper())) {
        if (const Type* t = reg_.findType(argNode.text)) {
            const bool high = up == "HIGH";
            switch (t->kind) {
            case TKind::Int:
                return constant(Value::fromInt(high ? 2147483647 : -2147483648LL), types::intT());
            case TKind::Int64:
                return constant(Value::fromInt(high ? INT64_MAX : INT64_MIN), types::int64T());
            case TKind::Bool:
                return constant(Value::fromBool(high), types::boolT());
            case TKind::Char:
                // Char bounds are the characters 0 and 0xFFFF, each as a one-character string
                // constant.
                return constant(Value::fromString(QString(QChar(high ? 0xFFFF : 0))),
                                types::charT());
            default:
                error(argNode.pos, "Ordinal type required");
            }
        }
    }
    ExprPtr a = expr(argNode);
    const Type* at = a->type;
    // Length is the default, and its Integer result is kept by Length, High, Low and Ord.
    Builtin::Fn fn = Builtin::Length;
    const Type* result = types::intT();
    auto need = [&](bool ok, const char* what) {
        if (!ok && at->kind != TKind::Variant)
            error(argNode.pos,
                  QString("Incompatible types: %1 expected, but '%2' found").arg(what, at->name));
    };
    if (up == "LENGTH") {
        need(at->isString() || at->kind == TKind::Array, "string or array");
    } else if (up == "HIGH" || up == "LOW") {
        fn = up == "HIGH" ? Builtin::High : Builtin::Low;
        need(at->isString() || at->kind == TKind::Array, "string or array");
    } else if (up == "ORD") {
        fn = Builtin::Ord;
        need(at->isOrdinal() || at->isString(), "ordinal");
    } else if (up == "CHR") {
        fn = Builtin::Chr;
        need(at->isInteger(), "Integer");
        result = types::charT();
    } else if (up == "ASSIGNED") {
        fn = Builtin::Assigned;
        result = types::boolT();
    } else if (up == "SUCC" || up == "PRED") {
        fn = up == "SUCC" ? Builtin::Succ : Builtin::Pred;
        need(at->isOrdinal(), "ordinal");
        // Succ, Pred, Abs and Sqr keep the argument's own type, so Abs of a Float is Float.
        result = at;
    } else if (up == "ODD") {
        fn = Builtin::Odd;
        need(at->isInteger(), "Integer");
        result = types::boolT();
    } else {
        fn = up == "ABS" ? Builtin::Abs : Builtin::Sqr;
        need(at->isNumeric(), "number");
        result = at;
    }
    auto b = std::make_unique<Builtin>(fn, std::move(a));
    b->type = result;
    return b;
}

// Unary plus only checks that the operand is a number and returns it with no node. Minus chooses
// an integer, float or Variant negation. Not is logical on Boolean and bitwise on integers and
// enums.
ExprPtr Compiler::unary(const AstNode& n) {
    ExprPtr a = expr(n.kid(0));
    const Type* t = a->type;
    const Tok op = Tok(n.flags);
    if (op == Tok::Plus) {
        if (!t->isNumeric() && t->kind != TKind::Variant)
            error(n.pos, "Incompatible types: number expected, but '" + t->name + "' found");
        return a;
    }
    Unary::Op u;
    const Type* result = t;
    if (op == Tok::Minus) {
        if (t->isInteger())
            u = Unary::NegInt;
        else if (t->kind == TKind::Float)
            u = Unary::NegFloat;
        else if (t->kind == TKind::Variant)
            u = Unary::NegAny;
        else
            error(n.pos, "Incompatible types: number expected, but '" + t->name + "' found");
    } else {
        if (t->kind == TKind::Bool)
            u = Unary::NotBool;
        else if (t->isInteger() || t->kind == TKind::Enum) {
            u = Unary::NotInt;
            // Bitwise not keeps Int64 but gives Integer for every other integer or enum type, so
            // not on an enum value is an Integer.
            result = types::int64T() == t ? t : types::intT();
        } else if (t->kind == TKind::Variant)
            u = Unary::NotAny;
        else
            error(n.pos,
                  "Incompatible types: Boolean or Integer expected, but '" + t->name + "' found");
    }
    auto e = std::make_unique<Unary>(u, std::move(a));
    e->type = result;
    return e;
}

// [a, b..c] becomes one item per element, with hi set only for a range; the elements are not
// type-checked, and the result has the same type that nativeCall() gives open-array parameters.
ExprPtr Compiler::setCons(const AstNode& n) {
    auto s = std::make_unique<SetCons>();
    for (const auto& k : n.kids) {
        SetCons::Item it;
        if (k->kind == Ast::Range) {
            it.lo = expr(k->kid(0));
            it.hi = expr(k->kid(1));
        } else {
            it.lo = expr(*k);
        }
        s->items.push_back(std::move(it));
    }
    s->type = types::dynArrayOfVariant();
    return s;
}

} // namespace orv::script
