// Compiler: syntax tree to executable nodes. Resolves every name to a slot, a routine or a
// registry entry, checks types and argument lists, and reports the first error with its
// position (CompileError).
//
// Scopes: the global scope (level 0: program and unit declarations, globals in
// Interpreter::globals) and one scope per routine (level 1 for program-level routines,
// deeper for nested ones; their variables live in the call frame). `with` subjects are
// searched before any scope, as in Delphi.
#pragma once

#include "script/engine/Ast.h"
#include "script/engine/Nodes.h"

#include <QHash>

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
};

class Compiler {
public:
    Compiler(CompiledProgram& out, const ScriptRegistry& registry);
    ~Compiler();
    // Compiles a Program tree. Throws CompileError.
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

    CompiledProgram& out_;
    const ScriptRegistry& reg_;
    std::vector<Scope> scopes_;
    std::vector<WithEntry> withs_;
    int loopDepth_ = 0;
    bool usesVariables_ = false; // set when an expression reads a variable (not constant)
    int exceptDepth_ = 0;
};

} // namespace orv::script
