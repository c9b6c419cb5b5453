// Reading one attribute of a forms.xml element into a property of a form or control.
//
// Each class's attributes are described by a table of AttrSpec rows, read in table order.
// An absent or empty attribute gives the row's default; a value that does not parse gives the
// default too and is noted as a warning (the run goes on; --check shows it).
#pragma once

#include "forms/LoadProblem.h"

#include <QDomElement>
#include <QHash>

class QObject;
class QWidget;

namespace orv {

enum class AttrKind {
    Text,       // used unchanged
    SqlText,    // \r\n (four characters) becomes CR LF
    CrLfText,   // every line feed becomes CR LF
    Int,        // decimal or $hex
    ScaledInt,  // Int, multiplied by pixels-per-inch / 96 above 96 (ties to even)
    Bool,       // True/False in any case, or a number
    ExactTrue,  // true only for the exact text "True"
    Color,      // designer colour number
    Enum,       // a member name of the property's enumeration; else the default
    EnumKeep,   // as Enum, but an unknown name leaves the property unchanged
    Set,        // [a,b] of the property's flag enumeration (given by `setEnum`)
    EditFilter, // search operator of an edit
    DateFilter, // search operator of a date control
    Anchors,    // four characters left, top, right, bottom
    Left,
    Top,
    Width,
    Height // position and size in the parent
};

struct AttrSpec {
    const char* attribute;
    AttrKind kind;
    const char* defaultText = nullptr; // in the attribute's own syntax; nullptr: leave as is
    const char* property = nullptr;    // target property; nullptr: same as the attribute
    const char* accepted = nullptr;    // Enum kinds: comma-separated names accepted (others
                                       // count as unknown); nullptr: every member
    const char* setEnum = nullptr;     // Set kind: name of the flag enumeration in orv::vcl
};

// State shared while one forms.xml is read.
struct LoadContext {
    QString file;
    int pixelsPerInch = 96;
    QList<LoadProblem>* problems = nullptr;

    void add(const QDomNode& where, LoadProblem::Severity severity, const QString& message);
    void error(const QDomNode& where, const QString& message) {
        add(where, LoadProblem::Severity::Error, message);
    }
    void warning(const QDomNode& where, const QString& message) {
        add(where, LoadProblem::Severity::Warning, message);
    }
};

// Applies one row to `target`. Geometry rows need `target` to be a widget.
void applyAttribute(LoadContext& ctx, QObject* target, const QDomElement& element,
                    const AttrSpec& spec);

// Sets a declared property; returns false (and changes nothing) when `target` has no property
// of that name, so an attribute never creates ad-hoc properties.
bool setDeclaredProperty(QObject* target, const char* name, const QVariant& value);

// A size or position in the designer's 96-pixels-per-inch units for a screen of `ppi`:
// unchanged at 96 or less, else value * ppi / 96 rounded to the nearest integer, ties to even.
int scaleForDensity(int value, int ppi);

} // namespace orv
