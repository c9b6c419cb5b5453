// The classes every program has: TObject and the exception hierarchy. They live in the
// process-wide registry so library and host classes can derive from them.
#include "script/engine/Nodes.h"
#include "script/engine/ScriptRegistry.h"

namespace orv::script {

namespace {

// Native payload of Exception objects. The Message property reads and writes it, and
// exceptionObject() creates one for errors raised from native code.
struct ExceptionData {
    QString message;
};

// Native payload of objects whose class has no data of its own (TObject.Create).
struct PlainObject {};

// addClass names the parent by its name, so every parent is registered before its children:
// TObject first, then TPersistent and Exception, then the exception tree.
void registerCore(ScriptRegistry& r) {
    r.addConstant("True", Value::fromBool(true), "Boolean");
    r.addConstant("False", Value::fromBool(false), "Boolean");
    r.addConstant("Null", Value::null(), "Variant");
    r.addConstant("Unassigned", Value(), "Variant");
    // MaxLongint has the same value as MaxInt, the 32-bit maximum.
    r.addConstant("MaxInt", Value::fromInt(2147483647), "Integer");
    r.addConstant("MaxLongint", Value::fromInt(2147483647), "Integer");
    ScriptClass& obj = r.addClass("TObject");
    obj.constructor("constructor Create",
                    [](NativeCall& c) { return c.cls->wrapOwned(new PlainObject); });
    obj.method("procedure Free", [](NativeCall& c) {
        // Free on a nil reference does nothing.
        if (c.self)
            c.self->destroy();
        return Value();
    });
    obj.method("function ClassName: String",
               [](NativeCall& c) { return Value::fromString(c.self->scriptClass()->name()); });
    obj.method("function InheritsFrom(const AClassName: String): Boolean", [](NativeCall& c) {
        // The walk starts at the object's own class and follows parents, comparing names
        // case-insensitively, so a class also counts as inheriting from itself.
        for (const ScriptClass* k = c.self->scriptClass(); k; k = k->parent())
            if (k->name().compare(toString(c.arg(0)), Qt::CaseInsensitive) == 0)
                return Value::fromBool(true);
        return Value::fromBool(false);
    });
    r.addClass("TPersistent", "TObject")
        .method("procedure Assign(Source: TPersistent)", [](NativeCall&) -> Value {
            // TPersistent.Assign always raises EConvertError.
            raiseError("EConvertError", "Cannot assign objects of this class");
        });

    ScriptClass& exc = r.addClass("Exception", "TObject");
    exc.constructor("constructor Create(const Msg: String)", [](NativeCall& c) {
        return c.cls->wrapOwned(new ExceptionData{toString(c.arg(0))});
    });
    exc.property(
        "Message", "String",
        [](NativeCall& c) { return Value::fromString(c.instance<ExceptionData>()->message); },
        [](NativeCall& c) {
            // The setter takes the last argument as the new value, whatever arguments precede it.
            c.instance<ExceptionData>()->message = toString(c.arg(c.argc - 1));
            return Value();
        });
    // Each pair is child then parent, and every parent appears earlier in the list or is
    // Exception, which keeps registration order valid.
    const char* tree[][2] = {
        {"EAbort", "Exception"},
        {"EConvertError", "Exception"},
        {"EIntError", "Exception"},
        {"EDivByZero", "EIntError"},
        {"ERangeError", "EIntError"},
        {"EIntOverflow", "EIntError"},
        {"EMathError", "Exception"},
        {"EZeroDivide", "EMathError"},
        {"EInvalidOp", "EMathError"},
        {"EOverflow", "EMathError"},
        {"EUnderflow", "EMathError"},
        {"EInvalidCast", "Exception"},
        {"EInvalidOperation", "Exception"},
        {"EAccessViolation", "Exception"},
        {"EVariantError", "Exception"},
        {"EStackOverflow", "Exception"},
        {"EOutOfMemory", "Exception"},
        {"EInOutError", "Exception"},
        {"EListError", "Exception"},
        {"EStringListError", "EListError"},
        {"EStreamError", "Exception"},
        {"EFileStreamError", "EStreamError"},
        {"EFCreateError", "EFileStreamError"},
        {"EFOpenError", "EFileStreamError"},
        {"EReadError", "EStreamError"},
        {"EWriteError", "EStreamError"},
        {"EIniFileException", "Exception"},
        {"EDatabaseError", "Exception"},
        {"EScriptError", "Exception"},
        {"EArgumentException", "Exception"},
        {"ENotSupportedException", "Exception"},
    };
    for (auto& e : tree)
        r.addClass(e[0], e[1]);
}

} // namespace

ScriptRegistry& ScriptRegistry::global() {
    // The function-local static is initialised once, on the first call, and the registry is never
    // deleted.
    static ScriptRegistry* g = [] {
        auto* r = new ScriptRegistry(nullptr); // lives for the whole process
        registerCore(*r);
        return r;
    }();
    return *g;
}

Value exceptionObject(ScriptException& e) {
    // The script object is built lazily and cached in e.object, so repeated calls return the same
    // object.
    if (e.object.isObject())
        return e.object;
    const ScriptClass* cls = ScriptRegistry::global().findClass(e.className());
    // The object uses the exception's own class when that class is registered and derives from
    // Exception. An EDivByZero error gives an EDivByZero object, and an unknown class name falls
    // back to Exception.
    if (!cls || !cls->inheritsFrom(ScriptRegistry::global().findClass("Exception")))
        cls = ScriptRegistry::global().findClass("Exception");
    e.object = cls->wrapOwned(new ExceptionData{e.message()});
    return e.object;
}

} // namespace orv::script
