// Designer properties for scripts, straight from the controls' Q_PROPERTY declarations, so a
// property the forms loader and the actions use (dbTable, dbOnClick, sqlValue ...) is a script
// property without a second list to keep in step.
#include "script/host/HostClasses.h"

#include "script/engine/ValueOps.h"

#include <QMetaProperty>

namespace orv::host {

using namespace orv::script;

namespace {

// The script type of a property, or empty when scripts cannot use it.
QString scriptType(const QMetaProperty& p, QObjectBinding& b) {
    if (p.isEnumType() || p.isFlagType())
        return QStringLiteral("Integer");
    switch (p.metaType().id()) {
    case QMetaType::QString:
        return QStringLiteral("String");
    case QMetaType::Bool:
        return QStringLiteral("Boolean");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QStringLiteral("Integer");
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("Int64");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("Double");
    default:
        break;
    }
    if (p.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        const QMetaObject* mo = p.metaType().metaObject();
        Q_UNUSED(b);
        if (mo && QByteArray(mo->className()).endsWith("TAForm"))
            return QStringLiteral("TForm");
        return QStringLiteral("TObject");
    }
    return QString();
}

Value readProperty(QObject* o, const QMetaProperty& p, QObjectBinding& b) {
    const QVariant v = p.read(o);
    if (p.isEnumType() || p.isFlagType())
        return Value::fromInt(v.toInt());
    switch (p.metaType().id()) {
    case QMetaType::QString:
        return Value::fromString(v.toString());
    case QMetaType::Bool:
        return Value::fromBool(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::fromFloat(v.toDouble());
    default:
        break;
    }
    if (p.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return b.wrap(v.value<QObject*>());
    return Value::fromInt(v.toLongLong());
}

void writeProperty(QObject* o, const QMetaProperty& p, const Value& value) {
    QVariant v;
    if (p.isEnumType() || p.isFlagType()) {
        v = QVariant(int(toInt(value)));
        v.convert(p.metaType()); // the enum's own type, so the setter receives it
    } else if (p.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        v = QVariant::fromValue(QObjectBinding::unwrap(value));
    } else {
        switch (p.metaType().id()) {
        case QMetaType::QString:
            v = value.isNull() ? QString() : toString(value);
            break;
        case QMetaType::Bool:
            v = toBool(value);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            v = toFloat(value);
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            v = qlonglong(toInt(value));
            break;
        default:
            v = int(toInt(value));
            break;
        }
        v.convert(p.metaType());
    }
    p.write(o, v);
}

} // namespace

void addMetaProperties(ScriptClass& cls, const QMetaObject& mo, QObjectBinding& b) {
    for (int i = 0; i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const QMetaObject* declaredBy = p.enclosingMetaObject();
        // Qt's own properties (geometry, enabled ...) stay out: the familiar members stand for
        // them with the designer's names and meaning.
        if (!declaredBy || !QByteArray(declaredBy->className()).startsWith("orv::"))
            continue;
        const QString type = scriptType(p, b);
        if (type.isEmpty())
            continue;
        const QString name = QString::fromLatin1(p.name());
        // The property is looked up on the object's own class at each access: a script class
        // may stand for several C++ classes (the tree is a grid for scripts, not in C++).
        const QByteArray key = p.name();
        NativeFn set;
        if (p.isWritable())
            set = [key](NativeCall& c) {
                QObject* o = QObjectBinding::self(c);
                const int at = o->metaObject()->indexOfProperty(key.constData());
                if (at >= 0)
                    writeProperty(o, o->metaObject()->property(at), c.arg(c.argc - 1));
                return Value();
            };
        cls.property(
            name, type,
            [key, &b](NativeCall& c) {
                QObject* o = QObjectBinding::self(c);
                const int at = o->metaObject()->indexOfProperty(key.constData());
                return at >= 0 ? readProperty(o, o->metaObject()->property(at), b)
                               : Value::fromInt(0);
            },
            std::move(set));
    }
}

} // namespace orv::host
