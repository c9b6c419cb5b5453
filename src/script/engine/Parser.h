// Parser: tokens to the syntax tree (Ast.h). One function per grammar rule; the first error
// stops parsing and is reported with the position of the offending token.
#pragma once

#include "script/engine/Ast.h"
#include "script/engine/Lexer.h"

#include <QSet>

namespace orv::script {

class Parser {
public:
    // `files` is the program's file table (units and includes append to it); `loader` finds
    // unit and include files by name.
    Parser(QStringList* files, SourceLoader loader) : files_(files), loader_(std::move(loader)) {}

    // Parses a whole program (main source, file 0). Throws CompileError.
    AstPtr parseProgram(const QString& source);
    // Parses a routine declaration text such as "function IndexOf(const S: String): Integer"
    // (no body). Throws CompileError.
    AstPtr parseDeclaration(const QString& text);

private:
    AstPtr program(int depth);
    AstPtr decls();
    void constSection(AstNode& list);
    void varSection(AstNode& list);
    AstPtr routine(bool withBody);
    AstPtr params();
    AstPtr type();
    AstPtr block(); // begin ... end
    AstPtr statementList(std::initializer_list<Tok> terminators);
    AstPtr statement();
    AstPtr ifStmt();
    AstPtr caseStmt();
    AstPtr forStmt();
    AstPtr whileStmt();
    AstPtr repeatStmt();
    AstPtr withStmt();
    AstPtr tryStmt();
    AstPtr expression();
    AstPtr binaryExpression(int limit);
    AstPtr factor();
    AstPtr designator();
    AstPtr setConstructor();
    void loadUnit(const QString& name, const SourcePos& at, AstNode& units, int depth);

    const Token& peek(size_t ahead = 0) const;
    const Token& next();
    bool accept(Tok k);
    const Token& expect(Tok k);
    bool atIdent(const char* word) const; // contextual words such as "on"
    [[noreturn]] void errorAt(const Token& t, const QString& message) const;
    static AstPtr node(Ast kind, const SourcePos& pos);

    QStringList* files_;
    SourceLoader loader_;
    std::vector<Token> toks_;
    size_t at_ = 0;
    int depth_ = 0;
    QSet<QString> loadedUnits_;
};

} // namespace orv::script
