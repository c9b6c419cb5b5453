// Helpers shared by the API parts: single-byte texts and QObject boxes.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/ScriptApi.h"

#include "script/engine/ValueOps.h"

#include <QAction>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>

namespace orv::scriptapi {

// Latin-1 is the single-byte form: each character up to U+00FF keeps its code as one byte.
QByteArray toSingleByte(const QString& text) {
    return text.toLatin1(); // unrepresentable characters become '?'
}

// Each byte becomes the character with the same code, so toSingleByte followed by this gives back
// any text that lies within Latin-1.
QString fromSingleByte(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

namespace {

// A host object seen by the script: the instance is looked up through a QPointer, so an object
// deleted by the runtime reads as freed instead of dangling.
class QObjectBox final : public ObjBox {
public:
    QObjectBox(const ScriptClass* cls, QObject* object)
        : ObjBox(cls, object, nullptr, false), object_(object) {}
    // Reads through the QPointer, so a deleted object gives null; qobjectArg turns that null into
    // an EAccessViolation script error.
    void* instance() const override { return object_.data(); }

private:
    QPointer<QObject> object_;
};

ScriptObjectWrapper& objectWrapper() {
    // A single wrapper for the whole process; it stays empty until setScriptApiObjectWrapper
    // assigns it, and wrapQObject tests it before calling it.
    static ScriptObjectWrapper wrapper;
    return wrapper;
}

// Drops the orv:: prefix and gives some Qt classes script names, e.g. "orv::TAForm" becomes
// "TAForm" and "QMenu" becomes "TMenuItem".
QString scriptClassName(const QMetaObject* meta) {
    QString name = QString::fromLatin1(meta->className());
    if (name.startsWith(QLatin1String("orv::")))
        name = name.mid(5);
    if (name == QLatin1String("QAction") || name == QLatin1String("QMenu"))
        return QStringLiteral("TMenuItem");
    if (name == QLatin1String("QMenuBar"))
        return QStringLiteral("TMainMenu");
    if (name == QLatin1String("QWidget"))
        return QStringLiteral("TWinControl");
    return name;
}

} // namespace

// An argument that is not an object gives null; an object whose QObject has been deleted raises
// EAccessViolation.
QObject* qobjectArg(const NativeCall& c, int i) {
    ObjBox* box = script::toObject(c.arg(i));
    if (!box)
        return nullptr;
    void* p = box->instance();
    if (!p)
        script::raiseError("EAccessViolation", "Access to a freed object");
    return static_cast<QObject*>(p);
}

Value wrapQObject(const ScriptRegistry& r, QObject* object) {
    if (!object)
        return Value::nil();
    if (object->isWidgetType() && objectWrapper())
        return objectWrapper()(object);
    // Walks from the most derived class upward, so the closest registered script class wins; each
    // call makes a new box.
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass()) {
        if (const ScriptClass* cls = r.findClass(scriptClassName(m)))
            return Value::fromObject(new QObjectBox(cls, object));
    }
    // Used when no class in the chain has a script counterpart.
    const ScriptClass* cls = r.findClass("TObject");
    return Value::fromObject(new QObjectBox(cls, object));
}

Value newStringList(const ScriptRegistry& r) {
    const ScriptClass* listClass = r.findClass("TStringList");
    NativeCall make;
    make.cls = listClass;
    // Calls TStringList's Create member as the script constructor would, which requires
    // TStringList to be registered.
    return listClass->findMember("Create")->call(make);
}

// CRLF becomes LF and one trailing break is dropped, so a Text of "a\r\nb\r\n" gives ["a","b"] and
// an empty Text gives no lines.
QStringList stringListLines(const Value& list) {
    if (!script::toObject(list))
        return {};
    QString text = script::toString(callMember(list, "Text"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace orv::scriptapi

namespace orv {

void setScriptApiObjectWrapper(ScriptObjectWrapper wrapper) {
    scriptapi::objectWrapper() = std::move(wrapper);
}

} // namespace orv
