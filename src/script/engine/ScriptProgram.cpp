/*
 * Compiles a script from source text, from a file or from a saved syntax tree, then runs its main
 * block or calls its routines by name. Impl holds the syntax tree, the file table, the compiled
 * program and the interpreter that owns the globals. Each compile or load replaces them: parse (or
 * read) into `ast`, then build() compiles it and creates a fresh interpreter. run() and the calls
 * need a successful build and go through guarded(), which turns escaping script exceptions into
 * lastError() and `failed`.
 */
#include "script/engine/ScriptProgram.h"

#include "script/engine/AstSerializer.h"
#include "script/engine/Compiler.h"
#include "script/engine/Parser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orv::script {

namespace {
// Spellings of routine names remembered per program. Hosts call a handful of event names over
// and over; a host that makes up names without end only loses the cache now and then.
constexpr qsizetype kMaxRememberedNames = 1024;
} // namespace

struct ScriptProgram::Impl {
    const ScriptRegistry* reg;
    QStringList includePath;
    QString baseDir;
    AstPtr ast;
    QStringList files;
    std::unique_ptr<CompiledProgram> prog;
    std::unique_ptr<Interpreter> in;
    ScriptError error;
    std::vector<ScriptError> compileErrors;
    bool failed = false;
    // Routines by the spelling a host calls them with (null for no such routine): upper-casing
    // the name for every event call cost more than the call itself (1 400 instructions).
    QHash<QString, RoutineInfo*> routineBySpelling;

    // Names are cached as the host spells them, unknown names too (as null), so each later call
    // with that spelling does one hash lookup and no upper-casing; e.g. "button1click" is looked
    // up once as "BUTTON1CLICK".
    RoutineInfo* routine(const QString& name) {
        if (!prog)
            return nullptr;
        const auto it = routineBySpelling.constFind(name);
        if (it != routineBySpelling.constEnd())
            return *it;
        RoutineInfo* r = prog->topLevel.value(name.toUpper(), nullptr);
        // Clearing the whole cache keeps it at no more than 1024 entries; the next calls just fill
        // it again.
        if (routineBySpelling.size() >= kMaxRememberedNames)
            routineBySpelling.clear();
        routineBySpelling.insert(name, r);
        return r;
    }

    // Candidates for a relative name, in order: the main file's folder, each include folder, then
    // the name as given (relative to the working directory); the first one that opens wins.
    bool load(const QString& name, QString* text, QString* resolved) const {
        QStringList candidates;
        if (QFileInfo(name).isAbsolute())
            candidates << name;
        else {
            if (!baseDir.isEmpty())
                candidates << QDir(baseDir).filePath(name);
            for (const QString& dir : includePath)
                candidates << QDir(dir).filePath(name);
            candidates << name;
        }
        for (const QString& c : candidates) {
            QFile f(c);
            if (f.open(QIODevice::ReadOnly)) {
                *text = QString::fromUtf8(f.readAll());
                *resolved = QFileInfo(name).fileName();
                return true;
            }
        }
        return false;
    }

    ScriptError toScriptError(const CompileError& e) const {
        ScriptError out;
        out.message = e.message;
        out.line = e.pos.line > 0 ? e.pos.line : -1;
        out.col = e.pos.line > 0 ? e.pos.col : -1;
        // File 0 is the main source and keeps an empty file name; an index outside the table is
        // ignored.
        if (e.pos.file > 0 && e.pos.file < files.size())
            out.fileName = files[e.pos.file];
        return out;
    }

    // The compile failed with `all` (at least one error); lastError() is the first.
    void compileFailed(const std::vector<CompileError>& all) {
        compileErrors.clear();
        for (const CompileError& e : all)
            compileErrors.push_back(toScriptError(e));
        error = compileErrors.front();
        prog.reset();
        routineBySpelling.clear();
        in.reset();
    }
    void compileError(const CompileError& e) { compileFailed({e}); }

    void runtimeError(ScriptException& e) {
        failed = true;
        // Where the error happened: the exception's own position, else the position recorded by an
        // out-of-memory failure, else the interpreter's current position.
        const SourcePos pos = e.pos.valid() ? e.pos : in->oomPos.valid() ? in->oomPos : in->pos;
        error = ScriptError{};
        error.message = e.message();
        error.className = e.className();
        error.line = pos.line;
        error.col = pos.col;
        if (pos.file > 0 && pos.file < files.size())
            error.fileName = files[pos.file];
    }

    // Compiles the tree into nodes and prepares fresh globals. False on a compile error.
    bool build() {
        auto p = std::make_unique<CompiledProgram>();
        try {
            Compiler c(*p, *reg);
            c.compileProgram(*ast);
        } catch (const CompileError& e) {
            p->errors.push_back(e);
        } catch (const ScriptException& e) {
            p->errors.push_back(CompileError{e.message(), SourcePos{}});
        }
        if (!p->errors.empty()) {
            compileFailed(p->errors);
            return false;
        }
        compileErrors.clear();
        prog = std::move(p);
        // The cached RoutineInfo pointers belong to the old program, so they are dropped with it.
        routineBySpelling.clear();
        in = std::make_unique<Interpreter>();
        in->files = files;
        // Globals are indexed like globalTypes; globalByName maps names to these indexes (see
        // globalValue).
        in->globals.reserve(prog->globalTypes.size());
        for (const Type* t : prog->globalTypes)
            in->globals.push_back(initialValue(t));
        in->exceptionClassSlot = prog->exceptionClassSlot;
        in->exceptionMessageSlot = prog->exceptionMessageSlot;
        error = ScriptError{};
        return true;
    }

    // Runs `body` (a run or a call, possibly nested in a host call of a running script) and
    // turns an escaping script exception into lastError(). False when one escaped.
    template <class F> bool guarded(F&& body) {
        // The stack pointer and call depth are saved so the assertion below can check that a
        // nested call left them as it found them.
        failed = false;
        const Value* const sp = in->sp;
        const int depth = in->depth;
        in->oomPos = SourcePos{};
        bool ok = false;
        try {
            body();
            ok = true;
        } catch (ScriptException& e) {
            runtimeError(e);
        } catch (const std::bad_alloc&) {
            ScriptException e("EOutOfMemory", "Out of memory");
            runtimeError(e);
        }
        in->oomPos = SourcePos{};
        // Interpreter invariant 3: normal end or exception, every frame pushed here is gone.
        Q_ASSERT(in->sp == sp && in->depth == depth);
        return ok;
    }
};

ScriptProgram::ScriptProgram(const ScriptRegistry* registry) : d(std::make_unique<Impl>()) {
    d->reg = registry;
}

ScriptProgram::~ScriptProgram() = default;

void ScriptProgram::setIncludePath(const QStringList& folders) {
    d->includePath = folders;
}

bool ScriptProgram::compile(const QString& source, const QString& fileName) {
    // The file table restarts with one empty entry, so index 0 is always the main source.
    d->files = QStringList{QString()};
    d->baseDir = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    Parser parser(&d->files,
                  [this](const QString& n, QString* t, QString* r) { return d->load(n, t, r); });
    try {
        d->ast = parser.parseProgram(source);
    } catch (const CompileError& e) {
        d->ast.reset();
        d->compileError(e);
        return false;
    }
    return d->build();
}

// An unreadable file is reported as a compile error without a position and discards any earlier
// program.
bool ScriptProgram::compileFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d->compileError(
            CompileError{"Cannot read script file '" + path + "': " + f.errorString(), {}});
        return false;
    }
    return compile(QString::fromUtf8(f.readAll()), path);
}

QByteArray ScriptProgram::saveCompiled() const {
    // Empty unless both the tree and a successful build exist; a tree whose build failed is not
    // saved.
    return d->ast && d->prog ? writeCompiled(*d->ast, d->files) : QByteArray();
}

bool ScriptProgram::loadCompiled(const QByteArray& data) {
    // Files are read into a local list, so the program's table is replaced only after the data was
    // read.
    QStringList files;
    try {
        d->ast = readCompiled(data, &files);
    } catch (const CompileError& e) {
        d->ast.reset();
        d->files = QStringList{QString()};
        d->compileError(e);
        return false;
    }
    d->files = files;
    return d->build();
}

bool ScriptProgram::saveCompiledFile(const QString& path) const {
    const QByteArray data = saveCompiled();
    if (data.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces `path` only on commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    return f.commit();
}

bool ScriptProgram::loadCompiledFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d->compileError(
            CompileError{"Cannot read precompiled script '" + path + "': " + f.errorString(), {}});
        return false;
    }
    return loadCompiled(f.readAll());
}

bool ScriptProgram::isCompiled() const {
    return d->prog != nullptr;
}

bool ScriptProgram::run() {
    // Without a compiled program, failed() becomes true but lastError() keeps whatever error it
    // had.
    if (!d->prog) {
        d->failed = true;
        return false;
    }
    return d->guarded([&] {
        Interpreter& in = *d->in;
        Frame f{in.sp, nullptr, in.globals.data(), &in, &d->prog->main.pos};
        runBody(*d->prog->main.body, f);
    });
}

const std::vector<ScriptError>& ScriptProgram::compileErrors() const {
    return d->compileErrors;
}

namespace {

void collectRoutines(const AstNode& program, QStringList* out) {
    // kids[0] holds the units and kids[1] the declarations; unit routines are listed first, each
    // unit before its own units' routines.
    if (program.kind != Ast::Program || program.count() < 2)
        return;
    for (const auto& unit : program.kids[0]->kids)
        collectRoutines(*unit, out);
    for (const auto& decl : program.kids[1]->kids)
        if (decl->kind == Ast::Routine)
            out->append(decl->text);
}

} // namespace

QStringList ScriptProgram::declaredRoutines() const {
    QStringList out;
    if (d->ast)
        collectRoutines(*d->ast, &out);
    return out;
}

bool ScriptProgram::parsed() const {
    return d->ast != nullptr;
}

bool ScriptProgram::hasRoutine(const QString& name) const {
    return d->routine(name) != nullptr;
}

Value ScriptProgram::call(const QString& name, const std::vector<Value>& args) {
    // Copied, so the caller's vector keeps its values while var parameters are written back into
    // the copy.
    std::vector<Value> copy = args;
    return callWriteBack(name, copy);
}

Value ScriptProgram::callWriteBack(const QString& name, std::vector<Value>& args) {
    // Reset first, so an unknown name or a missing program gives an empty value with failed()
    // false.
    d->failed = false;
    if (!d->prog)
        return Value();
    RoutineInfo* r = d->routine(name);
    if (!r)
        return Value();
    Value result;
    d->guarded([&] {
        result = invokeRoutine(*d->in, *r, nullptr, args.data(),
                               int(std::min(args.size(), r->params.size())));
    });
    return result;
}

bool ScriptProgram::failed() const {
    return d->failed;
}

Value ScriptProgram::globalValue(const QString& name) const {
    if (!d->prog)
        return Value();
    auto it = d->prog->globalByName.constFind(name.toUpper());
    // The index comes from globalByName and points into the interpreter's globals, which build()
    // filled in the same order.
    return it == d->prog->globalByName.constEnd() ? Value() : d->in->globals[size_t(*it)];
}

const ScriptError& ScriptProgram::lastError() const {
    return d->error;
}

} // namespace orv::script
