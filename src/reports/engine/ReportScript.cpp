/*
 * Builds one script program from the report's script and all its expressions, and then evaluates
 * them. compile() first rewrites the report syntax and finds the main block and top-level names.
 * It then classifies each expression so that field, variable, system, aggregate and literal ones
 * bypass the interpreter, and inserts one function per remaining expression before the main
 * block's "begin", on that same line. If compilation fails inside one of these functions, that
 * expression becomes Broken and the program is rebuilt. Callers use addExpression for each
 * expression, then compile, runMainBlock, and finally evaluate or callEvent.
 */
#include "reports/engine/ReportScript.h"

#include "script/engine/Lexer.h"
#include "script/engine/Parser.h"
#include "script/stdlib/StandardLibrary.h"

#include <QRegularExpression>

namespace orv::reports {

using namespace orv::script;

namespace {

// Line and column are 1-based, as offsetOf expects.
struct MainBlock {
    int line = 0, col = 0; // of the main block's "begin"; 0 when there is none
};

// Finds the main block's "begin" (the first top-level begin outside a routine) and collects
// the names the script declares at top level.
MainBlock scanScript(const QString& text, QSet<QString>* names) {
    QStringList files{QString()};
    Lexer lexer(&files, {});
    std::vector<Token> toks;
    try {
        toks = lexer.tokenize(text, 0);
    } catch (const CompileError&) {
        return {};
    }
    // depth counts nesting inside a routine body; declarations are only scanned at depth 0.
    int depth = 0;
    bool inRoutine = false;
    bool inVar = false;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (depth == 0) {
            if (t.kind == Tok::KwProcedure || t.kind == Tok::KwFunction) {
                // Only routines declared outside another routine are recorded as script names.
                if (!inRoutine && i + 1 < toks.size() && toks[i + 1].kind == Tok::Ident)
                    names->insert(toks[i + 1].text.toUpper());
                inRoutine = true;
                inVar = false;
            } else if (t.kind == Tok::KwVar || t.kind == Tok::KwConst) {
                // var and const sections are collected only at top level; inside a routine header
                // they hold locals.
                inVar = !inRoutine;
            } else if (t.kind == Tok::KwBegin) {
                // The first top-level "begin" outside any routine is the main block.
                if (!inRoutine)
                    return {t.pos.line, t.pos.col};
                depth = 1;
            } else if (inVar && t.kind == Tok::Ident && i + 1 < toks.size() &&
                       (toks[i + 1].kind == Tok::Colon || toks[i + 1].kind == Tok::Comma ||
                        toks[i + 1].kind == Tok::Eq) &&
                       (i == 0 || toks[i - 1].kind != Tok::Colon)) {
                // An identifier followed by ':', ',' or '=' is a declared name, unless it follows
                // ':'. So "const N: Integer = 5" records N but not the type Integer, and "A, B:
                // Integer" records both A and B.
                names->insert(t.text.toUpper());
            }
        } else {
            // "case" and "try" blocks also close with "end", so they count as nesting.
            if (t.kind == Tok::KwBegin || t.kind == Tok::KwCase || t.kind == Tok::KwTry)
                ++depth;
            else if (t.kind == Tok::KwEnd && --depth == 0)
                inRoutine = false;
        }
    }
    return {};
}

qsizetype offsetOf(const QString& text, int line, int col) {
    qsizetype pos = 0;
    for (int l = 1; l < line; ++l) {
        pos = text.indexOf(u'\n', pos);
        if (pos < 0)
            return text.size();
        ++pos;
    }
    return pos + col - 1;
}

const ScriptRegistry& reportBaseRegistry() {
    // The standard library is installed into the global registry once, on the first call; each
    // run's registry chains to it.
    static ScriptRegistry* base = [] {
        installStandardLibrary(ScriptRegistry::global());
        return &ScriptRegistry::global();
    }();
    return *base;
}

} // namespace

struct ReportScript::Impl {
    std::unique_ptr<ScriptRegistry> registry;
    std::shared_ptr<void> runState;
    std::unique_ptr<ScriptProgram> program;
    RewriteResult script;
    MainBlock main;
    QSet<QString> scriptNames;
    // Caches one script value per object so that repeated wraps of an object return the same
    // value.
    QHash<ReportObject*, Value> boxes;
    // Generated functions on the main line: (start column, end column, expression id).
    std::vector<std::tuple<int, int, int>> spans;
};

ReportScript::ReportScript(Report& report, EngineApi& engine)
    : d(std::make_unique<Impl>()), report_(report), engine_(engine) {}

ReportScript::~ReportScript() = default;

int ReportScript::addExpression(const QString& source, const QString& owner) {
    CompiledExpression e;
    e.source = source;
    e.owner = owner;
    exprs_.push_back(e);
    // The id is the expression's index in exprs_, which evaluate() and expression() use.
    return int(exprs_.size()) - 1;
}

Value ReportScript::wrap(ReportObject* object) {
    if (!object)
        return Value::nil();
    auto it = d->boxes.constFind(object);
    if (it != d->boxes.constEnd())
        return *it;
    const ScriptClass* cls = d->registry->findClass(object->className);
    if (!cls)
        cls = d->registry->findClass(object->kind == ObjectKind::Band ? "TfrxBand" : "TfrxView");
    Value v = cls->wrap(object, nullptr, false);
    d->boxes.insert(object, v);
    return v;
}

bool ReportScript::compile() {
    // A fresh registry is made per compile on top of the base one. runState is kept in Impl
    // because it holds the run's chart and cross-tab data for as long as the registry lives.
    d->registry = std::make_unique<ScriptRegistry>(&reportBaseRegistry());
    d->runState = installReportScriptClasses(*d->registry, report_, engine_, *this);

    QString source = report_.scriptText;
    // An empty script gets a bare main block, so the expression functions still have a "begin" to
    // sit before.
    if (source.trimmed().isEmpty())
        source = QStringLiteral("begin\r\nend.");
    d->script = rewriteReportSyntax(source, true, refs_, QString());
    // The rewritten text is scanned because that is the text that gets compiled and whose
    // positions errors report.
    d->main = scanScript(d->script.text, &d->scriptNames);
    // This is set before the expressions are rewritten below, so their rewriting can recognise
    // names the script declares.
    refs_.isScriptName = [this](const QString& n) { return d->scriptNames.contains(n.toUpper()); };

    // Expressions; aggregate arguments found on the way become expressions too.
    size_t aggDone = 0;
    // Rewriting an expression can append aggregates, and their arguments become new expressions.
    // The loop advances i over expressions, and whenever it catches up it takes one pending
    // aggregate, until both lists are exhausted.
    for (size_t i = 0; i < exprs_.size() || aggDone < refs_.aggregates.size();) {
        if (i == exprs_.size()) {
            const AggregateRef a = refs_.aggregates[aggDone];
            if (!a.argument.isEmpty()) {
                // An aggregate with an empty argument gets no expression and keeps its exprId.
                const int id = addExpression(a.argument, a.context);
                refs_.aggregates[aggDone].exprId = id;
            }
            ++aggDone;
            continue;
        }
        CompiledExpression& e = exprs_[i];
        const QString owner = e.owner;
        const RewriteResult r = rewriteReportSyntax(e.source, false, refs_, owner);
        const QString t = r.text.trimmed();
        static const QRegularExpression simple(
            QStringLiteral("^Orv(Field|Var|Sys|Agg)\\((\\d+)\\)$"));
        static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        static const QRegularExpression str(QStringLiteral("^'([^']|'')*'$"));
        const auto m = simple.match(t);
        // A text that is just one reference call, such as "OrvField(3)", becomes a Field with ref
        // 3 and is evaluated without the interpreter.
        if (m.hasMatch()) {
            const QString k = m.captured(1);
            e.kind = k == QLatin1String("Field") ? CompiledExpression::Field
                     : k == QLatin1String("Var") ? CompiledExpression::Variable
                     : k == QLatin1String("Sys") ? CompiledExpression::Sys
                                                 : CompiledExpression::Aggregate;
            e.ref = m.captured(2).toInt();
        } else if (number.match(t).hasMatch()) {
            e.kind = CompiledExpression::Literal;
            e.literal =
                t.contains(u'.') ? Value::fromFloat(t.toDouble()) : Value::fromInt(t.toLongLong());
        } else if (str.match(t).hasMatch()) {
            e.kind = CompiledExpression::Literal;
            e.literal = Value::fromString(t.mid(1, t.size() - 2).replace("''", "'"));
        } else if (t.isEmpty()) {
            e.kind = CompiledExpression::Broken;
            problems_.append({0, owner + ": an empty expression []", false});
        } else {
            e.kind = CompiledExpression::Script;
            // literal holds the rewritten text for the generation step below.
            e.literal = Value::fromString(t); // the rewritten text, until it is compiled
        }
        // Each expression is named by its index, though only Script ones get a generated function.
        e.function = QStringLiteral("OrvE%1").arg(i);
        ++i;
    }

    if (d->main.line == 0) {
        problems_.append({0, "the report script has no main block (begin ... end.)", true});
        return false;
    }
    // The functions are inserted at the main "begin", on its line, so later lines keep their
    // numbers and only columns on that line shift.
    const qsizetype at = offsetOf(d->script.text, d->main.line, d->main.col);
    // Each attempt that pins the error on one generated function marks that expression Broken and
    // regenerates without it, up to 1000 attempts.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QString generated;
        d->spans.clear();
        for (size_t i = 0; i < exprs_.size(); ++i) {
            const CompiledExpression& e = exprs_[i];
            if (e.kind != CompiledExpression::Script)
                continue;
            // Spans record each function's columns on the main line; with main.col 1 and a
            // 40-character first function, its span is [1, 41).
            const int start = int(d->main.col + generated.size());
            generated += QStringLiteral("function %1: Variant; begin Result := %2; end; ")
                             .arg(e.function, e.literal.rawString());
            d->spans.emplace_back(start, int(d->main.col + generated.size()), int(i));
        }
        QString full = d->script.text;
        full.insert(at, generated);
        d->program = std::make_unique<ScriptProgram>(d->registry.get());
        if (d->program->compile(full))
            return true;
        const ScriptError& err = d->program->lastError();
        int broken = -1;
        if (err.line == d->main.line)
            for (const auto& [s, e, id] : d->spans)
                if (err.col >= s && err.col < e)
                    broken = id;
        // A broken expression is only a warning (false); the rebuild continues without it.
        if (broken >= 0) {
            CompiledExpression& e = exprs_[size_t(broken)];
            problems_.append({0,
                              QStringLiteral("%1: the expression [%2] cannot be used: %3")
                                  .arg(e.owner)
                                  .arg(e.source, err.message),
                              false});
            e.kind = CompiledExpression::Broken;
            continue;
        }
        // An error after the inserted text on the main line is shifted back by its length, then
        // mapped from the rewritten column to the original one.
        int col = err.col;
        if (err.line == d->main.line && col > int(d->main.col + generated.size()))
            col -= int(generated.size());
        col = d->script.originalColumn(err.line, col);
        // The problem's place in the file is the report element that holds the script.
        problems_.append({report_.sourceLine,
                          QStringLiteral("report script, line %1, column %2: %3")
                              .arg(err.line)
                              .arg(col)
                              .arg(err.message),
                          true});
        return false;
    }
    return false;
}

bool ReportScript::runMainBlock() {
    // Before a successful compile there is nothing to run, and no problem is added.
    if (!d->program || !d->program->isCompiled())
        return false;
    if (!d->program->run()) {
        const ScriptError& e = d->program->lastError();
        lastError_ = QStringLiteral("report script, line %1: %2").arg(e.line).arg(e.message);
        problems_.append({report_.sourceLine, lastError_, true});
        return false;
    }
    return true;
}

Value ReportScript::evaluate(int id) {
    // The flag is reset on every call, so failed() always refers to the latest evaluation.
    failed_ = false;
    const CompiledExpression& e = exprs_[size_t(id)];
    switch (e.kind) {
    case CompiledExpression::Field:
        return engine_.fieldValue(e.ref);
    case CompiledExpression::Variable:
        return engine_.variableValue(e.ref);
    case CompiledExpression::Sys:
        return engine_.sysValue(e.ref);
    case CompiledExpression::Aggregate:
        return engine_.aggregateValue(e.ref);
    case CompiledExpression::Literal:
        return e.literal;
    // Broken expressions evaluate to an empty value without any error.
    case CompiledExpression::Broken:
        return Value();
    case CompiledExpression::Script:
        break;
    }
    // Only Script expressions reach the interpreter, through their generated function.
    Value v = d->program->call(e.function);
    if (d->program->failed()) {
        failed_ = true;
        const ScriptError& err = d->program->lastError();
        lastError_ = QStringLiteral("[%1]: %2").arg(e.source, err.message);
        return Value();
    }
    return v;
}

bool ReportScript::callEvent(const QString& handler, ReportObject* sender) {
    failed_ = false;
    // An empty handler name, or one the script does not declare, counts as success with no call.
    if (handler.isEmpty() || !d->program || !d->program->hasRoutine(handler))
        return true;
    // Sender is passed as the object's cached script value.
    d->program->call(handler, {wrap(sender)});
    if (d->program->failed()) {
        failed_ = true;
        const ScriptError& err = d->program->lastError();
        lastError_ = QStringLiteral("%1 (line %2): %3").arg(handler).arg(err.line).arg(err.message);
        return false;
    }
    return true;
}

} // namespace orv::reports
