// The report's expression syntax on top of the script language:
//  - memo texts: literal text with [expressions] (nested brackets belong to the expression;
//    brackets inside '...' strings do not count), each with an optional format tag " #n...",
//    " #d...", " #b..." at its end;
//  - report references: <DS."Field">, DS."Field", <Variable>, <Page#>, <SUM(...)>, and the
//    aggregate calls SUM/AVG/MIN/MAX/COUNT(expr, Band, Flags);
//  - display formats (object level and inline tags) applied to values.
// rewriteReportSyntax turns the references into calls of the engine's own functions
// (OrvField, OrvVar, OrvSys, OrvAgg) so the interpreter compiles the result as plain script.
#pragma once

#include "core/FormatSettings.h"
#include "reports/model/ReportModel.h"
#include "script/engine/ScriptValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orv::reports {

struct TextSegment {
    bool isExpression = false;
    QString text;      // literal text, or the expression without brackets and format tag
    QString formatTag; // "n%2.2n", "ddd/mm/yyyy" ... (kind letter first); empty for none
};

// Splits a memo text at its expressions. `open`/`close` are the delimiters ("[" and "]").
// An opening delimiter without its closing one is literal text.
std::vector<TextSegment> splitExpressions(const QString& text, const QString& open = "[",
                                          const QString& close = "]");

// The system variables, in the order OrvSys numbers them.
enum class SysVar { Page, PageNo, TotalPages, TotalPagesNo, Line, LineNo, CopyName, Date, Time };
// The variable for a name such as "Page#" or "LINE" (letter case ignored); -1 when none.
int sysVarIndex(const QString& name);

struct FieldRef {
    QString dataSet; // as written
    QString field;
};

struct AggregateRef {
    QString function; // SUM, AVG, MIN, MAX, COUNT (upper case)
    QString argument; // expression text (empty for COUNT)
    QString band;     // band name as written; empty when omitted
    int flags = 0;
    QString context; // the object or routine it was found in (for the band default)
    int exprId = -1; // the compiled argument (set by ReportScript::compile)
};

// What the rewriter needs to know and what it collects.
class ReferenceTable {
public:
    std::function<bool(const QString&)> isDataSet;    // declared or served data set name
    std::function<bool(const QString&)> isDataBand;   // name of a data band
    std::function<bool(const QString&)> isVariable;   // report variable name
    std::function<bool(const QString&)> isScriptName; // a script global or routine

    std::vector<FieldRef> fields;
    QStringList variables;
    std::vector<AggregateRef> aggregates;

    int fieldIndex(const QString& dataSet, const QString& field);
    int variableIndex(const QString& name);
};

struct RewriteResult {
    QString text;
    // Column shifts per line: (original column where a change starts, shift so far) so an
    // error position in the rewritten text maps back to the original.
    QList<QList<QPair<int, int>>> shifts;
    int originalColumn(int line, int column) const; // both 1-based
};

// Rewrites report references in `text`. `script`: the text is a whole script (comments are
// skipped, bare system variable names are left alone); otherwise it is one expression, where
// bare names of system and report variables are references too. `context` is recorded with
// every aggregate found.
RewriteResult rewriteReportSyntax(const QString& text, bool script, ReferenceTable& refs,
                                  const QString& context);

// Text of a value without a display format: integers plainly, floats in general format,
// dates by their field kind, Booleans as True/False, null as empty.
QString valueToText(const script::Value& v, const FormatSettings& fs, bool isDate = false,
                    bool isDateTime = false);

// Formats `v` by an object's display format or an inline tag ("n#000", "dmm/yyyy"). A value
// that does not fit the kind is written unformatted.
QString formatValue(const script::Value& v, const DisplayFormat& format, const FormatSettings& fs,
                    bool isDateField = false);
QString formatWithTag(const script::Value& v, const QString& tag, const FormatSettings& fs);

} // namespace orv::reports
