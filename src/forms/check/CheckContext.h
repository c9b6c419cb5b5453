// Shared state of one reference check (internal to forms/check): the project's forms with
// their controls by name, the schema, the script's routines, and the list of problems.
#pragma once

#include "forms/check/ReferenceCheck.h"
#include "forms/check/XmlTree.h"

#include <QHash>

namespace orv::check {

struct ControlFact {
    const XmlElement* el = nullptr;
    QString name;
    QString cls; // the element name: TdbButton, TdbStringGrid, ...
};

struct FormFact {
    const XmlElement* el = nullptr;
    QString name;
    QList<ControlFact> controls;        // in document order
    QHash<QString, int> controlByLower; // lower-case name -> index into controls

    // The control of that name (letter case ignored, as the runtime looks controls up).
    const ControlFact* control(const QString& name) const;
};

// One place a problem can point at: a control (or a form) and optionally its attribute.
struct Where {
    const FormFact* form = nullptr;
    const ControlFact* control = nullptr; // nullptr: the form itself
};

class CheckContext {
public:
    CheckContext(QString formsPath, QString folder, const SchemaFacts& schema,
                 const ScriptFacts& script)
        : schema(schema), script(script), formsPath_(std::move(formsPath)),
          folder_(std::move(folder)) {}

    QList<FormFact> forms;
    const SchemaFacts& schema;
    const ScriptFacts& script;
    bool scriptEnabled = false;

    const QString& folder() const { return folder_; }
    // The form named exactly `name` (forms are found with letter case counting), or nullptr.
    const FormFact* form(const QString& name) const;
    // The form whose name differs from `name` only in letter case, for a hint.
    const FormFact* formIgnoringCase(const QString& name) const;

    // A problem at attribute `attr` of the control (or form) of `w`; at the element when the
    // attribute is absent. The message is prefixed with "Form.Control: ".
    void error(const Where& w, const QString& attr, const QString& message);
    void warning(const Where& w, const QString& attr, const QString& message);

    // Checks that `table` is declared; reports at `attr` and returns nullptr when not.
    const TableFact* requireTable(const Where& w, const QString& attr, const QString& table);
    // Checks that `table` is declared (reported at `tableAttr`) and has the column `field`
    // (reported at `fieldAttr`).
    bool requireColumn(const Where& w, const QString& tableAttr, const QString& fieldAttr,
                       const QString& table, const QString& field);
    bool requireColumn(const Where& w, const QString& attr, const QString& table,
                       const QString& field) {
        return requireColumn(w, attr, attr, table, field);
    }
    // Checks a "table.field" entry (a list field, a sort field).
    bool requireEntry(const Where& w, const QString& attr, const QString& entry);
    // The control of the same form named by `attr`, when it is one of `classes`; reports a
    // missing or other control. An empty attribute gives nullptr without a report unless
    // `required`.
    const ControlFact* requireControl(const Where& w, const QString& attr,
                                      const QStringList& classes, bool required = false);
    // Checks that `attr` names a form (letter case counting); an empty value is reported only
    // when `required`.
    void requireForm(const Where& w, const QString& attr, bool required = false);

    QList<LoadProblem> problems;

private:
    void add(const Where& w, const QString& attr, LoadProblem::Severity s, const QString& message);

    QString formsPath_;
    QString folder_;
};

// The attribute value of the control (or form) of `w`, as written: the runtime trims no name,
// so neither does the check.
QString valueOf(const Where& w, const QString& attr);
// A comma-separated list split into its entries as written (blanks kept, as the runtime keeps
// them); blank entries, which the runtime passes over, left out.
QStringList entries(const QString& list);

// Rules by kind of control (BindingRules.cpp, ButtonRules.cpp).
void checkBindings(CheckContext& ctx, const Where& w);
void checkButton(CheckContext& ctx, const Where& w);
// A grid's (or a search button's) search: main table, list fields, captions, footers, sort
// field, and the joins between the tables it names. `controls` are the search controls
// (a button's dbListControls; none for a grid's own search).
void checkSearch(CheckContext& ctx, const Where& w, const QStringList& controls);

} // namespace orv::check
