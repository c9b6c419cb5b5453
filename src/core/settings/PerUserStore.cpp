/*
 * Keeps the per-user values in store.ini under the per-executable folder. Every accessor opens the
 * file afresh through ProfileIni, so nothing is cached between calls. Setters clear error_, create
 * the folder (owner-only) when a write needs it, and copy ProfileIni's error on failure. The
 * legacy password is written hex-encoded so that any code unit fits on an INI line.
 */
#include "core/settings/PerUserStore.h"

#include "core/AppState.h"
#include "core/settings/PasswordScrambler.h"
#include "core/settings/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orv {

namespace {

const QString kSection = QStringLiteral("Values");
const QString kHexPrefix = QStringLiteral("hex:");

// A scrambled text may hold any UTF-16 code unit (line breaks, lone surrogates), which an INI
// line cannot carry; it is written as "hex:" and four hex digits per code unit.
QString encodeUnits(const QString& text) {
    QString out = kHexPrefix;
    for (const QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

// Reverses encodeUnits(); a value without the prefix is taken as the text itself.
QString decodeUnits(const QString& value) {
    if (!value.startsWith(kHexPrefix))
        return value;
    const QString hex = value.mid(kHexPrefix.size());
    QString out;
    // Trailing digits short of a full group of four are dropped, and any group that is not
    // hexadecimal makes the whole result empty.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        bool ok = false;
        const uint unit = hex.mid(i, 4).toUInt(&ok, 16);
        if (!ok)
            return {};
        out += QChar(static_cast<char16_t>(unit));
    }
    return out;
}

} // namespace

QString perUserStoreFolder(const QString& executableName) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return withTrailingSeparator(config + QStringLiteral("/OrvantaConfigs/") + executableName);
}

PerUserStore::PerUserStore(const QString& executableName)
    : folder_(perUserStoreFolder(executableName)) {}

PerUserStore PerUserStore::inFolder(const QString& folder) {
    PerUserStore s;
    s.folder_ = withTrailingSeparator(folder);
    return s;
}

QString PerUserStore::filePath() const {
    return folder_ + QStringLiteral("store.ini");
}

// An existing folder is accepted as it is; its permissions are not changed.
bool PerUserStore::ensureFolder() {
    QDir dir(folder_);
    if (dir.exists())
        return true;
    // mkpath(".") on dir creates folder_ together with any missing parents.
    if (!dir.mkpath(QStringLiteral("."))) {
        error_ = QStringLiteral("%1: cannot create the folder").arg(folder_);
        return false;
    }
    // Only the newly created last folder is made owner-only, and the result of setting the
    // permissions is not checked.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool PerUserStore::settingsInAppData() const {
    // A missing store, a missing key or a non-numeric value all read as false.
    return ProfileIni(filePath()).readBool(kSection, QStringLiteral("SettingsInAppData"), false);
}

bool PerUserStore::setSettingsInAppData(bool value) {
    error_.clear();
    if (!ensureFolder())
        return false;
    ProfileIni ini(filePath());
    if (!ini.writeBool(kSection, QStringLiteral("SettingsInAppData"), value)) {
        error_ = ini.errorString();
        return false;
    }
    return true;
}

QString PerUserStore::legacyScrambledPassword() const {
    return decodeUnits(ProfileIni(filePath()).readString(kSection, QStringLiteral("fordata")));
}

bool PerUserStore::hasLegacyPassword() const {
    // This reports whether the key exists, so a saved empty value counts even though
    // legacyScrambledPassword() returns empty for it.
    return ProfileIni(filePath()).valueExists(kSection, QStringLiteral("fordata"));
}

bool PerUserStore::removeLegacyPassword() {
    error_.clear();
    ProfileIni ini(filePath());
    // No folder is created here: in a missing store the key is simply absent, and deleteKey then
    // succeeds without writing.
    if (!ini.deleteKey(kSection, QStringLiteral("fordata"))) {
        error_ = ini.errorString();
        return false;
    }
    return true;
}

bool PerUserStore::setLegacyScrambledPassword(const QString& scrambled) {
    error_.clear();
    if (!ensureFolder())
        return false;
    ProfileIni ini(filePath());
    // The value is always written hex-encoded, even plain text, so decodeUnits restores it
    // exactly.
    if (!ini.writeString(kSection, QStringLiteral("fordata"), encodeUnits(scrambled))) {
        error_ = ini.errorString();
        return false;
    }
    return true;
}

QString PerUserStore::scrambleKey() const {
    const QString key = ProfileIni(filePath()).readString(kSection, QStringLiteral("ScrambleKey"));
    // An empty value also falls back to the default, so the key returned here is never empty.
    return key.isEmpty() ? defaultScrambleKey() : key;
}

namespace {
const QString kUnwritableReported = QStringLiteral("UnwritableSettingsReported");
} // namespace

bool PerUserStore::unwritableSettingsReported(const QString& settingsFile) const {
    // The comparison is exact string equality with the stored path, and an empty path never counts
    // as reported.
    return !settingsFile.isEmpty() &&
           ProfileIni(filePath()).readString(kSection, kUnwritableReported) == settingsFile;
}

bool PerUserStore::setUnwritableSettingsReported(const QString& settingsFile, bool reported) {
    error_.clear();
    // When the mark is already in the wanted state, nothing is written, so unmarking an unmarked
    // file leaves a missing store uncreated.
    if (reported == unwritableSettingsReported(settingsFile))
        return true;
    if (reported && !ensureFolder())
        return false;
    ProfileIni ini(filePath());
    // Marking stores the path itself, which replaces any earlier marked file; unmarking removes
    // the key.
    const bool ok = reported ? ini.writeString(kSection, kUnwritableReported, settingsFile)
                             : ini.deleteKey(kSection, kUnwritableReported);
    if (!ok)
        error_ = ini.errorString();
    return ok;
}

} // namespace orv
