// HTTPGet, HTTPGetFile, HTTPPost and HTTPEncode from scripts against a local web server:
// the shared cookie session, redirects, charsets, the error box or the script error, the
// read time-out while the window keeps running, and HTTPS trusted only through the CA setting.
#include "NetworkFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTimer>

namespace orv::test {
namespace {

class ScriptWeb : public NetworkFixture {};

TEST_F(ScriptWeb, GetPostCookiesRedirectsAndHeaders) {
    TestServer web;
    start(web, "http");
    // Every request goes through one shared session, so the cookie from /setcookie reaches the
    // second /needcookie.
    const Run r = run(withPort(R"(
var L: TStringList;
begin
  ShowMessage(HTTPGet('http://127.0.0.1:%P/hello'));
  ShowMessage(HTTPGet('http://127.0.0.1:%P/cp1251'));
  ShowMessage(HTTPGet('http://127.0.0.1:%P/redirect'));
  ShowMessage('[' + HTTPGet('http://127.0.0.1:%P/needcookie') + ']');
  HTTPGet('http://127.0.0.1:%P/setcookie');
  ShowMessage(HTTPGet('http://127.0.0.1:%P/needcookie'));
  L := TStringList.Create;
  L.Add('name=a b');
  L.Add('city=Київ&Co');
  ShowMessage(HTTPPost('http://127.0.0.1:%P/form', L));
  ShowMessage('[' + HTTPPost('http://127.0.0.1:%P/nowhere', L) + ']');
  L.Free;
  ShowMessage(HTTPEncode('a b&c') + ' ' + HTTPEncode('x.y_z-1'));
end.)",
                               web.port()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The cp1251 page is decoded by its charset, and the redirect is followed. The post is
    // form-encoded from UTF-8, with a space as '+' and '&' escaped. HTTPEncode leaves '.', '_' and
    // '-' as they are.
    const QStringList expected = {
        "Привет, мир",
        "Привет",
        "Привет, мир",
        "HTTP/1.1 403 Forbidden", // the error box, then the empty result
        "[]",
        "cookie:web=c00k1e",
        "got:name=a+b&city=%D0%9A%D0%B8%D1%97%D0%B2%26Co|application/x-www-form-urlencoded",
        "[]", // a failed post shows no box
        "a+b%26c x.y_z-1",
    };
    EXPECT_EQ(r.shown.join('\n').toStdString(), expected.join('\n').toStdString());
    const auto boxes = boxesShown();
    // Boxes 0 to 2 are the script's own messages, so index 3 is the 403 error box.
    ASSERT_GE(boxes.size(), 5);
    EXPECT_EQ(boxes[3].caption.toStdString(), "Error");
    EXPECT_EQ(boxes[3].icon, MsgIcon::Error);

    // The headers are checked on the first request only.
    const QJsonObject first = web.records().first();
    const QJsonObject headers = first["headers"].toObject();
    EXPECT_EQ(headers["user-agent"].toString().toStdString(),
              "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)");
    EXPECT_EQ(headers["accept"].toString().toStdString(),
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(headers["accept-charset"].toString().toStdString(), "UTF-8");
}

TEST_F(ScriptWeb, ErrorBoxOrScriptErrorWithEnableExeption) {
    // Port 1 on this machine: nobody listens, the connection is refused at once.
    const Run r = run(R"(
begin
  ShowMessage('[' + HTTPGet('http://127.0.0.1:1/x') + ']');
  try
    HTTPGet('http://127.0.0.1:1/x', True);
    ShowMessage('not raised');
  except
    on E: EIdSocketError do ShowMessage('caught ' + E.ClassName);
  end;
  try
    HTTPGetFile('http://127.0.0.1:1/x', 'unused.bin', True);
  except
    on E: Exception do ShowMessage('caught again');
  end;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // There are four boxes: HTTPGet's error box, its empty result, then the two caught exceptions.
    // With True, HTTPGet raises instead of showing a box.
    ASSERT_EQ(r.shown.size(), 4) << r.shown.join('|').toStdString();
    EXPECT_TRUE(r.shown[0].startsWith("Could not connect to 127.0.0.1"))
        << r.shown[0].toStdString();
    EXPECT_EQ(r.shown[1], "[]");
    EXPECT_EQ(r.shown[2], "caught EIdSocketError");
    EXPECT_EQ(r.shown[3], "caught again");
    EXPECT_EQ(boxesShown().size(), 4); // one error box, three ShowMessage
}

// The 100 ms timer counts event-loop turns while the script waits on the slow answer.
TEST_F(ScriptWeb, SlowAnswerTimesOutWhileTheEventLoopRuns) {
    TestServer web;
    start(web, "http", {"--slow", "12"});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer clock;
    clock.start();
    const Run r = run(withPort(
        "begin ShowMessage('[' + HTTPGet('http://127.0.0.1:%P/slow') + ']'); end.", web.port()));
    const qint64 ms = clock.elapsed();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.shown.size(), 2);
    EXPECT_EQ(r.shown[0], "Read timed out: 127.0.0.1 sent nothing for 5000 ms.");
    EXPECT_EQ(r.shown[1], "[]");
    // The time lies near the 5000 ms read time-out and well before the slow answer would arrive.
    EXPECT_GE(ms, 4500);
    EXPECT_LT(ms, 11000);
    // Twenty ticks means about two seconds of timer events were handled during the wait.
    EXPECT_GE(ticks, 20) << "the event loop stood still during the request";
}

TEST_F(ScriptWeb, GetFileWritesOnlyOnSuccess) {
    TestServer web;
    start(web, "http");
    QFile keep(dir.filePath("keep.bin"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old contents");
    keep.close();
    const Run r = run(withPort(R"(
begin
  if HTTPGetFile('http://127.0.0.1:%P/file.bin', '%Dgot.bin') then ShowMessage('got');
  if not HTTPGetFile('http://127.0.0.1:%P/missing', '%Dkeep.bin') then ShowMessage('kept');
end.)",
                               web.port()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The 404 shows an error box between the two script messages.
    EXPECT_EQ(r.shown.join('|').toStdString(), "got|HTTP/1.1 404 Not Found|kept");
    QFile got(dir.filePath("got.bin"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const QByteArray bytes = got.readAll();
    // 1024 bytes arrive, and byte 255 holding 255 shows binary data passed unchanged.
    ASSERT_EQ(bytes.size(), 1024);
    EXPECT_EQ(static_cast<unsigned char>(bytes[255]), 255);
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    // The failed download left the existing file alone.
    EXPECT_EQ(keep.readAll(), "old contents");
}

TEST_F(ScriptWeb, HttpsTrustedOnlyThroughTheCaSetting) {
    TestServer web;
    start(web, "http", {}, true);
    const QString script = withPort(R"(
begin
  ShowMessage('[' + HTTPGet('https://localhost:%P/hello') + ']');
end.)",
                                    web.port());
    // Without CAFile the test certificate is not trusted, and the message names the setting to
    // use.
    Run r = run(script);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.shown.size(), 2);
    EXPECT_TRUE(r.shown[0].startsWith("TLS error: the certificate of localhost is not trusted"))
        << r.shown[0].toStdString();
    EXPECT_TRUE(r.shown[0].contains("CAFile")) << r.shown[0].toStdString();

    // The same script succeeds once the CA file is set.
    setting("CAFile", TestCertificates::get().caFile);
    r = run(script);
    EXPECT_EQ(r.shown.join('|').toStdString(), "[Привет, мир]");

    // The certificate names "localhost" only: the address does not match it.
    r = run(withPort("begin ShowMessage('[' + HTTPGet('https://127.0.0.1:%P/hello') + ']'); end.",
                     web.port()));
    ASSERT_EQ(r.shown.size(), 2);
    EXPECT_TRUE(r.shown[0].contains("made out for another host name")) << r.shown[0].toStdString();

    // A server that offers nothing newer than TLS 1.1 is refused.
    TestServer old;
    start(old, "http", {"--old-tls"}, true);
    r = run(withPort("begin ShowMessage('[' + HTTPGet('https://localhost:%P/hello') + ']'); end.",
                     old.port()));
    ASSERT_EQ(r.shown.size(), 2);
    EXPECT_TRUE(r.shown[0].contains("offers no TLS version of 1.2 or later"))
        << r.shown[0].toStdString();

    // A CA file that cannot be read is told as such.
    setting("CAFile", "no-such-ca.pem");
    r = run(script);
    ASSERT_EQ(r.shown.size(), 2);
    EXPECT_TRUE(r.shown[0].contains("no-such-ca.pem")) << r.shown[0].toStdString();
}

} // namespace
} // namespace orv::test
