// The report's script and expressions, run by our PascalScript interpreter.
//
// Every expression of the template (memo texts, group conditions, highlight conditions,
// aggregate arguments, variable values ...) becomes a function of one generated program:
// the report script with its report references rewritten (ExpressionText.h), and the
// expression functions inserted on the line of the main block's "begin", so every line of the
// script keeps its number. The program sees the report's components by name, Engine, Report,
// Set/Get, IIF and the report functions through a registry of its own (ReportScriptClasses).
//
// Simple expressions (one field, one variable, a literal) are evaluated without the
// interpreter: they are most of a list's cells.
#pragma once

#include "reports/engine/ExpressionText.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportReader.h"
#include "script/engine/ScriptProgram.h"
#include "script/engine/ScriptRegistry.h"

#include <QHash>

#include <functional>
#include <memory>

namespace orv::reports {

class ReportDataSet;
using script::Value;

// What the script's Engine and report functions need from the band engine.
struct CrossValues;
struct ChartSeriesList;

class EngineApi {
public:
    virtual ~EngineApi() = default;
    virtual bool finalPass() const = 0;
    virtual bool doublePass() const = 0;
    virtual double curY() const = 0;
    virtual void setCurY(double y) = 0;
    virtual double curX() const = 0;
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    virtual double freeSpace() const = 0;
    virtual int pageNumber() const = 0;
    virtual int totalPages() const = 0;
    virtual double startDateTime() const = 0;
    virtual void showBand(Band* band) = 0;
    virtual void newPage() = 0;
    virtual void stopReport() = 0;
    virtual void addAnchor(const QString& text) = 0;
    virtual int anchorPage(const QString& text) const = 0;
    // References resolved by index (ReferenceTable order).
    virtual Value fieldValue(int ref) = 0;
    virtual Value variableValue(int ref) = 0;
    virtual Value sysValue(int sysVar) = 0;
    virtual Value aggregateValue(int ref) = 0;
    virtual Value storedValue(const QString& key) const = 0;
    virtual void store(const QString& key, const Value& v) = 0;
    virtual QString variableText(const QString& name) const = 0;
    virtual void setVariableText(const QString& name, const QString& expression) = 0;
    virtual Value memoValue(const MemoView* memo) const = 0;
    virtual ReportDataSet* bandData(const Band* band) = 0;
    virtual Value globalVariable(const QString& name) const = 0;
    virtual void setGlobalVariable(const QString& name, const Value& v) = 0;
    // SQLExecute: the first column of the first row, or an empty value.
    virtual Value sqlExecute(const QString& sql) = 0;
    // The values a script adds to cross-tab `cross` (AddValue) until it is printed.
    virtual CrossValues& crossValues(const ReportObject* cross) = 0;
    // The series a script adds to chart `chart` (AddSeries, SeriesData).
    virtual ChartSeriesList& chartSeries(const ReportObject* chart) = 0;
};

// An expression compiled for evaluation.
struct CompiledExpression {
    enum Kind { Script, Field, Variable, Sys, Aggregate, Literal, Broken };
    Kind kind = Broken;
    int ref = -1; // field, variable, sys var or aggregate index
    Value literal;
    QString function; // generated routine name (Script)
    QString source;   // as written
    QString owner;    // the object it belongs to (messages, default band of aggregates)
};

class ReportScript {
public:
    ReportScript(Report& report, EngineApi& engine);
    ~ReportScript();

    // Registers an expression for compilation; returns its id. `owner` names the object it
    // belongs to (for messages and the default band of its aggregates).
    int addExpression(const QString& source, const QString& owner);
    // Builds and compiles the program. False when the report's own script does not compile
    // (the problem is in problems()); broken expressions are reported and evaluate to empty.
    bool compile();
    // Runs the main block. False on a run-time error (see problems()).
    bool runMainBlock();

    // Evaluates expression `id`. On a run-time error returns empty and sets failed().
    Value evaluate(int id);
    // Calls an event handler with the object as Sender; a handler the script does not
    // declare is no handler. False on a run-time error.
    bool callEvent(const QString& handler, ReportObject* sender);
    bool failed() const { return failed_; }
    const QString& lastError() const { return lastError_; }

    const CompiledExpression& expression(int id) const { return exprs_[size_t(id)]; }
    ReferenceTable& references() { return refs_; }
    QList<ReportProblem>& problems() { return problems_; }
    // The script value that stands for a component (cached).
    Value wrap(ReportObject* object);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    Report& report_;
    EngineApi& engine_;
    ReferenceTable refs_;
    std::vector<CompiledExpression> exprs_;
    QList<ReportProblem> problems_;
    bool failed_ = false;
    QString lastError_;
};

// What the component classes need from their host: the script value of an object (for
// Parent and objects a script creates), a memo's value, and the name of the font class (a
// registry whose own TFont means something else takes another name).
struct ReportObjectClassOptions {
    std::function<Value(ReportObject*)> wrap;
    std::function<Value(const MemoView*)> memoValue; // empty: a memo's value is its text
    QString fontClass = QStringLiteral("TFont");
    bool dataSets = true; // also TfrxDataSet
};

// Registers the report component classes (TfrxComponent, the views and bands with their fonts,
// frames and pictures) into `registry`: the report script's and the project script's own, which
// receives report objects in frxReportBeforePrint.
void installReportObjectClasses(script::ScriptRegistry& registry,
                                const ReportObjectClassOptions& options);

// Registers the report classes, Engine, Report, the components and the report functions into
// `registry` for one run. Objects created by a script are added to their owner. The result
// holds the run's chart and cross-tab data: keep it as long as the registry.
std::shared_ptr<void> installReportScriptClasses(script::ScriptRegistry& registry, Report& report,
                                                 EngineApi& engine, ReportScript& script);

} // namespace orv::reports
