// Where the saved MySQL password of this executable is kept.
//
// With a desktop secret service running, the password goes there (encrypted at rest, unlocked
// with the user's session). Without one, it goes to a file only its owner can read:
// <XDG config home>/OrvantaConfigs/<executable file name>/mysql-password, mode 0600. Reading
// looks in the service first and then in the file, so a password saved while no service ran
// is still found; saving to the service removes such a file.
#pragma once

#include <QString>

#include <optional>

namespace orv {

class PasswordStore {
public:
    // The store of `executableName`: the secret service when secretServiceAvailable(), the
    // file in perUserStoreFolder(executableName) otherwise (and as second place to look).
    static PasswordStore forExecutable(const QString& executableName);
    // An explicit choice (tests use the file alone).
    PasswordStore(QString executableName, QString fallbackFolder, bool useSecretService);

    bool usesSecretService() const { return useSecretService_; }
    QString fallbackFilePath() const;

    // Saves `password` (an empty one too: it is then saved as empty).
    bool save(const QString& password);
    // The saved password, nothing when none is saved.
    std::optional<QString> load() const;
    // Forgets the saved password in every place it may be.
    bool remove();

    const QString& errorString() const { return error_; }

private:
    QString executableName_;
    QString fallbackFolder_;
    bool useSecretService_ = false;
    QString error_;
};

} // namespace orv
