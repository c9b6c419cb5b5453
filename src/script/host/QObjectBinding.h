// How the runtime's widgets appear to the project script.
//
// Every form and control is a QObject; the script sees it as an object of a script class named
// after the designer's class (TdbEdit, TAForm, TButton ...). A box holds a QPointer, so a
// widget deleted behind the script's back turns into a freed object (the script gets an
// "access violation" error instead of touching freed memory). Two boxes of the same widget
// compare equal, because the engine compares instances.
//
// The binding knows, for each script class, the C++ class it stands for (by meta-object class
// name) and how to create one at run time (TdbButton.Create(Form1)).
#pragma once

#include "script/engine/ScriptRegistry.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace orv::host {

class QObjectBinding {
public:
    explicit QObjectBinding(script::ScriptRegistry& registry);

    script::ScriptRegistry& registry() const { return registry_; }

    // Declares that objects whose meta-object class (or an ancestor's) is `cppClass` ("orv::
    // TdbEdit", "QLineEdit") are seen as script class `scriptClass`.
    void mapClass(const QString& cppClass, const QString& scriptClass);
    // Run-time creation for script class `scriptClass`: `make` builds a parentless widget.
    void setFactory(const QString& scriptClass, std::function<QWidget*()> make);
    std::function<QWidget*()> factory(const QString& scriptClass) const;
    // Overrides the class for one object (a form's own class with its components as members).
    void setObjectClass(const QObject* object, const script::ScriptClass* cls);

    // The script class of `object`: its own override, else the nearest mapped meta-object
    // class; TObject when nothing is mapped. Never null.
    const script::ScriptClass* classOf(const QObject* object) const;

    // The object as a script value (nil for nullptr). `owned`: the script frees it when its
    // last reference goes (run-time created controls without an owner).
    script::Value wrap(QObject* object, bool owned = false) const;
    script::Value wrapAs(QObject* object, const script::ScriptClass* cls, bool owned) const;

    // The QObject behind a script value; nullptr for nil, freed or non-QObject values.
    static QObject* unwrap(const script::Value& value);
    // The live QObject of a method or property call; raises in the script when it was freed.
    static QObject* self(const script::NativeCall& call);
    template <class T> static T* selfAs(const script::NativeCall& call) {
        return qobject_cast<T*>(self(call));
    }

private:
    script::ScriptRegistry& registry_;
    QHash<QString, QString> classMap_;
    QHash<QString, std::function<QWidget*()>> factories_;
    QHash<const QObject*, const script::ScriptClass*> objectClasses_;
};

} // namespace orv::host
