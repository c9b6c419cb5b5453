// A registry of keys and typed values kept in files, for the script's TRegistry.
//
// Each hive is one JSON file. The current user's hive (HKEY_CURRENT_USER) lies in the user's
// configuration folder ($XDG_CONFIG_HOME/OrvantaConfigs/registry/HKEY_CURRENT_USER.json) and
// is written by the program. Every other hive is read from the first system configuration
// folder that has it ($XDG_CONFIG_DIRS, normally /etc/xdg: OrvantaConfigs/registry/
// <HIVE>.json) and is read-only: an administrator provides it, the program never writes it.
//
// Keys are paths of names separated by "\"; names of keys and values compare case-
// insensitively and keep the spelling they were created with. Values are typed as in the
// library: strings (REG_SZ, REG_EXPAND_SZ), 32-bit integers (REG_DWORD) and binary data.
// Every change is written to disk at once (QSaveFile), so nothing is lost when the program
// ends; the file is read again before every operation, so two programs see each other's
// changes.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace orv::scriptapi {

struct RegValue {
    enum Type { String, ExpandString, DWord, Binary };
    Type type = String;
    QString text; // String, ExpandString
    std::uint32_t dword = 0;
    QByteArray bytes; // Binary
};

// The hive handles scripts use (HKEY_CURRENT_USER is 0x80000001 taken as a signed integer).
inline constexpr std::int64_t kHkeyCurrentUser = -2147483647;

// The file of hive `rootKey` ("" for an unknown handle); `writable` tells whether the program
// may change it.
QString registryHiveFile(std::int64_t rootKey, bool* writable);

class RegistryStore {
public:
    // A store over `file` (need not exist yet); `writable` false refuses every change.
    RegistryStore(QString file, bool writable);

    bool writable() const { return writable_; }
    // Key paths are absolute within the hive, without leading "\" ("Software\Acme").
    bool keyExists(const QString& path);
    // Creates the key and every missing parent; false when the store is read-only or cannot
    // be written (`error()` says why).
    bool createKey(const QString& path);
    // Removes the key with its values and subkeys; false when it does not exist or the store
    // is read-only.
    bool deleteKey(const QString& path);
    QStringList subKeyNames(const QString& path);
    QStringList valueNames(const QString& path);

    std::optional<RegValue> value(const QString& path, const QString& name);
    // False when the key is missing, the store is read-only or the file cannot be written.
    bool setValue(const QString& path, const QString& name, const RegValue& value);
    bool deleteValue(const QString& path, const QString& name);
    bool renameValue(const QString& path, const QString& oldName, const QString& newName);

    const QString& error() const { return error_; }

private:
    void load();
    bool save();
    // The stored spelling of key `path` ("" when missing; "\" for the root).
    QString findKey(const QString& path) const;

    QString file_;
    bool writable_;
    QJsonObject keys_; // key path -> { value name -> { "type", "data" } }
    QString error_;
};

// "a\\b\" relative to `current` (or absolute when it starts with "\"), normalised: no empty
// components, no leading or trailing "\".
QString resolveKeyPath(const QString& current, const QString& key);

} // namespace orv::scriptapi
