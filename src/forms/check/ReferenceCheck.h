// The project check of every name forms.xml refers to, as a compiler checks the names of a
// program: tables and fields of controls (against tables.ini), controls named by other
// controls (result, list, calendar, parent and search-trigger controls), forms named by
// buttons, trees and maps, list fields, sort fields and footer definitions of searches,
// report files, and the script procedures named by event properties.
//
// Pure logic over the files: no widget is created and no database is opened.
#pragma once

#include "forms/LoadProblem.h"
#include "forms/check/SchemaFacts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::check {

// What the project's script offers to event properties.
struct ScriptFacts {
    bool present = false; // Script/script.pas (or its precompiled form) exists
    bool parsed = false;  // it parsed, so `routines` is the full list
    QStringList routines; // program-level procedures and functions
};

// Checks forms.xml of `projectFolder` (ending with "/") against `schema` and `script`.
// Problems point at the attribute in forms.xml that holds the name (file, line, column) and
// come in document order. A forms.xml that is missing or not well-formed gives no problems
// here (loading the forms reports it).
QList<LoadProblem> checkProjectReferences(const QString& projectFolder, const SchemaFacts& schema,
                                          const ScriptFacts& script);

} // namespace orv::check
