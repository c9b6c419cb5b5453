// TRegistry for scripts over the file-backed RegistryStore: keys opened relative to the
// current key or absolutely, typed values with the library's type checks and its
// ERegistryException texts, HKEY_CURRENT_USER writable and the other hives read-only.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/RegistryStore.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace orv::scriptapi {

namespace {

constexpr std::int64_t kKeyAllAccess = 983103;
// store() checks only these two bits. An Access with neither bit set opens even HKEY_CURRENT_USER
// read-only.
constexpr std::int64_t kWriteBits = 0x2 | 0x4; // KEY_SET_VALUE | KEY_CREATE_SUB_KEY

// While open is false there is no current key. Relative key paths then resolve from the hive root,
// and value reads and writes fail.
struct RegObj {
    std::int64_t rootKey = kHkeyCurrentUser;
    std::int64_t access = kKeyAllAccess;
    bool open = false;
    QString path; // the current key, absolute within the hive

    // A fresh RegistryStore is built on each call from the current root and access. It is writable
    // only when the hive file is writable and Access holds a write bit.
    RegistryStore store() const {
        bool writable = false;
        const QString file = registryHiveFile(rootKey, &writable);
        return RegistryStore(file, writable && (access & kWriteBits) != 0);
    }
};

[[noreturn]] void regError(const QString& text) {
    script::raiseError("ERegistryException", text);
}

RegObj& reg(const NativeCall& c) {
    return *c.instance<RegObj>();
}

// The current key's value `name`; raises "Failed to get data" when it is missing (or no key
// is open) and "Invalid data type" when it is not of type `type` (and `size` bytes for binary
// data, when given).
RegValue typedValue(const RegObj& r, const QString& name, RegValue::Type type, int size = -1) {
    // A request for String also accepts an ExpandString value. For example, ReadInteger on a
    // String value raises "Invalid data type", and ReadFloat on a 4-byte binary value raises the
    // same because the size must be exactly 8.
    std::optional<RegValue> v = r.open ? r.store().value(r.path, name) : std::nullopt;
    if (!v)
        regError(QStringLiteral("Failed to get data for '%1'").arg(name));
    const bool stringish = type == RegValue::String &&
                           (v->type == RegValue::String || v->type == RegValue::ExpandString);
    if ((v->type != type && !stringish) || (size >= 0 && v->bytes.size() != size))
        regError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return *v;
}

// This raises "Failed to set data" when no key is open or when the store refuses the write, for
// example on a read-only hive.
void putValue(const RegObj& r, const QString& name, const RegValue& v) {
    RegistryStore s = r.store();
    if (!r.open || !s.setValue(r.path, name, v))
        regError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

// Doubles are stored as eight little-endian bytes, so bytesDouble reads the same value back
// whatever the host byte order.
QByteArray doubleBytes(double d) {
    QByteArray b(8, '\0');
    qToLittleEndian(d, b.data());
    return b;
}

// This reads exactly eight bytes. Its callers only pass values that typedValue has already checked
// to be 8 bytes long.
double bytesDouble(const QByteArray& b) {
    return qFromLittleEndian<double>(b.constData());
}

void addReaders(ScriptClass& k) {
    // The four readers share one body. The name only changes the declared result type, and each
    // reads an 8-byte binary value as a double.
    for (const char* name : {"ReadDate", "ReadDateTime", "ReadTime", "ReadFloat"}) {
        const QString type = QLatin1String(name) == QLatin1String("ReadFloat")
                                 ? QStringLiteral("Double")
                                 : QStringLiteral("TDateTime");
        k.method(
            QStringLiteral("function %1(const Name: string): %2").arg(QLatin1String(name), type),
            [](NativeCall& c) {
                return flt(bytesDouble(typedValue(reg(c), S(c, 0), RegValue::Binary, 8).bytes));
            });
    }
    // Currency is kept as a 64-bit integer scaled by 10000. Stored bytes holding 12345 read back
    // as 1.2345.
    k.method("function ReadCurrency(const Name: string): Currency", [](NativeCall& c) {
        const RegValue v = typedValue(reg(c), S(c, 0), RegValue::Binary, 8);
        return flt(double(qFromLittleEndian<qint64>(v.bytes.constData())) / 10000.0);
    });
    k.method("function ReadInteger(const Name: string): Integer", [](NativeCall& c) {
        // The DWord is reinterpreted as signed, so 0xFFFFFFFF reads back as -1.
        return num(std::int32_t(typedValue(reg(c), S(c, 0), RegValue::DWord).dword));
    });
    k.method("function ReadBool(const Name: string): Boolean", [](NativeCall& c) {
        // Any nonzero DWord reads as true.
        return boolean(typedValue(reg(c), S(c, 0), RegValue::DWord).dword != 0);
    });
    k.method("function ReadString(const Name: string): string", [](NativeCall& c) {
        const RegObj& r = reg(c);
        // A missing value reads as an empty text, as in the library.
        if (!r.open || !r.store().value(r.path, S(c, 0)))
            return str(QString());
        return str(typedValue(r, S(c, 0), RegValue::String).text);
    });
}

void addWriters(ScriptClass& k) {
    // Every registration made by this helper writes argument 1 as an 8-byte little-endian double
    // binary value.
    auto binary = [&k](const char* name, const char* type) {
        k.method(QStringLiteral("procedure %1(const Name: string; Value: %2)")
                     .arg(QLatin1String(name), QLatin1String(type)),
                 [](NativeCall& c) {
                     RegValue v;
                     v.type = RegValue::Binary;
                     v.bytes = doubleBytes(F(c, 1));
                     putValue(reg(c), S(c, 0), v);
                     return Value();
                 });
    };
    binary("WriteDate", "TDateTime");
    binary("WriteDateTime", "TDateTime");
    binary("WriteTime", "TDateTime");
    binary("WriteFloat", "Double");
    k.method("procedure WriteCurrency(const Name: string; Value: Currency)", [](NativeCall& c) {
        RegValue v;
        v.type = RegValue::Binary;
        v.bytes = QByteArray(8, '\0');
        // The value is rounded to the nearest ten-thousandth. For example, 1.23456 is stored as
        // 12346 and reads back as 1.2346.
        qToLittleEndian(qint64(std::llround(F(c, 1) * 10000.0)), v.bytes.data());
        putValue(reg(c), S(c, 0), v);
        return Value();
    });
    k.method("procedure WriteInteger(const Name: string; Value: Integer)", [](NativeCall& c) {
        RegValue v;
        v.type = RegValue::DWord;
        // The conversion keeps the low 32 bits. So -1 is stored as 0xFFFFFFFF, which ReadInteger
        // turns back into -1.
        v.dword = std::uint32_t(I(c, 1));
        putValue(reg(c), S(c, 0), v);
        return Value();
    });
    k.method("procedure WriteBool(const Name: string; Value: Boolean)", [](NativeCall& c) {
        RegValue v;
        v.type = RegValue::DWord;
        v.dword = B(c, 1) ? 1 : 0;
        putValue(reg(c), S(c, 0), v);
        return Value();
    });
    k.method("procedure WriteString(const Name, Value: string)", [](NativeCall& c) {
        RegValue v;
        // Only the text is set. The value's type is whatever RegValue starts with.
        v.text = S(c, 1);
        putValue(reg(c), S(c, 0), v);
        return Value();
    });
}

void addKeys(ScriptClass& k) {
    k.method("function OpenKey(const Key: string; CanCreate: Boolean): Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        // The key resolves against the current key when one is open, otherwise against the hive
        // root. An existing key opens. A missing key is created only when CanCreate is true. On
        // failure the current key and open state stay as they were.
        const QString path = resolveKeyPath(r.open ? r.path : QString(), S(c, 0));
        RegistryStore s = r.store();
        const bool ok = s.keyExists(path) || (B(c, 1) && s.createKey(path));
        if (ok) {
            r.path = path;
            r.open = true;
        }
        return boolean(ok);
    });
    // CreateKey never changes the current key. It either returns true or raises, and the error
    // text shows the key as the script gave it, unresolved.
    k.method("function CreateKey(const Key: string): Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        const QString path = resolveKeyPath(r.open ? r.path : QString(), S(c, 0));
        if (!r.store().createKey(path))
            regError(QStringLiteral("Failed to create key %1").arg(S(c, 0)));
        return boolean(true);
    });
    k.method("procedure CloseKey", [](NativeCall& c) {
        reg(c).open = false;
        reg(c).path.clear();
        return Value();
    });
    // DeleteKey and KeyExists resolve the path the same way OpenKey does. They need no open key,
    // in which case the path resolves from the hive root.
    k.method("function DeleteKey(const Key: string): Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        return boolean(r.store().deleteKey(resolveKeyPath(r.open ? r.path : QString(), S(c, 0))));
    });
    k.method("function KeyExists(const Key: string): Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        return boolean(r.store().keyExists(resolveKeyPath(r.open ? r.path : QString(), S(c, 0))));
    });
    // With no key open this answers false and does not touch the store.
    k.method("function ValueExists(const Key: string): Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        return boolean(r.open && r.store().value(r.path, S(c, 0)).has_value());
    });
    k.method("function DeleteValue(const Name: string): Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        return boolean(r.open && r.store().deleteValue(r.path, S(c, 0)));
    });
    // With no key open nothing happens. The store's result is not checked, so a failed rename goes
    // unnoticed by the script.
    k.method("procedure RenameValue(const OldName, NewName: string)", [](NativeCall& c) {
        RegObj& r = reg(c);
        if (r.open)
            r.store().renameValue(r.path, S(c, 0), S(c, 1));
        return Value();
    });
    // The names are passed to the list's Text as one newline-separated string. With no key open,
    // the hive root's subkeys are listed.
    k.method("procedure GetKeyNames(Strings: TStrings)", [](NativeCall& c) {
        RegObj& r = reg(c);
        const QStringList names = r.store().subKeyNames(r.open ? r.path : QString());
        callMember(c.arg(0), "Text", {str(names.join(u'\n'))});
        return Value();
    });
    k.method("procedure GetValueNames(Strings: TStrings)", [](NativeCall& c) {
        RegObj& r = reg(c);
        const QStringList names = r.store().valueNames(r.open ? r.path : QString());
        callMember(c.arg(0), "Text", {str(names.join(u'\n'))});
        return Value();
    });
    k.method("function HasSubKeys: Boolean", [](NativeCall& c) {
        RegObj& r = reg(c);
        return boolean(!r.store().subKeyNames(r.open ? r.path : QString()).isEmpty());
    });
}

} // namespace

void installRegistryClass(ScriptRegistry& r) {
    // Errors raised from C++ take their class from the global registry.
    script::ScriptRegistry::global().addClass("ERegistryException", "Exception");
    ScriptClass& k = r.addClass("TRegistry", "TObject");
    k.constructor("constructor Create", [](NativeCall& c) { return c.cls->wrapOwned(new RegObj); });
    k.method("procedure Free", [](NativeCall& c) {
        c.self->destroy();
        return Value();
    });
    k.property(
        "RootKey", "Integer", [](NativeCall& c) { return num(reg(c).rootKey); },
        [](NativeCall& c) {
            // Another hive closes the current key.
            RegObj& o = reg(c);
            // The new root is narrowed to 32 bits before it is stored. Setting it also closes the
            // current key, so the next relative path resolves from the new hive's root.
            o.rootKey = std::int32_t(I(c, 0));
            o.open = false;
            o.path.clear();
            return Value();
        });
    k.property(
        "Access", "Integer", [](NativeCall& c) { return num(reg(c).access); },
        [](NativeCall& c) {
            // The new Access is stored unchecked. It only matters when store() next reads its
            // write bits.
            reg(c).access = I(c, 0);
            return Value();
        });
    // The path has no setter, so scripts can read it but not set it. It is empty after CloseKey or
    // a RootKey change.
    k.property("CurrentPath", "string", [](NativeCall& c) { return str(reg(c).path); });
    addKeys(k);
    addReaders(k);
    addWriters(k);
}

} // namespace orv::scriptapi
