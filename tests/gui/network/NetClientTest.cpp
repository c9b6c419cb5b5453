// The clients below the script functions where the script cannot reach: credentials are never
// sent in the clear to another machine (a test name resolved to 127.0.0.1 stands for one),
// POP3 over TLS from the first byte, refusals that keep the session, QUIT when freed.
#include "NetworkFixture.h"

#include "net/Pop3Session.h"
#include "net/SmtpClient.h"

#include <QJsonArray>

namespace orv::test {
namespace {

class NetClient : public NetworkFixture {};

net::SmtpRequest mailTo(const QString& host, int port) {
    net::SmtpRequest r;
    r.host = host;
    r.port = port;
    r.username = "mailer";
    r.password = "secret";
    r.mailFrom = "shop@example.test";
    r.recipients = {"boris@example.test"};
    r.message = "Subject: s\r\n\r\nbody\r\n";
    r.limits = {5000, 2000};
    r.resolve = {QStringLiteral("mail.example.test:%1:127.0.0.1").arg(port)};
    return r;
}

// The commands of the first `sessions` sessions the server logged.
QStringList smtpCommands(const TestServer& server, int sessions) {
    QStringList out;
    for (const QJsonObject& o : server.waitForRecords(sessions))
        for (const QJsonValue& c : o["session"].toArray())
            out << c.toString();
    return out;
}

TEST_F(NetClient, SmtpCredentialsOnlyOverTlsToAnotherMachine) {
    TestServer smtp; // no certificate: no STARTTLS on offer
    start(smtp, "smtp");
    const net::TransferError refused = net::sendSmtp(mailTo("mail.example.test", smtp.port()));
    EXPECT_EQ(refused.code, CURLE_USE_SSL_FAILED);
    EXPECT_TRUE(net::errorText(refused).contains("offers no TLS"))
        << net::errorText(refused).toStdString();
    const QStringList first = smtpCommands(smtp, 1);
    EXPECT_TRUE(first.contains("EHLO")) << first.join(' ').toStdString();
    EXPECT_FALSE(first.contains("AUTH")) << first.join(' ').toStdString();

    // Without a user name nothing secret is sent: the mail goes in the clear.
    net::SmtpRequest anonymous = mailTo("mail.example.test", smtp.port());
    anonymous.username.clear();
    EXPECT_TRUE(net::sendSmtp(anonymous).ok());
    // This machine may take them in the clear.
    const net::TransferError local = net::sendSmtp(mailTo("127.0.0.1", smtp.port()));
    EXPECT_TRUE(local.ok()) << net::errorText(local).toStdString();
    EXPECT_TRUE(smtpCommands(smtp, 3).contains("AUTH"));
}

TEST_F(NetClient, Pop3CredentialsOnlyOverTlsToAnotherMachine) {
    TestServer pop; // no certificate: no STLS on offer
    start(pop, "pop3", {"--mailbox", ORV_MAILBOX});
    net::Pop3Account account;
    account.host = "mail.example.test";
    account.port = pop.port();
    account.username = "box";
    account.password = "secret";
    account.limits = {5000, 5000};
    account.resolve = {QStringLiteral("mail.example.test:%1:127.0.0.1").arg(pop.port())};
    net::Pop3Session session;
    EXPECT_FALSE(session.connect(account));
    EXPECT_TRUE(session.error().contains("offers no TLS")) << session.error().toStdString();
    const QList<QJsonObject> sessions = pop.waitForRecords(1);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_TRUE(sessions[0]["commands"].toArray().contains("CAPA"));
    for (const QJsonObject& o : sessions)
        for (const QJsonValue& c : o["commands"].toArray())
            EXPECT_FALSE(c.toString().startsWith("USER")) << "credentials went in the clear";
}

TEST_F(NetClient, Pop3ImplicitTlsRefusalsAndQuitOnFree) {
    TestServer pop;
    start(pop, "pop3", {"--mailbox", ORV_MAILBOX, "--implicit"}, true);
    net::Pop3Account account;
    account.host = "localhost";
    account.port = pop.port();
    account.username = "box";
    account.password = "secret";
    account.tls = net::Pop3Tls::Implicit;
    account.limits = {5000, 5000};
    account.trust.caFile = TestCertificates::get().caFile;
    {
        net::Pop3Session session;
        ASSERT_TRUE(session.connect(account)) << session.error().toStdString();
        int count = 0;
        EXPECT_EQ(session.count(&count), net::Pop3Session::Outcome::Ok);
        EXPECT_EQ(count, 2);
        QByteArray text;
        EXPECT_EQ(session.retrieve(2, false, &text), net::Pop3Session::Outcome::Ok);
        EXPECT_TRUE(text.endsWith("\r\n")) << text.right(10).toStdString();
        EXPECT_EQ(session.retrieve(3, true, &text), net::Pop3Session::Outcome::Refused);
        EXPECT_TRUE(session.isOpen()); // a refusal keeps the session
        EXPECT_EQ(session.remove(2), net::Pop3Session::Outcome::Ok);
        EXPECT_EQ(session.remove(2), net::Pop3Session::Outcome::Refused);
    } // freed while open: QUIT commits the deletion
    ASSERT_FALSE(pop.records().isEmpty());
    EXPECT_EQ(pop.records().last()["deleted"].toArray(), QJsonArray({2}));
    EXPECT_TRUE(pop.records().last()["tls"].toBool());
}

} // namespace
} // namespace orv::test
