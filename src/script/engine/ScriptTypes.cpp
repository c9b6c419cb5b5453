/*
 * Defines the built-in static types as function-local statics, so each accessor hands back the
 * same Type on every call. builtinType maps dialect type names onto those few shared instances, so
 * aliases such as LONGINT, DWORD and TCOLOR yield the very pointer that intT() returns.
 */
#include "script/engine/ScriptTypes.h"

#include <QHash>

namespace orv::script {

namespace {
// Sets only kind and name; cls, elem and dims keep their defaults, which fits every scalar type
// here.
Type make(TKind k, const char* name) {
    Type t;
    t.kind = k;
    t.name = QLatin1String(name);
    return t;
}
} // namespace

namespace types {
const Type* voidT() {
    static const Type t = make(TKind::Void, "procedure");
    return &t;
}
const Type* intT() {
    static const Type t = make(TKind::Int, "Integer");
    return &t;
}
const Type* int64T() {
    static const Type t = make(TKind::Int64, "Int64");
    return &t;
}
const Type* floatT() {
    static const Type t = make(TKind::Float, "Extended");
    return &t;
}
const Type* boolT() {
    static const Type t = make(TKind::Bool, "Boolean");
    return &t;
}
const Type* charT() {
    static const Type t = make(TKind::Char, "Char");
    return &t;
}
const Type* strT() {
    static const Type t = make(TKind::Str, "String");
    return &t;
}
const Type* variantT() {
    static const Type t = make(TKind::Variant, "Variant");
    return &t;
}
const Type* dynArrayOfVariant() {
    // Built by a lambda because elem has to be set after make(); it points at the shared Variant
    // instance.
    static const Type t = [] {
        Type a = make(TKind::Array, "array of const");
        a.elem = variantT();
        return a;
    }();
    return &t;
}
} // namespace types

const Type* builtinType(const QString& name) {
    // Filled once on the first call. Keys are upper case and the lookup upper-cases its argument,
    // so "longint", "LongInt" and "LONGINT" all match.
    static const QHash<QString, const Type*> map = [] {
        QHash<QString, const Type*> m;
        for (const char* n :
             {"INTEGER", "LONGINT", "CARDINAL", "BYTE", "WORD", "SMALLINT", "SHORTINT", "LONGWORD",
              "TCOLOR", "TALPHACOLOR", "DWORD", "NATIVEINT"})
            m.insert(QLatin1String(n), types::intT());
        for (const char* n : {"INT64", "UINT64", "LARGEINT"})
            m.insert(QLatin1String(n), types::int64T());
        for (const char* n :
             {"REAL", "SINGLE", "DOUBLE", "EXTENDED", "CURRENCY", "TDATE", "TTIME", "TDATETIME"})
            m.insert(QLatin1String(n), types::floatT());
        m.insert("BOOLEAN", types::boolT());
        m.insert("CHAR", types::charT());
        m.insert("WIDECHAR", types::charT());
        m.insert("ANSICHAR", types::charT());
        for (const char* n : {"STRING", "WIDESTRING", "ANSISTRING", "UNICODESTRING", "SHORTSTRING"})
            m.insert(QLatin1String(n), types::strT());
        for (const char* n : {"VARIANT", "POINTER", "OLEVARIANT", "TBOOKMARK"})
            m.insert(QLatin1String(n), types::variantT());
        m.insert("ARRAY", types::dynArrayOfVariant());
        return m;
    }();
    // Unknown names give nullptr; a bare "array" maps to the dynamic array of Variant.
    return map.value(name.toUpper(), nullptr);
}

} // namespace orv::script
