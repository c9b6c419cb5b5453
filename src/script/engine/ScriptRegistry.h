// The vocabulary a program can use besides its own declarations: classes with their
// properties, methods, constructors and events; global functions; constants, enumerations,
// sets and global objects. Everything is declared with its PascalScript declaration text, so
// the compiler checks calls against it like calls of script routines.
//
// Registries form a chain: a program's registry usually has the process-wide global()
// registry (engine core and standard library) as its parent; names are found in the nearest
// registry first. Names are case-insensitive.
#pragma once

#include "script/engine/ScriptError.h"
#include "script/engine/ScriptTypes.h"
#include "script/engine/ScriptValue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orv::script {

class Interpreter;

// Arguments of a call into C++. `args` are already converted to the declared parameter
// types; a var parameter's slot may be changed and is written back to the caller's variable.
struct NativeCall {
    ObjBox* self = nullptr; // the object for methods and properties; nullptr for functions
    const ScriptClass* cls = nullptr; // constructors: the class named in the call
    Value* args = nullptr;
    int argc = 0;
    Interpreter* interp = nullptr;
    Value& arg(int i) const { return args[i]; }
    // The instance of `self` as T; raises when the object has been freed.
    template <class T> T* instance() const { return static_cast<T*>(liveInstance()); }
    void* liveInstance() const {
        void* p = self ? self->instance() : nullptr;
        return p ? p : deadInstance();
    }

private:
    [[noreturn]] void* deadInstance() const; // raises for a nil or freed object
};

using NativeFn = std::function<Value(NativeCall&)>;

// A parsed declaration text.
struct RoutineSig {
    struct Param {
        QString name;
        QString typeName;   // as written; "" for untyped
        bool byRef = false; // var
        bool isConst = false;
        bool openArray = false; // "array of T"
        bool hasDefault = false;
        Value defaultValue;
    };
    QString name;
    std::vector<Param> params;
    QString resultType; // empty for procedures
    int required() const;
};

// Parses "function Name(params): Type" / "procedure ..." / "constructor ...". Throws
// CompileError with the text's position when the text is not a declaration.
RoutineSig parseRoutineDeclaration(const QString& text);

// A declaration text, parsed the first time its signature is asked for. A program uses a few
// of the hundreds of routines a host registers, and parsing every text at registration was
// most of the registration time (about 19 000 instructions a text; 9 million when checking a
// project). Debug builds parse at once, so a malformed text still fails where it is written.
// Like the rest of a registry, used from the interpreter's one thread.
class Declaration {
public:
    Declaration() = default;
    // `resultType`, when given, replaces the declared result (a constructor returns its class).
    explicit Declaration(QString text, QString resultType = QString());
    // The declared name (the member name of "TClass.Method"), read without parsing.
    const QString& name() const { return name_; }
    // The signature; an empty one for a member without parameters (a plain property).
    // Throws CompileError when the text is not a declaration.
    const RoutineSig& sig() const;

private:
    QString text_;
    QString resultType_;
    QString name_;
    mutable std::shared_ptr<const RoutineSig> sig_; // shared: members are copied when added
};

struct ClassMember {
    enum Kind { Method, Constructor, Property, IndexedProperty, Event };
    Kind kind = Method;
    QString name;
    Declaration decl; // methods, constructors; index parameters of indexed properties
    QString typeName; // property type
    NativeFn call;    // methods, constructors (returns the new object)
    NativeFn get;     // properties: args = index values
    NativeFn set;     // properties: args = index values, then the new value; empty = read-only
    bool isDefault = false;
    const ScriptClass* owner = nullptr;
    const RoutineSig& sig() const { return decl.sig(); }
};

class ScriptClass {
public:
    ScriptClass(QString name, const ScriptClass* parent);
    const QString& name() const { return name_; }
    const ScriptClass* parent() const { return parent_; }
    bool inheritsFrom(const ScriptClass* other) const;
    const Type* type() const { return &type_; }
    const Type* classRefType() const { return &refType_; }

    // Registration; each returns *this for chaining. Declaration texts as in PascalScript.
    ScriptClass& method(const QString& decl, NativeFn fn);
    ScriptClass& constructor(const QString& decl, NativeFn fn);
    ScriptClass& property(const QString& name, const QString& typeName, NativeFn get,
                          NativeFn set = {});
    // `indexDecl` lists the index parameters: "Index: Integer" or "const Name: String".
    ScriptClass& indexedProperty(const QString& name, const QString& indexDecl,
                                 const QString& typeName, NativeFn get, NativeFn set = {},
                                 bool isDefault = false);
    // An event property: the setter receives the name of the script routine assigned to it
    // (or '' when cleared); the host later calls that routine by name.
    ScriptClass& event(const QString& name, NativeFn set, NativeFn get = {});

    // Member by name here or in an ancestor, or nullptr.
    const ClassMember* findMember(const QString& name) const;
    const ClassMember* defaultProperty() const;

    // Wraps a C++ instance for the script. `owned`: the box frees it with `deleter` when the
    // script calls Free or the last reference goes.
    Value wrap(void* instance, void (*deleter)(void*), bool owned) const;
    template <class T> Value wrapOwned(T* instance) const {
        return wrap(
            instance, [](void* p) { delete static_cast<T*>(p); }, true);
    }

private:
    ClassMember& add(ClassMember m);
    QString name_;
    const ScriptClass* parent_;
    Type type_;
    Type refType_;
    QHash<QString, std::shared_ptr<ClassMember>> members_;
    const ClassMember* default_ = nullptr;
};

class ScriptRegistry {
public:
    explicit ScriptRegistry(const ScriptRegistry* parent = nullptr);
    ~ScriptRegistry();
    ScriptRegistry(const ScriptRegistry&) = delete;
    ScriptRegistry& operator=(const ScriptRegistry&) = delete;

    // The process-wide registry: the engine's core classes (TObject, the exceptions);
    // the standard library adds itself here (installStandardLibrary).
    static ScriptRegistry& global();

    const ScriptRegistry* parent() const { return parent_; }

    // Registers a class; `parentName` must already be known (in this chain) or be empty.
    // Registering a known name again returns the existing class.
    ScriptClass& addClass(const QString& name, const QString& parentName = QString());
    void addFunction(const QString& decl, NativeFn fn);
    void addConstant(const QString& name, const Value& value, const QString& typeName = QString());
    // Enumeration: members become constants 0, 1, 2... of the enum type.
    void addEnum(const QString& typeName, const QStringList& members);
    // Set type: members become integer bit constants 1, 2, 4...; the type is an integer.
    void addSet(const QString& typeName, const QStringList& members);
    // Another name for a type ("TModalResult" -> "Integer").
    void addTypeAlias(const QString& name, const QString& existingType);
    // A global variable the host provides (an object such as Screen, or a value). Scripts
    // read and assign it; the storage lives in the registry.
    void addVariable(const QString& name, const QString& typeName, const Value& value);

    struct Function {
        Declaration decl;
        NativeFn fn;
        const RoutineSig& sig() const { return decl.sig(); }
    };
    struct Constant {
        Value value;
        QString typeName;
    };
    struct Variable {
        QString typeName;
        Value value;
    };
    const ScriptClass* findClass(const QString& name) const;
    const Function* findFunction(const QString& name) const;
    const Constant* findConstant(const QString& name) const;
    Variable* findVariable(const QString& name) const;
    // A registered type (class, enumeration, set, alias) or a built-in one; nullptr if unknown.
    const Type* findType(const QString& name) const;

private:
    const ScriptRegistry* parent_;
    QHash<QString, std::shared_ptr<ScriptClass>> classes_;
    QHash<QString, std::shared_ptr<Function>> functions_;
    QHash<QString, Constant> constants_;
    QHash<QString, std::shared_ptr<Variable>> variables_;
    QHash<QString, std::shared_ptr<Type>> types_;
};

} // namespace orv::script
