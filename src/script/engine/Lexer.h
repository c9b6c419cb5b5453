// Lexer: turns script text into tokens, expanding {$I file} / {$INCLUDE file} includes.
// Names are case-insensitive, so identifiers also carry an upper-case key.
#pragma once

#include "script/engine/ScriptError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orv::script {

enum class Tok : std::uint8_t {
    End,
    Ident,
    IntLit,
    FloatLit,
    StrLit,
    // reserved words
    KwAnd,
    KwArray,
    KwAs,
    KwBegin,
    KwBreak,
    KwCase,
    KwConst,
    KwContinue,
    KwDiv,
    KwDo,
    KwDownto,
    KwElse,
    KwEnd,
    KwExcept,
    KwExit,
    KwFinally,
    KwFor,
    KwFunction,
    KwGoto,
    KwIf,
    KwIn,
    KwIs,
    KwLabel,
    KwMod,
    KwNot,
    KwOf,
    KwOr,
    KwProcedure,
    KwProgram,
    KwRaise,
    KwRepeat,
    KwShl,
    KwShr,
    KwThen,
    KwTo,
    KwTry,
    KwUntil,
    KwUses,
    KwVar,
    KwWhile,
    KwWith,
    KwXor,
    KwNil,
    // symbols
    Assign,
    Semi,
    Colon,
    Comma,
    Dot,
    DotDot,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    At,
    Caret
};

struct Token {
    Tok kind = Tok::End;
    SourcePos pos;
    QString text; // identifier as written, or string literal contents
    std::int64_t i = 0;
    double f = 0;
};

// Reads an include or unit file by the name written in the script. Returns false when not
// found; fills the text and the resolved name used in error messages.
using SourceLoader = std::function<bool(const QString& name, QString* text, QString* resolved)>;

// Include files inside include files, and units using units: real projects nest two or three
// deep, so a deeper chain is almost always a file that includes itself, which would otherwise
// recurse until the C++ stack runs out.
constexpr int kMaxFileNesting = 16;

// Spelling of a token kind for messages: "'end'", "';'", "identifier".
QString tokenName(Tok kind);

class Lexer {
public:
    // `files` is the program's file table: each new include appends its name. The loader may
    // be empty (then includes are errors).
    Lexer(QStringList* files, SourceLoader loader) : files_(files), loader_(std::move(loader)) {}
    // Tokenizes `text` as file number `fileIndex`; the result ends with one End token.
    // Throws CompileError for bad characters, unterminated strings or comments, bad includes.
    std::vector<Token> tokenize(const QString& text, int fileIndex);

private:
    // Appends the tokens of `text` (file `fileIndex`, `depth` includes deep) to `out`.
    void scan(const QString& text, int fileIndex, std::vector<Token>& out, int depth);
    // Splices the tokens of include file `name` (written at `at`) into `out`. Throws
    // CompileError when it is nested too deeply or cannot be found.
    void include(const QString& name, const SourcePos& at, std::vector<Token>& out, int depth);
    QStringList* files_;
    SourceLoader loader_;
};

} // namespace orv::script
