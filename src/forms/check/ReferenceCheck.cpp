/*
 * Reads forms.xml, checks that it is well-formed and that its root is "main", and builds a
 * CheckContext holding one FormFact per valid, new top-level element with its controls collected
 * the way the loader creates them. Each form and each control then gets the event check, and each
 * control gets either the button rules or the binding rules, all reporting through
 * CheckContext::error and warning. add turns each report into a LoadProblem placed at the
 * attribute, or at the element when the attribute is absent. Forms are matched with letter case
 * counting, while controls, tables and script routines are matched ignoring case.
 */
#include "forms/check/ReferenceCheck.h"
#include "core/XmlShape.h"
#include "forms/AttributeSyntax.h"
#include "forms/ControlCatalog.h"
#include "forms/check/CheckContext.h"

#include <QFile>

#include <algorithm>

namespace orv::check {

namespace {

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A Where without a control stands for the form itself, so the form's element is used; w.form must
// be set.
const XmlElement* elementOf(const Where& w) {
    return w.control ? w.control->el : w.form->el;
}

// Collects the controls of one form as the loader creates them: known elements with a valid,
// new name; tab sheets only inside page controls; children only inside containers.
void collectControls(FormFact& form, const XmlElement& parent) {
    // Nested controls go into the form's one flat list, so a name must be unique across the whole
    // form: a later "edit1" after "Edit1" is skipped.
    for (const XmlElement& child : parent.children) {
        // An unknown tag is skipped together with everything inside it, since the recursion below
        // is reached only for accepted controls.
        const ControlClass* cls = findControlClass(child.tag);
        if (!cls)
            continue;
        if (child.tag == u"TdbTabSheet" && parent.tag != u"TdbPageControl")
            continue;
        const QString name = child.value(QStringLiteral("Name"));
        if (!isValidIdentifier(name) || form.controlByLower.contains(name.toLower()))
            continue;
        // The index is taken before the append, so it equals the new control's position in
        // `controls`.
        form.controlByLower.insert(name.toLower(), int(form.controls.size()));
        form.controls.append({&child, name, child.tag});
        // A control that is not a container is never searched for children.
        if (cls->container)
            collectControls(form, child);
    }
}

// Every dbOn* attribute names a procedure of the script.
void checkEvents(CheckContext& ctx, const Where& w) {
    for (const XmlAttr& a : elementOf(w)->attrs) {
        if (!a.name.startsWith(QLatin1String("dbOn")) || a.value.isEmpty())
            continue;
        // The checks run in this order: a disabled script only warns, whether or not the file
        // exists. A missing script is an error, and an unparsed script gives no report, because
        // its routine list is not complete. Routine names are compared ignoring case.
        if (!ctx.scriptEnabled) {
            ctx.warning(w, a.name,
                        QStringLiteral("%1 names procedure \"%2\", but the main form's "
                                       "ScriptEnabled is not True, so it is never called")
                            .arg(a.name, a.value));
        } else if (!ctx.script.present) {
            ctx.error(w, a.name,
                      QStringLiteral("%1 names procedure \"%2\", but the project has no "
                                     "Script/script.pas")
                          .arg(a.name, a.value));
        } else if (ctx.script.parsed &&
                   !std::any_of(ctx.script.routines.cbegin(), ctx.script.routines.cend(),
                                [&](const QString& r) { return same(r, a.value); })) {
            ctx.error(w, a.name,
                      QStringLiteral("%1 names procedure \"%2\", which the script does not "
                                     "declare")
                          .arg(a.name, a.value));
        }
    }
}

} // namespace

const ControlFact* FormFact::control(const QString& name) const {
    // "Button1" and "BUTTON1" both look up the key "button1".
    const auto it = controlByLower.constFind(name.toLower());
    return it == controlByLower.constEnd() ? nullptr : &controls[*it];
}

const FormFact* CheckContext::form(const QString& name) const {
    for (const FormFact& f : forms)
        if (f.name == name)
            return &f;
    return nullptr;
}

const FormFact* CheckContext::formIgnoringCase(const QString& name) const {
    for (const FormFact& f : forms)
        if (same(f.name, name))
            return &f;
    return nullptr;
}

// With an empty `attr`, or an attribute the element lacks, the element's own line and column are
// used. The prefix is "Form.Control: " for a control and "Form: " for the form.
void CheckContext::add(const Where& w, const QString& attr, LoadProblem::Severity s,
                       const QString& message) {
    const XmlElement* el = elementOf(w);
    const XmlAttr* a = attr.isEmpty() ? nullptr : el->attr(attr);
    const QString who = w.control ? w.form->name + u'.' + w.control->name : w.form->name;
    problems.append({formsPath_, a ? a->line : el->line, a ? a->column : el->column, s,
                     who + QStringLiteral(": ") + message});
}

void CheckContext::error(const Where& w, const QString& attr, const QString& message) {
    add(w, attr, LoadProblem::Severity::Error, message);
}

void CheckContext::warning(const Where& w, const QString& attr, const QString& message) {
    add(w, attr, LoadProblem::Severity::Warning, message);
}

const TableFact* CheckContext::requireTable(const Where& w, const QString& attr,
                                            const QString& table) {
    // Tables are looked up ignoring case, and the first declared match wins.
    if (const TableFact* t = schema.table(table))
        return t;
    error(w, attr,
          QStringLiteral("%1 names table \"%2\", which tables.ini does not declare")
              .arg(attr, table));
    return nullptr;
}

bool CheckContext::requireColumn(const Where& w, const QString& tableAttr, const QString& fieldAttr,
                                 const QString& table, const QString& field) {
    // A missing table is reported once at `tableAttr`, and the column is then not checked, so one
    // slip gives one problem.
    const TableFact* t = requireTable(w, tableAttr, table);
    if (!t)
        return false;
    if (t->hasColumn(field))
        return true;
    error(w, fieldAttr,
          QStringLiteral("%1 names field \"%2\", which table \"%3\" does not have")
              .arg(fieldAttr, field, t->name));
    return false;
}

bool CheckContext::requireEntry(const Where& w, const QString& attr, const QString& entry) {
    // For "orders.total", dot is 6, giving table "orders" and field "total". A missing dot (-1), a
    // leading dot (0) or a trailing dot are rejected. For "a.b.c" the table is "a" and the field
    // is "b.c".
    const qsizetype dot = entry.indexOf(u'.');
    if (dot <= 0 || dot == entry.size() - 1) {
        error(w, attr,
              QStringLiteral("%1: \"%2\" is not of the form table.field").arg(attr, entry));
        return false;
    }
    return requireColumn(w, attr, entry.left(dot), entry.mid(dot + 1));
}

const ControlFact* CheckContext::requireControl(const Where& w, const QString& attr,
                                                const QStringList& classes, bool required) {
    // The value is not trimmed, so " Grid1" names no control.
    const QString name = valueOf(w, attr);
    if (name.isEmpty()) {
        if (required)
            error(w, attr,
                  QStringLiteral("%1 is empty; this action needs a %2")
                      .arg(attr, classes.join(QStringLiteral(" or "))));
        return nullptr;
    }
    const ControlFact* c = w.form->control(name);
    if (!c) {
        error(w, attr,
              QStringLiteral("%1 names \"%2\", which is no control of form %3")
                  .arg(attr, name, w.form->name));
        return nullptr;
    }
    // The control is found ignoring case, but its class must match an entry of `classes` exactly.
    if (!classes.contains(c->cls)) {
        error(w, attr,
              QStringLiteral("%1 names %2, a %3; expected a %4")
                  .arg(attr, c->name, c->cls, classes.join(QStringLiteral(" or "))));
        return nullptr;
    }
    return c;
}

void CheckContext::requireForm(const Where& w, const QString& attr, bool required) {
    const QString name = valueOf(w, attr);
    if (name.isEmpty()) {
        if (required)
            error(w, attr, QStringLiteral("%1 is empty; this action needs a form").arg(attr));
        return;
    }
    // Only an exact-case match passes; a match that differs only in case becomes the hint in the
    // message.
    if (form(name))
        return;
    const FormFact* near = formIgnoringCase(name);
    error(w, attr,
          near ? QStringLiteral("%1 names form \"%2\"; forms are found with letter case "
                                "counting: write %3")
                     .arg(attr, name, near->name)
               : QStringLiteral("%1 names form \"%2\", which forms.xml does not have")
                     .arg(attr, name));
}

QString valueOf(const Where& w, const QString& attr) {
    return elementOf(w)->value(attr);
}

// ",a, ,b" gives "a" and "b", while "a, b" gives "a" and " b", keeping the blank for the later
// lookup to judge.
QStringList entries(const QString& list) {
    QStringList out;
    for (const QString& e : list.split(u','))
        if (!e.trimmed().isEmpty())
            out << e;
    return out;
}

QList<LoadProblem> checkProjectReferences(const QString& projectFolder, const SchemaFacts& schema,
                                          const ScriptFacts& script) {
    // `projectFolder` is joined without a separator, so it must end with "/".
    const QString path = projectFolder + QStringLiteral("forms.xml");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!checkXmlShape(bytes).ok())
        return {}; // the loader reports the file's shape
    const XmlTree tree = parseXmlTree(QString::fromUtf8(bytes));
    // The first child of "main" is the main form, so a root without children gives nothing to
    // check.
    if (!tree.ok() || tree.root.tag != u"main" || tree.root.children.empty())
        return {};

    CheckContext ctx(path, projectFolder, schema, script);
    const XmlElement& mainForm = tree.root.children.front();
    // Only the main form's ScriptEnabled counts; an absent or unparsable value counts as not
    // enabled.
    ctx.scriptEnabled =
        parseVclBool(mainForm.value(QStringLiteral("ScriptEnabled"))).value_or(false);
    for (const XmlElement& el : tree.root.children) {
        // Duplicates are found with letter case counting, so "Form1" and "form1" both become
        // forms.
        if (!isValidIdentifier(el.tag) || ctx.form(el.tag))
            continue; // reported by the loader
        FormFact form{&el, el.tag, {}, {}};
        // Where pointers into ctx.forms are taken only in the next loop, once the list no longer
        // grows and cannot move its elements.
        collectControls(form, el);
        ctx.forms.append(form);
    }
    for (const FormFact& form : ctx.forms) {
        checkEvents(ctx, {&form, nullptr});
        for (const ControlFact& control : form.controls) {
            const Where w{&form, &control};
            checkEvents(ctx, w);
            // Buttons get the button rules; every other control class goes through the binding
            // rules.
            if (control.cls == u"TdbButton")
                checkButton(ctx, w);
            else
                checkBindings(ctx, w);
        }
    }
    // Each element's problems came rule by rule; list them in the order of their places.
    std::stable_sort(ctx.problems.begin(), ctx.problems.end(),
                     [](const LoadProblem& a, const LoadProblem& b) {
                         // Stable sorting keeps the rule order among problems at the same line and
                         // column.
                         return std::pair(a.line, a.column) < std::pair(b.line, b.column);
                     });
    return ctx.problems;
}

} // namespace orv::check
