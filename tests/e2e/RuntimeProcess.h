// Runs the real orvanta executable on a project folder that a test writes, headless.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::e2e {

struct RunResult {
    bool finished = false; // false: it was still running after the time limit and was killed
    int exitCode = -1;
    QString out;
    QString err;
};

// A project folder in a temporary directory, with its own per-user configuration folder so
// runs never touch the real home.
class ProjectFolder {
public:
    ProjectFolder() { EXPECT_TRUE(dir_.isValid() && home_.isValid()); }

    QString path(const QString& name = QString()) const {
        return name.isEmpty() ? dir_.path() : QDir(dir_.path()).filePath(name);
    }
    QString configHome() const { return home_.path(); }

    void write(const QString& name, const QByteArray& text) const {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(file);
        f.write(text);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs `orvanta --project <folder> --unattended <extra>` offscreen; kills it after
    // `seconds`. Without a session bus the saved password goes to a file in configHome().
    // `asUser`: file permissions must bind the run, so when the tests run as root the
    // program runs as "nobody" (the project folder stays root's: readable, and writable only
    // when the test made it so).
    RunResult run(const QStringList& extra = {}, int seconds = 60, bool asUser = false) const {
        QProcess p;
        if (asUser && ::geteuid() == 0) {
            const QByteArray home = home_.path().toLocal8Bit();
            const QByteArray runtime = runtime_.path().toLocal8Bit();
            EXPECT_EQ(::chown(home.constData(), kNobody, kNobody), 0);
            EXPECT_EQ(::chown(runtime.constData(), kNobody, kNobody), 0);
            struct stat folder {};
            const QByteArray project = dir_.path().toLocal8Bit();
            EXPECT_EQ(::stat(project.constData(), &folder), 0);
            EXPECT_EQ(::chmod(project.constData(), (folder.st_mode & 07777) | 0755), 0);
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                    ::setuid(kNobody) != 0)
                    ::_exit(125);
            });
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANTA_EXE),
                QStringList{QStringLiteral("--project"), path(), QStringLiteral("--unattended")} +
                    extra);
        RunResult r;
        if (!p.waitForStarted(10000))
            return r;
        r.finished = p.waitForFinished(seconds * 1000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished(5000);
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    static constexpr uid_t kNobody = 65534;
    QTemporaryDir dir_;
    QTemporaryDir home_;
    QTemporaryDir runtime_;
};

} // namespace orv::e2e
