// TWebBrowser loading a page from a local HTTP server; the page helpers read and fill it.
// Built with the web engine only (ORV_HAVE_WEBENGINE comes with the script host).
#ifdef ORV_HAVE_WEBENGINE
#include "HostFixture.h"

#include "script/host/ScriptWebBrowser.h"

#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The button's onclick copies the name field's value into #result, followed by " agreed" when the
// agree checkbox is checked. What the script later reads from #result therefore shows both fills
// and the click.
constexpr const char* kPage = R"html(<html><head><title>Order form</title></head><body>
<ul><li>Apples</li><li>Pears</li></ul>
<input id="name" value="old">
<input type="checkbox" name="agree">
<div id="box" data-kind="plain">x</div>
<button onclick="document.getElementById('result').innerText =
  document.getElementById('name').value + (document.getElementsByName('agree')[0].checked ?
  ' agreed' : '')">Send</button>
<p id="result"></p>
</body></html>)html";

class WebBrowserTest : public HostFixture {
protected:
    // Listening on the loopback address without a port lets the system pick a free one. The probe
    // is closed right away so the Python server can bind the same port. The page is written into
    // the test folder, which the server serves.
    void SetUp() override {
        HostFixture::SetUp();
        // The engine's sandbox refuses to run as root (the test machine's user).
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QFile page(dir.path() + QStringLiteral("/order.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(kPage);
        page.close();
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
        server.start(QStringLiteral("python3"),
                     {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                      QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--directory"), dir.path()});
        ASSERT_TRUE(server.waitForStarted(5000));
    }
    // The host and form, and so the browser, are destroyed before the server is stopped.
    void TearDown() override {
        host.reset();
        form.reset();
        server.terminate();
        server.waitForFinished(3000);
        HostFixture::TearDown();
    }
    QProcess server;
    quint16 port = 0;
};

} // namespace

// GetHTMLBody before any navigation raises EOleError, hence "nothing loaded". The Progress handler
// logs "complete" only for a Progress of -1. Inspect runs only after the page has fully loaded.
TEST_F(WebBrowserTest, LoadsAPageAndThePageHelpersReadAndFillIt) {
    writeScript(QStringLiteral(R"(
var Log: string; W: TWebBrowser;
procedure DownloadBegin(Sender: TObject); begin Log := Log + 'begin;'; end;
procedure Progress(Sender: TObject; Progress, ProgressMax: Integer);
begin
  if Progress = -1 then Log := Log + 'complete;';
end;
procedure OpenPage(Url: string);
begin
  W := TWebBrowser.Create(Form1);
  W.Parent := Form1;
  W.Name := 'Browser1';
  W.OnDownloadBegin := 'DownloadBegin';
  W.OnProgressChange := 'Progress';
  try
    W.GetHTMLBody;
  except
    on E: EOleError do Log := Log + 'nothing loaded;';
  end;
  W.Navigate(Url);
end;
procedure Inspect;
begin
  Log := Log + W.LocationName + ';' + IntToStr(W.ReadyState) + ';';
  if Pos('<li>Apples</li>', W.GetHTMLBody) > 0 then Log := Log + 'body;';
  Log := Log + StringReplace(W.GetAllInnerText('li'), #13#10, '|', [rfReplaceAll]) + ';';
  Log := Log + W.GetElementById('name', 'value') + ';' + W.GetElementById('box', 'data-kind') + ';';
  if W.FillElementByID('name', 'Zoë ''quoted''') and W.FillElementByName('agree', 'Yes') then
    Log := Log + 'filled;';
  if not W.FillElementByID('box', 'x') then Log := Log + 'not an input;';
  if W.ClickElement('button', 'Send') and not W.ClickElement('button', 'Nothing') then
    Log := Log + 'clicked;';
  Log := Log + W.GetElementById('result', 'innerText') + ';';
end;
begin
end.
)"));
    ASSERT_TRUE(run());
    const QString url = QStringLiteral("http://127.0.0.1:%1/order.html").arg(port);
    QVariantList args{url};
    // The server may need a moment to listen.
    QTest::qWait(300);
    ASSERT_EQ(host->call(QStringLiteral("OpenPage"), args).status, ScriptCallStatus::Done);
    auto* browser = form->findChild<host::ScriptWebBrowser*>(QStringLiteral("Browser1"));
    ASSERT_NE(browser, nullptr);
    // Waits up to 30 seconds for the same readyState value that Inspect logs after the title.
    QTRY_VERIFY_WITH_TIMEOUT(browser->readyState() == 4, 30000);
    QVariantList none;
    ASSERT_EQ(host->call(QStringLiteral("Inspect"), none).status, ScriptCallStatus::Done);
    // GetAllInnerText joins the items with CR LF, shown here as '|'. FillElementByID refuses the
    // div, and ClickElement is false for a button text that is not on the page. The doubled quotes
    // in the script are single quotes in the value, so #result reads "Zoë 'quoted' agreed".
    EXPECT_EQ(log().toStdString(),
              "nothing loaded;begin;complete;Order form;4;body;Apples|Pears;old;plain;filled;"
              "not an input;clicked;Zoë 'quoted' agreed;");
    EXPECT_EQ(browser->locationUrl(), url);
}

#endif // ORV_HAVE_WEBENGINE
