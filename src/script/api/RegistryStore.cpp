/*
 * Keeps registry hives as JSON files. registryHiveFile maps a root key to a file: the current
 * user's hive is writable in the user's config folder, and every other hive is read-only in a
 * system config folder. A RegistryStore holds one such file as a flat object "keys", which maps
 * full backslash-joined key paths to objects of named values. Each public method calls load first,
 * so the file is reread every time, and each change is saved at once. Key and value names are
 * matched ignoring case but stored with the spelling first used.
 */
#include "script/api/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace orv::scriptapi {

namespace {

// An unknown root key gives nullptr, which registryHiveFile turns into an empty path.
const char* hiveName(std::int64_t rootKey) {
    switch (rootKey) {
    case -2147483648LL:
        return "HKEY_CLASSES_ROOT";
    case kHkeyCurrentUser:
        return "HKEY_CURRENT_USER";
    case -2147483646LL:
        return "HKEY_LOCAL_MACHINE";
    case -2147483645LL:
        return "HKEY_USERS";
    case -2147483644LL:
        return "HKEY_PERFORMANCE_DATA";
    case -2147483643LL:
        return "HKEY_CURRENT_CONFIG";
    case -2147483642LL:
        return "HKEY_DYN_DATA";
    default:
        return nullptr;
    }
}

const QString kRegistryFolder = QStringLiteral("/OrvantaConfigs/registry/");

// Any type other than the three named here, String included, is stored as "sz".
QString typeName(RegValue::Type t) {
    switch (t) {
    case RegValue::ExpandString:
        return QStringLiteral("expand_sz");
    case RegValue::DWord:
        return QStringLiteral("dword");
    case RegValue::Binary:
        return QStringLiteral("binary");
    default:
        return QStringLiteral("sz");
    }
}

QJsonObject toJson(const RegValue& v) {
    QJsonObject o{{QStringLiteral("type"), typeName(v.type)}};
    switch (v.type) {
    case RegValue::DWord:
        // The value goes through qint64, so a DWORD above 2^31 is stored as a positive number.
        o.insert(QStringLiteral("data"), qint64(v.dword));
        break;
    case RegValue::Binary:
        o.insert(QStringLiteral("data"), QString::fromLatin1(v.bytes.toHex()));
        break;
    default:
        o.insert(QStringLiteral("data"), v.text);
    }
    return o;
}

RegValue fromJson(const QJsonObject& o) {
    RegValue v;
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (type == QLatin1String("dword")) {
        v.type = RegValue::DWord;
        // The cast keeps the low 32 bits; a stored 4294967295 reads back as 0xFFFFFFFF.
        v.dword = std::uint32_t(data.toInteger());
    } else if (type == QLatin1String("binary")) {
        v.type = RegValue::Binary;
        // Binary data is stored as hex text; the bytes 0x01 0xAB are written as "01ab" and read
        // back from it.
        v.bytes = QByteArray::fromHex(data.toString().toLatin1());
    } else {
        // A missing or unknown type reads back as a plain string.
        v.type = type == QLatin1String("expand_sz") ? RegValue::ExpandString : RegValue::String;
        v.text = data.toString();
    }
    return v;
}

// The stored spelling of `name` among the keys of `o`, or "".
QString findName(const QJsonObject& o, const QString& name) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}

// Only strict descendants match. The key must be longer than parent plus the separator, have a
// backslash right after the parent part and start with parent, ignoring case. So "A\B" is below
// "a", but "AB" and "A" are not.
bool isBelow(const QString& key, const QString& parent) {
    return key.size() > parent.size() + 1 && key.at(parent.size()) == u'\\' &&
           key.left(parent.size()).compare(parent, Qt::CaseInsensitive) == 0;
}

} // namespace

QString registryHiveFile(std::int64_t rootKey, bool* writable) {
    const char* hive = hiveName(rootKey);
    *writable = false;
    if (!hive)
        return QString();
    const QString file = kRegistryFolder + QLatin1String(hive) + QStringLiteral(".json");
    if (rootKey == kHkeyCurrentUser) {
        *writable = true;
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + file;
    }
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QStringList dirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The user's own folder is skipped here, and the first other folder that holds the file wins.
    for (const QString& dir : dirs)
        if (dir != user && QFileInfo::exists(dir + file))
            return dir + file;
    // No system file: an empty hive (the path names where an administrator would put it).
    return (dirs.size() > 1 ? dirs.last() : QStringLiteral("/etc/xdg")) + file;
}

QString resolveKeyPath(const QString& current, const QString& key) {
    // A leading backslash makes key absolute. Splitting with SkipEmptyParts drops doubled and
    // trailing separators. For example, current "Software\App" with key "Sub\\" gives
    // "Software\App\Sub", and key "\X" gives "X".
    QString path = key.startsWith(u'\\') ? key : current + u'\\' + key;
    QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

RegistryStore::RegistryStore(QString file, bool writable)
    : file_(std::move(file)), writable_(writable) {}

void RegistryStore::load() {
    // keys_ is cleared first, so a missing or unreadable file reads as an empty hive. Text that is
    // not JSON does too, since it yields an empty document.
    keys_ = {};
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    keys_ = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("keys")).toObject();
}

bool RegistryStore::save() {
    if (!writable_) {
        error_ = QStringLiteral("%1 is read-only").arg(file_);
        return false;
    }
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSaveFile f(file_);
    const QByteArray data = QJsonDocument(QJsonObject{{QStringLiteral("keys"), keys_}}).toJson();
    // Short-circuiting keeps commit from running after a failed open or a short write. An
    // uncommitted QSaveFile drops its temporary file when it is destroyed.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        error_ = QStringLiteral("%1: %2").arg(file_, f.errorString());
        return false;
    }
    // After every save, the file is limited to owner read and write.
    QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString RegistryStore::findKey(const QString& path) const {
    // The hive's root holds values too; it is stored under "\".
    if (path.isEmpty())
        return QStringLiteral("\\");
    return findName(keys_, path);
}

bool RegistryStore::keyExists(const QString& path) {
    load();
    return !findKey(path).isEmpty();
}

bool RegistryStore::createKey(const QString& path) {
    load();
    // The root, or a key that already exists, counts as success without writing, even on a
    // read-only hive.
    if (path.isEmpty() || !findKey(path).isEmpty())
        return true;
    if (!writable_) {
        error_ = QStringLiteral("%1 is read-only").arg(file_);
        return false;
    }
    const QStringList parts = path.split(u'\\');
    QString prefix;
    for (const QString& part : parts) {
        // Each missing ancestor is created. An existing ancestor with another spelling lends its
        // stored spelling: with "Software" stored, "software\App" creates "Software\App".
        prefix = prefix.isEmpty() ? part : prefix + u'\\' + part;
        const QString existing = findKey(prefix);
        if (existing.isEmpty())
            keys_.insert(prefix, QJsonObject());
        else
            prefix = existing;
    }
    return save();
}

bool RegistryStore::deleteKey(const QString& path) {
    load();
    const QString key = findKey(path);
    // The root cannot be deleted here. A read-only hive returns false without setting error_.
    if (path.isEmpty() || key.isEmpty() || !writable_)
        return false;
    for (const QString& k : keys_.keys())
        if (k == key || isBelow(k, key))
            keys_.remove(k);
    return save();
}

QStringList RegistryStore::subKeyNames(const QString& path) {
    load();
    QStringList out;
    for (const QString& k : keys_.keys()) {
        // The root entry "\" is never listed. With an empty path every stored key is a candidate,
        // and only keys without a backslash are kept.
        if (k == QLatin1String("\\") || (!path.isEmpty() && !isBelow(k, path)))
            continue;
        // Only direct children are returned. For example, path "A" with keys "A\B" and "A\B\C"
        // gives "B".
        const QString rest = path.isEmpty() ? k : k.mid(path.size() + 1);
        if (!rest.contains(u'\\'))
            out << rest;
    }
    return out;
}

QStringList RegistryStore::valueNames(const QString& path) {
    load();
    const QString key = findKey(path);
    return key.isEmpty() ? QStringList() : keys_.value(key).toObject().keys();
}

std::optional<RegValue> RegistryStore::value(const QString& path, const QString& name) {
    load();
    const QString key = findKey(path);
    if (key.isEmpty())
        return std::nullopt;
    const QJsonObject values = keys_.value(key).toObject();
    const QString stored = findName(values, name);
    // An empty value name cannot be found by findName, because its stored spelling is itself "".
    // The exact contains() check is what lets such a value be read.
    if (stored.isEmpty() && !values.contains(name))
        return std::nullopt;
    return fromJson(values.value(stored.isEmpty() ? name : stored).toObject());
}

bool RegistryStore::setValue(const QString& path, const QString& name, const RegValue& value) {
    load();
    const QString key = findKey(path);
    if (key.isEmpty() || !writable_) {
        error_ = key.isEmpty() ? QStringLiteral("no such key") : QStringLiteral("read-only");
        return false;
    }
    QJsonObject values = keys_.value(key).toObject();
    const QString stored = findName(values, name);
    // An existing value keeps its stored spelling, and a new one is stored under name as given.
    // The whole values object of the key is then written back.
    values.insert(stored.isEmpty() ? name : stored, toJson(value));
    keys_.insert(key, values);
    return save();
}

bool RegistryStore::deleteValue(const QString& path, const QString& name) {
    load();
    const QString key = findKey(path);
    if (key.isEmpty() || !writable_)
        return false;
    QJsonObject values = keys_.value(key).toObject();
    const QString stored = findName(values, name);
    if (stored.isEmpty() && !values.contains(name))
        return false;
    values.remove(stored.isEmpty() ? name : stored);
    keys_.insert(key, values);
    return save();
}

bool RegistryStore::renameValue(const QString& path, const QString& oldName,
                                const QString& newName) {
    load();
    const QString key = findKey(path);
    if (key.isEmpty() || !writable_)
        return false;
    QJsonObject values = keys_.value(key).toObject();
    const QString from = findName(values, oldName);
    // The rename fails when oldName is absent or newName already exists in any letter case. A
    // change of case alone is therefore refused, since newName matches the old value.
    if (from.isEmpty() || !findName(values, newName).isEmpty())
        return false;
    // The value is inserted under the new name before the old one is removed, so it is copied
    // across rather than lost.
    values.insert(newName, values.value(from));
    values.remove(from);
    keys_.insert(key, values);
    return save();
}

} // namespace orv::scriptapi
