// The project folders this user opened last, newest first, for the start window.
//
// They live in <per-user store folder>/recent.ini, section [Recent], keys Project1 (newest)
// to Project<kMaxRecentProjects>, each an absolute folder path. The list is only advice: a
// folder that is gone is left out when read, and a store that cannot be written loses nothing
// but the advice.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

inline constexpr int kMaxRecentProjects = 10; // as many as a start window shows without scrolling

class RecentProjects {
public:
    // The list kept in `file`.
    explicit RecentProjects(QString file);
    // The list of this executable's per-user store.
    static RecentProjects forExecutable(const QString& executableName);

    // The stored folders that still exist, newest first, without duplicates.
    QStringList folders() const;
    // Puts `folder` first (moving it when already listed) and drops the oldest beyond the
    // limit; false (with errorString()) when the file cannot be written.
    bool add(const QString& folder);

    const QString& file() const { return file_; }
    const QString& errorString() const { return error_; }

private:
    QStringList stored() const;

    QString file_;
    QString error_;
};

} // namespace orv
