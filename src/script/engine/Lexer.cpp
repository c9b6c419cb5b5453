#include "script/engine/Lexer.h"

#include <QHash>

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

[[noreturn]] void fail(const QString& msg, int line, int col, int file) {
    throw CompileError{msg, SourcePos{line, col, file}};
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

void Lexer::scan(const QString& text, int file, std::vector<Token>& out, int depth) {
    const int n = text.size();
    int i = 0, line = 1, lineStart = 0;
    auto col = [&](int at) { return at - lineStart + 1; };
    // A "#language" line at the very top selects the grammar; only one exists here.
    if (text.startsWith("#language", Qt::CaseInsensitive)) {
        while (i < n && text[i] != u'\n')
            ++i;
    }
    while (i < n) {
        QChar c = text[i];
        if (c == u'\n') {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int startLine = line, startCol = col(i);
        // Comments and include directives.
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'{' || (c == u'(' && i + 1 < n && text[i + 1] == u'*')) {
            const bool brace = c == u'{';
            int j = i + (brace ? 1 : 2);
            int bodyStart = j;
            while (j < n && !(brace ? text[j] == u'}'
                                    : (text[j] == u'*' && j + 1 < n && text[j + 1] == u')'))) {
                if (text[j] == u'\n') {
                    ++line;
                    lineStart = j + 1;
                }
                ++j;
            }
            if (j >= n)
                fail("Unterminated comment", startLine, startCol, file);
            QString body = text.mid(bodyStart, j - bodyStart);
            i = j + (brace ? 1 : 2);
            if (brace && body.startsWith(u'$')) {
                QString dir = body.mid(1).trimmed();
                QString name;
                if (dir.startsWith("INCLUDE ", Qt::CaseInsensitive))
                    name = dir.mid(8).trimmed();
                else if (dir.startsWith("I ", Qt::CaseInsensitive))
                    name = dir.mid(2).trimmed();
                if (!name.isEmpty()) {
                    if (name.size() > 1 && name.startsWith(u'\'') && name.endsWith(u'\''))
                        name = name.mid(1, name.size() - 2);
                    QString inc, resolved;
                    if (depth >= 16)
                        fail("Include files nested too deeply: " + name, startLine, startCol, file);
                    if (!loader_ || !loader_(name, &inc, &resolved))
                        fail("File not found: '" + name + "'", startLine, startCol, file);
                    files_->append(resolved);
                    scan(inc, files_->size() - 1, out, depth + 1);
                }
            }
            continue;
        }
        Token t;
        t.pos = SourcePos{startLine, startCol, file};
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(text[j]))
                ++j;
            t.text = text.mid(i, j - i);
            auto kw = keywords().constFind(t.text.toUpper());
            t.kind = kw == keywords().constEnd() ? Tok::Ident : kw.value();
            i = j;
        } else if (c.isDigit() && c.unicode() <= '9') {
            int j = i;
            while (j < n && text[j].isDigit() && text[j].unicode() <= '9')
                ++j;
            bool isFloat = false;
            if (j + 1 < n && text[j] == u'.' && text[j + 1].isDigit()) {
                isFloat = true;
                ++j;
                while (j < n && text[j].isDigit())
                    ++j;
            }
            if (j < n && (text[j] == u'e' || text[j] == u'E')) {
                int k = j + 1;
                if (k < n && (text[k] == u'+' || text[k] == u'-'))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    isFloat = true;
                    j = k;
                    while (j < n && text[j].isDigit())
                        ++j;
                }
            }
            QString num = text.mid(i, j - i);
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
                fail("Invalid number: " + num, startLine, startCol, file);
            i = j;
        } else if (c == u'$') {
            int j = i + 1;
            while (j < n && isxdigit(text[j].toLatin1()) && text[j].unicode() < 128)
                ++j;
            if (j == i + 1)
                fail("Hexadecimal digits expected", startLine, startCol, file);
            bool ok = false;
            t.kind = Tok::IntLit;
            t.i = static_cast<std::int64_t>(text.mid(i + 1, j - i - 1).toULongLong(&ok, 16));
            if (!ok)
                fail("Invalid number", startLine, startCol, file);
            i = j;
        } else if (c == u'\'' || c == u'#') {
            // Quoted parts and #char parts join into one literal: 'a'#13#10'b'.
            t.kind = Tok::StrLit;
            while (i < n && (text[i] == u'\'' || text[i] == u'#')) {
                if (text[i] == u'\'') {
                    int j = i + 1;
                    for (;;) {
                        if (j >= n || (text[j] < u' ' && text[j] != u'\t'))
                            fail("Unterminated string", startLine, col(i), file);
                        if (text[j] == u'\'') {
                            if (j + 1 < n && text[j + 1] == u'\'') {
                                t.text += u'\'';
                                j += 2;
                                continue;
                            }
                            break;
                        }
                        t.text += text[j++];
                    }
                    i = j + 1;
                } else {
                    int j = i + 1;
                    bool hex = j < n && text[j] == u'$';
                    if (hex)
                        ++j;
                    int s = j;
                    while (j < n && (hex ? isxdigit(text[j].toLatin1()) != 0 : text[j].isDigit()) &&
                           text[j].unicode() < 128)
                        ++j;
                    bool ok = false;
                    uint code = text.mid(s, j - s).toUInt(&ok, hex ? 16 : 10);
                    if (!ok || code > 0x10FFFF)
                        fail("Invalid character code", startLine, col(i), file);
                    t.text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                    i = j;
                }
            }
        } else {
            auto two = [&](char a, char b) {
                return c == QLatin1Char(a) && i + 1 < n && text[i + 1] == QLatin1Char(b);
            };
            int len = 1;
            if (two(':', '=')) {
                t.kind = Tok::Assign;
                len = 2;
            } else if (two('.', '.')) {
                t.kind = Tok::DotDot;
                len = 2;
            } else if (two('<', '>')) {
                t.kind = Tok::Ne;
                len = 2;
            } else if (two('<', '=')) {
                t.kind = Tok::Le;
                len = 2;
            } else if (two('>', '=')) {
                t.kind = Tok::Ge;
                len = 2;
            } else {
                switch (c.toLatin1()) {
                case ';':
                    t.kind = Tok::Semi;
                    break;
                case ':':
                    t.kind = Tok::Colon;
                    break;
                case ',':
                    t.kind = Tok::Comma;
                    break;
                case '.':
                    t.kind = Tok::Dot;
                    break;
                case '(':
                    t.kind = Tok::LParen;
                    break;
                case ')':
                    t.kind = Tok::RParen;
                    break;
                case '[':
                    t.kind = Tok::LBracket;
                    break;
                case ']':
                    t.kind = Tok::RBracket;
                    break;
                case '+':
                    t.kind = Tok::Plus;
                    break;
                case '-':
                    t.kind = Tok::Minus;
                    break;
                case '*':
                    t.kind = Tok::Star;
                    break;
                case '/':
                    t.kind = Tok::Slash;
                    break;
                case '=':
                    t.kind = Tok::Eq;
                    break;
                case '<':
                    t.kind = Tok::Lt;
                    break;
                case '>':
                    t.kind = Tok::Gt;
                    break;
                case '@':
                    t.kind = Tok::At;
                    break;
                case '^':
                    t.kind = Tok::Caret;
                    break;
                default:
                    fail(QStringLiteral("Illegal character '%1'").arg(c), startLine, startCol,
                         file);
                }
            }
            i += len;
        }
        out.push_back(std::move(t));
        if (out.size() > 5'000'000)
            fail("Script too large", startLine, startCol, file);
    }
}

} // namespace orv::script
