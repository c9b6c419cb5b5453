#include "script/host/QObjectBinding.h"

#include "script/engine/ValueOps.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace orv::host {

using namespace orv::script;

namespace {

// A script box over a QObject. The pointer is guarded, so a widget deleted by its parent reads
// as freed. An owned box (a control the script created without an owner) deletes the widget
// with its last reference; Free deletes it in every case (see the TControl Free member).
class QObjectBox final : public ObjBox {
public:
    QObjectBox(const ScriptClass* cls, QObject* object, bool owned)
        : ObjBox(cls, object, nullptr, owned), object_(object) {}
    ~QObjectBox() override {
        if (owned() && object_ && !object_->parent())
            delete object_.data();
    }
    void* instance() const override { return object_.data(); }
    QObject* object() const { return object_.data(); }

private:
    QPointer<QObject> object_;
};

} // namespace

QObjectBinding::QObjectBinding(ScriptRegistry& registry) : registry_(registry) {}

void QObjectBinding::mapClass(const QString& cppClass, const QString& scriptClass) {
    classMap_.insert(cppClass, scriptClass);
}

void QObjectBinding::setFactory(const QString& scriptClass, std::function<QWidget*()> make) {
    factories_.insert(scriptClass.toUpper(), std::move(make));
}

std::function<QWidget*()> QObjectBinding::factory(const QString& scriptClass) const {
    return factories_.value(scriptClass.toUpper());
}

void QObjectBinding::setObjectClass(const QObject* object, const ScriptClass* cls) {
    objectClasses_.insert(object, cls);
}

const ScriptClass* QObjectBinding::classOf(const QObject* object) const {
    if (object) {
        if (const ScriptClass* own = objectClasses_.value(object))
            return own;
        for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
            const auto it = classMap_.constFind(QString::fromLatin1(mo->className()));
            if (it != classMap_.constEnd())
                if (const ScriptClass* cls = registry_.findClass(*it))
                    return cls;
        }
    }
    return registry_.findClass(QStringLiteral("TObject"));
}

Value QObjectBinding::wrap(QObject* object, bool owned) const {
    return wrapAs(object, classOf(object), owned);
}

Value QObjectBinding::wrapAs(QObject* object, const ScriptClass* cls, bool owned) const {
    if (!object)
        return Value::nil();
    return Value::fromObject(new QObjectBox(cls, object, owned));
}

namespace {

// Boxes made elsewhere (the script API wraps forms and controls it hands out, such as
// Screen.ActiveForm) hold QObjects too when their class is a control class.
QObject* objectOf(ObjBox* box) {
    if (!box)
        return nullptr;
    if (auto* mine = dynamic_cast<QObjectBox*>(box))
        return mine->object();
    for (const ScriptClass* k = box->scriptClass(); k; k = k->parent())
        if (k->name().compare(QLatin1String("TControl"), Qt::CaseInsensitive) == 0)
            return static_cast<QObject*>(box->instance());
    return nullptr;
}

} // namespace

QObject* QObjectBinding::unwrap(const Value& value) {
    return value.isObject() ? objectOf(value.rawObject()) : nullptr;
}

QObject* QObjectBinding::self(const NativeCall& call) {
    QObject* object = objectOf(call.self);
    if (!object)
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("Access violation: the object has been freed"));
    return object;
}

} // namespace orv::host
