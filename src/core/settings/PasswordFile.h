// A saved password in a file that only its owner may read (mode 0600, folder 0700).
//
// The fallback of the password store when no desktop secret service is running, the way other
// Linux clients keep credentials (~/.git-credentials, ~/.pgpass). The file holds the password
// as UTF-8, nothing else; an empty file is a saved empty password, a missing file none.
#pragma once

#include <QString>

#include <optional>

namespace orv {

class PasswordFile {
public:
    explicit PasswordFile(QString path);

    const QString& path() const { return path_; }

    // Writes `password` through a temporary file created 0600 and renamed over the old one,
    // so the password is never readable by others, not even for a moment, and a failed
    // write keeps the previous file. Creates the folder (0700) when missing.
    bool save(const QString& password);
    // The saved password, or nothing when the file is missing or unreadable.
    std::optional<QString> load() const;
    // Deletes the file; true when it is gone afterwards.
    bool remove();

    const QString& errorString() const { return error_; }

private:
    QString path_;
    QString error_;
};

} // namespace orv
