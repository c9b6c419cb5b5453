/*
 * Recursive-descent parser that turns the Lexer's tokens into AstNode trees for a Pascal-like
 * language: program header, uses clause, const/var/routine declarations, statements and
 * expressions. The token vector toks_ and the cursor at_ are the shared state; peek, next, accept
 * and expect are the only ways the grammar methods move through them. loadUnit swaps in another
 * file's tokens, parses that file as a nested program, and restores the outer stream. A shared
 * depth counter, managed by DepthGuard, bounds recursion. Binary operators are parsed by
 * precedence climbing over three tables. Any error throws CompileError at a token's position,
 * ending the parse.
 */
#include "script/engine/Parser.h"

#include <span>

namespace orv::script {

namespace {
// Nesting of expressions and statements; deeper is an error. The parser, the compiler and the
// interpreter each recurse once per level, so this keeps all three far from the end of the
// C++ stack whatever the input.
constexpr int kMaxDepth = 200;

struct DepthGuard {
    // Each fully constructed guard decrements on scope exit, including during unwinding. The error
    // is reported at the token where the too-deep level begins.
    DepthGuard(int& d, const Token& t) : d_(d) {
        if (++d_ > kMaxDepth)
            throw CompileError{"Nesting too deep", t.pos};
    }
    ~DepthGuard() { --d_; }
    int& d_;
};

// The binary operators, one table per precedence level (Delphi's), loosest first. Operators
// of one level associate to the left.
// expression := simple { relop simple }
constexpr Tok kRelationalOps[] = {Tok::Eq, Tok::Ne, Tok::Lt,   Tok::Gt,
                                  Tok::Le, Tok::Ge, Tok::KwIn, Tok::KwIs};
// simple := term { addop term }
constexpr Tok kAddingOps[] = {Tok::Plus, Tok::Minus, Tok::KwOr, Tok::KwXor};
// term := factor { mulop factor }
constexpr Tok kMultiplyingOps[] = {Tok::Star,  Tok::Slash, Tok::KwDiv, Tok::KwMod,
                                   Tok::KwAnd, Tok::KwShl, Tok::KwShr, Tok::KwAs};
// A table's index plus one is its binding power: relational 1, adding 2, multiplying 3.
constexpr std::span<const Tok> kPrecedenceLevels[] = {kRelationalOps, kAddingOps, kMultiplyingOps};

// Binding power of `k`: 1 for the loosest level and up; 0 for a token that is no binary
// operator.
int precedence(Tok k) {
    // For example, precedence(Tok::Star) is 3, Tok::Plus gives 2, Tok::Eq gives 1 and Tok::Semi
    // gives 0.
    for (int level = 0; level < int(std::size(kPrecedenceLevels)); ++level)
        for (Tok op : kPrecedenceLevels[level])
            if (op == k)
                return level + 1;
    return 0;
}
} // namespace

AstPtr Parser::node(Ast kind, const SourcePos& pos) {
    auto n = std::make_unique<AstNode>();
    n->kind = kind;
    n->pos = pos;
    return n;
}

const Token& Parser::peek(size_t ahead) const {
    // Lookahead past the end is clamped to the last token, so toks_ must not be empty.
    size_t i = std::min(at_ + ahead, toks_.size() - 1);
    return toks_[i];
}

const Token& Parser::next() {
    const Token& t = toks_[at_];
    // next never moves past the last token; calling it again at the end keeps returning that
    // token.
    if (at_ + 1 < toks_.size())
        ++at_;
    return t;
}

bool Parser::accept(Tok k) {
    if (peek().kind != k)
        return false;
    next();
    return true;
}

const Token& Parser::expect(Tok k) {
    // When an identifier was found, its text is quoted in the message.
    if (peek().kind != k)
        errorAt(peek(), tokenName(k) + " expected but " + tokenName(peek().kind) +
                            (peek().kind == Tok::Ident ? " '" + peek().text + "'" : QString()) +
                            " found");
    return next();
}

bool Parser::atIdent(const char* word) const {
    // Context words such as "on", "out" and "constructor" arrive as identifiers and are matched
    // case-insensitively here.
    return peek().kind == Tok::Ident &&
           peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void Parser::errorAt(const Token& t, const QString& message) const {
    throw CompileError{message, t.pos};
}

AstPtr Parser::parseProgram(const QString& source) {
    // Index 0 of files_ is the main source, so units get indices from 1.
    if (files_->isEmpty())
        files_->append(QString());
    Lexer lx(files_, loader_);
    toks_ = lx.tokenize(source, 0);
    at_ = 0;
    return program(0);
}

AstPtr Parser::parseDeclaration(const QString& text) {
    Lexer lx(files_, loader_);
    toks_ = lx.tokenize(text, 0);
    at_ = 0;
    // Parses a lone routine header without a body, such as "function TClass.Foo(a: Integer):
    // Integer;", and then requires the end of the text.
    if (peek().kind != Tok::KwFunction && peek().kind != Tok::KwProcedure &&
        !atIdent("constructor"))
        errorAt(peek(), "'procedure' or 'function' expected");
    AstPtr r = routine(false);
    accept(Tok::Semi);
    if (peek().kind != Tok::End)
        errorAt(peek(), "Unexpected text after declaration");
    return r;
}

// program := ['program' ident ';'] ['uses' file {',' file} ';'] decls 'begin' stmts 'end' '.'
AstPtr Parser::program(int depth) {
    // The program's kids are always, in order: the units list, the declarations and the main
    // block.
    AstPtr prog = node(Ast::Program, peek().pos);
    if (accept(Tok::KwProgram)) {
        expect(Tok::Ident);
        expect(Tok::Semi);
    }
    AstPtr units = node(Ast::List, peek().pos);
    if (accept(Tok::KwUses)) {
        do {
            const Token& t = next();
            QString name;
            if (t.kind == Tok::StrLit)
                name = t.text;
            else if (t.kind == Tok::Ident)
                name = t.text + ".pas";
            else
                errorAt(t, "Unit file name expected");
            loadUnit(name, t.pos, *units, depth);
        } while (accept(Tok::Comma));
        expect(Tok::Semi);
    }
    prog->kids.push_back(std::move(units));
    prog->kids.push_back(decls());
    prog->kids.push_back(block());
    expect(Tok::Dot);
    return prog;
}

void Parser::loadUnit(const QString& name, const SourcePos& at, AstNode& units, int depth) {
    // The key is the upper-cased name, and it is inserted before parsing, so a unit that uses
    // itself (directly or through others) returns here instead of recursing.
    if (loadedUnits_.contains(name.toUpper()))
        return; // each file once: diamond and circular uses are harmless
    loadedUnits_.insert(name.toUpper());
    if (depth >= kMaxFileNesting)
        throw CompileError{"Units nested too deeply: " + name, at};
    QString text, resolved;
    // The loader fills in the text and the resolved path; a missing loader or a false result is an
    // error.
    if (!loader_ || !loader_(name, &text, &resolved))
        throw CompileError{"Unit file not found: '" + name + "'", at};
    files_->append(resolved);
    // The new file's index tags every position in its tokens.
    const int fileIndex = files_->size() - 1;
    // The outer token stream and cursor are saved, the unit is parsed as its own program one level
    // deeper, and the stream is restored so the outer uses clause continues where it stopped.
    auto savedToks = std::move(toks_);
    size_t savedAt = at_;
    Lexer lx(files_, loader_);
    toks_ = lx.tokenize(text, fileIndex);
    at_ = 0;
    units.kids.push_back(program(depth + 1));
    toks_ = std::move(savedToks);
    at_ = savedAt;
}

// decls := { 'const' ... | 'var' ... | routine }
AstPtr Parser::decls() {
    AstPtr list = node(Ast::List, peek().pos);
    for (;;) {
        // Only 'begin' ends the declarations; any other token that starts no section is an error.
        switch (peek().kind) {
        case Tok::KwConst:
            next();
            constSection(*list);
            break;
        case Tok::KwVar:
            next();
            varSection(*list);
            break;
        case Tok::KwProcedure:
        case Tok::KwFunction:
            list->kids.push_back(routine(true));
            break;
        case Tok::KwBegin:
            return list;
        default:
            errorAt(peek(), "'begin' expected but " + tokenName(peek().kind) + " found");
        }
    }
}

// const-decl := ident [':' type] '=' expr ';'   (a typed constant is an initialised variable)
void Parser::constSection(AstNode& list) {
    do {
        const Token& name = expect(Tok::Ident);
        // A typed constant becomes a VarDecl with type and initializer; an untyped one becomes a
        // ConstDecl holding just the expression.
        if (accept(Tok::Colon)) {
            AstPtr v = node(Ast::VarDecl, name.pos);
            v->text = name.text;
            v->kids.push_back(type());
            expect(Tok::Eq);
            v->kids.push_back(expression());
            list.kids.push_back(std::move(v));
        } else {
            AstPtr c = node(Ast::ConstDecl, name.pos);
            c->text = name.text;
            expect(Tok::Eq);
            c->kids.push_back(expression());
            list.kids.push_back(std::move(c));
        }
        expect(Tok::Semi);
    } while (peek().kind == Tok::Ident);
}

// var-decl := ident {',' ident} ':' type ['=' expr] ';'
void Parser::varSection(AstNode& list) {
    do {
        std::vector<Token> names{expect(Tok::Ident)};
        while (accept(Tok::Comma))
            names.push_back(expect(Tok::Ident));
        expect(Tok::Colon);
        AstPtr t = type();
        AstPtr init;
        if (accept(Tok::Eq))
            init = expression();
        // "a, b: Integer = 0" yields two VarDecls, each owning its own clone of the type and
        // initializer. A missing initializer becomes a None node, so each VarDecl built here has
        // two kids.
        for (const Token& n : names) {
            AstPtr v = node(Ast::VarDecl, n.pos);
            v->text = n.text;
            v->kids.push_back(cloneAst(*t));
            v->kids.push_back(init ? cloneAst(*init) : node(Ast::None, n.pos));
            list.kids.push_back(std::move(v));
        }
        expect(Tok::Semi);
    } while (peek().kind == Tok::Ident);
}

// type := ident | 'array' ['[' dim {',' dim} ']'] 'of' (type | 'const')
AstPtr Parser::type() {
    DepthGuard g(depth_, peek());
    // The ArrayType's kids are the dimension list (empty when no brackets follow) and the element
    // type.
    if (peek().kind == Tok::KwArray) {
        AstPtr a = node(Ast::ArrayType, next().pos);
        AstPtr dims = node(Ast::List, peek().pos);
        if (accept(Tok::LBracket)) {
            do {
                AstPtr lo = expression();
                if (accept(Tok::DotDot)) {
                    AstPtr r = node(Ast::Range, lo->pos);
                    r->kids.push_back(std::move(lo));
                    r->kids.push_back(expression());
                    dims->kids.push_back(std::move(r));
                } else {
                    dims->kids.push_back(std::move(lo)); // C-style element count
                }
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::KwOf);
        a->kids.push_back(std::move(dims));
        // "array of const" is recorded with the element type name Variant.
        if (peek().kind == Tok::KwConst) {
            AstPtr t = node(Ast::TypeName, next().pos);
            t->text = "Variant";
            a->kids.push_back(std::move(t));
        } else {
            a->kids.push_back(type());
        }
        return a;
    }
    const Token& t = expect(Tok::Ident);
    AstPtr n = node(Ast::TypeName, t.pos);
    n->text = t.text;
    return n;
}

// routine := ('procedure'|'function'|'constructor') ident ['(' params ')'] [':' type] ';'
//            decls block ';'
AstPtr Parser::routine(bool withBody) {
    const Token& kw = next();
    AstPtr r = node(Ast::Routine, kw.pos);
    // Bit 1 of flags marks a function. It is also set whenever a result type follows, so a
    // procedure header with ": type" counts as a function.
    r->flags = kw.kind == Tok::KwFunction ? 1 : 0;
    const Token& name = expect(Tok::Ident);
    r->text = name.text;
    r->pos = name.pos;
    if (accept(Tok::Dot)) // "TClass.Method" in declaration texts: keep the member name
        r->text = expect(Tok::Ident).text;
    // Kids in order: parameter list, result type or None, then, with a body, the declarations and
    // the block.
    r->kids.push_back(accept(Tok::LParen) ? params() : node(Ast::List, peek().pos));
    if (accept(Tok::Colon)) {
        r->kids.push_back(type());
        r->flags |= 1;
    } else {
        r->kids.push_back(node(Ast::None, peek().pos));
    }
    if (!withBody)
        return r;
    expect(Tok::Semi);
    // A routine body counts as one nesting level, so deeply nested routines hit the depth limit.
    DepthGuard g(depth_, peek());
    r->kids.push_back(decls());
    r->kids.push_back(block());
    expect(Tok::Semi);
    return r;
}

// params := group {';' group} ')' ; group := ['var'|'const'|'out'] ident {',' ident} [':' type]
// ['=' expr]
AstPtr Parser::params() {
    AstPtr list = node(Ast::List, peek().pos);
    if (accept(Tok::RParen))
        return list;
    do {
        int flags = 0;
        // 'out' counts as a mode only when another identifier follows; "(next(), true)" consumes
        // it inside the condition. Flags are 1 for var or out, 2 for const, 0 for by-value.
        if (accept(Tok::KwVar) || (atIdent("out") && peek(1).kind == Tok::Ident && (next(), true)))
            flags = 1;
        else if (accept(Tok::KwConst))
            flags = 2;
        std::vector<Token> names{expect(Tok::Ident)};
        while (accept(Tok::Comma))
            names.push_back(expect(Tok::Ident));
        AstPtr t;
        if (accept(Tok::Colon))
            t = type();
        AstPtr def;
        if (accept(Tok::Eq))
            def = expression();
        // Each name gets its own Param node with cloned type and default; absent ones become None
        // nodes.
        for (size_t i = 0; i < names.size(); ++i) {
            AstPtr p = node(Ast::Param, names[i].pos);
            p->text = names[i].text;
            p->flags = flags;
            p->kids.push_back(t ? cloneAst(*t) : node(Ast::None, names[i].pos));
            p->kids.push_back(def ? cloneAst(*def) : node(Ast::None, names[i].pos));
            list->kids.push_back(std::move(p));
        }
    } while (accept(Tok::Semi));
    expect(Tok::RParen);
    return list;
}

// block := 'begin' stmts 'end'
AstPtr Parser::block() {
    expect(Tok::KwBegin);
    AstPtr b = statementList({Tok::KwEnd});
    expect(Tok::KwEnd);
    return b;
}

// After each statement, a terminator ends the list; otherwise a ';' is required. Empty statements
// (nullptr) are not added, so "begin ; ; end" yields an empty Block. The error message names the
// first terminator.
AstPtr Parser::statementList(std::initializer_list<Tok> terminators) {
    AstPtr b = node(Ast::Block, peek().pos);
    auto atEnd = [&] {
        for (Tok t : terminators)
            if (peek().kind == t)
                return true;
        return false;
    };
    for (;;) {
        if (!atEnd()) {
            if (AstPtr s = statement())
                b->kids.push_back(std::move(s));
        }
        if (atEnd())
            return b;
        if (!accept(Tok::Semi)) {
            QString want = tokenName(*terminators.begin());
            errorAt(peek(), "';' or " + want + " expected but " + tokenName(peek().kind) +
                                (peek().kind == Tok::Ident ? " '" + peek().text + "'" : QString()) +
                                " found");
        }
    }
}

AstPtr Parser::statement() {
    DepthGuard g(depth_, peek());
    const Token& t = peek();
    switch (t.kind) {
    // Tokens that can follow a statement mean an empty statement.
    case Tok::Semi:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwExcept:
    case Tok::KwFinally:
    case Tok::KwElse:
        return nullptr; // empty statement
    case Tok::KwBegin:
        return block();
    case Tok::KwIf:
        return ifStmt();
    case Tok::KwCase:
        return caseStmt();
    case Tok::KwFor:
        return forStmt();
    case Tok::KwWhile:
        return whileStmt();
    case Tok::KwRepeat:
        return repeatStmt();
    case Tok::KwWith:
        return withStmt();
    case Tok::KwTry:
        return tryStmt();
    case Tok::KwBreak:
        next();
        return node(Ast::Break, t.pos);
    case Tok::KwContinue:
        next();
        return node(Ast::Continue, t.pos);
    case Tok::KwExit: {
        // The result is optional: plain "Exit" and "Exit()" both get a None kid.
        AstPtr e = node(Ast::Exit, next().pos);
        if (accept(Tok::LParen)) {
            e->kids.push_back(peek().kind == Tok::RParen ? node(Ast::None, t.pos) : expression());
            expect(Tok::RParen);
        } else {
            e->kids.push_back(node(Ast::None, t.pos));
        }
        return e;
    }
    case Tok::KwRaise: {
        AstPtr r = node(Ast::Raise, next().pos);
        // Raise is bare when the next token is one that can follow a statement.
        bool bare = peek().kind == Tok::Semi || peek().kind == Tok::KwEnd ||
                    peek().kind == Tok::KwElse || peek().kind == Tok::KwUntil ||
                    peek().kind == Tok::KwExcept || peek().kind == Tok::KwFinally;
        r->kids.push_back(bare ? node(Ast::None, t.pos) : expression());
        return r;
    }
    case Tok::KwGoto:
    case Tok::KwLabel:
        // errorAt always throws, so this case never falls into default.
        errorAt(t, "'goto' is not supported");
    default:
        break;
    }
    const SourcePos start = peek().pos; // a statement is reported where it begins
    AstPtr target = designator();
    if (peek().kind == Tok::Assign) {
        AstPtr a = node(Ast::Assign, next().pos);
        a->pos = start;
        a->kids.push_back(std::move(target));
        a->kids.push_back(expression());
        return a;
    }
    // A '=' here reports the likely intended ':=' instead of a generic error.
    if (peek().kind == Tok::Eq)
        errorAt(peek(), "':=' expected but '=' found");
    // Any other designator stands alone as a call statement, such as "Foo" or "Writeln('x')".
    AstPtr c = node(Ast::CallStmt, start);
    c->kids.push_back(std::move(target));
    return c;
}

AstPtr Parser::ifStmt() {
    AstPtr n = node(Ast::If, next().pos);
    n->kids.push_back(expression());
    expect(Tok::KwThen);
    AstPtr th = statement();
    // A missing then-branch becomes an empty Block and a missing else becomes None, so an If
    // always has three kids.
    n->kids.push_back(th ? std::move(th) : node(Ast::Block, peek().pos));
    if (accept(Tok::KwElse)) {
        AstPtr el = statement();
        n->kids.push_back(el ? std::move(el) : node(Ast::Block, peek().pos));
    } else {
        n->kids.push_back(node(Ast::None, peek().pos));
    }
    return n;
}

// case := 'case' expr 'of' { labels ':' stmt [';'] } ['else' stmts] 'end'
AstPtr Parser::caseStmt() {
    AstPtr n = node(Ast::Case, next().pos);
    n->kids.push_back(expression());
    expect(Tok::KwOf);
    // Arms are read until else or end; the ';' after the last arm is optional, and without one the
    // arm list ends.
    while (peek().kind != Tok::KwElse && peek().kind != Tok::KwEnd) {
        AstPtr arm = node(Ast::CaseArm, peek().pos);
        AstPtr labels = node(Ast::List, peek().pos);
        do {
            AstPtr lo = expression();
            if (accept(Tok::DotDot)) {
                AstPtr r = node(Ast::Range, lo->pos);
                r->kids.push_back(std::move(lo));
                r->kids.push_back(expression());
                labels->kids.push_back(std::move(r));
            } else {
                labels->kids.push_back(std::move(lo));
            }
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        arm->kids.push_back(std::move(labels));
        AstPtr s = statement();
        arm->kids.push_back(s ? std::move(s) : node(Ast::Block, peek().pos));
        n->kids.push_back(std::move(arm));
        if (!accept(Tok::Semi))
            break;
    }
    if (accept(Tok::KwElse))
        n->kids.push_back(statementList({Tok::KwEnd}));
    else
        n->kids.push_back(node(Ast::None, peek().pos));
    expect(Tok::KwEnd);
    return n;
}

AstPtr Parser::forStmt() {
    AstPtr n = node(Ast::For, next().pos);
    // The control variable must be a plain identifier, not a member or index.
    const Token& v = expect(Tok::Ident);
    AstPtr var = node(Ast::Ident, v.pos);
    var->text = v.text;
    n->kids.push_back(std::move(var));
    expect(Tok::Assign);
    n->kids.push_back(expression());
    // flags = 1 marks downto.
    if (accept(Tok::KwDownto))
        n->flags = 1;
    else
        expect(Tok::KwTo);
    n->kids.push_back(expression());
    expect(Tok::KwDo);
    AstPtr body = statement();
    n->kids.push_back(body ? std::move(body) : node(Ast::Block, peek().pos));
    return n;
}

AstPtr Parser::whileStmt() {
    AstPtr n = node(Ast::While, next().pos);
    n->kids.push_back(expression());
    expect(Tok::KwDo);
    AstPtr body = statement();
    n->kids.push_back(body ? std::move(body) : node(Ast::Block, peek().pos));
    return n;
}

AstPtr Parser::repeatStmt() {
    AstPtr n = node(Ast::Repeat, next().pos);
    // A repeat body is a statement list up to 'until' and needs no begin.
    n->kids.push_back(statementList({Tok::KwUntil}));
    expect(Tok::KwUntil);
    n->kids.push_back(expression());
    return n;
}

AstPtr Parser::withStmt() {
    AstPtr n = node(Ast::With, next().pos);
    AstPtr subjects = node(Ast::List, peek().pos);
    // Several subjects are allowed, as in "with a, b do".
    do
        subjects->kids.push_back(designator());
    while (accept(Tok::Comma));
    expect(Tok::KwDo);
    n->kids.push_back(std::move(subjects));
    AstPtr body = statement();
    n->kids.push_back(body ? std::move(body) : node(Ast::Block, peek().pos));
    return n;
}

// try := 'try' stmts ('finally' stmts | 'except' (handlers ['else' stmts] | stmts)) 'end'
AstPtr Parser::tryStmt() {
    const Token& t = next();
    // The try body runs up to whichever of except or finally comes first.
    AstPtr body = statementList({Tok::KwExcept, Tok::KwFinally});
    if (accept(Tok::KwFinally)) {
        AstPtr n = node(Ast::TryFinally, t.pos);
        n->kids.push_back(std::move(body));
        n->kids.push_back(statementList({Tok::KwEnd}));
        expect(Tok::KwEnd);
        return n;
    }
    expect(Tok::KwExcept);
    AstPtr n = node(Ast::TryExcept, t.pos);
    n->kids.push_back(std::move(body));
    AstPtr handlers = node(Ast::List, peek().pos);
    // "on E: EClass do" stores E as the node's text; "on EClass do" leaves the text empty. Each On
    // node has the type name and one statement.
    if (atIdent("on")) {
        while (atIdent("on")) {
            AstPtr on = node(Ast::On, next().pos);
            const Token& first = expect(Tok::Ident);
            Token typeTok = first;
            if (accept(Tok::Colon)) {
                on->text = first.text;
                typeTok = expect(Tok::Ident);
            }
            AstPtr tn = node(Ast::TypeName, typeTok.pos);
            tn->text = typeTok.text;
            on->kids.push_back(std::move(tn));
            expect(Tok::KwDo);
            AstPtr s = statement();
            on->kids.push_back(s ? std::move(s) : node(Ast::Block, peek().pos));
            handlers->kids.push_back(std::move(on));
            // The handler list ends at the first handler not followed by ';'.
            if (!accept(Tok::Semi))
                break;
        }
        n->kids.push_back(std::move(handlers));
        if (accept(Tok::KwElse))
            n->kids.push_back(statementList({Tok::KwEnd}));
        else
            n->kids.push_back(node(Ast::None, peek().pos));
    } else {
        n->kids.push_back(std::move(handlers));
        n->kids.push_back(statementList({Tok::KwEnd}));
    }
    expect(Tok::KwEnd);
    return n;
}

AstPtr Parser::expression() {
    DepthGuard g(depth_, peek());
    // A limit of 0 lets every binary operator in.
    return binaryExpression(0);
}

// binary(limit) := factor { op binary(precedence(op)) }, taking only operators that bind
// tighter than `limit`; the right operand takes only tighter ones, so a chain of one level
// stays in this loop and groups to the left.
AstPtr Parser::binaryExpression(int limit) {
    AstPtr left = factor();
    for (;;) {
        const Tok k = peek().kind;
        const int prec = precedence(k);
        // "a - b - c": the right operand of the first '-' is parsed with limit 2 and stops at the
        // second '-', so the loop builds ((a - b) - c). In "a + b * c", that right operand takes
        // '*' (3 > 2), giving a + (b * c).
        if (prec <= limit)
            return left;
        AstPtr b = node(Ast::Binary, next().pos);
        // flags holds the operator's token kind.
        b->flags = int(k);
        b->kids.push_back(std::move(left));
        b->kids.push_back(binaryExpression(prec));
        left = std::move(b);
    }
}

AstPtr Parser::factor() {
    DepthGuard g(depth_, peek());
    const Token& t = peek();
    // The operand of a unary operator is a single factor, so "-a * b" is (-a) * b and "not a = b"
    // is (not a) = b.
    if (t.kind == Tok::KwNot || t.kind == Tok::Minus || t.kind == Tok::Plus) {
        AstPtr u = node(Ast::Unary, next().pos);
        u->flags = int(t.kind);
        u->kids.push_back(factor());
        return u;
    }
    // '@' applies only to a plain name.
    if (t.kind == Tok::At) {
        next();
        const Token& name = expect(Tok::Ident);
        AstPtr a = node(Ast::AddrOf, name.pos);
        a->text = name.text;
        return a;
    }
    return designator();
}

// designator := primary { '.' ident | '[' exprs ']' | '(' args ')' | '^' }
AstPtr Parser::designator() {
    DepthGuard g(depth_, peek());
    const Token& t = next();
    AstPtr e;
    switch (t.kind) {
    case Tok::Ident:
        e = node(Ast::Ident, t.pos);
        e->text = t.text;
        break;
    case Tok::IntLit:
        e = node(Ast::IntLit, t.pos);
        // Number literals return at once and take no postfix operators.
        e->num = t.i;
        return e;
    case Tok::FloatLit:
        e = node(Ast::FloatLit, t.pos);
        e->fnum = t.f;
        return e;
    case Tok::StrLit:
        e = node(Ast::StrLit, t.pos);
        e->text = t.text;
        break;
    case Tok::KwNil:
        return node(Ast::NilLit, t.pos);
    case Tok::LParen:
        e = expression();
        expect(Tok::RParen);
        break;
    case Tok::LBracket:
        e = setConstructor();
        break;
    default:
        errorAt(t, "Expression expected but " + tokenName(t.kind) + " found");
    }
    for (;;) {
        const Token& p = peek();
        if (p.kind == Tok::Dot) {
            next();
            const Token& m = next();
            // Keyword tokens from KwAnd through KwNil are also accepted as member names, which
            // relies on their order in Tok.
            if (m.kind != Tok::Ident && (m.kind < Tok::KwAnd || m.kind > Tok::KwNil))
                errorAt(m, "Identifier expected after '.'");
            AstPtr mem = node(Ast::Member, m.pos);
            mem->text = m.text;
            mem->kids.push_back(std::move(e));
            e = std::move(mem);
        } else if (p.kind == Tok::LBracket) {
            AstPtr idx = node(Ast::Index, next().pos);
            idx->kids.push_back(std::move(e));
            do
                idx->kids.push_back(expression());
            while (accept(Tok::Comma));
            expect(Tok::RBracket);
            e = std::move(idx);
        } else if (p.kind == Tok::LParen) {
            // A call is positioned at its callee.
            AstPtr call = node(Ast::Call, e->pos);
            next();
            call->kids.push_back(std::move(e));
            if (!accept(Tok::RParen)) {
                do
                    call->kids.push_back(expression());
                while (accept(Tok::Comma));
                expect(Tok::RParen);
            }
            e = std::move(call);
        } else if (p.kind == Tok::Caret) {
            next();
        } else {
            return e;
        }
    }
}

AstPtr Parser::setConstructor() {
    // Elements are single expressions or ranges; "[]" is an empty set.
    AstPtr s = node(Ast::SetCons, peek().pos);
    if (accept(Tok::RBracket))
        return s;
    do {
        AstPtr lo = expression();
        if (accept(Tok::DotDot)) {
            AstPtr r = node(Ast::Range, lo->pos);
            r->kids.push_back(std::move(lo));
            r->kids.push_back(expression());
            s->kids.push_back(std::move(r));
        } else {
            s->kids.push_back(std::move(lo));
        }
    } while (accept(Tok::Comma));
    expect(Tok::RBracket);
    return s;
}

} // namespace orv::script
