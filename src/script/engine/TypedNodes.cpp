/*
 * Builds specialised expression and statement nodes for integer and float arithmetic, comparisons
 * and slot assignments whose static types are already known. The make* entry points turn a
 * run-time BinOp into a template instance. specialise folds a constant right operand into the
 * node, and withOperand reads a numeric local or global variable straight from its frame slot
 * instead of through its expression node. Slot statements write through setIntFast or
 * setFloatFast, truncating to 32 bits when wrap32 is set. Operators outside the handled set fall
 * back to IntBinary and FloatBinary.
 */
#include "script/engine/TypedNodes.h"

namespace orv::script {

namespace {

// ---- operators ---------------------------------------------------------------------------

template <BinOp OP> inline std::int64_t intOp(std::int64_t x, std::int64_t y) {
    // The maths goes through uint64 so overflow wraps modulo 2^64 rather than being signed
    // overflow; INT64_MAX + 1 gives INT64_MIN.
    if constexpr (OP == BinOp::Add)
        return std::int64_t(std::uint64_t(x) + std::uint64_t(y));
    else if constexpr (OP == BinOp::Sub)
        return std::int64_t(std::uint64_t(x) - std::uint64_t(y));
    else
        return std::int64_t(std::uint64_t(x) * std::uint64_t(y));
}

template <BinOp OP> inline bool cmpOp(std::int64_t x, std::int64_t y) {
    // Any OP other than Eq, Ne, Lt, Gt and Le falls through to >=.
    if constexpr (OP == BinOp::Eq)
        return x == y;
    else if constexpr (OP == BinOp::Ne)
        return x != y;
    else if constexpr (OP == BinOp::Lt)
        return x < y;
    else if constexpr (OP == BinOp::Gt)
        return x > y;
    else if constexpr (OP == BinOp::Le)
        return x <= y;
    else
        return x >= y;
}

// Add, Sub and Mul; Div checks its divisor and leaves the error to the generic rules.
template <BinOp OP> inline double floatOp(double x, double y) {
    if constexpr (OP == BinOp::Add)
        return x + y;
    else if constexpr (OP == BinOp::Sub)
        return x - y;
    else if constexpr (OP == BinOp::Mul)
        return x * y;
    else {
        if (y == 0.0) // raises EZeroDivide or EInvalidOp, as every division does
            return toFloat(binaryOp(BinOp::Div, Value::fromFloat(x), Value::fromFloat(y)));
        return x / y;
    }
}

// ---- operands ----------------------------------------------------------------------------

template <bool Global> inline Value& slotAt(Frame& f, int index) {
    // index must already be valid for the chosen vector; nothing checks it here.
    return (Global ? f.globals : f.locals)[index];
}

// The left operand of a typed node: any expression, or a variable in a local or global slot
// read in place (one virtual call less for "n - 1", "i < count", "i * 0.5").
struct AnyOperand {
    ExprPtr e;
    std::int64_t readInt(Frame& f) const { return e->evalInt(f); }
    double readFloat(Frame& f) const { return e->evalFloat(f); }
};
template <bool Global> struct SlotOperand {
    int index = 0;
    std::int64_t readInt(Frame& f) const {
        const Value& v = slotAt<Global>(f, index);
        // A slot that already holds Int is read raw; any other kind, for example Empty or Float,
        // goes through toInt.
        return v.isInt() ? v.rawInt() : toInt(v);
    }
    double readFloat(Frame& f) const {
        const Value& v = slotAt<Global>(f, index);
        // An Int slot converts directly, so an integer or enum variable used in float arithmetic
        // skips toFloat.
        return v.isFloat() ? v.rawFloat() : v.isInt() ? double(v.rawInt()) : toFloat(v);
    }
};

// ---- expression nodes --------------------------------------------------------------------

template <BinOp OP, class A> struct IntArith final : Expr {
    A a;
    ExprPtr b;
    std::int64_t evalInt(Frame& f) override {
        // a is read before b is evaluated, which keeps left-to-right order when operands have side
        // effects.
        const std::int64_t x = a.readInt(f);
        return intOp<OP>(x, b->evalInt(f));
    }
    Value eval(Frame& f) override { return Value::fromInt(evalInt(f)); }
    // Lets an integer node feed a float context without building a Value.
    double evalFloat(Frame& f) override { return double(evalInt(f)); }
};
template <BinOp OP, class A> struct IntArithK final : Expr {
    A a;
    // The constant right operand, copied from the ConstExpr when the node is built.
    std::int64_t k;
    std::int64_t evalInt(Frame& f) override { return intOp<OP>(a.readInt(f), k); }
    Value eval(Frame& f) override { return Value::fromInt(evalInt(f)); }
    double evalFloat(Frame& f) override { return double(evalInt(f)); }
};
template <BinOp OP, class A> struct IntCmp final : Expr {
    A a;
    ExprPtr b;
    bool evalBool(Frame& f) override {
        const std::int64_t x = a.readInt(f);
        return cmpOp<OP>(x, b->evalInt(f));
    }
    Value eval(Frame& f) override { return Value::fromBool(evalBool(f)); }
};
template <BinOp OP, class A> struct IntCmpK final : Expr {
    A a;
    std::int64_t k;
    bool evalBool(Frame& f) override { return cmpOp<OP>(a.readInt(f), k); }
    Value eval(Frame& f) override { return Value::fromBool(evalBool(f)); }
};
template <BinOp OP, class A> struct FloatArith final : Expr {
    A a;
    ExprPtr b;
    double evalFloat(Frame& f) override {
        const double x = a.readFloat(f);
        return floatOp<OP>(x, b->evalFloat(f));
    }
    Value eval(Frame& f) override { return Value::fromFloat(evalFloat(f)); }
};
template <BinOp OP, class A> struct FloatArithK final : Expr {
    A a;
    double k;
    double evalFloat(Frame& f) override { return floatOp<OP>(a.readFloat(f), k); }
    Value eval(Frame& f) override { return Value::fromFloat(evalFloat(f)); }
};

// Node<OP, operand> for left operand `a`, read in place when it is a numeric variable.
template <template <BinOp, class> class Node, BinOp OP>
ExprPtr withOperand(ExprPtr a, const auto& init) {
    // Enum counts as numeric here because enums are stored as ordinals, which the slot readers
    // handle like integers.
    const bool numeric = a->type->isNumeric() || a->type->kind == TKind::Enum;
    // Only a direct LocalVar or GlobalVar qualifies, and only its slot index is kept from that
    // node.
    if (auto* v = dynamic_cast<LocalVar*>(a.get()); v && numeric) {
        auto n = std::make_unique<Node<OP, SlotOperand<false>>>();
        n->a.index = v->index;
        // init fills whatever does not depend on the operand kind: the right operand b or the
        // constant k.
        init(*n);
        return n;
    }
    if (auto* v = dynamic_cast<GlobalVar*>(a.get()); v && numeric) {
        auto n = std::make_unique<Node<OP, SlotOperand<true>>>();
        n->a.index = v->index;
        init(*n);
        return n;
    }
    auto n = std::make_unique<Node<OP, AnyOperand>>();
    n->a.e = std::move(a);
    init(*n);
    return n;
}

// The node for `OP`, with the right operand folded into it when it is a constant.
template <template <BinOp, class> class Node, template <BinOp, class> class NodeK, BinOp OP>
ExprPtr specialise(ExprPtr a, ExprPtr b) {
    if (b->isConstant()) {
        const Value& v = static_cast<ConstExpr*>(b.get())->v;
        using K = decltype(NodeK<OP, AnyOperand>::k);
        // An integer node folds only an Int constant, while a float node folds Int or Float. For
        // example, x * 2 on floats stores k = 2.0.
        if (std::is_integral_v<K> ? v.isInt() : v.isNumber())
            return withOperand<NodeK, OP>(std::move(a), [&](auto& n) {
                if constexpr (std::is_integral_v<K>)
                    n.k = v.rawInt();
                else
                    n.k = toFloat(v);
            });
    }
    // A non-constant b, or a constant of an unaccepted kind, stays a child node that is evaluated
    // on each call.
    return withOperand<Node, OP>(std::move(a), [&](auto& n) { n.b = std::move(b); });
}

// ---- slot statements ---------------------------------------------------------------------

inline std::int64_t stored(std::int64_t v, bool wrap32) {
    // Wrap32 truncates to Integer range; 2147483647 + 1 is stored as -2147483648.
    return wrap32 ? std::int32_t(v) : v;
}

template <bool Global, bool Wrap32> struct IntSlotStore final : Stmt {
    int index = 0;
    ExprPtr value;
    Flow exec(Frame& f) override {
        // The value is evaluated before the slot reference is taken, so no reference is held
        // across the evaluation.
        const std::int64_t v = value->evalInt(f);
        slotAt<Global>(f, index).setIntFast(stored(v, Wrap32));
        return Flow::Normal;
    }
};
template <bool Global, bool Wrap32> struct IntSlotAdd final : Stmt {
    int index = 0;
    bool subtract = false;
    ExprPtr delta;
    Flow exec(Frame& f) override {
        // Unsigned so the add or subtract wraps. delta is evaluated before the slot is read, so a
        // delta that assigns this same variable is already reflected in cur.
        const std::uint64_t d = std::uint64_t(delta->evalInt(f));
        Value& slot = slotAt<Global>(f, index);
        const std::uint64_t cur = std::uint64_t(slot.isInt() ? slot.rawInt() : toInt(slot));
        slot.setIntFast(stored(std::int64_t(subtract ? cur - d : cur + d), Wrap32));
        return Flow::Normal;
    }
};
// "i := i + 1": the constant delta, negated for a subtraction, lives in the node.
template <bool Global, bool Wrap32> struct IntSlotAddK final : Stmt {
    int index = 0;
    // The delta is held unsigned so its negation is well defined. For i := i - 1, k is 2^64 - 1,
    // and cur + k wraps to cur - 1.
    std::uint64_t k = 0;
    Flow exec(Frame& f) override {
        Value& slot = slotAt<Global>(f, index);
        const std::uint64_t cur = std::uint64_t(slot.isInt() ? slot.rawInt() : toInt(slot));
        slot.setIntFast(stored(std::int64_t(cur + k), Wrap32));
        return Flow::Normal;
    }
};
template <bool Global> struct FloatSlotStore final : Stmt {
    int index = 0;
    ExprPtr value;
    Flow exec(Frame& f) override {
        const double v = value->evalFloat(f);
        // setFloatFast makes the slot Float whatever it held before, releasing any heap payload.
        slotAt<Global>(f, index).setFloatFast(v);
        return Flow::Normal;
    }
};
template <bool Global> struct FloatSlotAdd final : Stmt {
    int index = 0;
    bool subtract = false;
    ExprPtr delta;
    Flow exec(Frame& f) override {
        const Value& v = slotAt<Global>(f, index);
        // Here cur is read before delta is evaluated, the reverse of IntSlotAdd.
        const double cur = v.isFloat() ? v.rawFloat() : toFloat(v);
        const double d = delta->evalFloat(f);
        // The slot is looked up again for the store instead of reusing the reference v.
        slotAt<Global>(f, index).setFloatFast(subtract ? cur - d : cur + d);
        return Flow::Normal;
    }
};

// The instance of `Node<Global, Wrap32>` for run-time flags.
template <template <bool, bool> class Node> StmtPtr pick(bool global, bool wrap32, auto init) {
    auto make = [&](auto node) -> StmtPtr {
        // init sees the concrete template instance, so its auto parameter reaches the right fields
        // before the node becomes a StmtPtr.
        init(*node);
        return node;
    };
    // Each flag pair gets its own instance, so Global and Wrap32 are compile-time constants inside
    // exec.
    if (global)
        return wrap32 ? make(std::make_unique<Node<true, true>>())
                      : make(std::make_unique<Node<true, false>>());
    return wrap32 ? make(std::make_unique<Node<false, true>>())
                  : make(std::make_unique<Node<false, false>>());
}
template <template <bool> class Node> StmtPtr pick(bool global, auto init) {
    auto make = [&](auto node) -> StmtPtr {
        init(*node);
        return node;
    };
    return global ? make(std::make_unique<Node<true>>()) : make(std::make_unique<Node<false>>());
}

} // namespace

ExprPtr makeIntBinary(BinOp op, ExprPtr a, ExprPtr b) {
    switch (op) {
    case BinOp::Add:
        return specialise<IntArith, IntArithK, BinOp::Add>(std::move(a), std::move(b));
    case BinOp::Sub:
        return specialise<IntArith, IntArithK, BinOp::Sub>(std::move(a), std::move(b));
    case BinOp::Mul:
        return specialise<IntArith, IntArithK, BinOp::Mul>(std::move(a), std::move(b));
    default:
        // Any other operator gets the general IntBinary node, which takes the operator at run
        // time.
        return std::make_unique<IntBinary>(op, std::move(a), std::move(b));
    }
}

ExprPtr makeIntCompare(BinOp op, ExprPtr a, ExprPtr b) {
    switch (op) {
    case BinOp::Eq:
        return specialise<IntCmp, IntCmpK, BinOp::Eq>(std::move(a), std::move(b));
    case BinOp::Ne:
        return specialise<IntCmp, IntCmpK, BinOp::Ne>(std::move(a), std::move(b));
    case BinOp::Lt:
        return specialise<IntCmp, IntCmpK, BinOp::Lt>(std::move(a), std::move(b));
    case BinOp::Gt:
        return specialise<IntCmp, IntCmpK, BinOp::Gt>(std::move(a), std::move(b));
    case BinOp::Le:
        return specialise<IntCmp, IntCmpK, BinOp::Le>(std::move(a), std::move(b));
    default:
        // Every operator not listed above is treated as Ge, so only comparison operators should
        // reach here.
        return specialise<IntCmp, IntCmpK, BinOp::Ge>(std::move(a), std::move(b));
    }
}

ExprPtr makeFloatBinary(BinOp op, ExprPtr a, ExprPtr b) {
    switch (op) {
    case BinOp::Add:
        return specialise<FloatArith, FloatArithK, BinOp::Add>(std::move(a), std::move(b));
    case BinOp::Sub:
        return specialise<FloatArith, FloatArithK, BinOp::Sub>(std::move(a), std::move(b));
    case BinOp::Mul:
        return specialise<FloatArith, FloatArithK, BinOp::Mul>(std::move(a), std::move(b));
    case BinOp::Div:
        // Div is specialised only for floats; floatOp sends a zero divisor down the generic path.
        return specialise<FloatArith, FloatArithK, BinOp::Div>(std::move(a), std::move(b));
    default:
        return std::make_unique<FloatBinary>(op, std::move(a), std::move(b));
    }
}

StmtPtr makeIntSlotStore(bool global, int index, bool wrap32, ExprPtr value) {
    return pick<IntSlotStore>(global, wrap32, [&](auto& s) {
        s.index = index;
        s.value = std::move(value);
    });
}

StmtPtr makeIntSlotAdd(bool global, int index, bool wrap32, bool subtract, ExprPtr delta) {
    // Only an Int constant is folded. A subtraction stores the negated delta, so the node's exec
    // always adds.
    if (delta->isConstant() && static_cast<ConstExpr*>(delta.get())->v.isInt()) {
        const std::uint64_t d = std::uint64_t(static_cast<ConstExpr*>(delta.get())->v.rawInt());
        return pick<IntSlotAddK>(global, wrap32, [&](auto& s) {
            s.index = index;
            // The negation is done unsigned: d = 1 gives 2^64 - 1, which adds as -1.
            s.k = subtract ? 0 - d : d;
        });
    }
    return pick<IntSlotAdd>(global, wrap32, [&](auto& s) {
        s.index = index;
        s.subtract = subtract;
        // A non-constant delta, or a constant that is not Int, is evaluated on every execution.
        s.delta = std::move(delta);
    });
}

StmtPtr makeFloatSlotStore(bool global, int index, ExprPtr value) {
    return pick<FloatSlotStore>(global, [&](auto& s) {
        s.index = index;
        s.value = std::move(value);
    });
}

StmtPtr makeFloatSlotAdd(bool global, int index, bool subtract, ExprPtr delta) {
    return pick<FloatSlotAdd>(global, [&](auto& s) {
        s.index = index;
        s.subtract = subtract;
        s.delta = std::move(delta);
    });
}

} // namespace orv::script
