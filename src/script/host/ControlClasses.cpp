// The standard control classes as scripts know them (TControl, TWinControl, TEdit, TButton,
// TForm ...) with the familiar members, registered once on the base classes and inherited by
// the data-bound ones.
#include "script/host/EventRouter.h"
#include "script/host/HostClasses.h"
#include "script/host/WidgetAccess.h"

#include "controls/ControlLook.h"
#include "script/engine/ValueOps.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace orv::host {

using namespace orv::script;

namespace {

// Every member below reaches its control through this, so calling a control member on an object
// that is not a widget raises EInvalidCast instead of going on with a null widget.
QWidget* W(const NativeCall& c) {
    QWidget* w = QObjectBinding::selfAs<QWidget>(c);
    if (!w)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The object is not a control"));
    return w;
}
// A property setter gets the new value as its last argument, so taking argc - 1 finds it whatever
// arguments come before it.
const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}
// Narrows the script engine's integer, as toInt returns it, to the int that the widget calls take.
int I(const Value& v) {
    return int(toInt(v));
}

// Adds an Integer property backed by a getter and setter on the widget.
void intProp(ScriptClass& cls, const QString& name, std::function<int(QWidget*)> get,
             std::function<void(QWidget*, int)> set) {
    // The getter wraps get's result as an Integer; the setter converts the assigned value, hands
    // it to set and returns an empty Value, since an assignment yields nothing.
    cls.property(
        name, QStringLiteral("Integer"), [get](NativeCall& c) { return Value::fromInt(get(W(c))); },
        [set](NativeCall& c) {
            set(W(c), I(newValue(c)));
            return Value();
        });
}

// Same pattern as intProp for Boolean properties: toBool converts the assigned value before set
// sees it.
void boolProp(ScriptClass& cls, const QString& name, std::function<bool(QWidget*)> get,
              std::function<void(QWidget*, bool)> set) {
    cls.property(
        name, QStringLiteral("Boolean"),
        [get](NativeCall& c) { return Value::fromBool(get(W(c))); },
        [set](NativeCall& c) {
            set(W(c), toBool(newValue(c)));
            return Value();
        });
}

// Same pattern for String properties, converting with toString on assignment and fromString on
// reading.
void strProp(ScriptClass& cls, const QString& name, std::function<QString(QWidget*)> get,
             std::function<void(QWidget*, const QString&)> set) {
    cls.property(
        name, QStringLiteral("String"),
        [get](NativeCall& c) { return Value::fromString(get(W(c))); },
        [set](NativeCall& c) {
            set(W(c), toString(newValue(c)));
            return Value();
        });
}

// Shows a control placed on a new parent unless the script hid it (controls are visible by
// default, as in the designer).
void placeOn(QWidget* w, QWidget* parent) {
    // orvVisible records what Visible, Show or Hide last set; when the script never set it the
    // control counts as visible. Example: a control created with an owner is hidden by the
    // constructor, orvVisible is unset, so assigning Parent shows it.
    const bool visible =
        w->property("orvVisible").isValid() ? w->property("orvVisible").toBool() : true;
    // The child goes into controlHost(parent), the widget that holds a parent's controls, not into
    // parent itself; a null parent detaches it. Qt hides a widget when its parent changes, which
    // is why show() has to follow.
    w->setParent(parent ? controlHost(parent) : nullptr);
    if (parent && visible)
        w->show();
}

// Runs `form` modally until it hides; the result is its ModalResult (2, mrCancel, when the
// form was closed without one).
int showModal(QWidget* form) {
    // Clears any ModalResult left from an earlier run, so only a value set during this loop
    // counts.
    form->setProperty("ModalResult", 0);
    form->setWindowModality(Qt::ApplicationModal);
    // A local event loop blocks here while events keep flowing. HideWatch quits it on the form's
    // Hide event and returns false, so the form still receives that event.
    QEventLoop loop;
    // The QPointer turns null if the form is deleted while the loop runs; the code after the loop
    // checks it before touching the form again.
    QPointer<QWidget> guard(form);
    struct HideWatch : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    form->installEventFilter(&watch);
    form->show();
    // The loop is entered only when the form is visible after show(); without that, no Hide event
    // would ever come to end it.
    if (form->isVisible())
        loop.exec();
    // A form deleted during the loop returns 2 without touching the form, as there is nothing left
    // to read or restore.
    if (!guard)
        return 2;
    // The filter is removed before watch goes out of scope. Going back to NonModal also stops the
    // ModalResult setter from closing the form when it is later used without ShowModal.
    form->removeEventFilter(&watch);
    form->setWindowModality(Qt::NonModal);
    // A zero result means the form was hidden without a ModalResult, for example by Close, and
    // reads as 2.
    const int result = form->property("ModalResult").toInt();
    return result ? result : 2;
}

// TFont objects wrap the control widget itself (see the Font property in registerState), so W(c)
// in these members is the control, and each setter copies its font, changes it and sets it back.
void registerFont(QObjectBinding& b) {
    // TFont is a view of the owning control's font: changes apply to the control at once.
    ScriptClass& font =
        b.registry().addClass(QStringLiteral("TFont"), QStringLiteral("TPersistent"));
    strProp(
        font, QStringLiteral("Name"), [](QWidget* w) { return w->font().family(); },
        [](QWidget* w, const QString& v) {
            QFont f = w->font();
            f.setFamily(v);
            w->setFont(f);
        });
    // A size of zero or less leaves the point size as it was; setFont is still called with the
    // unchanged copy.
    intProp(
        font, QStringLiteral("Size"), [](QWidget* w) { return w->font().pointSize(); },
        [](QWidget* w, int v) {
            QFont f = w->font();
            if (v > 0)
                f.setPointSize(v);
            w->setFont(f);
        });
    // Height reads as the negated pixel size: a 12-pixel font reads -12. On assignment the sign is
    // dropped, so -12 and 12 both give 12 pixels, and 0 leaves the size alone.
    intProp(
        font, QStringLiteral("Height"), [](QWidget* w) { return -w->fontInfo().pixelSize(); },
        [](QWidget* w, int v) {
            QFont f = w->font();
            if (v != 0)
                f.setPixelSize(v < 0 ? -v : v);
            w->setFont(f);
        });
    intProp(font, QStringLiteral("Color"), fontColorOf, setFontColorOf);
    // The set's members are listed in the order of the bits that Style uses below.
    b.registry().addSet(QStringLiteral("TFontStyles"),
                        {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                         QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")});
    // Style is an Integer bit mask: 1 bold, 2 italic, 4 underline, 8 strike-out. Assigning 5 gives
    // bold and underline and clears italic and strike-out. Reading returns vclFontStyle's value
    // for the control's font.
    font.property(
        QStringLiteral("Style"), QStringLiteral("TFontStyles"),
        [](NativeCall& c) { return Value::fromInt(vclFontStyle(W(c)->font())); },
        [](NativeCall& c) {
            const int style = I(newValue(c));
            QWidget* w = W(c);
            QFont f = w->font();
            f.setBold(style & 1);
            f.setItalic(style & 2);
            f.setUnderline(style & 4);
            f.setStrikeOut(style & 8);
            w->setFont(f);
            return Value();
        });
}

// TComponent for this registry: the standard library's TComponent stands for plain components
// (TComponent.Create) and does not know widgets, yet a script may hold a form or control in a
// TComponent variable (FindComponent, Components[i], Owner). This class shadows it: each member
// works on the widget behind a control, and hands a plain component to the library's member.
void registerComponent(ScriptRegistry& r, QObjectBinding& b) {
    // plain is the global registry's TComponent and may be null. The class added to r under the
    // same name shadows it for this registry.
    const ScriptClass* plain = ScriptRegistry::global().findClass(QStringLiteral("TComponent"));
    ScriptClass& comp = r.addClass(QStringLiteral("TComponent"), QStringLiteral("TPersistent"));
    // self identifies objects whose class is exactly this TComponent; the library fallback below
    // is allowed only for those.
    const ScriptClass* self = &comp;
    // The library's member `name`, for objects made by TComponent.Create (exactly this class).
    auto library = [plain, self](const NativeCall& c, const char* name) -> const ClassMember* {
        // Raises EInvalidCast, naming the member and the object's class (or nil), when there is no
        // library class, no self, or self belongs to any other class, such as a TButton that is
        // not a widget. Otherwise it returns the library's member of that name.
        if (!plain || !c.self || c.self->scriptClass() != self)
            raiseError(QStringLiteral("EInvalidCast"),
                       QStringLiteral("'%1' is not available for a %2")
                           .arg(QString::fromLatin1(name),
                                c.self ? c.self->scriptClass()->name() : QStringLiteral("nil")));
        return plain->findMember(QString::fromLatin1(name));
    };
    // Null for a plain component, which sends each member below to the library path.
    auto widget = [](const NativeCall& c) {
        return qobject_cast<QWidget*>(QObjectBinding::unwrap(Value::fromObject(c.self)));
    };
    // A control's Name is its Qt objectName, so FindComponent can look controls up by it.
    comp.property(
        QStringLiteral("Name"), QStringLiteral("String"),
        [=](NativeCall& c) {
            if (QWidget* w = widget(c))
                return Value::fromString(w->objectName());
            return library(c, "Name")->get(c);
        },
        [=](NativeCall& c) {
            if (QWidget* w = widget(c))
                w->setObjectName(toString(newValue(c)));
            else
                library(c, "Name")->set(c);
            return Value();
        });
    // Tag is kept as a dynamic Qt property; a widget that never had one reads 0.
    comp.property(
        QStringLiteral("Tag"), QStringLiteral("Integer"),
        [=](NativeCall& c) {
            if (QWidget* w = widget(c))
                return Value::fromInt(w->property("Tag").toInt());
            return library(c, "Tag")->get(c);
        },
        [=](NativeCall& c) {
            if (QWidget* w = widget(c))
                w->setProperty("Tag", I(newValue(c)));
            else
                library(c, "Tag")->set(c);
            return Value();
        });
    // A control's owner is the window holding it. A window has no owner, so a null pointer is
    // wrapped for it.
    comp.property(QStringLiteral("Owner"), QStringLiteral("TComponent"), [=, &b](NativeCall& c) {
        if (QWidget* w = widget(c))
            return b.wrap(w->isWindow() ? nullptr : w->window());
        return library(c, "Owner")->get(c);
    });
    // The count comes from componentsOf, the same list Components indexes, so the two always
    // agree.
    comp.property(QStringLiteral("ComponentCount"), QStringLiteral("Integer"), [=](NativeCall& c) {
        if (QWidget* w = widget(c))
            return Value::fromInt(componentsOf(w).size());
        return library(c, "ComponentCount")->get(c);
    });
    // Indexes outside 0 to count - 1 raise EListError: with three components, Components[3] fails
    // with "List index out of bounds (3)".
    comp.indexedProperty(QStringLiteral("Components"), QStringLiteral("Index: Integer"),
                         QStringLiteral("TComponent"), [=, &b](NativeCall& c) {
                             QWidget* w = widget(c);
                             if (!w)
                                 return library(c, "Components")->get(c);
                             const QList<QObject*> all = componentsOf(w);
                             const int i = I(c.arg(0));
                             if (i < 0 || i >= all.size())
                                 raiseError(QStringLiteral("EListError"),
                                            QStringLiteral("List index out of bounds (%1)").arg(i));
                             return b.wrap(all[i]);
                         });
    // For a control, findComponentIn searches by name from that widget; otherwise the library's
    // FindComponent handles the call.
    comp.method(QStringLiteral("function FindComponent(const AName: String): TComponent"),
                [=, &b](NativeCall& c) {
                    if (QWidget* w = widget(c))
                        return b.wrap(findComponentIn(w, toString(c.arg(0))));
                    return library(c, "FindComponent")->call(c);
                });
    // The factory is looked up by the class being constructed (c.cls), so TButton.Create uses the
    // TButton factory even though this constructor is declared on TComponent.
    comp.constructor(
        QStringLiteral("constructor Create(AOwner: TComponent)"), [=, &b](NativeCall& c) {
            const auto make = b.factory(c.cls->name());
            // Without a factory, only an object of exactly TComponent may fall back to the
            // library's Create. Any other class raises EInvalidOperation; TForm, for example, has
            // no factory in the table below.
            if (!make) {
                if (c.cls == self && plain)
                    return plain->findMember(QStringLiteral("Create"))->call(c);
                raiseError(QStringLiteral("EInvalidOperation"),
                           QStringLiteral("Cannot create a %1 at run time").arg(c.cls->name()));
            }
            // With an owner, the new widget goes into the owner's controlHost and is hidden.
            // Without one, the widget has no parent, and the last wrapAs argument is true only in
            // that case.
            QWidget* w = make();
            auto* owner = qobject_cast<QWidget*>(QObjectBinding::unwrap(c.arg(0)));
            if (owner) {
                // Owned by the form (or control) given; it appears once the script sets Parent.
                w->setParent(controlHost(owner));
                w->hide();
            }
            // The widget is marked as created by a script and attached to the EventRouter, so its
            // events reach assigned handlers.
            w->setProperty("orvCreatedByScript", true);
            EventRouter::instance().attach(w);
            return b.wrapAs(w, c.cls, owner == nullptr);
        });
}

// controlsOf supplies both the count and the list indexed by Controls.
void registerControlMembers(ScriptClass& ctl, QObjectBinding& b) {
    ctl.property(QStringLiteral("ControlCount"), QStringLiteral("Integer"),
                 [](NativeCall& c) { return Value::fromInt(controlsOf(W(c)).size()); });
    // Same bounds rule as Components: any index outside 0 to ControlCount - 1 raises EListError
    // with the index in its message.
    ctl.indexedProperty(QStringLiteral("Controls"), QStringLiteral("Index: Integer"),
                        QStringLiteral("TControl"), [&b](NativeCall& c) {
                            const QList<QWidget*> all = controlsOf(W(c));
                            const int i = I(c.arg(0));
                            if (i < 0 || i >= all.size())
                                raiseError(QStringLiteral("EListError"),
                                           QStringLiteral("List index out of bounds (%1)").arg(i));
                            return b.wrap(all[i]);
                        });
    // A null unwrapped object is ignored; any object other than the two named form kinds is
    // deleted at once.
    ctl.method(QStringLiteral("procedure Free"), [](NativeCall& c) {
        QObject* o = QObjectBinding::unwrap(Value::fromObject(c.self));
        // Forms live for the whole run; freeing one only drops the reference.
        if (o && !o->inherits("orv::TAForm") && !o->inherits("QDialog"))
            delete o;
        return Value();
    });
}

// Each setter changes one coordinate and keeps the others, so assigning Left leaves Top, Width and
// Height untouched.
void registerGeometry(ScriptClass& ctl) {
    intProp(
        ctl, QStringLiteral("Left"), [](QWidget* w) { return w->x(); },
        [](QWidget* w, int v) { w->move(v, w->y()); });
    intProp(
        ctl, QStringLiteral("Top"), [](QWidget* w) { return w->y(); },
        [](QWidget* w, int v) { w->move(w->x(), v); });
    intProp(
        ctl, QStringLiteral("Width"), [](QWidget* w) { return w->width(); },
        [](QWidget* w, int v) { w->resize(v, w->height()); });
    intProp(
        ctl, QStringLiteral("Height"), [](QWidget* w) { return w->height(); },
        [](QWidget* w, int v) { w->resize(w->width(), v); });
    // The client size is the size of controlHost(w), the area that holds the child controls.
    // Assigning adds the frame difference back: with Width 200 and a host 180 wide, ClientWidth :=
    // 300 resizes the control to 320.
    intProp(
        ctl, QStringLiteral("ClientWidth"), [](QWidget* w) { return controlHost(w)->width(); },
        [](QWidget* w, int v) {
            w->resize(v + w->width() - controlHost(w)->width(), w->height());
        });
    intProp(
        ctl, QStringLiteral("ClientHeight"), [](QWidget* w) { return controlHost(w)->height(); },
        [](QWidget* w, int v) {
            w->resize(w->width(), v + w->height() - controlHost(w)->height());
        });
    // Sets position and size in one call, in the argument order left, top, width, height.
    ctl.method(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"),
               [](NativeCall& c) {
                   W(c)->setGeometry(I(c.arg(0)), I(c.arg(1)), I(c.arg(2)), I(c.arg(3)));
                   return Value();
               });
}

// A window reports whether it is actually shown. Any other control reads True unless it was
// explicitly hidden, and also reads True while it has no parent widget.
void registerState(ScriptClass& ctl, QObjectBinding& b) {
    boolProp(
        ctl, QStringLiteral("Visible"),
        [](QWidget* w) {
            return w->isWindow() ? w->isVisible() : !w->isHidden() || !w->parentWidget();
        },
        [](QWidget* w, bool v) {
            w->setProperty("orvVisible", v);
            if (w->parentWidget() || w->isWindow())
                w->setVisible(v);
        });
    boolProp(
        ctl, QStringLiteral("Enabled"), [](QWidget* w) { return w->isEnabled(); },
        [](QWidget* w, bool v) { w->setEnabled(v); });
    strProp(
        ctl, QStringLiteral("Hint"), [](QWidget* w) { return w->toolTip(); },
        [](QWidget* w, const QString& v) { w->setToolTip(v); });
    boolProp(
        ctl, QStringLiteral("ShowHint"),
        [](QWidget* w) { return w->property("ShowHint").toBool(); },
        [](QWidget* w, bool v) { w->setProperty("ShowHint", v); });
    intProp(ctl, QStringLiteral("Color"), colorOf, setColorOf);
    strProp(ctl, QStringLiteral("Caption"), captionOf, setCaptionOf);
    strProp(ctl, QStringLiteral("Text"), textOf, setTextOf);
    intProp(
        ctl, QStringLiteral("TabOrder"), [](QWidget* w) { return w->property("TabOrder").toInt(); },
        [](QWidget* w, int v) { w->setProperty("TabOrder", v); });
    // TabStop reads the TabFocus bit of the focus policy. Setting it switches between StrongFocus
    // (tab and click) and ClickFocus.
    boolProp(
        ctl, QStringLiteral("TabStop"),
        [](QWidget* w) { return bool(w->focusPolicy() & Qt::TabFocus); },
        [](QWidget* w, bool v) { w->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus); });
    // The cursor number is stored so it can be read back, and applyCursor converts it into the
    // cursor the widget shows.
    intProp(
        ctl, QStringLiteral("Cursor"), [](QWidget* w) { return w->property("Cursor").toInt(); },
        [](QWidget* w, int v) {
            w->setProperty("Cursor", v);
            applyCursor(w, vcl::TCursor(v));
        });
    // Font wraps the same widget as a TFont, so each TFont member acts on this control's font. The
    // false passed to wrapAs is the same value the constructor passes when an owner is given.
    ctl.property(QStringLiteral("Font"), QStringLiteral("TFont"), [&b](NativeCall& c) {
        return b.wrapAs(W(c), b.registry().findClass(QStringLiteral("TFont")), false);
    });
    // Reading Parent goes through visibleParent. Assigning it goes through placeOn, so the control
    // is shown unless the script hid it; nil detaches the control.
    ctl.property(
        QStringLiteral("Parent"), QStringLiteral("TWinControl"),
        [&b](NativeCall& c) { return b.wrap(visibleParent(W(c))); },
        [](NativeCall& c) {
            placeOn(W(c), qobject_cast<QWidget*>(QObjectBinding::unwrap(newValue(c))));
            return Value();
        });
    // ModalResult lives on the control's window, so setting it on a button sets it on the button's
    // form. A nonzero value closes a form that is still modal, which hides it and ends showModal's
    // loop. Example: ModalResult := 1 makes ShowModal return 1.
    intProp(
        ctl, QStringLiteral("ModalResult"),
        [](QWidget* w) { return w->property("ModalResult").toInt(); },
        [](QWidget* w, int v) {
            QWidget* form = w->window();
            form->setProperty("ModalResult", v);
            if (v != 0 && form->windowModality() != Qt::NonModal)
                form->close();
        });
}

// proc registers a procedure that runs fn on the control and returns an empty Value. It captures
// ctl by reference and is only called while this function runs.
void registerActions(ScriptClass& ctl) {
    auto proc = [&ctl](const char* decl, std::function<void(QWidget*)> fn) {
        ctl.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
            fn(W(c));
            return Value();
        });
    };
    // The window is activated first, so keyboard focus lands in the active window.
    proc("procedure SetFocus", [](QWidget* w) {
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    });
    // A control can take focus only when it is enabled, visible and has a focus policy other than
    // NoFocus.
    ctl.method(QStringLiteral("function CanFocus: Boolean"), [](NativeCall& c) {
        QWidget* w = W(c);
        return Value::fromBool(w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus);
    });
    ctl.method(QStringLiteral("function Focused: Boolean"),
               [](NativeCall& c) { return Value::fromBool(W(c)->hasFocus()); });
    // Show records orvVisible as placeOn and Visible do, and raises a window above the others.
    proc("procedure Show", [](QWidget* w) {
        w->setProperty("orvVisible", true);
        w->show();
        if (w->isWindow())
            w->raise();
    });
    proc("procedure Hide", [](QWidget* w) {
        w->setProperty("orvVisible", false);
        w->hide();
    });
    // Close acts on the control's whole window, not on the control itself.
    proc("procedure Close", [](QWidget* w) { w->window()->close(); });
    // ShowModal runs on the control's window, so calling it on a control inside a form shows that
    // form modally.
    ctl.method(QStringLiteral("function ShowModal: Integer"),
               [](NativeCall& c) { return Value::fromInt(showModal(W(c)->window())); });
    proc("procedure BringToFront", [](QWidget* w) { w->raise(); });
    proc("procedure SendToBack", [](QWidget* w) { w->lower(); });
    // Repaint and Refresh paint at once; Invalidate and Update only schedule a paint.
    // clearingProcedure finds Repaint, Refresh and Invalidate by name and wraps them, so they have
    // to be registered before it runs.
    proc("procedure Repaint", [](QWidget* w) { w->repaint(); });
    proc("procedure Invalidate", [](QWidget* w) { w->update(); });
    proc("procedure Refresh", [](QWidget* w) { w->repaint(); });
    proc("procedure Update", [](QWidget* w) { w->update(); });
}

// The events a script may assign itself; the router calls the assigned procedure instead of
// the dbOn* routing.
void registerEvents(ScriptClass& ctl) {
    // The twenty events a script may assign. Each is stored by name as a string through
    // EventRouter, not as a callable value.
    static const char* const names[] = {
        "OnClick",     "OnDblClick",   "OnEnter",      "OnExit",      "OnChange",
        "OnKeyDown",   "OnKeyPress",   "OnKeyUp",      "OnMouseDown", "OnMouseUp",
        "OnMouseMove", "OnMouseEnter", "OnMouseLeave", "OnResize",    "OnShow",
        "OnClose",     "OnDropDown",   "OnCloseUp",    "OnChanging",  "OnMouseWheel"};
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        // The first callback stores the assigned procedure's name for this control; the second
        // reads it back as a string.
        ctl.event(
            name,
            [name](NativeCall& c) {
                EventRouter::setAssignedEvent(W(c), name, toString(newValue(c)));
                return Value();
            },
            [name](NativeCall& c) {
                return Value::fromString(EventRouter::assignedEvent(W(c), name));
            });
    }
}

// Makes a factory that creates a default-constructed T with no parent; the Create constructor then
// places it under its owner.
template <class T> std::function<QWidget*()> make() {
    return [] { return new T; };
}

} // namespace

// TFont and TComponent are registered first. TControl names TComponent as its parent, and the
// table below adds each class after its parent.
void registerControlClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    registerFont(b);
    registerComponent(r, b);
    ScriptClass& ctl = r.addClass(QStringLiteral("TControl"), QStringLiteral("TComponent"));
    registerControlMembers(ctl, b);
    registerGeometry(ctl);
    registerState(ctl, b);
    registerActions(ctl);
    registerEvents(ctl);

    // The standard classes, parents first, with the Qt class each one stands for.
    struct Std {
        const char* name;
        const char* parent;
        const char* qtClass;
        std::function<QWidget*()> make;
    };
    // TMaskEdit and TButtonedEdit build a QLineEdit but map no Qt class, so a QLineEdit maps back
    // to TEdit. TImage gets no factory here.
    const Std classes[] = {
        {"TWinControl", "TControl", "QWidget", make<QWidget>()},
        {"TGraphicControl", "TControl", nullptr, {}},
        {"TCustomControl", "TWinControl", nullptr, {}},
        {"TScrollingWinControl", "TWinControl", nullptr, {}},
        {"TCustomForm", "TScrollingWinControl", nullptr, {}},
        {"TForm", "TCustomForm", nullptr, {}},
        {"TCustomEdit", "TWinControl", nullptr, {}},
        {"TEdit", "TCustomEdit", "QLineEdit", make<QLineEdit>()},
        {"TMaskEdit", "TEdit", nullptr, make<QLineEdit>()},
        {"TButtonedEdit", "TEdit", nullptr, make<QLineEdit>()},
        {"TMemo", "TCustomEdit", "QPlainTextEdit", make<QPlainTextEdit>()},
        {"TButton", "TWinControl", "QPushButton", make<QPushButton>()},
        {"TCheckBox", "TWinControl", "QCheckBox", make<QCheckBox>()},
        {"TComboBox", "TWinControl", "QComboBox", make<QComboBox>()},
        {"TDateTimePicker", "TWinControl", nullptr, {}},
        {"TMonthCalendar", "TWinControl", nullptr, {}},
        {"TLabel", "TGraphicControl", "QLabel", make<QLabel>()},
        {"TImage", "TGraphicControl", nullptr, {}},
        {"TPanel", "TCustomControl", "QFrame", make<QFrame>()},
        {"TGroupBox", "TCustomControl", "QGroupBox", make<QGroupBox>()},
        {"TPageControl", "TWinControl", "QTabWidget", make<QTabWidget>()},
        {"TTabSheet", "TWinControl", nullptr, {}},
    };
    for (const Std& s : classes) {
        r.addClass(QString::fromLatin1(s.name), QString::fromLatin1(s.parent));
        if (s.qtClass)
            b.mapClass(QString::fromLatin1(s.qtClass), QString::fromLatin1(s.name));
        if (s.make)
            b.setFactory(QString::fromLatin1(s.name), s.make);
    }
    // Extra Qt classes mapped to standard classes that have no row of their own for them in the
    // table.
    b.mapClass(QStringLiteral("QWidget"), QStringLiteral("TWinControl"));
    b.mapClass(QStringLiteral("QTextEdit"), QStringLiteral("TMemo"));
    b.mapClass(QStringLiteral("QAbstractButton"), QStringLiteral("TButton"));

    // Members of the standard classes beyond TControl.
    ScriptClass& edit = *const_cast<ScriptClass*>(r.findClass(QStringLiteral("TCustomEdit")));
    // Runs onLine for a QLineEdit and onMemo for a QPlainTextEdit. Any other widget is left
    // untouched without an error, so the TCustomEdit methods below do nothing on it.
    auto lineOrMemo = [](QWidget* w, auto onLine, auto onMemo) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            onLine(e);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            onMemo(m);
    };
    edit.method(QStringLiteral("procedure Clear"), [lineOrMemo](NativeCall& c) {
        lineOrMemo(
            W(c), [](QLineEdit* e) { e->clear(); }, [](QPlainTextEdit* m) { m->clear(); });
        return Value();
    });
    edit.method(QStringLiteral("procedure SelectAll"), [lineOrMemo](NativeCall& c) {
        lineOrMemo(
            W(c), [](QLineEdit* e) { e->selectAll(); }, [](QPlainTextEdit* m) { m->selectAll(); });
        return Value();
    });
    edit.method(QStringLiteral("procedure CopyToClipboard"), [lineOrMemo](NativeCall& c) {
        lineOrMemo(
            W(c), [](QLineEdit* e) { e->copy(); }, [](QPlainTextEdit* m) { m->copy(); });
        return Value();
    });
    edit.method(QStringLiteral("procedure CutToClipboard"), [lineOrMemo](NativeCall& c) {
        lineOrMemo(
            W(c), [](QLineEdit* e) { e->cut(); }, [](QPlainTextEdit* m) { m->cut(); });
        return Value();
    });
    edit.method(QStringLiteral("procedure PasteFromClipboard"), [lineOrMemo](NativeCall& c) {
        lineOrMemo(
            W(c), [](QLineEdit* e) { e->paste(); }, [](QPlainTextEdit* m) { m->paste(); });
        return Value();
    });
    // The length of the control's Text as textOf returns it, in UTF-16 code units.
    edit.method(QStringLiteral("function GetTextLen: Integer"),
                [](NativeCall& c) { return Value::fromInt(textOf(W(c)).size()); });
    // A line edit reports where its selection starts, or the cursor position when nothing is
    // selected; a memo reports its cursor's selection start. Assigning moves the cursor there,
    // which leaves no selection.
    intProp(
        edit, QStringLiteral("SelStart"),
        [](QWidget* w) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                return m->textCursor().selectionStart();
            return 0;
        },
        [](QWidget* w, int v) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setCursorPosition(v);
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                QTextCursor cur = m->textCursor();
                cur.setPosition(v);
                m->setTextCursor(cur);
            }
        });
    // The length of the selected text, or 0 for widgets that are neither edit kind.
    intProp(
        edit, QStringLiteral("SelLength"),
        [](QWidget* w) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return int(e->selectedText().size());
            if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                return int(m->textCursor().selectedText().size());
            return 0;
        },
        [](QWidget* w, int v) {
            // The selection begins at the current selection start, or at the cursor when nothing
            // is selected. With the cursor at 3, SelLength := 4 selects characters 3 to 6.
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
                e->setSelection(start, v);
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                // The memo cursor is first collapsed to its selection start, then extended v
                // characters with the anchor kept at that start.
                QTextCursor cur = m->textCursor();
                cur.setPosition(cur.selectionStart());
                cur.setPosition(cur.position() + v, QTextCursor::KeepAnchor);
                m->setTextCursor(cur);
            }
        });
    strProp(
        edit, QStringLiteral("SelText"),
        [](QWidget* w) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->selectedText();
            if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                return m->textCursor().selectedText();
            return QString();
        },
        [](QWidget* w, const QString& v) {
            // Both calls replace the current selection with v, or insert v at the cursor when
            // nothing is selected.
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->insert(v);
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                m->insertPlainText(v);
        });
    // Uses the Qt property named readOnly by its name, which both QLineEdit and QPlainTextEdit
    // have.
    boolProp(
        edit, QStringLiteral("ReadOnly"),
        [](QWidget* w) { return w->property("readOnly").toBool(); },
        [](QWidget* w, bool v) { w->setProperty("readOnly", v); });

    ScriptClass& check = *const_cast<ScriptClass*>(r.findClass(QStringLiteral("TCheckBox")));
    // Checked maps to the Qt checked property of the check box.
    boolProp(
        check, QStringLiteral("Checked"),
        [](QWidget* w) { return w->property("checked").toBool(); },
        [](QWidget* w, bool v) { w->setProperty("checked", v); });

    ScriptClass& combo = *const_cast<ScriptClass*>(r.findClass(QStringLiteral("TComboBox")));
    // ItemIndex maps to currentIndex, where -1 means no item is selected.
    intProp(
        combo, QStringLiteral("ItemIndex"),
        [](QWidget* w) { return w->property("currentIndex").toInt(); },
        [](QWidget* w, int v) { w->setProperty("currentIndex", v); });
}

} // namespace orv::host
