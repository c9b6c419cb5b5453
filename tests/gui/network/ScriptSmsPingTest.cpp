// The SMS services against a local SOAP endpoint and local form endpoints (their addresses
// are settings), Ping and PingEx on this machine, and the adapter functions.
#include "NetworkFixture.h"

#include <QJsonArray>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::test {
namespace {

class ScriptSms : public NetworkFixture {};

// The SOAP address is a setting pointing at this machine, where plain HTTP with credentials is
// allowed.
TEST_F(ScriptSms, TurboSmsOverSoapKeepsItsSessionAndJoinsAnswers) {
    TestServer web;
    start(web, "http");
    setting("TurboSmsUrl", withPort("http://127.0.0.1:%P/api/soap.html", web.port()));
    const Run r = run(R"(
var T: TTurboSmsUa;
begin
  T := TTurboSmsUa.Create;
  ShowMessage('[' + T.GetBalance + ']');
  ShowMessage(T.Auth('user', 'wrong'));
  if not T.Connected then ShowMessage('not connected');
  ShowMessage(T.Auth('user', 'secret'));
  if T.Connected then ShowMessage('connected');
  ShowMessage(T.GetBalance);
  ShowMessage(T.SendSMS('Shop', '+380501234567', 'Привет & <b>'));
  ShowMessage(T.SendSMS('Shop', '+380000000001', 'one'));
  ShowMessage('[' + T.SendSMS('Shop', '+380000000003', 'three') + ']');
  ShowMessage('[' + T.SendSMS('Shop', 'fault', 'x') + ']');
  ShowMessage(T.GetMessageStatus('f3a8c1d2-0001'));
  T.Free;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // GetBalance before Auth shows an error box and returns empty. A wrong Auth returns the
    // service's text and leaves Connected false. SendSMS joins the answers with commas; an empty
    // answer gives an empty string with no box, and a SOAP fault gives a box and an empty string.
    const QStringList expected = {
        "Ошибка получения баланса. \"EAccessViolation. No connection to the service: call Auth "
        "first.\".",
        "[]",
        "Неверный логин или пароль",
        "not connected",
        "Вы успешно авторизировались",
        "connected",
        "120.50", // the session cookie of Auth came along
        "Сообщения успешно отправлены,f3a8c1d2-0001",
        "Сообщения успешно отправлены",
        "[]",
        "Ошибка отправки SMS. \"ERemotableException. Неверный номер\".",
        "[]",
        "f3a8c1d2-0001: Доставлено",
    };
    EXPECT_EQ(r.shown.join('\n').toStdString(), expected.join('\n').toStdString());

    QList<QJsonObject> calls;
    for (const QJsonObject& o : web.records())
        if (o.contains("soap"))
            calls.append(o);
    // There are eight calls: two Auth, the balance, four SendSMS and one status. The first balance
    // fails locally, so calls[2] is the balance after login.
    ASSERT_EQ(calls.size(), 8); // the balance before Auth never left
    const QJsonObject send = calls[3];
    EXPECT_EQ(send["soap"].toString(), "SendSMS");
    EXPECT_EQ(send["ns"].toString(), "http://turbosms.in.ua/api/Turbo");
    EXPECT_EQ(send["action"].toString(), "\"http://turbosms.in.ua/api/Turbo/SendSMS\"");
    // The fields go in a fixed order, wappush included even though the script never sets it.
    EXPECT_EQ(send["order"].toArray(), QJsonArray({"sender", "destination", "text", "wappush"}));
    // The server reads the text back as sent, so & and < survived the XML encoding.
    EXPECT_EQ(send["fields"].toObject()["text"].toString().toStdString(), "Привет & <b>");
    EXPECT_EQ(calls[2]["soap"].toString(), "GetCreditBalance");
    EXPECT_EQ(calls[7]["fields"].toObject()["MessageId"].toString(), "f3a8c1d2-0001");
}

TEST_F(ScriptSms, ClickatellPostsItsFieldsInOrderAndErrorsReachTheScript) {
    TestServer web;
    start(web, "http");
    setting("ClickatellUrl", withPort("http://127.0.0.1:%P/", web.port()));
    const Run r = run(R"(
var C: TClickatellCom;
begin
  C := TClickatellCom.Create;
  ShowMessage(C.SendSMS('u', 'p&w', '42', '+4477', 'Hi there'));
  ShowMessage(C.SendSMS('u', 'p&w', '42', '+4477', 'Привет', 'Shop'));
  ShowMessage(C.GetBalance('u', 'p&w', '42'));
  ShowMessage(C.GetMessageStatus('u', 'p&w', '42', '5e1f2a'));
  try
    C.GetBalance('broken', 'p', '42');
  except
    on E: EIdHTTPProtocolException do ShowMessage('caught: ' + E.Message);
  end;
  C.Free;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Each call returns the service's answer line, and the HTTP 500 for 'broken' is raised as
    // EIdHTTPProtocolException with the status line as its message.
    EXPECT_EQ(r.shown.join('|').toStdString(),
              "ID: 5e1f2a|ID: 5e1f2a|Credit: 10.5|ID: 5e1f2a Status: 004|"
              "caught: HTTP/1.1 500 Internal Server Error");
    QList<QJsonArray> forms;
    QStringList paths;
    for (const QJsonObject& o : web.records())
        if (o.contains("form")) {
            forms.append(o["fields"].toArray());
            paths << o["form"].toString();
        }
    // There are five posts, the failing getbalance included, since the 500 came from the server.
    ASSERT_EQ(forms.size(), 5);
    EXPECT_EQ(paths.join(' ').toStdString(),
              "/http/sendmsg /http/sendmsg /http/getbalance /http/querymsg /http/getbalance");
    auto names = [](const QJsonArray& fields) {
        QStringList out;
        for (const QJsonValue& f : fields)
            out << f.toArray()[0].toString();
        return out.join(',').toStdString();
    };
    EXPECT_EQ(names(forms[0]), "user,password,api_id,to,text");
    // The sender is added only when given, and it goes last.
    EXPECT_EQ(names(forms[1]), "user,password,api_id,to,text,from");
    EXPECT_EQ(names(forms[2]), "user,password,api_id");
    EXPECT_EQ(names(forms[3]), "user,password,api_id,apimsgid");
    // 'p&w' arrives whole, so the & was form-encoded.
    EXPECT_EQ(forms[0][1].toArray()[1].toString(), "p&w");
    EXPECT_EQ(forms[1][4].toArray()[1].toString().toStdString(), "Привет");
}

// No server is started: both calls must refuse before anything is sent to sms.example.test.
TEST_F(ScriptSms, CredentialsNeverGoInTheClearToAnotherMachine) {
    setting("TurboSmsUrl", "http://sms.example.test/api/soap.html");
    setting("ClickatellUrl", "http://sms.example.test");
    const Run r = run(R"(
var T: TTurboSmsUa; C: TClickatellCom;
begin
  T := TTurboSmsUa.Create;
  ShowMessage('[' + T.Auth('user', 'secret') + ']');
  C := TClickatellCom.Create;
  try
    C.GetBalance('u', 'p', '42');
  except
    on E: EIdException do ShowMessage(E.Message);
  end;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // TurboSms reports the refusal as its error box text and returns empty, while Clickatell
    // raises it as an EIdException.
    EXPECT_EQ(r.shown.join('\n').toStdString(),
              "Ошибка авторизации: \"ESOAPHTTPException. The address "
              "http://sms.example.test/api/soap.html is not HTTPS: credentials are not sent over "
              "a plain connection to another machine.\".\n[]\n"
              "The address http://sms.example.test/http/getbalance is not HTTPS: credentials are "
              "not sent over a plain connection to another machine.");
}

// Whether this process may send ICMP echoes at all (datagram or raw socket).
bool icmpAllowed() {
    // A datagram ICMP socket needs the process's group to be allowed for unprivileged ping, and a
    // raw one needs CAP_NET_RAW. The probe socket is closed at once.
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

TEST_F(ScriptSms, PingThisMachine) {
    if (!icmpAllowed())
        GTEST_SKIP() << "ICMP is not allowed here (ping_group_range, no CAP_NET_RAW)";
    // PingEx with count 0 succeeds and leaves Avg untouched, and an unresolvable host fails with
    // Avg untouched. Ping stays quiet unless its second argument is True, in which case it raises.
    const Run r = run(R"(
var Avg: Double;
begin
  if Ping('127.0.0.1') then ShowMessage('ping');
  Avg := 7.5;
  if PingEx('127.0.0.1', 0, Avg) then ShowMessage('zero ' + FloatToStr(Avg));
  if PingEx('127.0.0.1', 3, Avg) and (Avg >= 0) and (Avg < 999) and (Avg <> 7.5) then
    ShowMessage('three');
  Avg := 7.5;
  if not PingEx('no-such-host.invalid', 2, Avg) then ShowMessage('bad host ' + FloatToStr(Avg));
  if not Ping('no-such-host.invalid') then ShowMessage('quiet');
  try
    Ping('no-such-host.invalid', True);
  except
    on E: Exception do ShowMessage(E.Message);
  end;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown.join('|').toStdString(),
              "ping|zero 7.5|three|bad host 7.5|quiet|Host not found: no-such-host.invalid.");
}

// Name is seeded with 'kept' to show that results are appended, so Name runs one entry ahead of
// Descr and Kind. The loopback is excluded, and every type must be one of the three texts.
TEST_F(ScriptSms, AdaptersLineUpWithTheirTypes) {
    const Run r = run(R"(
var Mac, Name, Descr, Kind, NoList: TStringList; i: Integer;
begin
  Mac := TStringList.Create; Name := TStringList.Create;
  Descr := TStringList.Create; Kind := TStringList.Create;
  Name.Add('kept');
  if GetAdaptersInfo(Mac, Name, Descr, Kind) then ShowMessage('ok');
  ShowMessage(Name[0]);
  for i := 1 to Name.Count - 1 do
    if (Name[i] = 'lo') or (Descr[i - 1] = '') then ShowMessage('bad line ' + Name[i]);
  for i := 0 to Kind.Count - 1 do
    if (Kind[i] <> 'Ethernet Network Adapter') and (Kind[i] <> 'Wireless Network Adapter')
       and (Kind[i] <> 'FireWire Network Adapter') then ShowMessage('bad type ' + Kind[i]);
  if Kind.Count <> Name.Count - 1 then ShowMessage('uneven');
  if (Mac.Count > 0) and (GetFirstMacAddress <> Mac[0]) then ShowMessage('first differs');
  if (Mac.Count = 0) and (GetFirstMacAddress <> '') then ShowMessage('first without list');
  NoList := nil;
  if not GetAdaptersInfo(Mac, NoList, Descr, Kind) then ShowMessage('nil list')
  else if Kind.Count = 0 then ShowMessage('nil list');
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Nothing but these three boxes, so no line, type or count check failed.
    EXPECT_EQ(r.shown.join('|').toStdString(), "ok|kept|nil list");
}

} // namespace
} // namespace orv::test
