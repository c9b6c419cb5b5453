/*
 * Turns one attribute of a form element into a property value. applyAttribute reads the text,
 * parse converts it by the row's AttrKind, geometry rows are range-checked, and applyValue writes
 * the result through QWidget move, resize or anchors, or else through a declared Qt property. Text
 * that is absent, empty or unparsable falls back to the row's defaultText, parsed the same way. An
 * EnumKeep row skips that fallback for bad text, and a row with no default leaves the target
 * unchanged. Problems go to the LoadContext as warnings carrying the element's line and column,
 * and nothing here stops the load.
 */
#include "forms/AttributeApplier.h"
#include "controls/Anchors.h"
#include "controls/VclTypes.h"
#include "forms/AttributeSyntax.h"

#include <QMetaProperty>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// An unknown enumeration name gives index -1 and so an invalid QMetaEnum.
QMetaEnum vclEnum(const char* name) {
    const QMetaObject& mo = vcl::staticMetaObject;
    return mo.enumerator(mo.indexOfEnumerator(name));
}

// Gives an invalid QMetaProperty when the object's class declares no such property, so callers
// test validity instead of an index.
QMetaProperty findProperty(const QObject* target, const char* name) {
    const QMetaObject* mo = target->metaObject();
    const int index = mo->indexOfProperty(name);
    return index >= 0 ? mo->property(index) : QMetaProperty();
}

// Qt keeps widget sizes below 2^24 and adds positions and sizes in int: beyond this a size or a
// position overflows inside Qt's geometry arithmetic.
constexpr int kGeometryLimit = (1 << 24) - 1;

// True for the attributes that become a position or a size of a window or control.
bool isGeometry(const AttrSpec& spec) {
    // Besides the four dedicated kinds, Int and ScaledInt rows count as geometry when the
    // attribute name or the target property is one of the listed names, for example an Int row for
    // MaxWidth.
    switch (spec.kind) {
    case AttrKind::Left:
    case AttrKind::Top:
    case AttrKind::Width:
    case AttrKind::Height:
        return true;
    case AttrKind::Int:
    case AttrKind::ScaledInt: {
        static const QStringList names = {"Left",      "Top",         "Width",       "Height",
                                          "MaxHeight", "MaxWidth",    "MinHeight",   "MinWidth",
                                          "ClientWidth", "ClientHeight"};
        return names.contains(QLatin1String(spec.attribute)) ||
               (spec.property && names.contains(QLatin1String(spec.property)));
    }
    default:
        return false;
    }
}

// Without an accepted list every member is allowed. Otherwise the text must equal one
// comma-separated entry exactly, case included: with "A,B", the text "C" or "a" is rejected.
bool accepted(const AttrSpec& spec, const QString& name) {
    if (!spec.accepted)
        return true;
    return QString::fromLatin1(spec.accepted).split(QLatin1Char(',')).contains(name);
}

// Parses `text` as the row's kind; nullopt when it does not parse.
std::optional<QVariant> parse(const LoadContext& ctx, const QObject* target, const AttrSpec& spec,
                              const QString& text) {
    switch (spec.kind) {
    case AttrKind::Text:
        return QVariant(text);
    case AttrKind::SqlText:
        return QVariant(decodeSqlText(text));
    case AttrKind::CrLfText:
        return QVariant(toCrLf(text));
    case AttrKind::Int:
    case AttrKind::Color:
    case AttrKind::Left:
    case AttrKind::Top:
    case AttrKind::Width:
    case AttrKind::Height:
        if (const auto v = parseVclInt(text))
            return QVariant(*v);
        return std::nullopt;
    case AttrKind::ScaledInt:
        if (const auto v = parseVclInt(text))
            return QVariant(
                scaleForDensity(std::clamp(*v, -kGeometryLimit, kGeometryLimit), ctx.pixelsPerInch));
        return std::nullopt;
    case AttrKind::Bool:
        if (const auto v = parseVclBool(text))
            return QVariant(*v);
        return std::nullopt;
    case AttrKind::ExactTrue:
        return QVariant(text == QLatin1String("True"));
    case AttrKind::Enum:
    case AttrKind::EnumKeep: {
        const QMetaProperty p =
            findProperty(target, spec.property ? spec.property : spec.attribute);
        if (!p.isEnumType() || !accepted(spec, text))
            return std::nullopt;
        if (const auto v = parseVclEnum(text, p.enumerator()))
            return QVariant(*v);
        return std::nullopt;
    }
    case AttrKind::Set: // an unknown member empties the set (applyAttribute warns)
        return QVariant(parseVclSet(text, vclEnum(spec.setEnum)));
    case AttrKind::EditFilter:
        return QVariant(normaliseSearchOperator(text, true));
    case AttrKind::DateFilter:
        return QVariant(normaliseSearchOperator(text, false));
    case AttrKind::Anchors: {
        const int v = parseAnchors(text);
        // parseAnchors signals text it cannot read with a negative result.
        if (v < 0)
            return std::nullopt;
        return QVariant(v);
    }
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

// Used only in the warning for text that did not parse. Kinds without wording of their own share
// the generic phrase.
const char* kindName(AttrKind kind) {
    switch (kind) {
    case AttrKind::Int:
    case AttrKind::ScaledInt:
    case AttrKind::Left:
    case AttrKind::Top:
    case AttrKind::Width:
    case AttrKind::Height:
        return "an integer";
    case AttrKind::Bool:
        return "True or False";
    case AttrKind::Color:
        return "a colour number";
    case AttrKind::Enum:
    case AttrKind::EnumKeep:
        return "one of the listed names";
    case AttrKind::Set:
        return "a set of known names";
    case AttrKind::Anchors:
        return "four anchor characters";
    default:
        return "a valid value";
    }
}

// The Left, Top, Width, Height and Anchors branches need `target` to be a QWidget; qobject_cast
// gives null for any other object.
void applyValue(QObject* target, const AttrSpec& spec, const QVariant& value) {
    auto* widget = qobject_cast<QWidget*>(target);
    switch (spec.kind) {
    case AttrKind::Left:
        widget->move(value.toInt(), widget->y());
        return;
    case AttrKind::Top:
        widget->move(widget->x(), value.toInt());
        return;
    case AttrKind::Width:
        // Negative widths and heights become 0, while negative Left and Top values pass through
        // unchanged.
        widget->resize(std::max(0, value.toInt()), widget->height());
        return;
    case AttrKind::Height:
        widget->resize(widget->width(), std::max(0, value.toInt()));
        return;
    case AttrKind::Anchors:
        setAnchors(widget, value.toInt());
        return;
    default:
        // A missing or read-only property leaves the target as it was, and the false result is
        // ignored here.
        setDeclaredProperty(target, spec.property ? spec.property : spec.attribute, value);
    }
}

} // namespace

void LoadContext::add(const QDomNode& where, LoadProblem::Severity severity,
                      const QString& message) {
    // Without a problem list the message is dropped, so reporting can be switched off for a load.
    if (!problems)
        return;
    LoadProblem p;
    p.file = file;
    p.line = where.isNull() ? 0 : where.lineNumber();
    p.column = where.isNull() ? 0 : where.columnNumber();
    p.severity = severity;
    p.message = message;
    problems->append(p);
}

bool setDeclaredProperty(QObject* target, const char* name, const QVariant& value) {
    const QMetaProperty p = findProperty(target, name);
    if (!p.isValid() || !p.isWritable())
        return false;
    return p.write(target, value);
}

// For example, 75 at 120 ppi is 93.75 and gives 94, while 3 at 144 ppi is exactly 4.5 and rounds
// to the even 4.
int scaleForDensity(int value, int ppi) {
    if (ppi <= 96)
        return value;
    // lrint rounds to nearest with ties to even in the default rounding mode. The result is kept
    // within int: a huge value times a high density must not overflow.
    const double scaled = double(value) * ppi / 96.0;
    return int(std::lrint(std::clamp(scaled, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max()))));
}

void applyAttribute(LoadContext& ctx, QObject* target, const QDomElement& element,
                    const AttrSpec& spec) {
    // An absent attribute reads as an empty string, so absent and empty are handled alike and both
    // lead to the default.
    const QString text = element.attribute(QLatin1String(spec.attribute));
    std::optional<QVariant> value;
    if (!text.isEmpty()) {
        // The set is parsed here only to learn its unknown member for the warning; parse then
        // reads the text again for the value.
        if (spec.kind == AttrKind::Set) {
            QString unknown;
            parseVclSet(text, vclEnum(spec.setEnum), &unknown);
            if (!unknown.isEmpty())
                ctx.warning(element, QStringLiteral("%1: unknown member \"%2\" makes the set empty")
                                         .arg(QLatin1String(spec.attribute), unknown));
        }
        value = parse(ctx, target, spec, text);
        if (!value) {
            const bool keep = spec.kind == AttrKind::EnumKeep;
            ctx.warning(element, QStringLiteral("%1=\"%2\" is not %3; %4")
                                     .arg(QLatin1String(spec.attribute), text,
                                          QLatin1String(kindName(spec.kind)),
                                          keep ? QStringLiteral("the value is left unchanged")
                                               : QStringLiteral("the default is used")));
            // Returning before the default step leaves the property with whatever value it already
            // had.
            if (spec.kind == AttrKind::EnumKeep)
                return;
        }
    }
    // The raw integer is read again from the text because a ScaledInt value is already scaled. For
    // example, Width="20000000" is over 16777215, so it is warned about and becomes 16777215,
    // while a ScaledInt row keeps the value parse already clamped and scaled. Defaults skip this
    // check.
    if (value && isGeometry(spec)) {
        const int raw = parseVclInt(text).value_or(0);
        const int inRange = std::clamp(raw, -kGeometryLimit, kGeometryLimit);
        if (inRange != raw) {
            ctx.warning(element, QStringLiteral("%1=\"%2\" is outside the sizes a window can have; "
                                                "%3 is used")
                                     .arg(QLatin1String(spec.attribute), text)
                                     .arg(inRange));
            if (spec.kind != AttrKind::ScaledInt) // already clamped before scaling
                value = QVariant(inRange);
        }
    }
    if (!value) {
        if (!spec.defaultText)
            return;
        // The default goes through the same parse, so it is written in the attribute's own syntax
        // and is scaled like a given value.
        value = parse(ctx, target, spec, QLatin1String(spec.defaultText));
        if (!value)
            return; // a default in a kind that cannot hold it (a table error) changes nothing
    }
    applyValue(target, spec, *value);
}

} // namespace orv
