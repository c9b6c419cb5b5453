// SendMail and the POP3 classes from scripts against local SMTP and POP3 servers that speak
// STARTTLS / STLS with a certificate trusted through the CA setting.
#include "NetworkFixture.h"

#include "net/MimeMessage.h"

#include <QFile>
#include <QJsonArray>

namespace orv::test {
namespace {

class ScriptMail : public NetworkFixture {
protected:
    // Writes into the fixture's folder, which the scripts reach through %D. The QFile closes and
    // flushes when it leaves scope.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(ScriptMail, SendMailOverStartTlsWithRecipientsAndAttachments) {
    TestServer smtp;
    // With tls the server offers STARTTLS on a certificate, and the CAFile setting below is what
    // makes that certificate trusted.
    start(smtp, "smtp", {"--any-rcpt"}, true);
    setting("CAFile", TestCertificates::get().caFile);
    writeFile("invoice.pdf", QByteArray("%PDF-1.4\n\x01\x02\xff", 12));
    writeFile("notes.txt", "first\nsecond\n");
    // The first SendMail pads host, sender and subject with spaces and names a file that does not
    // exist. Its body has a line that starts with '.'. The second sends without a user name, and
    // the third uses a wrong password.
    const Run r = run(withPort(R"(
var Files: string;
begin
  Files := '%Dinvoice.pdf' + #13#10 + '%Dmissing.doc' + #13#10 + '%Dnotes.txt';
  if SendMail(' localhost ', 'mailer', 'secret', %P, ' Shop <shop@example.test> ',
      'boris@example.test; Carl <carl@example.test>;nobody', '  Счёт №5  ',
      'Добрый день!' + #13#10 + '.точка в начале' + #13#10 + 'Итого: 5 €', Files) then
    ShowMessage('sent');
  if SendMail('localhost', '', '', %P, 'shop@example.test', 'postmaster', 'x', 'y') then
    ShowMessage('sent plain');
  if not SendMail('localhost', 'mailer', 'wrong', %P, 'shop@example.test', 'a@b.test', 's', 'm') then
    ShowMessage('refused');
end.)",
                               smtp.port()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // There are four boxes: the two successes, SendMail's own error box for the wrong password,
    // then the script's 'refused'. The missing attachment shows no box.
    ASSERT_EQ(r.shown.size(), 4) << r.shown.join('|').toStdString();
    EXPECT_EQ(r.shown[0], "sent");
    EXPECT_EQ(r.shown[1], "sent plain");
    EXPECT_TRUE(r.shown[2].contains("refused the user name or the password"))
        << r.shown[2].toStdString();
    // The login failure comes as a box captioned Error before SendMail returns false.
    EXPECT_EQ(boxesShown()[2].caption, "Error");
    EXPECT_EQ(r.shown[3], "refused");

    // Only sessions that reached DATA are delivered mails, so the refused login is not counted.
    QList<QJsonObject> mails;
    for (const QJsonObject& o : smtp.records())
        if (o.contains("data"))
            mails.append(o);
    ASSERT_EQ(mails.size(), 2);
    const QJsonObject first = mails[0];
    EXPECT_TRUE(first["tls"].toBool());
    EXPECT_EQ(first["auth"].toString(), "mailer");
    // auth_tls shows the log-in happened after STARTTLS.
    EXPECT_TRUE(first["auth_tls"].toBool());
    EXPECT_EQ(first["from"].toString(), "shop@example.test");
    // Display names are stripped to the address, and 'nobody', with no '@' and among other
    // recipients, is dropped.
    EXPECT_EQ(first["rcpt"].toArray(), QJsonArray({"boris@example.test", "carl@example.test"}));
    const net::MailMessage m = net::parseMail(first["data"].toString().toUtf8());
    // The subject arrives trimmed and decoded, and the sender keeps its display name in the
    // header.
    EXPECT_EQ(m.subject.toStdString(), "Счёт №5");
    EXPECT_EQ(m.from.text().toStdString(), "Shop <shop@example.test>");
    // There are three parts: the text and the two files that exist, so missing.doc is skipped
    // without failing the send.
    ASSERT_EQ(m.parts.size(), 3);
    // The CRLF line breaks come back as LF after parsing, and the dot line survives the SMTP dot
    // rule intact.
    EXPECT_EQ(m.parts[0].text.toStdString(), "Добрый день!\n.точка в начале\nИтого: 5 €");
    EXPECT_EQ(m.parts[0].charSet.toStdString(), "utf-8");
    EXPECT_EQ(m.parts[1].fileName.toStdString(), "invoice.pdf");
    EXPECT_EQ(m.parts[1].data, QByteArray("%PDF-1.4\n\x01\x02\xff", 12));
    EXPECT_EQ(m.parts[2].fileName.toStdString(), "notes.txt");
    EXPECT_EQ(m.parts[2].data, "first\nsecond\n");
    // The UTF-8 text goes as 8bit rather than being encoded.
    EXPECT_TRUE(first["data"].toString().contains("Content-Transfer-Encoding: 8bit"));

    // One piece without '@' and without ';' is the only recipient, as written; no
    // attachments make a plain text mail. Without a user name there is no log-in, but the
    // offered STARTTLS is still used.
    const QJsonObject second = mails[1];
    EXPECT_EQ(second["rcpt"].toArray(), QJsonArray({"postmaster"}));
    EXPECT_TRUE(second["tls"].toBool());
    EXPECT_TRUE(second["auth"].isNull());
    // With no attachments the body is a single text/plain part instead of a multipart.
    EXPECT_TRUE(second["data"].toString().contains("Content-Type: text/plain; charset=utf-8"));
}

TEST_F(ScriptMail, Pop3SessionReadsTwoMimeMessagesAndDeletesAtDisconnect) {
    TestServer pop;
    // No --implicit here, so the session starts in the clear and must switch with STLS.
    start(pop, "pop3", {"--mailbox", ORV_MAILBOX}, true);
    setting("CAFile", TestCertificates::get().caFile);
    // The script covers counting, full and header-only retrieval, message sizes, a deletion, and
    // use after Disconnect.
    const Run r = run(withPort(R"(
var P: TIdPOP3; M: TIdMessage; i: Integer; A: TIdAttachment;
begin
  P := TIdPOP3.Create(nil);
  P.Host := 'localhost';
  P.Port := %P;
  P.Username := 'box';
  P.Password := 'secret';
  if not P.Connected then ShowMessage('not yet');
  P.Connect;
  ShowMessage(IntToStr(P.CheckMessages) + ' messages');
  M := TIdMessage.Create(nil);
  if P.Retrieve(1, M) then ShowMessage(M.Subject + ' from ' + M.From.Name + ' <' + M.From.Address + '>');
  ShowMessage(M.Recipients.EMailAddresses + ' / ' + M.Recipients.Items[0].Name);
  for i := 0 to M.MessageParts.Count - 1 do
    if M.MessageParts.Items[i] is TIdText then
      ShowMessage('text: ' + Trim((M.MessageParts.Items[i] as TIdText).Body.Text))
    else begin
      A := M.MessageParts.Items[i] as TIdAttachment;
      A.SaveToFile('%D' + A.FileName);
      ShowMessage('file: ' + A.FileName);
    end;
  if P.RetrieveHeader(2, M) then ShowMessage(M.Subject + ' [' + M.Body.Text + '] ' + IntToStr(M.MessageParts.Count));
  if P.Retrieve(2, M) then ShowMessage(Trim(M.Body.Text));
  ShowMessage(IntToStr(P.RetrieveMsgSize(2)) + ' ' + IntToStr(P.RetrieveMsgSize(7)));
  if P.Delete(1) then ShowMessage('marked');
  if not P.Retrieve(1, M) then ShowMessage('gone');
  ShowMessage(IntToStr(P.CheckMessages) + ' left');
  P.Disconnect;
  if not P.Connected then ShowMessage('closed');
  try
    P.CheckMessages;
  except
    on E: EIdNotConnected do ShowMessage(E.Message);
  end;
  M.Free;
  P.Free;
end.)",
                               pop.port()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // RetrieveMsgSize reports the size with CRLF line ends. Normalising to LF first keeps lines
    // that already end in CRLF from gaining a second CR.
    QFile second(QStringLiteral(ORV_MAILBOX "/2.eml"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    QByteArray secondText = second.readAll();
    secondText.replace("\r\n", "\n").replace("\n", "\r\n");
    // RetrieveHeader leaves an empty body and no parts. A message number past the end has size -1.
    // The deleted message can no longer be retrieved, and the count drops at once. After
    // Disconnect, CheckMessages raises EIdNotConnected.
    const QStringList expected = {
        "not yet",
        "2 messages",
        "Отчёт for март from Анна <anna@example.test>",
        "boris@example.test, carl@example.test / Boris B.",
        "text: Добрый день!\nA long line that was wrapped by the sender with a soft line break "
        "in the middle of a word.\n.hidden dot line",
        "text: <p>Hello</p>",
        "file: отчёт.txt",
        "file: pic.png",
        "Счёт №5 [] 0",
        "Оплатите счёт.\nСпасибо.",
        QString::number(secondText.size()) + " -1",
        "marked",
        "gone",
        "1 left",
        "closed",
        "Not Connected",
    };
    EXPECT_EQ(r.shown.join('\n').toStdString(), expected.join('\n').toStdString());
    // The attachment was saved under its decoded Cyrillic name, with decoded contents.
    QFile saved(dir.filePath(QString::fromUtf8("отчёт.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "Привет, мир!");

    const QList<QJsonObject> sessions = pop.records();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_TRUE(sessions[0]["tls_at_login"].toBool()); // STLS before USER/PASS
    // The deletion was only committed at Disconnect, within one session.
    EXPECT_EQ(sessions[0]["deleted"].toArray(), QJsonArray({1}));
}

TEST_F(ScriptMail, Pop3ConnectFailuresReachTheScript) {
    TestServer pop;
    // The same TLS server as above, so the failures below come from the login and the port, not
    // from trust.
    start(pop, "pop3", {"--mailbox", ORV_MAILBOX}, true);
    setting("CAFile", TestCertificates::get().caFile);
    const Run r = run(withPort(R"(
var P: TIdPOP3;
begin
  P := TIdPOP3.Create(nil);
  P.Host := 'localhost';
  P.Port := %P;
  P.Username := 'box';
  P.Password := 'wrong';
  try
    P.Connect;
  except
    on E: EIdReplyRFCError do ShowMessage('login: ' + E.ClassName);
  end;
  P.Port := 1;
  P.Password := 'secret';
  try
    P.Connect;
  except
    on E: EIdSocketError do ShowMessage('connect: ' + E.ClassName);
  end;
  P.Free;
end.)",
                               pop.port()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The refused password becomes EIdReplyRFCError. A port where nobody listens becomes
    // EIdSocketError, and both can be caught by class in the script.
    EXPECT_EQ(r.shown.join('|').toStdString(), "login: EIdReplyRFCError|connect: EIdSocketError");
}

} // namespace
} // namespace orv::test
