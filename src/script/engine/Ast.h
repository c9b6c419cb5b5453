// The parsed program: one uniform node type, so the precompiled form can store and reload
// any tree with one generic reader/writer. Each kind documents its children.
#pragma once

#include "script/engine/ScriptError.h"

#include <QString>

#include <memory>
#include <vector>

namespace orv::script {

enum class Ast : std::uint8_t {
    // structure
    Program,   // kids: Units(Program...), Decls, Block (main)
    List,      // generic list of kids
    ConstDecl, // text=name; kids: expr
    VarDecl,   // text=name; kids: type, init (or None)
    Routine,   // text=name; flags&1 function; kids: Params(List of Param), result type|None, Decls,
               // Block
    Param,     // text=name; flags: 1 var, 2 const; kids: type|None, default|None
    TypeName,  // text=name
    ArrayType, // kids: dims (List of Range|Count), element type; no dims = dynamic/open
    Range,     // kids: lo, hi
    None,      // absent optional part
    // statements
    Block,    // kids: statements
    Assign,   // kids: target, value
    CallStmt, // kids: expr
    If,       // kids: cond, then, else|None
    Case,     // kids: selector, CaseArm..., else block|None (last)
    CaseArm,  // kids: labels (List of expr|Range), stmt
    For,      // flags: 1 downto; kids: var, from, to, body
    While,    // kids: cond, body
    Repeat,   // kids: Block(body), cond
    Break,
    Continue,
    Exit,       // kids: value|None
    With,       // kids: List(subjects), body
    TryExcept,  // kids: Block(body), List(On handlers), Block(plain handler)|None
    On,         // text=variable name (may be empty); kids: TypeName, stmt
    TryFinally, // kids: Block, Block
    Raise,      // kids: expr|None
    // expressions
    IntLit,   // num
    FloatLit, // fnum
    StrLit,   // text
    NilLit,
    Ident,   // text
    Member,  // text=member; kids: object
    Index,   // kids: object, index...
    Call,    // kids: callee, args...
    Unary,   // flags=Tok (Minus, Plus, KwNot); kids: operand
    Binary,  // flags=Tok; kids: left, right
    SetCons, // kids: elements (expr or Range)
    AddrOf,  // text=routine name
    Count    // number of kinds; not a node
};

struct AstNode {
    Ast kind = Ast::None;
    SourcePos pos;
    int flags = 0;
    std::int64_t num = 0;
    double fnum = 0;
    QString text;
    std::vector<std::unique_ptr<AstNode>> kids;

    // Child i; a missing child means a damaged tree (from a corrupt precompiled file).
    AstNode& kid(size_t i) const {
        if (i >= kids.size())
            throw CompileError{"Corrupt program: malformed syntax tree", pos};
        return *kids[i];
    }
    size_t count() const { return kids.size(); }
    bool isNone() const { return kind == Ast::None; }
};

using AstPtr = std::unique_ptr<AstNode>;

// Deep copy of a subtree (a declaration "a, b: T = x" gives each name its own T and x).
inline AstPtr cloneAst(const AstNode& src) {
    auto c = std::make_unique<AstNode>();
    c->kind = src.kind;
    c->pos = src.pos;
    c->flags = src.flags;
    c->num = src.num;
    c->fnum = src.fnum;
    c->text = src.text;
    for (const auto& k : src.kids)
        c->kids.push_back(cloneAst(*k));
    return c;
}

} // namespace orv::script
