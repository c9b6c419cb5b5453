// A problem found while reading a project file: where it is and what is wrong.
#pragma once

#include <QList>
#include <QString>

namespace orv {

struct LoadProblem {
    enum class Severity { Error, Warning };

    QString file;   // path of the file
    int line = 0;   // 1-based; 0 when the problem concerns the whole file
    int column = 0; // 1-based; 0 when unknown
    Severity severity = Severity::Error;
    QString message;

    bool isError() const { return severity == Severity::Error; }
    // "file:line:column: error: message" (line and column left out when unknown).
    QString toString() const;
};

// True when `problems` holds at least one error.
bool hasErrors(const QList<LoadProblem>& problems);

} // namespace orv
