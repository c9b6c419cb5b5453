// Compiler: syntax tree to executable nodes. Resolves every name to a slot, a routine or a
// registry entry, checks types and argument lists, and reports errors with their position.
//
// Errors do not stop it: an unknown name, type or member is noted and stands in as a Variant
// (each unknown name once per scope), a statement or declaration with another error is noted
// and left out, and compiling goes on, so one run lists every problem (up to kMaxErrors).
// The program is usable only when no error was noted.
//
// Scopes: the global scope (level 0: program and unit declarations, globals in
// Interpreter::globals) and one scope per routine (level 1 for program-level routines,
// deeper for nested ones; their variables live in the call frame). `with` subjects are
// searched before any scope, as in Delphi.
#pragma once

#include "script/engine/Ast.h"
#include "script/engine/Nodes.h"

#include <QHash>
#include <QSet>

namespace orv::script {

// Everything the compiler produces for one program.
struct CompiledProgram {
    std::vector<std::unique_ptr<RoutineInfo>> routines;
    std::vector<std::unique_ptr<Type>> types; // array types declared by the script
    RoutineInfo main;                         // global initialisers, unit blocks, main block
    std::vector<const Type*> globalTypes;     // one per global slot
    QHash<QString, RoutineInfo*> topLevel;    // program-level routines by upper-case name
    QHash<QString, int> globalByName;         // program-level variables by upper-case name
    int exceptionClassSlot = -1;
    int exceptionMessageSlot = -1;
    // Every error found, in the order met; the program may be run only when this is empty.
    std::vector<CompileError> errors;
};

class Compiler {
public:
    Compiler(CompiledProgram& out, const ScriptRegistry& registry);
    ~Compiler();
    static constexpr size_t kMaxErrors = 100;

    // Compiles a Program tree; the errors go to CompiledProgram::errors. Throws nothing of
    // its own (a damaged tree is one more error).
    void compileProgram(const AstNode& program);

private:
    struct Symbol {
        enum Kind { Var, Const, Routine } kind = Var;
        const Type* type = nullptr;
        int slot = 0;
        int level = 0;
        Value value; // Const
        RoutineInfo* routine = nullptr;
    };
    struct Scope {
        QHash<QString, Symbol> names;
        QSet<QString> unresolved;       // upper-case unknown names reported in this scope
        RoutineInfo* routine = nullptr; // null: global scope
        int level = 0;
    };
    struct WithEntry {
        const Type* type;
        int slot;
        int level;
    };

    // declarations (Compiler.cpp)
    void compileUnit(const AstNode& program, Block& init);
    void declarations(const AstNode& list, Block& init);
    void declareRoutineHeader(const AstNode& r);
    void compileRoutineBody(const AstNode& r);
    void declareVar(const AstNode& v, Block& init);
    void declareConst(const AstNode& c);
    Symbol& declare(const QString& name, const SourcePos& pos, Symbol sym);
    int newSlot(const Type* t);
    const Type* typeOf(const AstNode& t);
    Value constantValue(const AstNode& e, const Type** type = nullptr);

    // statements (CompilerStmt.cpp)
    StmtPtr statement(const AstNode& n);
    std::unique_ptr<Block> block(const AstNode& n);
    StmtPtr assignment(const AstNode& n);
    StmtPtr slotAssignment(const AstNode& n, LValue* target, ExprPtr& value);
    bool isSlotVariable(const AstNode& e, bool global, int slot);
    StmtPtr callStatement(const AstNode& n);
    StmtPtr forStatement(const AstNode& n);
    StmtPtr caseStatement(const AstNode& n);
    StmtPtr withStatement(const AstNode& n);
    StmtPtr tryExcept(const AstNode& n);
    StmtPtr exitStatement(const AstNode& n);
    StmtPtr builtinStatement(const QString& upper, const AstNode& call);

    // expressions (CompilerExpr.cpp)
    ExprPtr expr(const AstNode& n, bool allowVoid = false);
    ExprPtr ident(const AstNode& n, bool allowVoid);
    ExprPtr member(ExprPtr obj, const AstNode& n, const std::vector<const AstNode*>& args,
                   bool called, bool indexed, bool allowVoid);
    ExprPtr applyIndex(ExprPtr base, const std::vector<const AstNode*>& idx, const SourcePos& at);
    ExprPtr call(const AstNode& n, bool allowVoid);
    ExprPtr index(const AstNode& n);
    ExprPtr binary(const AstNode& n);
    ExprPtr unary(const AstNode& n);
    ExprPtr setCons(const AstNode& n);
    ExprPtr builtinCall(const QString& upper, const AstNode& call);
    ExprPtr scriptCall(RoutineInfo* r, const std::vector<const AstNode*>& args, const AstNode& at,
                       bool allowVoid);
    ExprPtr nativeCall(const NativeFn* fn, const RoutineSig& sig, ExprPtr self,
                       const ScriptClass* cls, const std::vector<const AstNode*>& args,
                       const AstNode& at, bool allowVoid);
    ExprPtr classMember(ExprPtr obj, const ClassMember* m, const std::vector<const AstNode*>& args,
                        bool called, const AstNode& at, bool allowVoid);
    ExprPtr withTemp(const WithEntry& w);
    ExprPtr variable(const Symbol& s);
    const Symbol* lookup(const QString& upper) const;
    const Type* resolveTypeName(const QString& name) const; // registry/builtin; Variant if unknown
    void checkAssignable(const Type* target, const Expr& value, const SourcePos& at);
    LValue* requireLValue(Expr* e, const SourcePos& at);

    static bool compatible(const Type* target, const Type* src);
    [[noreturn]] static void error(const SourcePos& pos, const QString& message);

    // error recovery (Compiler.cpp)
    // Notes an error and goes on; throws TooManyErrors when kMaxErrors are noted.
    void report(const CompileError& e);
    void report(const SourcePos& pos, const QString& message) {
        report(CompileError{message, pos});
    }
    // Notes an unknown name (once per scope) and returns a Variant stand-in; the arguments of
    // a call of it are still compiled so that their own errors are found.
    ExprPtr unresolved(const SourcePos& pos, const QString& name, const QString& message,
                       const std::vector<const AstNode*>& args = {});
    // expr() that notes its error and returns a Variant stand-in instead of throwing.
    ExprPtr guardedExpr(const AstNode& n);
    // Runs `body`; a CompileError is noted and the compiler's nesting state is put back as it
    // was before. False when an error was caught.
    template <class F> bool recover(F&& body);
    StmtPtr statementBody(const AstNode& n);

    CompiledProgram& out_;
    const ScriptRegistry& reg_;
    std::vector<Scope> scopes_;
    std::vector<WithEntry> withs_;
    int loopDepth_ = 0;
    // Set when an expression reads a variable or calls a script routine (so is no constant).
    bool usesVariables_ = false;
    const RoutineInfo* calledRoutine_ = nullptr; // the first routine a constant's value calls
    int exceptDepth_ = 0;
    QHash<const AstNode*, RoutineInfo*> headers_; // routine declarations whose header compiled
};

// Thrown when a program has more errors than a report is worth.
struct TooManyErrors {};

template <class F> bool Compiler::recover(F&& body) {
    const size_t scopes = scopes_.size();
    const std::vector<WithEntry> withs = withs_;
    const int loops = loopDepth_, excepts = exceptDepth_;
    const bool uses = usesVariables_;
    try {
        body();
        return true;
    } catch (const CompileError& e) {
        scopes_.resize(scopes);
        withs_ = withs;
        loopDepth_ = loops;
        exceptDepth_ = excepts;
        usesVariables_ = uses;
        report(e);
        return false;
    }
}

} // namespace orv::script
