// Typing of binary operators: picks the typed node for statically known operand types and
// rejects combinations the language does not allow ("'a' + 1", "x div 2.5").
#include "script/engine/Compiler.h"
#include "script/engine/Lexer.h"
#include "script/engine/TypedNodes.h"

namespace orv::script {

namespace {

// Maps an operator token to its BinOp. Any token not listed, Tok::Ge included, lands in the
// default and yields Ge, so is, as and in must be handled before this is called, as binary() does.
BinOp binOpOf(Tok t) {
    switch (t) {
    case Tok::Plus:
        return BinOp::Add;
    case Tok::Minus:
        return BinOp::Sub;
    case Tok::Star:
        return BinOp::Mul;
    case Tok::Slash:
        return BinOp::Div;
    case Tok::KwDiv:
        return BinOp::IntDiv;
    case Tok::KwMod:
        return BinOp::Mod;
    case Tok::KwAnd:
        return BinOp::And;
    case Tok::KwOr:
        return BinOp::Or;
    case Tok::KwXor:
        return BinOp::Xor;
    case Tok::KwShl:
        return BinOp::Shl;
    case Tok::KwShr:
        return BinOp::Shr;
    case Tok::Eq:
        return BinOp::Eq;
    case Tok::Ne:
        return BinOp::Ne;
    case Tok::Lt:
        return BinOp::Lt;
    case Tok::Gt:
        return BinOp::Gt;
    case Tok::Le:
        return BinOp::Le;
    default:
        return BinOp::Ge;
    }
}

// Enums count as integers here, so they take part in integer arithmetic, bitwise operators and
// integer comparisons.
bool isInt(const Type* t) {
    return t->isInteger() || t->kind == TKind::Enum;
}
bool isVar(const Type* t) {
    return t->kind == TKind::Variant;
}
bool isNum(const Type* t) {
    return isInt(t) || t->kind == TKind::Float;
}

// The result is Int64 if either operand is Int64 and Integer otherwise. For example, Int64 * Byte
// gives Int64, and two enums give Integer.
const Type* wider(const Type* a, const Type* b) {
    return (a->kind == TKind::Int64 || b->kind == TKind::Int64) ? types::int64T() : types::intT();
}

} // namespace

// is, as and in are handled first because their right operand is not an ordinary value. Every
// other operator compiles both operands and picks a node from the pair of static types.
ExprPtr Compiler::binary(const AstNode& n) {
    const Tok tok = Tok(n.flags);
    ExprPtr a = expr(n.kid(0));
    if (tok == Tok::KwIs || tok == Tok::KwAs) {
        ExprPtr b = expr(n.kid(1));
        // The right side of is/as must be a class reference. The left side must be an object or a
        // Variant. is gives Boolean and as gives the referenced class's type.
        if (b->type->kind != TKind::ClassRef)
            error(n.kid(1).pos, "Class name expected");
        if (a->type->kind != TKind::Class && !isVar(a->type))
            error(n.kid(0).pos, "Object expected, but '" + a->type->name + "' found");
        auto e = std::make_unique<ClassTest>(tok == Tok::KwIs ? ClassTest::Is : ClassTest::As,
                                             std::move(a), b->type->cls);
        e->type = tok == Tok::KwIs ? types::boolT() : b->type->cls->type();
        return e;
    }
    if (tok == Tok::KwIn) {
        // A literal set on the right becomes an InSet that owns the SetCons node. The static_cast
        // relies on setCons() producing a SetCons.
        if (n.kid(1).kind == Ast::SetCons) {
            auto e = std::make_unique<InSet>();
            ExprPtr set = setCons(n.kid(1));
            e->set.reset(static_cast<SetCons*>(set.release()));
            e->value = std::move(a);
            e->type = types::boolT();
            return e;
        }
        auto e = std::make_unique<InValue>();
        e->value = std::move(a);
        e->container = expr(n.kid(1));
        const Type* ct = e->container->type;
        // For a non-literal container, an array, a Variant or any integer-like value (enums
        // included) is accepted.
        if (ct->kind != TKind::Array && !isVar(ct) && !isInt(ct))
            error(n.kid(1).pos, "Set or array expected after 'in'");
        e->type = types::boolT();
        return e;
    }
    ExprPtr b = expr(n.kid(1));
    const Type* ta = a->type;
    const Type* tb = b->type;
    const BinOp op = binOpOf(tok);
    // When either side is a Variant, most operators defer the work to a GenericBinary that is
    // resolved at run time.
    const bool anyVar = isVar(ta) || isVar(tb);
    auto mismatch = [&]() -> ExprPtr {
        error(n.pos, "Incompatible types: '" + ta->name + "' and '" + tb->name + "'");
    };
    auto generic = [&](const Type* result) -> ExprPtr {
        auto e = std::make_unique<GenericBinary>(op, std::move(a), std::move(b));
        e->type = result;
        return e;
    };

    // This relies on the comparison members Eq through Ge coming last in BinOp, so reordering that
    // enum breaks this test.
    if (op >= BinOp::Eq) { // comparisons
        Compare::Mode mode;
        // The order of the tests matters: Int/Int is tried before the numeric test, so 1 < 2.5
        // becomes a Floats comparison and 1 < 2 becomes Ints.
        if (anyVar)
            mode = Compare::Generic;
        else if (isInt(ta) && isInt(tb))
            mode = Compare::Ints;
        else if (isNum(ta) && isNum(tb))
            mode = Compare::Floats;
        else if (ta->isString() && tb->isString())
            mode = Compare::Strings;
        else if (ta->kind == TKind::Bool && tb->kind == TKind::Bool)
            mode = Compare::Bools;
        else if ((ta->kind == TKind::Class && tb->kind == TKind::Class) ||
                 (ta->kind == TKind::Array && tb->kind == TKind::Array) ||
                 (ta->kind == TKind::ClassRef && tb->kind == TKind::ClassRef)) {
            // Objects, arrays and class references can only be tested with = and <>. For example,
            // obj1 < obj2 is rejected.
            if (op != BinOp::Eq && op != BinOp::Ne)
                mismatch();
            mode = Compare::Generic;
        } else
            return mismatch();
        // Integer comparisons go through the makeIntCompare factory, and every other mode uses a
        // plain Compare node.
        ExprPtr e = mode == Compare::Ints
                        ? makeIntCompare(op, std::move(a), std::move(b))
                        : std::make_unique<Compare>(mode, op, std::move(a), std::move(b));
        e->type = types::boolT();
        return e;
    }

    switch (op) {
    case BinOp::Add:
        // "a + b + c" parses as "(a + b) + c", so the left operand is already the ConcatN built
        // for the inner '+'. That node is reused and c is appended, so 'x' + s + 'y' yields one
        // ConcatN with three parts.
        if (ta->isString() && tb->isString()) {
            // A chain a + b + c becomes one node that builds the result once.
            std::unique_ptr<ConcatN> e;
            if (auto* left = dynamic_cast<ConcatN*>(a.get())) {
                // Ownership moves from a to e: reset takes the pointer and release stops a from
                // also deleting it.
                e.reset(left);
                a.release();
                e->pos = SourcePos{}; // the whole chain is reported where this '+' is
            } else {
                e = std::make_unique<ConcatN>();
                e->parts.push_back(std::move(a));
            }
            e->parts.push_back(std::move(b));
            e->type = types::strT();
            return e;
        }
        // A non-string '+' continues as arithmetic, so "'a' + 1" ends in mismatch because a string
        // is not numeric.
        [[fallthrough]];
    case BinOp::Sub:
    case BinOp::Mul:
        if (anyVar) {
            // With a Variant operand, - and * involving an object or a Boolean are rejected at
            // compile time. + with them is still deferred to run time.
            if ((ta->kind == TKind::Class || tb->kind == TKind::Class || ta->kind == TKind::Bool ||
                 tb->kind == TKind::Bool) &&
                op != BinOp::Add)
                return mismatch();
            return generic(types::variantT());
        }
        // For example, Integer * Int64 compiles through makeIntBinary and is typed Int64 by
        // wider().
        if (isInt(ta) && isInt(tb)) {
            const Type* t = wider(ta, tb);
            ExprPtr e = makeIntBinary(op, std::move(a), std::move(b));
            e->type = t;
            return e;
        }
        // A mix of integer and Float, such as 2 * 1.5, becomes a Float operation.
        if (isNum(ta) && isNum(tb)) {
            ExprPtr e = makeFloatBinary(op, std::move(a), std::move(b));
            e->type = types::floatT();
            return e;
        }
        return mismatch();
    case BinOp::Div:
        // '/' always gives Float, so 7 / 2 is 3.5. A Variant paired with a String is not deferred;
        // it falls through to the numeric test and is rejected.
        if (anyVar && !(ta->isString() || tb->isString()))
            return generic(types::floatT());
        if (isNum(ta) && isNum(tb)) {
            ExprPtr e = makeFloatBinary(op, std::move(a), std::move(b));
            e->type = types::floatT();
            return e;
        }
        return mismatch();
    case BinOp::IntDiv:
    case BinOp::Mod:
    case BinOp::Shl:
    case BinOp::Shr:
        // div, mod, shl and shr take integers only. A Variant paired with a Float is not deferred
        // and fails the integer test, so "x div 2.5" is rejected.
        if (anyVar && !(ta->kind == TKind::Float || tb->kind == TKind::Float))
            return generic(types::variantT());
        if (isInt(ta) && isInt(tb)) {
            auto e = std::make_unique<IntBinary>(op, std::move(a), std::move(b));
            e->type = wider(ta, tb);
            return e;
        }
        return mismatch();
    default: // and, or, xor
        // xor on two Booleans is compiled as a Boolean <> comparison. For example, True xor False
        // is True <> False, which is True.
        if (ta->kind == TKind::Bool && tb->kind == TKind::Bool) {
            if (op == BinOp::Xor) {
                auto e = std::make_unique<Compare>(Compare::Bools, BinOp::Ne, std::move(a),
                                                   std::move(b));
                e->type = types::boolT();
                return e;
            }
            // The flag is true for and and false for or.
            auto e = std::make_unique<LogicalAndOr>(op == BinOp::And, std::move(a), std::move(b));
            e->type = types::boolT();
            return e;
        }
        // On integers, and, or and xor are bitwise, and the result width follows wider().
        if (isInt(ta) && isInt(tb)) {
            auto e = std::make_unique<IntBinary>(op, std::move(a), std::move(b));
            e->type = wider(ta, tb);
            return e;
        }
        // A Variant combined with a Boolean, an integer, or another Variant is deferred. The
        // result is Boolean when either side is Boolean and Variant otherwise. A Variant with a
        // String or a Float is rejected.
        if (anyVar && (ta->kind == TKind::Bool || tb->kind == TKind::Bool || isInt(ta) ||
                       isInt(tb) || (isVar(ta) && isVar(tb))))
            return generic((ta->kind == TKind::Bool || tb->kind == TKind::Bool)
                               ? types::boolT()
                               : types::variantT());
        return mismatch();
    }
}

} // namespace orv::script
