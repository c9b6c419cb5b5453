#include "core/settings/PasswordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

PasswordFile::PasswordFile(QString path) : path_(std::move(path)) {}

bool PasswordFile::save(const QString& password) {
    error_.clear();
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        error_ = QStringLiteral("%1: cannot create the folder").arg(folder);
        return false;
    }
    // Owner-only also when the folder was already there (made by an older version, or with a
    // loose umask): others must not even see that a password is kept.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temp = target + ".tmp";
    ::unlink(temp.constData()); // a leftover of an interrupted write, or a planted link
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error_ = QStringLiteral("%1: %2").arg(path_, systemError());
        return false;
    }
    // The umask may only have removed bits; make the mode exactly 0600.
    bool ok =
        ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, password.toUtf8()) && ::fsync(fd) == 0;
    if (!ok)
        error_ = QStringLiteral("%1: %2").arg(path_, systemError());
    if (::close(fd) != 0 && ok) {
        ok = false;
        error_ = QStringLiteral("%1: %2").arg(path_, systemError());
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        error_ = QStringLiteral("%1: %2").arg(path_, systemError());
    }
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

std::optional<QString> PasswordFile::load() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool PasswordFile::remove() {
    error_.clear();
    if (!QFile::exists(path_) && !QFileInfo(path_).isSymLink())
        return true;
    QFile file(path_);
    if (!file.remove()) {
        error_ = QStringLiteral("%1: %2").arg(path_, file.errorString());
        return false;
    }
    return true;
}

} // namespace orv
