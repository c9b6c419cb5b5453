// Executable nodes: the compiled form of a program is a tree of these ("closure tree").
// Every name is resolved to a slot or a registry entry at compile time; nodes of statically
// typed expressions override evalInt/evalFloat/evalBool so typed arithmetic never builds
// intermediate Values.
#pragma once

#include "script/engine/Interpreter.h"
#include "script/engine/ScriptRegistry.h"
#include "script/engine/ValueOps.h"

#include <memory>
#include <vector>

namespace orv::script {

struct Expr {
    SourcePos pos;
    const Type* type = types::variantT();
    virtual ~Expr() = default;
    virtual Value eval(Frame& f) = 0;
    virtual std::int64_t evalInt(Frame& f) { return toInt(eval(f)); }
    virtual double evalFloat(Frame& f) { return toFloat(eval(f)); }
    virtual bool evalBool(Frame& f) { return toBool(eval(f)); }
    virtual bool isLValue() const { return false; }
    virtual bool isConstant() const { return false; }
    virtual bool isSetCons() const { return false; }
};
using ExprPtr = std::unique_ptr<Expr>;

// An assignable place: a variable, array element, string character or property.
struct LValue : Expr {
    bool isLValue() const override { return true; }
    // Storage of the place when it has one (variables, array elements), else nullptr.
    virtual Value* ref(Frame& f) = 0;
    // Stores an already coerced value.
    virtual void store(Frame& f, Value v) = 0;
};

struct Stmt {
    SourcePos pos;
    virtual ~Stmt() = default;
    // Executes the statement, recording it as the frame's current one for error positions.
    Flow run(Frame& f) {
        f.pos = &pos;
        return exec(f);
    }
    virtual Flow exec(Frame& f) = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;

// Runs a routine body or the main block in its own frame `f`. A script exception that leaves
// it without a position gets the position of the statement that was running in `f`; an
// out-of-memory error notes it in Interpreter::oomPos (see Interpreter.h, error positions).
inline void runBody(Stmt& body, Frame& f) {
    try {
        body.run(f);
    } catch (ScriptException& e) {
        if (!e.pos.valid())
            e.pos = *f.pos;
        throw;
    } catch (const std::bad_alloc&) {
        if (!f.in->oomPos.valid())
            f.in->oomPos = *f.pos;
        throw;
    }
}

// Scratch values for the arguments of one call or the parts of one concatenation: on the C++
// stack up to kInline of them, else on the heap. Every value starts Empty.
class ValueBuffer {
public:
    explicit ValueBuffer(size_t n)
        : n_(n), p_(n > kInline ? static_cast<Value*>(::operator new(n * sizeof(Value)))
                                : reinterpret_cast<Value*>(inline_)) {
        for (size_t i = 0; i < n; ++i)
            new (p_ + i) Value();
    }
    ~ValueBuffer() {
        for (size_t i = 0; i < n_; ++i)
            p_[i].~Value();
        if (n_ > kInline)
            ::operator delete(p_);
    }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;
    Value* data() { return p_; }
    Value& operator[](size_t i) { return p_[i]; }
    size_t size() const { return n_; }

private:
    static constexpr size_t kInline = 8; // host calls with more arguments are rare
    size_t n_;
    Value* p_;
    alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
};

// ---- routines ----------------------------------------------------------------------------

struct ParamInfo {
    QString name;
    const Type* type;
    bool byRef = false;
    bool isConst = false;
    bool hasDefault = false;
    Value defaultValue;
    int slot = 0;
};

struct RoutineInfo {
    QString name;
    SourcePos pos;
    std::vector<ParamInfo> params;
    const Type* result = types::voidT();
    int level = 1;     // 1 = declared at program level; nested routines deeper
    int frameSize = 0; // slots: Result first (functions), then params, locals, temporaries
    int resultSlot = -1;
    std::vector<std::pair<int, const Type*>> localInits; // non-parameter slots set per call
    std::vector<std::pair<int, Value>> localStart;       // their first values (arrays are shared
    Value resultStart; // copy-on-write, so one copy serves all calls)
    StmtPtr body;
    bool compiled = false;
    int required() const;
};

// Calls a compiled routine with `args` (already coerced, one per parameter). `up` is the
// static link. After a normal return the final parameter values are left in `args` for
// write-back. Throws ScriptException from the body.
Value invokeRoutine(Interpreter& in, RoutineInfo& r, Frame* up, Value* args, int argc);

// ---- expression nodes -------------------------------------------------------------------

struct ConstExpr final : Expr {
    Value v;
    explicit ConstExpr(Value val, const Type* t) : v(std::move(val)) { type = t; }
    Value eval(Frame&) override { return v; }
    std::int64_t evalInt(Frame&) override { return v.isInt() ? v.rawInt() : toInt(v); }
    double evalFloat(Frame&) override { return v.isFloat() ? v.rawFloat() : toFloat(v); }
    bool evalBool(Frame&) override { return v.isBool() ? v.rawBool() : toBool(v); }
    bool isConstant() const override { return true; }
};

// Variable nodes share the typed readers; `slotOf` finds the storage.
template <class Derived> struct VarBase : LValue {
    Value& slot(Frame& f) { return static_cast<Derived*>(this)->slotOf(f); }
    Value eval(Frame& f) override { return slot(f); }
    std::int64_t evalInt(Frame& f) override {
        Value& v = slot(f);
        return v.isInt() ? v.rawInt() : toInt(v);
    }
    double evalFloat(Frame& f) override {
        Value& v = slot(f);
        return v.isFloat() ? v.rawFloat() : v.isInt() ? double(v.rawInt()) : toFloat(v);
    }
    bool evalBool(Frame& f) override {
        Value& v = slot(f);
        return v.isBool() ? v.rawBool() : toBool(v);
    }
    Value* ref(Frame& f) override { return &slot(f); }
    void store(Frame& f, Value v) override { slot(f) = std::move(v); }
};

struct LocalVar final : VarBase<LocalVar> {
    int index;
    explicit LocalVar(int i) : index(i) {}
    Value& slotOf(Frame& f) { return f.locals[index]; }
};
struct GlobalVar final : VarBase<GlobalVar> {
    int index;
    explicit GlobalVar(int i) : index(i) {}
    Value& slotOf(Frame& f) { return f.globals[index]; }
};
struct OuterVar final : VarBase<OuterVar> {
    int depth, index;
    OuterVar(int d, int i) : depth(d), index(i) {}
    Value& slotOf(Frame& f) {
        Frame* fr = &f;
        for (int i = 0; i < depth; ++i)
            fr = fr->up;
        return fr->locals[index];
    }
};
struct RegistryVar final : VarBase<RegistryVar> {
    ScriptRegistry::Variable* var;
    explicit RegistryVar(ScriptRegistry::Variable* v) : var(v) {}
    Value& slotOf(Frame&) { return var->value; }
};

// Typed arithmetic and comparisons. `op` is fixed at compile time; the switch is predictable.
struct IntBinary final : Expr {
    BinOp op;
    ExprPtr a, b;
    IntBinary(BinOp o, ExprPtr x, ExprPtr y) : op(o), a(std::move(x)), b(std::move(y)) {}
    std::int64_t evalInt(Frame& f) override;
    Value eval(Frame& f) override { return Value::fromInt(evalInt(f)); }
    double evalFloat(Frame& f) override { return double(evalInt(f)); }
};
struct FloatBinary final : Expr {
    BinOp op;
    ExprPtr a, b;
    FloatBinary(BinOp o, ExprPtr x, ExprPtr y) : op(o), a(std::move(x)), b(std::move(y)) {}
    double evalFloat(Frame& f) override;
    Value eval(Frame& f) override { return Value::fromFloat(evalFloat(f)); }
};
struct Compare final : Expr {
    enum Mode : std::uint8_t { Ints, Floats, Strings, Bools, Generic } mode;
    BinOp op;
    ExprPtr a, b;
    Compare(Mode m, BinOp o, ExprPtr x, ExprPtr y)
        : mode(m), op(o), a(std::move(x)), b(std::move(y)) {}
    bool evalBool(Frame& f) override;
    Value eval(Frame& f) override { return Value::fromBool(evalBool(f)); }
};
// a + b + c ... of strings: the parts are evaluated left to right and joined into one string
// whose length is reserved once.
struct ConcatN final : Expr {
    std::vector<ExprPtr> parts; // two or more
    Value eval(Frame& f) override;
};
struct LogicalAndOr final : Expr { // Boolean operands: short-circuit
    bool isAnd;
    ExprPtr a, b;
    LogicalAndOr(bool andOp, ExprPtr x, ExprPtr y)
        : isAnd(andOp), a(std::move(x)), b(std::move(y)) {}
    bool evalBool(Frame& f) override {
        return isAnd ? (a->evalBool(f) && b->evalBool(f)) : (a->evalBool(f) || b->evalBool(f));
    }
    Value eval(Frame& f) override { return Value::fromBool(evalBool(f)); }
};
struct GenericBinary final : Expr { // Variant operands: run-time rules
    BinOp op;
    ExprPtr a, b;
    GenericBinary(BinOp o, ExprPtr x, ExprPtr y) : op(o), a(std::move(x)), b(std::move(y)) {}
    Value eval(Frame& f) override { return binaryOp(op, a->eval(f), b->eval(f)); }
};
struct Unary final : Expr {
    enum Op : std::uint8_t { NegInt, NegFloat, NotBool, NotInt, NegAny, NotAny } op;
    ExprPtr a;
    Unary(Op o, ExprPtr x) : op(o), a(std::move(x)) {}
    Value eval(Frame& f) override;
    std::int64_t evalInt(Frame& f) override;
    bool evalBool(Frame& f) override;
};

struct CallArg {
    ExprPtr expr;
    LValue* place = nullptr;    // var parameters: where the final value goes back
    const Type* type = nullptr; // script calls: the parameter's type
    int slot = 0;               // script calls: the parameter's slot in the callee's frame
    bool intToInt = false;      // an Integer expression for an Integer parameter
};

// Call of a script routine. `hops` walks the static link from the caller's frame. The typed
// readers take the result straight from the callee's result slot, building no Value.
struct ScriptCall final : Expr {
    RoutineInfo* routine;
    std::vector<CallArg> args;
    int hops = 0;            // -1: top-level routine (no static link)
    bool writesBack = false; // some argument is the variable of a var parameter
    Value eval(Frame& f) override;
    std::int64_t evalInt(Frame& f) override;
    double evalFloat(Frame& f) override;
    bool evalBool(Frame& f) override;

private:
    template <class Read> auto invoke(Frame& f, Read read);
    void passArguments(Frame& f, Value* base);
    void writeBack(Frame& f, Value* base);
};

// Call of a registered function, method or constructor. The arguments live on the C++ stack
// for the call (ValueBuffer), so a call allocates nothing itself.
struct NativeInvoke final : Expr {
    const NativeFn* fn = nullptr;
    const ScriptClass* cls = nullptr;    // constructors
    ExprPtr self;                        // methods (evaluates to the object)
    std::vector<const Type*> paramTypes; // one per argument: every parameter has one
    std::vector<CallArg> args;
    QString memberName;
    bool writesBack = false; // some argument is the variable of a var parameter
    Value eval(Frame& f) override;
};

// Property of an object (static member). Indexed properties carry their index expressions.
struct PropertyAccess final : LValue {
    ExprPtr self;
    const ClassMember* member;
    std::vector<ExprPtr> index;
    std::vector<const Type*> indexTypes;
    const Type* valueType;
    Value eval(Frame& f) override;
    Value* ref(Frame&) override { return nullptr; }
    void store(Frame& f, Value v) override;
};

// Member of a Variant-typed object, found by name at run time. The last class seen and its
// member are kept, so a loop over objects of one class looks the name up once.
struct LateMember final : LValue {
    ExprPtr self;
    QString name;
    std::vector<ExprPtr> args;
    bool called = false;
    Value eval(Frame& f) override;
    Value* ref(Frame&) override { return nullptr; }
    void store(Frame& f, Value v) override;

private:
    const ClassMember* find(const ScriptClass* cls);
    const ScriptClass* seenClass_ = nullptr;
    const ClassMember* seenMember_ = nullptr;
};

// Stands for a name the compiler could not resolve, so that it can go on and report the
// other errors of the program. Only a program that failed to compile holds one; it never runs.
struct Unresolved final : LValue {
    Value eval(Frame& f) override;
    Value* ref(Frame&) override { return nullptr; }
    void store(Frame& f, Value v) override;
};

struct ArrayElement final : LValue {
    ExprPtr base; // an LValue when assignable
    std::vector<ExprPtr> index;
    Value eval(Frame& f) override;
    Value* ref(Frame& f) override;
    void store(Frame& f, Value v) override;
    std::int64_t evalInt(Frame& f) override;
    double evalFloat(Frame& f) override;

private:
    size_t offset(const ArrObj& arr, Frame& f);
};

struct StringChar final : LValue {
    ExprPtr base;
    ExprPtr index;
    Value eval(Frame& f) override;
    Value* ref(Frame&) override { return nullptr; }
    void store(Frame& f, Value v) override;
};

struct SetCons final : Expr {
    struct Item {
        ExprPtr lo, hi; // hi null for single elements
    };
    std::vector<Item> items;
    Value eval(Frame& f) override;
    bool isSetCons() const override { return true; }
};

// x in [a, b..c]: a membership test with no array built.
struct InSet final : Expr {
    ExprPtr value;
    std::unique_ptr<SetCons> set;
    bool evalBool(Frame& f) override;
    Value eval(Frame& f) override { return Value::fromBool(evalBool(f)); }
};
// x in v: v an array (membership) or an integer bitmask (bit test).
struct InValue final : Expr {
    ExprPtr value, container;
    bool evalBool(Frame& f) override;
    Value eval(Frame& f) override { return Value::fromBool(evalBool(f)); }
};

struct ClassTest final : Expr { // is / as / ClassName(x)
    enum Mode : std::uint8_t { Is, As, Cast } mode;
    ExprPtr obj;
    const ScriptClass* cls;
    ClassTest(Mode m, ExprPtr o, const ScriptClass* c) : mode(m), obj(std::move(o)), cls(c) {}
    Value eval(Frame& f) override;
    bool evalBool(Frame& f) override;
};

// Built-in routines that need the compiler's knowledge of types.
struct Builtin final : Expr {
    enum Fn : std::uint8_t {
        Length,
        High,
        Low,
        Ord,
        Chr,
        Assigned,
        Succ,
        Pred,
        Convert,
        Odd,
        Abs,
        Sqr
    } fn;
    ExprPtr a;
    const Type* target = nullptr; // Convert
    Builtin(Fn f, ExprPtr x) : fn(f), a(std::move(x)) {}
    Value eval(Frame& f) override;
};

// ---- statements ------------------------------------------------------------------------

struct Block final : Stmt {
    std::vector<StmtPtr> body;
    Flow exec(Frame& f) override {
        for (auto& s : body) {
            Flow fl = s->run(f);
            if (fl != Flow::Normal)
                return fl;
        }
        return Flow::Normal;
    }
};

struct Assign final : Stmt {
    LValue* target; // owned by `targetOwner`
    ExprPtr targetOwner;
    ExprPtr value;
    const Type* type;
    Flow exec(Frame& f) override;
};
// "s := s + a + b ..." with s a String variable in a local or global slot: the parts are
// appended in place while s holds the only reference to its text, so a string built in a loop
// takes linear time (the text's capacity grows geometrically).
struct AppendToStrSlot final : Stmt {
    bool global = false;
    int index = 0;
    std::vector<ExprPtr> parts; // a, b ... after s itself
    Flow exec(Frame& f) override;
};

struct ExprStmt final : Stmt {
    ExprPtr e;
    Flow exec(Frame& f) override {
        e->eval(f);
        return Flow::Normal;
    }
};

struct If final : Stmt {
    ExprPtr cond;
    StmtPtr then, otherwise;
    Flow exec(Frame& f) override {
        if (cond->evalBool(f))
            return then->run(f);
        return otherwise ? otherwise->run(f) : Flow::Normal;
    }
};

struct While final : Stmt {
    ExprPtr cond;
    StmtPtr body;
    Flow exec(Frame& f) override;
};
struct Repeat final : Stmt {
    StmtPtr body;
    ExprPtr cond;
    Flow exec(Frame& f) override;
};
struct For final : Stmt {
    LValue* var;
    ExprPtr varOwner;
    ExprPtr from, to;
    bool downto = false;
    bool wrap32 = true;
    int localSlot = -1; // >= 0: the variable is a local/global Integer slot (fast path)
    bool global = false;
    StmtPtr body;
    Flow exec(Frame& f) override;
};

struct Case final : Stmt {
    struct Label {
        ExprPtr lo, hi;
    };
    struct Arm {
        std::vector<Label> labels;
        StmtPtr body;
    };
    ExprPtr selector;
    std::vector<Arm> arms;
    StmtPtr otherwise;
    Flow exec(Frame& f) override;
};

struct FlowStmt final : Stmt {
    Flow flow;
    explicit FlowStmt(Flow fl) : flow(fl) {}
    Flow exec(Frame&) override { return flow; }
};

// with-subjects are evaluated once into hidden slots, then the body runs.
struct WithStmt final : Stmt {
    std::vector<std::pair<LValue*, ExprPtr>> subjects; // temp slot, subject expression
    std::vector<ExprPtr> tempOwners;
    StmtPtr body;
    Flow exec(Frame& f) override;
};

struct TryFinally final : Stmt {
    StmtPtr body, finally;
    Flow exec(Frame& f) override;
};

struct TryExcept final : Stmt {
    struct Handler {
        const ScriptClass* cls;
        LValue* var = nullptr; // "on E: X do": where E lives
        ExprPtr varOwner;
        StmtPtr body;
    };
    StmtPtr body;
    std::vector<Handler> handlers;
    StmtPtr otherwise; // plain except part, or the else of the handlers
    bool hasHandlers = false;
    Flow exec(Frame& f) override;
};

struct Raise final : Stmt {
    ExprPtr obj; // null: re-raise
    Flow exec(Frame& f) override;
};

struct IncDec final : Stmt {
    LValue* target;
    ExprPtr targetOwner;
    ExprPtr delta; // may be null for 1
    bool dec = false;
    const Type* type;
    Flow exec(Frame& f) override;
};

struct SetLengthStmt final : Stmt {
    LValue* target;
    ExprPtr targetOwner;
    std::vector<ExprPtr> lengths;
    const Type* type;
    Flow exec(Frame& f) override;
};

// The exception object for a ScriptException (made on demand for run-time errors).
Value exceptionObject(ScriptException& e);

} // namespace orv::script
