#include "script/engine/Lexer.h"

#include <QHash>

#include <optional>

namespace orv::script {

namespace {

const QHash<QString, Tok>& keywords() {
    static const QHash<QString, Tok> map = {
        {"AND", Tok::KwAnd},         {"ARRAY", Tok::KwArray},
        {"AS", Tok::KwAs},           {"BEGIN", Tok::KwBegin},
        {"BREAK", Tok::KwBreak},     {"CASE", Tok::KwCase},
        {"CONST", Tok::KwConst},     {"CONTINUE", Tok::KwContinue},
        {"DIV", Tok::KwDiv},         {"DO", Tok::KwDo},
        {"DOWNTO", Tok::KwDownto},   {"ELSE", Tok::KwElse},
        {"END", Tok::KwEnd},         {"EXCEPT", Tok::KwExcept},
        {"EXIT", Tok::KwExit},       {"FINALLY", Tok::KwFinally},
        {"FOR", Tok::KwFor},         {"FUNCTION", Tok::KwFunction},
        {"GOTO", Tok::KwGoto},       {"IF", Tok::KwIf},
        {"IN", Tok::KwIn},           {"IS", Tok::KwIs},
        {"LABEL", Tok::KwLabel},     {"MOD", Tok::KwMod},
        {"NOT", Tok::KwNot},         {"OF", Tok::KwOf},
        {"OR", Tok::KwOr},           {"PROCEDURE", Tok::KwProcedure},
        {"PROGRAM", Tok::KwProgram}, {"RAISE", Tok::KwRaise},
        {"REPEAT", Tok::KwRepeat},   {"SHL", Tok::KwShl},
        {"SHR", Tok::KwShr},         {"THEN", Tok::KwThen},
        {"TO", Tok::KwTo},           {"TRY", Tok::KwTry},
        {"UNTIL", Tok::KwUntil},     {"USES", Tok::KwUses},
        {"VAR", Tok::KwVar},         {"WHILE", Tok::KwWhile},
        {"WITH", Tok::KwWith},       {"XOR", Tok::KwXor},
        {"NIL", Tok::KwNil}};
    return map;
}

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_' || c.unicode() >= 0x7F;
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || (c.unicode() >= 0x7F && !c.isSpace());
}

// A script of more tokens than this is not a real project: at 56 bytes a token (plus its text)
// the limit is near 300 MB, past which a smaller machine runs out of memory before any message.
constexpr size_t kMaxTokens = 5'000'000;

// Where the scan of one text stands. Every reader starts on the first character of what it
// reads and leaves `i` just after it; readers that cross line breaks keep `line` and
// `lineStart` current, so positions are right for whatever follows.
struct Cursor {
    const QString& text;
    int file;
    int n = int(text.size());
    int i = 0;
    int line = 1;
    int lineStart = 0;

    // The character at `k`, or QChar(0) past the end.
    QChar at(int k) const { return k < n ? text[k] : QChar(); }
    QChar cur() const { return at(i); }
    SourcePos pos(int k) const { return SourcePos{line, k - lineStart + 1, file}; }
    void newLineAt(int k) {
        ++line;
        lineStart = k + 1;
    }
};

[[noreturn]] void fail(const QString& msg, const SourcePos& at) {
    throw CompileError{msg, at};
}

bool isAsciiDigit(QChar c) {
    return c.isDigit() && c.unicode() <= '9';
}
bool isAsciiHexDigit(QChar c) {
    return c.unicode() < 128 && isxdigit(c.toLatin1());
}

// A "#language" line at the very top selects the grammar; only one exists here.
void skipLanguageLine(Cursor& c) {
    if (c.text.startsWith("#language", Qt::CaseInsensitive))
        while (c.i < c.n && c.cur() != u'\n')
            ++c.i;
}

// Skips blanks and line breaks. False at the end of the text.
bool skipBlanks(Cursor& c) {
    while (c.i < c.n) {
        const QChar ch = c.cur();
        if (ch == u'\n')
            c.newLineAt(c.i);
        else if (!ch.isSpace())
            return true;
        ++c.i;
    }
    return false;
}

bool atLineComment(const Cursor& c) {
    return c.cur() == u'/' && c.at(c.i + 1) == u'/';
}
bool atBlockComment(const Cursor& c) {
    return c.cur() == u'{' || (c.cur() == u'(' && c.at(c.i + 1) == u'*');
}

// "// ..." up to (not including) the line break.
void skipLineComment(Cursor& c) {
    while (c.i < c.n && c.cur() != u'\n')
        ++c.i;
}

// "{ ... }" or "(* ... *)": returns the file name of a {$I name} / {$INCLUDE name} directive
// (possibly empty, which the include then reports), or nothing for a plain comment. Throws
// when the comment does not end.
std::optional<QString> readBlockComment(Cursor& c) {
    const SourcePos start = c.pos(c.i);
    const bool brace = c.cur() == u'{';
    int j = c.i + (brace ? 1 : 2);
    const int bodyStart = j;
    while (j < c.n && !(brace ? c.text[j] == u'}' : (c.text[j] == u'*' && c.at(j + 1) == u')'))) {
        if (c.text[j] == u'\n')
            c.newLineAt(j);
        ++j;
    }
    if (j >= c.n)
        fail("Unterminated comment", start);
    const QString body = c.text.mid(bodyStart, j - bodyStart);
    c.i = j + (brace ? 1 : 2);
    if (!brace || !body.startsWith(u'$'))
        return std::nullopt;
    const QString dir = body.mid(1).trimmed();
    QString name;
    if (dir.startsWith("INCLUDE ", Qt::CaseInsensitive))
        name = dir.mid(8).trimmed();
    else if (dir.startsWith("I ", Qt::CaseInsensitive))
        name = dir.mid(2).trimmed();
    if (name.isEmpty())
        return std::nullopt; // another directive: ignored
    if (name.size() > 1 && name.startsWith(u'\'') && name.endsWith(u'\''))
        name = name.mid(1, name.size() - 2);
    return name;
}

// A name or a reserved word.
Token readIdentifier(Cursor& c) {
    Token t;
    t.pos = c.pos(c.i);
    int j = c.i + 1;
    while (j < c.n && isIdentChar(c.text[j]))
        ++j;
    t.text = c.text.mid(c.i, j - c.i);
    const auto kw = keywords().constFind(t.text.toUpper());
    t.kind = kw == keywords().constEnd() ? Tok::Ident : kw.value();
    c.i = j;
    return t;
}

// Where the decimal number starting at `from` ends; `isFloat` when it has a fraction or an
// exponent ("1.5", "2e10"; "1." and "1e" end before the dot or the e).
int numberEnd(const Cursor& c, int from, bool* isFloat) {
    int j = from;
    while (j < c.n && isAsciiDigit(c.text[j]))
        ++j;
    *isFloat = false;
    if (c.at(j) == u'.' && c.at(j + 1).isDigit()) {
        *isFloat = true;
        ++j;
        while (j < c.n && c.text[j].isDigit())
            ++j;
    }
    if (c.at(j) == u'e' || c.at(j) == u'E') {
        int k = j + 1;
        if (c.at(k) == u'+' || c.at(k) == u'-')
            ++k;
        if (c.at(k).isDigit()) {
            *isFloat = true;
            j = k;
            while (j < c.n && c.text[j].isDigit())
                ++j;
        }
    }
    return j;
}

// Decimal integer or float; an integer too large for 64 bits is read as a float. Throws for
// text that does not convert.
Token readNumber(Cursor& c) {
    Token t;
    t.pos = c.pos(c.i);
    bool isFloat;
    const int j = numberEnd(c, c.i, &isFloat);
    const QString num = c.text.mid(c.i, j - c.i);
    bool ok = false;
    if (isFloat) {
        t.kind = Tok::FloatLit;
        t.f = num.toDouble(&ok);
    } else {
        t.kind = Tok::IntLit;
        t.i = num.toLongLong(&ok);
        if (!ok) {
            t.kind = Tok::FloatLit;
            t.f = num.toDouble(&ok);
        }
    }
    if (!ok)
        fail("Invalid number: " + num, t.pos);
    c.i = j;
    return t;
}

// "$FF": a hexadecimal integer.
Token readHexNumber(Cursor& c) {
    Token t;
    t.pos = c.pos(c.i);
    int j = c.i + 1;
    while (j < c.n && isAsciiHexDigit(c.text[j]))
        ++j;
    if (j == c.i + 1)
        fail("Hexadecimal digits expected", t.pos);
    bool ok = false;
    t.kind = Tok::IntLit;
    t.i = static_cast<std::int64_t>(c.text.mid(c.i + 1, j - c.i - 1).toULongLong(&ok, 16));
    if (!ok)
        fail("Invalid number", t.pos);
    c.i = j;
    return t;
}

// One 'quoted' part of a string literal ('' is a quote) appended to `out`. A string ends on
// its line: a line break or control character inside it is an error.
void readQuotedPart(Cursor& c, int startLine, QString& out) {
    int j = c.i + 1;
    for (;;) {
        if (j >= c.n || (c.text[j] < u' ' && c.text[j] != u'\t'))
            fail("Unterminated string", SourcePos{startLine, c.pos(c.i).col, c.file});
        if (c.text[j] == u'\'') {
            if (c.at(j + 1) == u'\'') {
                out += u'\'';
                j += 2;
                continue;
            }
            break;
        }
        out += c.text[j++];
    }
    c.i = j + 1;
}

// One #65 or #$41 character code of a string literal appended to `out`.
void readCharCode(Cursor& c, int startLine, QString& out) {
    int j = c.i + 1;
    const bool hex = c.at(j) == u'$';
    if (hex)
        ++j;
    const int s = j;
    while (j < c.n && (hex ? isAsciiHexDigit(c.text[j]) : c.text[j].isDigit()) &&
           c.text[j].unicode() < 128)
        ++j;
    bool ok = false;
    const uint code = c.text.mid(s, j - s).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code > 0x10FFFF) // beyond the last Unicode code point
        fail("Invalid character code", SourcePos{startLine, c.pos(c.i).col, c.file});
    out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    c.i = j;
}

// Quoted parts and #char parts join into one literal: 'a'#13#10'b'.
Token readString(Cursor& c) {
    Token t;
    t.pos = c.pos(c.i);
    t.kind = Tok::StrLit;
    while (c.cur() == u'\'' || c.cur() == u'#') {
        if (c.cur() == u'\'')
            readQuotedPart(c, t.pos.line, t.text);
        else
            readCharCode(c, t.pos.line, t.text);
    }
    return t;
}

// Symbols, longest first: the two-character ones come before their one-character prefixes.
struct SymbolSpelling {
    char first, second; // second is 0 for one-character symbols
    Tok kind;
};
constexpr SymbolSpelling kSymbols[] = {
    {':', '=', Tok::Assign}, {'.', '.', Tok::DotDot}, {'<', '>', Tok::Ne},
    {'<', '=', Tok::Le},     {'>', '=', Tok::Ge},     {';', 0, Tok::Semi},
    {':', 0, Tok::Colon},    {',', 0, Tok::Comma},    {'.', 0, Tok::Dot},
    {'(', 0, Tok::LParen},   {')', 0, Tok::RParen},   {'[', 0, Tok::LBracket},
    {']', 0, Tok::RBracket}, {'+', 0, Tok::Plus},     {'-', 0, Tok::Minus},
    {'*', 0, Tok::Star},     {'/', 0, Tok::Slash},    {'=', 0, Tok::Eq},
    {'<', 0, Tok::Lt},       {'>', 0, Tok::Gt},       {'@', 0, Tok::At},
    {'^', 0, Tok::Caret}};

// An operator or punctuation symbol; anything else is an illegal character.
Token readSymbol(Cursor& c) {
    Token t;
    t.pos = c.pos(c.i);
    const QChar ch = c.cur();
    for (const SymbolSpelling& s : kSymbols) {
        if (ch != QLatin1Char(s.first) || (s.second && c.at(c.i + 1) != QLatin1Char(s.second)))
            continue;
        t.kind = s.kind;
        c.i += s.second ? 2 : 1;
        return t;
    }
    fail(QStringLiteral("Illegal character '%1'").arg(ch), t.pos);
}

// The token that starts at the cursor (not a blank or comment).
Token readToken(Cursor& c) {
    const QChar ch = c.cur();
    if (isIdentStart(ch))
        return readIdentifier(c);
    if (isAsciiDigit(ch))
        return readNumber(c);
    if (ch == u'$')
        return readHexNumber(c);
    if (ch == u'\'' || ch == u'#')
        return readString(c);
    return readSymbol(c);
}

} // namespace

QString tokenName(Tok kind) {
    switch (kind) {
    case Tok::End:
        return "end of file";
    case Tok::Ident:
        return "identifier";
    case Tok::IntLit:
    case Tok::FloatLit:
        return "number";
    case Tok::StrLit:
        return "string";
    case Tok::Assign:
        return "':='";
    case Tok::Semi:
        return "';'";
    case Tok::Colon:
        return "':'";
    case Tok::Comma:
        return "','";
    case Tok::Dot:
        return "'.'";
    case Tok::DotDot:
        return "'..'";
    case Tok::LParen:
        return "'('";
    case Tok::RParen:
        return "')'";
    case Tok::LBracket:
        return "'['";
    case Tok::RBracket:
        return "']'";
    case Tok::Plus:
        return "'+'";
    case Tok::Minus:
        return "'-'";
    case Tok::Star:
        return "'*'";
    case Tok::Slash:
        return "'/'";
    case Tok::Eq:
        return "'='";
    case Tok::Ne:
        return "'<>'";
    case Tok::Lt:
        return "'<'";
    case Tok::Gt:
        return "'>'";
    case Tok::Le:
        return "'<='";
    case Tok::Ge:
        return "'>='";
    case Tok::At:
        return "'@'";
    case Tok::Caret:
        return "'^'";
    default:
        for (auto it = keywords().begin(); it != keywords().end(); ++it)
            if (it.value() == kind)
                return "'" + it.key().toLower() + "'";
    }
    return "token";
}

std::vector<Token> Lexer::tokenize(const QString& text, int fileIndex) {
    std::vector<Token> out;
    scan(text, fileIndex, out, 0);
    Token end;
    end.kind = Tok::End;
    end.pos = out.empty() ? SourcePos{1, 1, fileIndex} : out.back().pos;
    // The end-of-file position is the end of the main text, so "missing end" points there.
    int line = 1, col = 1;
    for (QChar c : text) {
        if (c == u'\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    end.pos = SourcePos{line, col, fileIndex};
    out.push_back(end);
    return out;
}

// The dispatcher: blanks and comments are skipped, include directives spliced in, and every
// other character starts a token whose reader is chosen by that character.
void Lexer::scan(const QString& text, int file, std::vector<Token>& out, int depth) {
    Cursor c{text, file};
    skipLanguageLine(c);
    while (skipBlanks(c)) {
        const SourcePos start = c.pos(c.i);
        if (atLineComment(c)) {
            skipLineComment(c);
        } else if (atBlockComment(c)) {
            if (const auto name = readBlockComment(c))
                include(*name, start, out, depth);
        } else {
            out.push_back(readToken(c));
            if (out.size() > kMaxTokens)
                fail("Script too large", start);
        }
    }
}

void Lexer::include(const QString& name, const SourcePos& at, std::vector<Token>& out, int depth) {
    if (depth >= kMaxFileNesting)
        fail("Include files nested too deeply: " + name, at);
    QString text, resolved;
    if (!loader_ || !loader_(name, &text, &resolved))
        fail("File not found: '" + name + "'", at);
    files_->append(resolved);
    scan(text, files_->size() - 1, out, depth + 1);
}

} // namespace orv::script
