#include "core/settings/PasswordStore.h"

#include "core/AppState.h"
#include "core/settings/PasswordFile.h"
#include "core/settings/PerUserStore.h"
#include "core/settings/SecretService.h"

namespace orv {

PasswordStore PasswordStore::forExecutable(const QString& executableName) {
    return PasswordStore(executableName, perUserStoreFolder(executableName),
                         secretServiceAvailable());
}

PasswordStore::PasswordStore(QString executableName, QString fallbackFolder, bool useSecretService)
    : executableName_(std::move(executableName)),
      fallbackFolder_(withTrailingSeparator(fallbackFolder)), useSecretService_(useSecretService) {}

QString PasswordStore::fallbackFilePath() const {
    return fallbackFolder_ + QStringLiteral("mysql-password");
}

bool PasswordStore::save(const QString& password) {
    error_.clear();
    if (useSecretService_ && secretServiceStore(executableName_, password, &error_)) {
        // The service has it now; an older copy in the file would only be a second,
        // weaker place for the same secret.
        PasswordFile(fallbackFilePath()).remove();
        return true;
    }
    // No service, or it refused (locked keyring, dismissed prompt): the owner-only file
    // still keeps the password rather than losing it.
    PasswordFile file(fallbackFilePath());
    if (!file.save(password)) {
        error_ = file.errorString();
        return false;
    }
    error_.clear();
    return true;
}

std::optional<QString> PasswordStore::load() const {
    if (useSecretService_) {
        QString ignored;
        if (auto password = secretServiceLookup(executableName_, &ignored))
            return password;
    }
    return PasswordFile(fallbackFilePath()).load();
}

bool PasswordStore::remove() {
    error_.clear();
    bool ok = true;
    if (useSecretService_)
        ok = secretServiceClear(executableName_, &error_);
    PasswordFile file(fallbackFilePath());
    if (!file.remove()) {
        error_ = file.errorString();
        ok = false;
    }
    return ok;
}

} // namespace orv
