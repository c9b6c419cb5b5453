// A compiled PascalScript program: compile from source (or load the precompiled form), run
// its main block, and call its routines by name. The public face of the engine.
//
//   ScriptProgram p;                       // uses ScriptRegistry::global()
//   if (!p.compile(text)) show(p.lastError().toString());
//   p.run();
//   p.call("Button1Click", {sender});
//
// Errors never escape as C++ exceptions: every operation reports failure by its return value
// and lastError() (message, exception class, file, line:col).
#pragma once

#include "script/engine/ScriptError.h"
#include "script/engine/ScriptRegistry.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

namespace orv::script {

class ScriptProgram {
public:
    // `registry` must outlive the program (usually ScriptRegistry::global() or a host
    // registry whose parent it is).
    explicit ScriptProgram(const ScriptRegistry* registry = &ScriptRegistry::global());
    ~ScriptProgram();
    ScriptProgram(const ScriptProgram&) = delete;
    ScriptProgram& operator=(const ScriptProgram&) = delete;

    // Folders searched, in order, for `uses` units and {$I} include files (after the folder of
    // the main file when it was compiled from a file).
    void setIncludePath(const QStringList& folders);

    // Compiles `source`; `fileName` is only used to find units next to it. Replaces any
    // earlier program. False on a compile error (see lastError()).
    bool compile(const QString& source, const QString& fileName = QString());
    // Reads the file as UTF-8 and compiles it.
    bool compileFile(const QString& path);

    // The precompiled form: the parsed program with its units and includes, in a versioned
    // file format; loading compiles it again against the current registry, so a file that no
    // longer fits the host is a compile error like any other.
    QByteArray saveCompiled() const; // empty when nothing is compiled
    bool loadCompiled(const QByteArray& data);
    bool saveCompiledFile(const QString& path) const;
    bool loadCompiledFile(const QString& path);

    bool isCompiled() const;
    // Runs the initialisers of global variables, the units' main blocks and the main block.
    // False when an exception was not handled by the script (see lastError()).
    bool run();

    // True when the program has a routine of that name (letter case ignored).
    bool hasRoutine(const QString& name) const;
    // Calls a program-level procedure or function with `args` assigned to its parameters by
    // position (missing ones take their defaults). Returns the function's result; an
    // unknown name does nothing and returns an empty value. On an unhandled exception
    // returns an empty value and failed() is true.
    Value call(const QString& name, const std::vector<Value>& args = {});
    // The same, and afterwards every element of `args` holds the parameter's final value
    // (so var parameters can be read back).
    Value callWriteBack(const QString& name, std::vector<Value>& args);
    // Whether the last run() or call() ended with an unhandled exception.
    bool failed() const;

    // A program-level variable's current value (empty when there is none).
    Value globalValue(const QString& name) const;

    const ScriptError& lastError() const;
    // Every error of the last compile or load, in the order the compiler met them (the first
    // is lastError()); empty after a successful one. A syntax error stops the parser, so it
    // is the only entry; errors of names, types and members are all listed.
    const std::vector<ScriptError>& compileErrors() const;
    // The program-level routines the parsed source declares (units included), also when the
    // compile failed after parsing; empty when it did not parse.
    QStringList declaredRoutines() const;
    // Whether the last compile or load got as far as a syntax tree (no syntax error).
    bool parsed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv::script
