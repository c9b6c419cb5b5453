// Static types of the compiler. Every expression has one; it drives the compile-time checks
// and the conversion applied when a value is stored.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace orv::script {

class ScriptClass;

enum class TKind : std::uint8_t {
    Void, // no value (procedures)
    Int,  // Integer, Byte, Word, Cardinal...: 32-bit on store
    Int64,
    Float, // Double, Extended, Currency, TDateTime...
    Bool,
    Char, // a one-character string that may hold more, as in the dialect
    Str,
    Variant, // anything; checked at run time
    Array,
    Class,   // an object of `cls` or a descendant
    Enum,    // an enumeration registered by the host; stored as its ordinal
    ClassRef // the class itself (TStringList in "TStringList.Create")
};

struct Type {
    TKind kind = TKind::Variant;
    QString name;                          // as shown in messages
    const ScriptClass* cls = nullptr;      // Class, ClassRef
    const Type* elem = nullptr;            // Array
    std::vector<std::pair<int, int>> dims; // Array: (low, count) per dimension; empty = dynamic
    bool isOrdinal() const {
        return kind == TKind::Int || kind == TKind::Int64 || kind == TKind::Enum ||
               kind == TKind::Char || kind == TKind::Bool;
    }
    bool isInteger() const { return kind == TKind::Int || kind == TKind::Int64; }
    bool isNumeric() const { return isInteger() || kind == TKind::Float; }
    bool isString() const { return kind == TKind::Str || kind == TKind::Char; }
};

// The built-in types. Looked up by name (case-insensitive) in builtinType().
namespace types {
const Type* voidT();
const Type* intT();
const Type* int64T();
const Type* floatT();
const Type* boolT();
const Type* charT();
const Type* strT();
const Type* variantT();
const Type* dynArrayOfVariant(); // "array of const", the Format argument list
} // namespace types

// The built-in type of that name ("Integer", "longint", "TDateTime"...), or nullptr.
const Type* builtinType(const QString& name);

} // namespace orv::script
