// Errors of the script engine: compile errors and run-time exceptions, with their position.
#pragma once

#include "script/engine/ScriptValue.h"

#include <QString>

#include <exception>

namespace orv::script {

// Where something is in the script: 1-based line and column; file empty for the main source.
struct SourcePos {
    int line = 0;
    int col = 0;
    int file = 0; // index into the program's file table; 0 is the main source
    bool valid() const { return line > 0; }
};

// A compile error or an uncaught run-time exception as the host sees it.
struct ScriptError {
    QString message;
    QString className; // exception class for run-time errors ("EConvertError"); empty for compile
                       // errors
    QString fileName;  // file the position refers to; empty for the main source
    int line = -1;
    int col = -1;
    bool isError() const { return !message.isEmpty(); }
    // "line:col", the form hosts parse.
    QString position() const { return QStringLiteral("%1:%2").arg(line).arg(col); }
    // "message at line:col" (with the file name when it is not the main source).
    QString toString() const;
};

// The C++ exception that carries a script exception through the interpreter. Script code
// catches it with try/except; the program API turns an uncaught one into a ScriptError.
class ScriptException : public std::exception {
public:
    ScriptException(QString className, QString message)
        : className_(std::move(className)), message_(std::move(message)) {}
    const char* what() const noexcept override { return "script exception"; }
    const QString& className() const { return className_; }
    const QString& message() const { return message_; }
    SourcePos pos;
    Value object; // the exception object when the script raised or inspected one

private:
    QString className_;
    QString message_;
};

// Raise helpers for library code.
[[noreturn]] void raiseError(const QString& className, const QString& message);
[[noreturn]] inline void raiseError(const QString& message) {
    raiseError("Exception", message);
}

// Thrown by the compiler; turned into ScriptError by the program API.
struct CompileError {
    QString message;
    SourcePos pos;
};

} // namespace orv::script
