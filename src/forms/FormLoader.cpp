/*
 * Loads the project's forms file into forms and reports every problem it finds instead of stopping
 * at the first one. loadProjectForms reads the file, rejects bad shape, malformed XML or a wrong
 * root, then checks each form element's name. The first element is applied to the caller's main
 * form; each further element becomes a new TAForm. Each form gets its window attributes, its
 * events and its controls, and is scaled when Scaled is set. Problems pass through the LoadContext
 * into the result, and an early return leaves exactly one problem.
 */
#include "forms/FormLoader.h"
#include "core/XmlShape.h"
#include "controls/Anchors.h"
#include "core/AppState.h"
#include "forms/AttributeApplier.h"
#include "forms/AttributeSyntax.h"
#include "forms/ControlLoader.h"

#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace orv {

namespace {

using K = AttrKind;

// applyEvents copies each of these attributes into the form property of the same name; an absent
// attribute gives an empty string.
const char* const kEvents[] = {
    "dbOnClick",   "dbOnClose",     "dbOnDoubleClick", "dbOnKeyDown",    "dbOnKeyPress",
    "dbOnKeyUp",   "dbOnMouseDown", "dbOnMouseEnter",  "dbOnMouseLeave", "dbOnMouseMove",
    "dbOnMouseUp", "dbOnResize",    "dbOnShow"};

// Applies the specs in list order, so a later spec sees whatever an earlier one already set on the
// form.
void applyAll(LoadContext& ctx, TAForm& form, const QDomElement& el,
              std::initializer_list<AttrSpec> specs) {
    for (const AttrSpec& s : specs)
        applyAttribute(ctx, &form, el, s);
}

void applyEvents(TAForm& form, const QDomElement& el) {
    for (const char* e : kEvents)
        setDeclaredProperty(&form, e, el.attribute(QLatin1String(e)));
}

// The attributes both kinds of form read between the name and the size repeat.
void applyWindowAttributes(LoadContext& ctx, TAForm& form, const QDomElement& el, bool main) {
    // Scaled defaults to True on the main form and to False on further forms, so only the main
    // form scales when the attribute is absent.
    applyAll(ctx, form, el,
             {{"AlphaBlend", K::Bool, "False"},
              {"AlphaBlendValue", K::Int, "255"},
              {"AutoScroll", K::Bool, "False"},
              {"BiDiMode", K::Enum, "bdLeftToRight"},
              {"BorderIcons", K::Set, "[biSystemMenu,biMinimize]", nullptr, nullptr, "TBorderIcon"},
              {"BorderStyle", K::Enum, "bsSingle"},
              {"MaxHeight", K::Int, "0"},
              {"MaxWidth", K::Int, "0"},
              {"MinHeight", K::Int, "0"},
              {"MinWidth", K::Int, "0"},
              {"Cursor", K::Enum, "crDefault"},
              {"KeyPreview", K::Bool, "False"},
              {"MinimizeToTray", K::Bool, "False"},
              {"TransparentColor", K::Bool, "False"},
              {"Scaled", K::Bool, main ? "True" : "False"}});
    // When parseVclBool yields no value, the form counts as not sizeable. This must run before the
    // Width and Height below, because applySizeable rebuilds the frame and its size limits.
    form.applySizeable(parseVclBool(el.attribute(QStringLiteral("Sizeable"))).value_or(false));
    // Again, so that the client size survives the frame change.
    applyAll(ctx, form, el,
             {{"Width", K::Int, "640", "ClientWidth"},
              {"Height", K::Int, "480", "ClientHeight"},
              {"WindowState", K::Enum, "wsNormal"}});
}

// Form names are compared case-insensitively: "Form1" followed by "FORM1" is rejected, and the
// message cites the line where "Form1" was first seen.
bool checkFormName(LoadContext& ctx, const QDomElement& el, QHash<QString, int>& seen) {
    const QString name = el.tagName();
    if (!isValidIdentifier(name)) {
        ctx.error(el, QStringLiteral("form name \"%1\" is not a valid identifier").arg(name));
        return false;
    }
    if (seen.contains(name.toLower())) {
        ctx.error(el, QStringLiteral("a form named \"%1\" already exists (line %2)")
                          .arg(name)
                          .arg(seen.value(name.toLower())));
        return false;
    }
    seen.insert(name.toLower(), el.lineNumber());
    return true;
}

// Unlike loadFurtherForm, the controls are loaded here before Caption, Color and the window
// attributes. Width and Height are applied twice, once before the controls and again in
// applyWindowAttributes.
void loadMainForm(LoadContext& ctx, TAForm& form, const QDomElement& el) {
    applyAll(ctx, form, el,
             {{"Position", K::Enum, "poScreenCenter"},
              {"Width", K::Int, "640", "ClientWidth"},
              {"Height", K::Int, "480", "ClientHeight"}});
    AppState& state = appState();
    // The connect dialog is disabled only when scripting is on and Directives contains that exact
    // directive text; matching is case-sensitive.
    state.ScriptEnabled =
        parseVclBool(el.attribute(QStringLiteral("ScriptEnabled"))).value_or(false);
    state.DisableConnectDialog =
        state.ScriptEnabled && el.attribute(QStringLiteral("Directives"))
                                   .contains(QLatin1String("{$MySQL disable_connectdialog}"));
    loadFormControls(ctx, form, el);
    applyPageControlTabIndexes(form);
    applyAttribute(ctx, &form, el, {"Caption", K::Text, ""});
    form.setObjectName(el.tagName());
    applyAttribute(ctx, &form, el, {"Color", K::Color});
    applyWindowAttributes(ctx, form, el, true);
    applyAttribute(ctx, &form, el, {"DefaultMonitor", K::Enum, "dmActiveForm"});
    applyEvents(form, el);
    if (form.Scaled())
        scaleFormForDensity(form, ctx.pixelsPerInch);
}

// Returns a new form. Here the window attributes and events come before the controls, and scaling
// runs before the page tab indexes, the reverse of the order in loadMainForm.
std::unique_ptr<TAForm> loadFurtherForm(LoadContext& ctx, const QDomElement& el) {
    auto form = std::make_unique<TAForm>();
    form->setObjectName(el.tagName());
    applyAll(ctx, *form, el,
             {{"Position", K::Enum, "poScreenCenter"},
              {"Color", K::Color},
              {"Caption", K::Text, ""},
              {"Width", K::Int, "640", "ClientWidth"},
              {"Height", K::Int, "480", "ClientHeight"}});
    applyWindowAttributes(ctx, *form, el, false);
    applyEvents(*form, el);
    form->setFocusPolicy(Qt::NoFocus);
    loadFormControls(ctx, *form, el);
    if (form->Scaled())
        scaleFormForDensity(*form, ctx.pixelsPerInch);
    applyPageControlTabIndexes(*form);
    return form;
}

int screenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no primary screen; a logical DPI of 119.6 rounds to 120.
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

// Multiplies by ppi/96 and rounds: 100 at 144 ppi gives 150, and 100 at 120 ppi gives 125.
int scaled(int v, int ppi) {
    return int(std::lround(double(v) * ppi / 96.0));
}

} // namespace

void scaleFormForDensity(TAForm& form, int ppi) {
    if (ppi <= 96)
        return;
    // Children first would be undone by anchoring when the form grows, so record every
    // geometry, grow the form, then place every control at its scaled place.
    const QList<QWidget*> all = form.findChildren<QWidget*>();
    // rects[i] belongs to all[i]; every geometry is captured before the form is resized.
    QList<QRect> rects;
    for (QWidget* w : all)
        rects.append(w->geometry());
    // setClientSize lifts the form's limits before resizing, so even a fixed-size form can grow
    // here.
    form.setClientSize(scaled(form.width(), ppi), scaled(form.height(), ppi));
    for (int i = 0; i < all.size(); ++i) {
        QWidget* w = all[i];
        // Pages and the inner parts of compound widgets are laid out by their owners.
        if (!w->property("Anchors").isValid() && !w->inherits("orv::TdbTabSheet"))
            continue;
        const QRect r = rects[i];
        const QSize minS = w->minimumSize(), maxS = w->maximumSize();
        w->setMinimumSize(scaled(minS.width(), ppi), scaled(minS.height(), ppi));
        // QWIDGETSIZE_MAX means unbounded and stays as it is. For example, a maximum width of 200
        // becomes 300 at 144 ppi while an unbounded height is kept.
        if (maxS.width() < QWIDGETSIZE_MAX || maxS.height() < QWIDGETSIZE_MAX)
            w->setMaximumSize(
                maxS.width() < QWIDGETSIZE_MAX ? scaled(maxS.width(), ppi) : QWIDGETSIZE_MAX,
                maxS.height() < QWIDGETSIZE_MAX ? scaled(maxS.height(), ppi) : QWIDGETSIZE_MAX);
        // Tab sheets get their size limits scaled, but their geometry is left to their owner.
        if (!w->inherits("orv::TdbTabSheet"))
            w->setGeometry(scaled(r.x(), ppi), scaled(r.y(), ppi), scaled(r.width(), ppi),
                           scaled(r.height(), ppi));
        // WA_SetFont marks a font set on the widget itself. Inherited fonts are not touched here;
        // they follow the form font scaled below.
        if (w->testAttribute(Qt::WA_SetFont) && w->font().pixelSize() > 0) {
            QFont f = w->font();
            f.setPixelSize(scaled(f.pixelSize(), ppi));
            w->setFont(f);
        }
    }
    QFont f = form.font();
    // The form's default 11-pixel font becomes 17 at 144 ppi, since 16.5 rounds up.
    if (f.pixelSize() > 0) {
        f.setPixelSize(scaled(f.pixelSize(), ppi));
        form.setFont(f);
    }
    // Runs last, after the form and every control have their final geometry.
    resetAnchorBase(&form);
}

FormsLoadResult loadProjectForms(const QString& path, TAForm& mainForm,
                                 const FormsLoadOptions& options) {
    FormsLoadResult result;
    LoadContext ctx;
    ctx.file = path;
    ctx.problems = &result.problems;
    // An option of 0 or less asks the primary screen for its density.
    ctx.pixelsPerInch = options.pixelsPerInch > 0 ? options.pixelsPerInch : screenPixelsPerInch();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.error(QDomNode(),
                  QStringLiteral("cannot read the forms file: %1").arg(file.errorString()));
        return result;
    }
    const QByteArray bytes = file.readAll();
    // Before the DOM parser, whose time grows with the square of the nesting and of an
    // element's attributes.
    if (const XmlShapeProblem shape = checkXmlShape(bytes); !shape.ok()) {
        // A shape problem carries its own line and column, so it is appended directly rather than
        // through ctx.error.
        result.problems.append({path, shape.line, shape.column, LoadProblem::Severity::Error,
                                QStringLiteral("the forms file holds %1").arg(shape.message)});
        return result;
    }
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    // Parsed without namespace processing. The parser's line and column go into the problem.
    if (!doc.setContent(bytes, false, &message, &line, &column)) {
        result.problems.append({path, line, column, LoadProblem::Severity::Error,
                                QStringLiteral("not well-formed XML: %1").arg(message)});
        return result;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("main")) {
        ctx.error(
            root,
            QStringLiteral("the document element is <%1>; expected <main>").arg(root.tagName()));
        return result;
    }
    // The first child element is the main form, whatever its tag name is.
    QDomElement el = root.firstChildElement();
    if (el.isNull()) {
        ctx.error(root, QStringLiteral("<main> holds no form"));
        return result;
    }
    QHash<QString, int> formNames;
    // If the main form's name is rejected, the main form is neither registered nor loaded, but the
    // further forms are still loaded.
    if (checkFormName(ctx, el, formNames)) {
        TAForm::setMainForm(&mainForm);
        loadMainForm(ctx, mainForm, el);
    }
    // Forms with rejected names are skipped; the others are pushed in document order.
    for (el = el.nextSiblingElement(); !el.isNull(); el = el.nextSiblingElement())
        if (checkFormName(ctx, el, formNames))
            result.forms.push_back(loadFurtherForm(ctx, el));
    return result;
}

} // namespace orv
