/*
 * Compiles statement syntax nodes into typed statement nodes and checks their types as it goes.
 * block, statement and statementBody dispatch on the node kind. statement wraps each call in
 * recover, so a faulty statement becomes an empty Block and the statements around it still
 * compile. The methods share compiler state: loopDepth_ counts enclosing loops for break and
 * continue, exceptDepth_ counts enclosing except parts for a bare raise, withs_ stacks the active
 * with-subjects, and scopes_ holds name tables with the innermost at the back. An assignment first
 * tries slotAssignment for a specialised slot store and otherwise falls back to a generic Assign
 * node.
 */
#include "script/engine/Compiler.h"
#include "script/engine/Lexer.h"
#include "script/engine/TypedNodes.h"

#include <optional>

namespace orv::script {

namespace {

// Allocates a statement node and stamps it with its source position for error reports.
template <class T> std::unique_ptr<T> make(const SourcePos& pos) {
    auto s = std::make_unique<T>();
    s->pos = pos;
    return s;
}

// Conditions accept Boolean, Variant or an integer type. Float and String conditions are rejected.
bool isConditionType(const Type* t) {
    return t->kind == TKind::Bool || t->kind == TKind::Variant || t->isInteger();
}

} // namespace

// A single non-Block statement is wrapped, so callers always receive a Block.
std::unique_ptr<Block> Compiler::block(const AstNode& n) {
    auto b = make<Block>(n.pos);
    if (n.kind != Ast::Block) {
        b->body.push_back(statement(n));
        return b;
    }
    for (const auto& s : n.kids)
        b->body.push_back(statement(*s));
    return b;
}

// A statement in error is noted and left out; its neighbours are still compiled.
StmtPtr Compiler::statement(const AstNode& n) {
    StmtPtr s;
    // recover reports success when the body compiled. Otherwise an empty Block stands in at the
    // same position.
    if (recover([&] { s = statementBody(n); }))
        return s;
    return make<Block>(n.pos);
}

StmtPtr Compiler::statementBody(const AstNode& n) {
    switch (n.kind) {
    case Ast::Block:
        if (n.count() == 1) // "begin S end" runs S itself, one dispatch less
            return statement(n.kid(0));
        return block(n);
    case Ast::Assign:
        return assignment(n);
    case Ast::CallStmt:
        return callStatement(n);
    case Ast::If: {
        auto s = make<If>(n.pos);
        s->cond = guardedExpr(n.kid(0));
        if (!isConditionType(s->cond->type))
            error(n.kid(0).pos,
                  "Boolean expression expected, but '" + s->cond->type->name + "' found");
        s->then = statement(n.kid(1));
        // The else branch is optional, and an absent kid is marked by isNone().
        if (!n.kid(2).isNone())
            s->otherwise = statement(n.kid(2));
        return s;
    }
    case Ast::While: {
        auto s = make<While>(n.pos);
        s->cond = guardedExpr(n.kid(0));
        if (!isConditionType(s->cond->type))
            error(n.kid(0).pos,
                  "Boolean expression expected, but '" + s->cond->type->name + "' found");
        // The loop depth is raised only around the body. statement() returns even when the body
        // has errors, so the decrement always runs.
        ++loopDepth_;
        s->body = statement(n.kid(1));
        --loopDepth_;
        return s;
    }
    case Ast::Repeat: {
        auto s = make<Repeat>(n.pos);
        // The body is compiled before the until-condition, in source order. The condition keeps
        // its own position for reports.
        ++loopDepth_;
        s->body = statement(n.kid(0));
        --loopDepth_;
        s->cond = guardedExpr(n.kid(1));
        s->cond->pos = n.kid(1).pos;
        if (!isConditionType(s->cond->type))
            error(n.kid(1).pos,
                  "Boolean expression expected, but '" + s->cond->type->name + "' found");
        return s;
    }
    case Ast::For:
        return forStatement(n);
    case Ast::Case:
        return caseStatement(n);
    case Ast::Break:
    case Ast::Continue:
        // break and continue are rejected when no enclosing While, Repeat or For body is being
        // compiled.
        if (loopDepth_ == 0)
            error(n.pos, QString(n.kind == Ast::Break ? "BREAK" : "CONTINUE") + " outside a loop");
        return std::make_unique<FlowStmt>(n.kind == Ast::Break ? Flow::Break : Flow::Continue);
    case Ast::Exit:
        return exitStatement(n);
    case Ast::With:
        return withStatement(n);
    case Ast::TryExcept:
        return tryExcept(n);
    case Ast::TryFinally: {
        auto s = make<TryFinally>(n.pos);
        s->body = statement(n.kid(0));
        s->finally = statement(n.kid(1));
        return s;
    }
    case Ast::Raise: {
        auto s = make<Raise>(n.pos);
        // An explicit raise needs an object or Variant. A bare raise is accepted only while
        // exceptDepth_ shows an enclosing except part.
        if (!n.kid(0).isNone()) {
            s->obj = expr(n.kid(0));
            if (s->obj->type->kind != TKind::Class && s->obj->type->kind != TKind::Variant)
                error(n.kid(0).pos, "Exception object expected");
        } else if (exceptDepth_ == 0) {
            error(n.pos, "'raise' without an exception is only allowed in an except block");
        }
        return s;
    }
    default:
        // Any syntax node kind not handled above ends up here.
        error(n.pos, "Corrupt program: statement expected");
    }
}

StmtPtr Compiler::assignment(const AstNode& n) {
    const AstNode& t = n.kid(0);
    ExprPtr target;
    // Inside function F, "F := 3" stores into F's result slot. The scopes are searched from the
    // innermost outward, so a nested routine can also set an enclosing function's result.
    if (t.kind == Ast::Ident) {
        // Assigning to the name of a function being compiled sets its result.
        const Symbol* s = lookup(t.text.toUpper());
        if (s && s->kind == Symbol::Routine) {
            for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
                if (it->routine == s->routine && s->routine->resultSlot >= 0) {
                    Symbol r;
                    r.type = s->routine->result;
                    r.slot = s->routine->resultSlot;
                    r.level = s->routine->level;
                    target = variable(r);
                    break;
                }
            }
            // This is reached for a routine with no result slot, or for a function that is not
            // being compiled in any open scope.
            if (!target)
                error(t.pos, "Cannot assign to routine '" + t.text + "'");
        }
    }
    if (!target)
        target = expr(t);
    // lv points into the node owned by target. That node is kept alive later as targetOwner.
    LValue* lv = requireLValue(target.get(), t.pos);
    ExprPtr value;
    auto* prop = dynamic_cast<PropertyAccess*>(lv);
    // nil becomes an empty string constant, which clears the event.
    if (prop && prop->member->kind == ClassMember::Event) {
        // An event takes a script routine: @Proc, 'Proc', or nil to clear.
        const AstNode& v = n.kid(1);
        if (v.kind == Ast::NilLit) {
            value = std::make_unique<ConstExpr>(Value::fromString(QString()), types::strT());
        } else {
            value = expr(v);
            // A constant handler name is evaluated now in a scratch interpreter to check that it
            // names a routine. An empty name and "0" are not reported, and report() lets
            // compilation continue.
            if (value->isConstant()) {
                Interpreter tmp(Interpreter::kScratchSlots);
                Frame f{tmp.sp, nullptr, nullptr, &tmp, &n.pos};
                const QString name = toString(value->eval(f));
                const Symbol* s = lookup(name.toUpper());
                if (!name.isEmpty() && name != "0" && (!s || s->kind != Symbol::Routine))
                    report(v.pos, "Unknown identifier: '" + name + "'");
            }
        }
    } else {
        value = expr(n.kid(1));
    }
    // The type check runs before the fast path, so both forms obey the same assignment rules.
    checkAssignable(lv->type, *value, n.kid(1).pos);
    // slotAssignment leaves value untouched whenever it returns null, so the generic path can
    // still use it.
    if (StmtPtr fast = slotAssignment(n, lv, value))
        return fast;
    auto s = make<Assign>(n.pos);
    s->target = lv;
    s->type = lv->type;
    s->targetOwner = std::move(target);
    s->value = std::move(value);
    return s;
}

// A typed statement for assignment `n` when its target is an Integer, Float or String variable
// in a local or global slot: a store without conversions, "v := v + e" as one update, and
// "s := s + a ..." as an append in place. Takes `value` (compiled from the right side) when it
// uses it; returns null for every other assignment.
StmtPtr Compiler::slotAssignment(const AstNode& n, LValue* target, ExprPtr& value) {
    // Only a GlobalVar or LocalVar target has a slot. Fields, elements and properties give -1 and
    // fall back to a generic Assign.
    const bool global = dynamic_cast<GlobalVar*>(target) != nullptr;
    const int slot = global                            ? static_cast<GlobalVar*>(target)->index
                     : dynamic_cast<LocalVar*>(target) ? static_cast<LocalVar*>(target)->index
                                                       : -1;
    if (slot < 0)
        return nullptr;
    const Type* t = target->type;
    const AstNode& rhs = n.kid(1);
    // This inspects the syntax of the right side. "x := x + 1 - y" parses as "(x + 1) - y", so its
    // left kid is not a plain name and the update form does not apply.
    const bool addOrSub =
        rhs.kind == Ast::Binary && (rhs.flags == int(Tok::Plus) || rhs.flags == int(Tok::Minus));
    const bool subtract = addOrSub && rhs.flags == int(Tok::Minus);
    StmtPtr s;
    if (t->isInteger()) {
        // "x := x + e": the right operand alone is compiled again.
        const AstNode& lhs = n.kid(0);
        // The left operand must be the same name, compared case-insensitively, and no with may be
        // active, since a with-subject member could own that name. "Count := count + 2" becomes
        // one slot add with delta 2. The already compiled value is then not used.
        if (lhs.kind == Ast::Ident && addOrSub && rhs.kid(0).kind == Ast::Ident &&
            rhs.kid(0).text.compare(lhs.text, Qt::CaseInsensitive) == 0 && withs_.empty()) {
            ExprPtr delta = expr(rhs.kid(1));
            if (delta->type->isInteger() || delta->type->kind == TKind::Enum)
                s = makeIntSlotAdd(global, slot, t->kind == TKind::Int, subtract, std::move(delta));
        }
        // A Float or Variant right side fails this test. The method then returns null, and the
        // generic Assign handles the conversion.
        if (!s && (value->type->isInteger() || value->type->kind == TKind::Enum))
            s = makeIntSlotStore(global, slot, t->kind == TKind::Int, std::move(value));
    } else if (t->kind == TKind::Float && value->type->isNumeric()) {
        // Unlike the integer test, isSlotVariable resolves the name, so a with-subject member or a
        // routine of that name does not match.
        if (addOrSub && isSlotVariable(rhs.kid(0), global, slot)) {
            ExprPtr delta = expr(rhs.kid(1));
            // For example, "f := f - 1" becomes a float slot add with subtract set.
            if (delta->type->isNumeric() || delta->type->kind == TKind::Enum)
                s = makeFloatSlotAdd(global, slot, subtract, std::move(delta));
        }
        if (!s)
            s = makeFloatSlotStore(global, slot, std::move(value));
    } else if (t->kind == TKind::Str) {
        // This relies on binary() having flattened the right side into a ConcatN. If its first
        // part reads this same slot, the remaining parts are appended in place, so "s := s + a +
        // b" becomes an append of [a, b]. A plain "s := t" returns null.
        auto* cat = dynamic_cast<ConcatN*>(value.get());
        const Expr* first = cat ? cat->parts[0].get() : nullptr;
        const bool same =
            first && (global ? dynamic_cast<const GlobalVar*>(first) &&
                                   static_cast<const GlobalVar*>(first)->index == slot
                             : dynamic_cast<const LocalVar*>(first) &&
                                   static_cast<const LocalVar*>(first)->index == slot);
        if (same) {
            auto a = std::make_unique<AppendToStrSlot>();
            a->global = global;
            a->index = slot;
            // The parts are moved out of the ConcatN, leaving its entries empty. This is harmless
            // because value is not used once s is returned.
            for (size_t i = 1; i < cat->parts.size(); ++i)
                a->parts.push_back(std::move(cat->parts[i]));
            s = std::move(a);
        }
    }
    if (s)
        s->pos = n.pos;
    return s;
}

// True when `e` names the variable in that slot (not a routine or a with-subject's member).
bool Compiler::isSlotVariable(const AstNode& e, bool global, int slot) {
    if (e.kind != Ast::Ident)
        return false;
    // The identifier is compiled only to inspect the resulting node kind, and the node is then
    // discarded.
    const ExprPtr x = expr(e, true);
    if (global)
        return dynamic_cast<const GlobalVar*>(x.get()) &&
               static_cast<const GlobalVar*>(x.get())->index == slot;
    return dynamic_cast<const LocalVar*>(x.get()) &&
           static_cast<const LocalVar*>(x.get())->index == slot;
}

StmtPtr Compiler::callStatement(const AstNode& n) {
    const AstNode& e = n.kid(0);
    const AstNode* callee = e.kind == Ast::Call ? &e.kid(0) : &e;
    // Inc, Dec and SetLength are built in only when no visible symbol has that name, so a script
    // routine called Inc takes precedence.
    if (callee->kind == Ast::Ident && !lookup(callee->text.toUpper())) {
        const QString up = callee->text.toUpper();
        if (up == "INC" || up == "DEC" || up == "SETLENGTH") {
            if (e.kind != Ast::Call)
                error(e.pos, "Not enough actual parameters");
            return builtinStatement(up, e);
        }
    }
    auto s = make<ExprStmt>(n.pos);
    s->e = expr(e, true);
    return s;
}

StmtPtr Compiler::builtinStatement(const QString& up, const AstNode& call) {
    // kid(0) is the callee, so Inc(x, 2) has count 3 and argc 2.
    const size_t argc = call.count() - 1;
    if (up == "SETLENGTH") {
        if (argc < 2)
            error(call.pos, "Not enough actual parameters");
        auto s = make<SetLengthStmt>(call.pos);
        s->targetOwner = expr(call.kid(1));
        s->target = requireLValue(s->targetOwner.get(), call.kid(1).pos);
        s->type = s->target->type;
        if (!s->type->isString() && s->type->kind != TKind::Array &&
            s->type->kind != TKind::Variant)
            error(call.kid(1).pos, "Incompatible types: string or dynamic array expected");
        // Every argument after the target is a length and must be assignable to Integer.
        for (size_t i = 2; i < call.count(); ++i) {
            ExprPtr l = expr(call.kid(i));
            checkAssignable(types::intT(), *l, call.kid(i).pos);
            s->lengths.push_back(std::move(l));
        }
        return s;
    }
    if (argc < 1)
        error(call.pos, "Not enough actual parameters");
    // kid(3) is the third argument, the first one too many for Inc and Dec.
    if (argc > 2)
        error(call.kid(3).pos, "Too many actual parameters");
    auto s = make<IncDec>(call.pos);
    s->dec = up == "DEC";
    s->targetOwner = expr(call.kid(1));
    s->target = requireLValue(s->targetOwner.get(), call.kid(1).pos);
    s->type = s->target->type;
    // The delta is checked against Int64 whatever the target's own integer type is.
    if (!s->type->isOrdinal() && s->type->kind != TKind::Variant)
        error(call.kid(1).pos, "Ordinal type required");
    if (argc == 2) {
        s->delta = expr(call.kid(2));
        checkAssignable(types::int64T(), *s->delta, call.kid(2).pos);
    }
    return s;
}

StmtPtr Compiler::forStatement(const AstNode& n) {
    auto s = make<For>(n.pos);
    // Bit 0 of the flags selects downto.
    s->downto = n.flags & 1;
    const AstNode& v = n.kid(0);
    const Symbol* sym = lookup(v.text.toUpper());
    // An unknown control variable is reported while the bounds and body are still checked for
    // errors. The compiled body is then discarded in favour of an empty Block.
    if (!sym && !reg_.findVariable(v.text)) {
        // Noted; the bounds and the body are still checked.
        unresolved(v.pos, v.text, "Unknown identifier: '" + v.text + "'", {&n.kid(1), &n.kid(2)});
        ++loopDepth_;
        statement(n.kid(3));
        --loopDepth_;
        return make<Block>(n.pos);
    }
    if (!sym || sym->kind != Symbol::Var)
        error(v.pos, "For loop control variable must be a variable");
    if (!sym->type->isOrdinal() && sym->type->kind != TKind::Variant &&
        sym->type->kind != TKind::Float)
        error(v.pos, "For loop control variable must be of ordinal type");
    // Any string type that passed the first test is rejected here.
    if (sym->type->isString())
        error(v.pos, "For loop control variable must be of ordinal type");
    s->varOwner = variable(*sym);
    s->var = static_cast<LValue*>(s->varOwner.get());
    s->from = expr(n.kid(1));
    s->to = expr(n.kid(2));
    // Bounds must be integer, enum or Variant even for a Float control variable, so "for f := 1.5
    // to 3" is rejected.
    for (const Expr* bound : {s->from.get(), s->to.get()})
        if (!bound->type->isInteger() && bound->type->kind != TKind::Variant &&
            bound->type->kind != TKind::Enum)
            error(bound == s->from.get() ? n.kid(1).pos : n.kid(2).pos,
                  "Incompatible types: 'Integer' and '" + bound->type->name + "'");
    s->wrap32 = sym->type->kind != TKind::Int64;
    // The slot fast path is used only for integer variables that are global (level 0) or belong to
    // the innermost routine. Variables of an enclosing routine keep the generic access.
    if (sym->type->isInteger() && (sym->level == 0 || sym->level == scopes_.back().level)) {
        s->localSlot = sym->slot;
        s->global = sym->level == 0;
    }
    ++loopDepth_;
    s->body = statement(n.kid(3));
    --loopDepth_;
    return s;
}

StmtPtr Compiler::caseStatement(const AstNode& n) {
    auto s = make<Case>(n.pos);
    s->selector = guardedExpr(n.kid(0));
    // kid(0) is the selector, kids 1 to count-2 are the arms, and the last kid is the else part.
    // With three arms and an else, count is 5 and i runs from 1 to 3.
    const size_t arms = n.count() - 1;
    for (size_t i = 1; i < arms; ++i) {
        const AstNode& a = n.kid(i);
        Case::Arm arm;
        for (const auto& l : a.kid(0).kids) {
            Case::Label label;
            const bool range = l->kind == Ast::Range;
            label.lo = expr(range ? l->kid(0) : *l);
            if (range)
                label.hi = expr(l->kid(1));
            // hi is null for a single label. A label is accepted if it is compatible with the
            // selector in either direction.
            for (const Expr* x : {label.lo.get(), label.hi.get()})
                if (x && !compatible(s->selector->type, x->type) &&
                    !compatible(x->type, s->selector->type))
                    error(l->pos, "Incompatible types: '" + s->selector->type->name + "' and '" +
                                      x->type->name + "'");
            arm.labels.push_back(std::move(label));
        }
        arm.body = statement(a.kid(1));
        s->arms.push_back(std::move(arm));
    }
    if (!n.kid(n.count() - 1).isNone())
        s->otherwise = statement(n.kid(n.count() - 1));
    return s;
}

StmtPtr Compiler::exitStatement(const AstNode& n) {
    auto flow = std::make_unique<FlowStmt>(Flow::Exit);
    flow->pos = n.pos;
    if (n.kid(0).isNone())
        return flow;
    // The check uses only the innermost scope, whose routine is null at program level, so Exit
    // with a value there is rejected.
    RoutineInfo* r = scopes_.back().routine;
    if (!r || r->resultSlot < 0)
        error(n.kid(0).pos, "Exit with a value is only allowed in a function");
    auto a = make<Assign>(n.pos);
    Symbol res;
    res.type = r->result;
    res.slot = r->resultSlot;
    res.level = r->level;
    a->targetOwner = variable(res);
    a->target = static_cast<LValue*>(a->targetOwner.get());
    a->value = expr(n.kid(0));
    a->type = r->result;
    checkAssignable(r->result, *a->value, n.kid(0).pos);
    // "Exit(v)" compiles as "Result := v; Exit", with the assignment first so the value is stored
    // before leaving.
    auto b = make<Block>(n.pos);
    b->body.push_back(std::move(a));
    b->body.push_back(std::move(flow));
    return b;
}

StmtPtr Compiler::withStatement(const AstNode& n) {
    auto s = make<WithStmt>(n.pos);
    const size_t savedWiths = withs_.size();
    // Each subject is evaluated once into a fresh slot. Its entry is pushed before the next
    // subject is compiled, so "with A, B do" can resolve B through A.
    for (const auto& subj : n.kid(0).kids) {
        ExprPtr e = expr(*subj);
        if (e->type->kind != TKind::Class && e->type->kind != TKind::Variant)
            error(subj->pos, "Object expected in 'with', but '" + e->type->name + "' found");
        WithEntry w{e->type, newSlot(e->type), scopes_.back().level};
        ExprPtr temp = withTemp(w);
        s->subjects.emplace_back(static_cast<LValue*>(temp.get()), std::move(e));
        s->tempOwners.push_back(std::move(temp));
        withs_.push_back(w);
    }
    s->body = statement(n.kid(1));
    // Restoring the saved size drops only this statement's subjects and leaves any enclosing with
    // intact.
    withs_.resize(savedWiths);
    return s;
}

// Builds a variable expression that reads the with-subject's temporary slot at the level where it
// was allocated.
ExprPtr Compiler::withTemp(const WithEntry& w) {
    Symbol s;
    s.type = w.type;
    s.slot = w.slot;
    s.level = w.level;
    return variable(s);
}

StmtPtr Compiler::tryExcept(const AstNode& n) {
    auto s = make<TryExcept>(n.pos);
    s->body = statement(n.kid(0));
    const ScriptClass* base = reg_.findClass("Exception");
    // The depth is raised only after the try body is compiled, so a bare raise is allowed in
    // handlers and the else part but not in the protected body.
    ++exceptDepth_;
    for (const auto& h : n.kid(1).kids) {
        TryExcept::Handler handler;
        const AstNode& tn = h->kid(0);
        handler.cls = reg_.findClass(tn.text);
        if (!handler.cls && base) { // noted; the handler is checked as one for any exception
            report(tn.pos, "Unknown type: '" + tn.text + "'");
            handler.cls = base;
        }
        if (!handler.cls)
            error(tn.pos, "Unknown type: '" + tn.text + "'");
        if (!handler.cls->inheritsFrom(base))
            error(tn.pos, "Exception class expected, but '" + tn.text + "' found");
        Scope& scope = scopes_.back();
        const QString key = h->text.toUpper();
        // A named handler variable such as "on E: X do" hides a same-named entry of the current
        // scope only while its body is compiled, and the hidden entry is put back afterwards.
        std::optional<Symbol> shadowed;
        if (!h->text.isEmpty()) {
            if (scope.names.contains(key))
                shadowed = scope.names.take(key);
            Symbol v;
            v.type = handler.cls->type();
            // Each handler variable gets its own new slot in the current scope.
            v.slot = newSlot(v.type);
            v.level = scope.level;
            scopes_.back().names.insert(key, v);
            handler.varOwner = variable(v);
            handler.var = static_cast<LValue*>(handler.varOwner.get());
        }
        handler.body = statement(h->kid(1));
        if (!h->text.isEmpty()) {
            scopes_.back().names.remove(key);
            if (shadowed)
                scopes_.back().names.insert(key, *shadowed);
        }
        s->handlers.push_back(std::move(handler));
    }
    s->hasHandlers = !s->handlers.empty();
    // The else part is compiled inside the except depth, so a bare raise is accepted there as
    // well.
    if (!n.kid(2).isNone())
        s->otherwise = statement(n.kid(2));
    --exceptDepth_;
    return s;
}

} // namespace orv::script
