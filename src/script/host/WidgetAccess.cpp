/*
 * Maps designer-style control members onto plain Qt widgets by testing the widget's class in a
 * fixed order. A writable meta-object property with the member's own name wins over every class
 * test. Caption and Text fall back on each other for buttons, labels, group boxes and windows.
 * Colours are kept in dynamic properties, so a read returns exactly the number that was set, and
 * otherwise come from the palette. Component lookups skip unnamed widgets, Qt-internal widgets and
 * the "clientArea" container, and treat that container as the place where a form keeps its
 * controls.
 */
#include "script/host/WidgetAccess.h"

#include "controls/ControlLook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace orv::host {

namespace {

// A designer property of the control's own class (not a Qt one), when it declares one.
bool hasDeclared(const QWidget* w, const char* name) {
    // The lookup is case-sensitive and covers the whole meta-object chain. The capitalised names
    // asked for do not match Qt's lowercase properties. Dynamic properties, such as the "Color"
    // stored by setColorOf, are not in the meta-object, so they never make this true.
    const int i = w->metaObject()->indexOfProperty(name);
    return i >= 0 && w->metaObject()->property(i).isWritable();
}

// Red is the low byte, then green, then blue, and alpha is dropped. For example (1,2,3) gives 1 +
// 512 + 196608 = 197121, and pure blue gives 16711680.
int encode(const QColor& c) {
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

// Excludes unnamed widgets, Qt's internal "qt_" children and the client-area container itself.
bool isNamedControl(const QObject* o) {
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           name != QLatin1String("clientArea");
}

} // namespace

QWidget* controlHost(QWidget* w) {
    if (!w)
        return nullptr;
    // Only a direct child counts, so a "clientArea" nested deeper is ignored.
    if (auto* client =
            w->findChild<QWidget*>(QStringLiteral("clientArea"), Qt::FindDirectChildrenOnly))
        return client;
    return w;
}

QWidget* visibleParent(QWidget* w) {
    QWidget* p = w ? w->parentWidget() : nullptr;
    // Skips over the client area so its form is reported instead; a client area with no parent is
    // returned as it is.
    if (p && p->objectName() == QLatin1String("clientArea") && p->parentWidget())
        return p->parentWidget();
    return p;
}

QString captionOf(QWidget* w) {
    // The order sets precedence: declared Caption, then window title, then button, label and
    // group-box text, and only then textOf.
    if (hasDeclared(w, "Caption"))
        return w->property("Caption").toString();
    if (w->isWindow())
        return w->windowTitle();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    // No loop can arise with textOf: every kind for which textOf calls back here is answered by an
    // earlier branch above.
    return textOf(w);
}

void setCaptionOf(QWidget* w, const QString& text) {
    if (hasDeclared(w, "Caption"))
        w->setProperty("Caption", text);
    else if (w->isWindow())
        w->setWindowTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else
        setTextOf(w, text);
}

QString textOf(QWidget* w) {
    if (hasDeclared(w, "Text"))
        return w->property("Text").toString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
        qobject_cast<QGroupBox*>(w) || w->isWindow())
        return captionOf(w);
    // Widgets of any other kind have no text, and setTextOf leaves them untouched.
    return QString();
}

void setTextOf(QWidget* w, const QString& text) {
    if (hasDeclared(w, "Text"))
        w->setProperty("Text", text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(text);
    else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
             qobject_cast<QGroupBox*>(w) || w->isWindow())
        setCaptionOf(w, text);
}

int colorOf(QWidget* w) {
    // Either a declared Color property or the dynamic one left by setColorOf is returned
    // unchanged.
    const QVariant stored = w->property("Color");
    if (stored.isValid())
        return stored.toInt();
    return encode(w->palette().color(w->backgroundRole()));
}

void setColorOf(QWidget* w, int color) {
    if (hasDeclared(w, "Color")) {
        w->setProperty("Color", color);
        return;
    }
    // Stored as a dynamic property before the palette changes, so colorOf reads back the same
    // number.
    w->setProperty("Color", color);
    // Edit-like widgets colour their text area (the Base role); all others colour the Window role.
    const bool editLike = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                          qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w);
    applyBackgroundColor(w, color, editLike ? QPalette::Base : QPalette::Window, !editLike);
}

int fontColorOf(QWidget* w) {
    const QVariant stored = w->property("orvFontColor");
    if (stored.isValid())
        return stored.toInt();
    return encode(w->palette().color(w->foregroundRole()));
}

void setFontColorOf(QWidget* w, int color) {
    w->setProperty("orvFontColor", color);
    applyTextColor(w, color);
}

QList<QObject*> componentsOf(QWidget* w) {
    QList<QObject*> out;
    // A window collects named widgets at any depth; any other widget collects only its direct
    // children.
    const auto options = w->isWindow() ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
    for (QWidget* child : w->findChildren<QWidget*>(QString(), options))
        if (isNamedControl(child))
            out.append(child);
    return out;
}

QList<QWidget*> controlsOf(QWidget* w) {
    QList<QWidget*> out;
    // Children that are windows themselves, such as dialogs parented to the form, are left out.
    for (QWidget* child :
         controlHost(w)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (isNamedControl(child) && !child->isWindow())
            out.append(child);
    return out;
}

QObject* findComponentIn(QWidget* w, const QString& name) {
    // When names differ only by case, the first in componentsOf order wins.
    for (QObject* o : componentsOf(w))
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

} // namespace orv::host
