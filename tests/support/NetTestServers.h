// Test servers on 127.0.0.1 for the network tests (tests/support/netservers.py, run with
// python3), and a CA with a server certificate for "localhost" made at test time with openssl.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace orv::test {

// A CA ("Orvanta Test CA") and a certificate for DNS name "localhost" signed by it, made once
// per test process.
struct TestCertificates {
    QString caFile, certFile, keyFile, error;
    bool ok() const { return error.isEmpty(); }

    static const TestCertificates& get() {
        static const TestCertificates certs = make();
        return certs;
    }

private:
    static bool openssl(const QString& dir, const QStringList& args, QString* error) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            *error = QStringLiteral("openssl %1: %2")
                         .arg(args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
            return false;
        }
        return true;
    }

    static TestCertificates make() {
        static QTemporaryDir dir; // lives as long as the process
        TestCertificates c;
        const QString d = dir.path();
        QFile ext(dir.filePath("server.ext"));
        if (!ext.open(QIODevice::WriteOnly)) {
            c.error = "cannot write server.ext";
            return c;
        }
        ext.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
        ext.close();
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes"};
        const bool ok = openssl(d,
                                QStringList{"req", "-x509"} + ec +
                                    QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                                                "-subj", "/CN=Orvanta Test CA", "-addext",
                                                "basicConstraints=critical,CA:TRUE", "-addext",
                                                "keyUsage=critical,keyCertSign,cRLSign"},
                                &c.error) &&
                        openssl(d,
                                QStringList{"req"} + ec +
                                    QStringList{"-keyout", "server.key", "-out", "server.csr",
                                                "-subj", "/CN=localhost"},
                                &c.error) &&
                        openssl(d,
                                {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                                 "ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                                 "-extfile", "server.ext"},
                                &c.error);
        if (ok) {
            c.caFile = dir.filePath("ca.pem");
            c.certFile = dir.filePath("server.pem");
            c.keyFile = dir.filePath("server.key");
        }
        return c;
    }
};

// One server process. start() waits for its "PORT n" line; the destructor ends it.
class TestServer {
public:
    TestServer() = default;
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel(); // the server ends when its input closes
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }

    // Starts `kind` (http, smtp, pop3) with `options`; `tls` adds the test certificate.
    bool start(const QString& kind, const QStringList& options = {}, bool tls = false) {
        if (!dir_.isValid()) {
            error_ = "no temporary folder";
            return false;
        }
        QStringList args = {QStringLiteral(ORV_SOURCE_DIR "/tests/support/netservers.py"), kind,
                            "--log", logPath()};
        if (tls) {
            const TestCertificates& c = TestCertificates::get();
            if (!c.ok()) {
                error_ = c.error;
                return false;
            }
            args << "--cert" << c.certFile << "--key" << c.keyFile;
        }
        process_.start(QStringLiteral("python3"), args + options);
        if (!process_.waitForStarted(10000)) {
            error_ = "python3 did not start: " + process_.errorString();
            return false;
        }
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(20000)) {
                error_ = "no PORT line: " + QString::fromLocal8Bit(process_.readAllStandardError());
                return false;
            }
        }
        const QByteArray line = process_.readLine().trimmed();
        port_ = line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
        if (port_ <= 0)
            error_ = "unexpected first line: " + QString::fromLatin1(line);
        return port_ > 0;
    }

    int port() const { return port_; }
    const QString& error() const { return error_; }
    QString logPath() const { return dir_.filePath("log.jsonl"); }

    // The records the server logged so far, in order.
    QList<QJsonObject> records() const {
        QList<QJsonObject> out;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out.append(QJsonDocument::fromJson(line).object());
        return out;
    }

    // The records once at least `count` have been logged (the server logs the end of a
    // session after the client has gone), or what there is after `timeoutMs`.
    QList<QJsonObject> waitForRecords(qsizetype count, int timeoutMs = 5000) const {
        QElapsedTimer clock;
        clock.start();
        QList<QJsonObject> r = records();
        while (r.size() < count && clock.elapsed() < timeoutMs) {
            QThread::msleep(20);
            r = records();
        }
        return r;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

} // namespace orv::test
