// The web functions: HTTPGet, HTTPGetFile and HTTPPost share one cookie session for the whole
// run; HTTPEncode encodes in the system's single-byte code page.
#include "script/api/ApiParts.h"
#include "script/api/NetSupport.h"

#include "core/FormatSettings.h"
#include "net/HttpClient.h"
#include "net/UrlEncoding.h"

#include <QFileInfo>
#include <QSaveFile>

namespace orv::scriptapi {

namespace {

constexpr int kWebTimeoutMs = 5000;

// The session of the web functions: cookies and connections carry over between their calls
// for the whole run.
net::HttpSession& webSession() {
    static net::HttpSession session;
    return session;
}

net::HttpRequest webRequest(const QString& url) {
    net::HttpRequest r;
    r.url = url;
    r.headers = {
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"Accept-Charset", "UTF-8"},
        {"User-Agent",
         "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)"},
    };
    r.limits = {kWebTimeoutMs, kWebTimeoutMs};
    r.trust = trustFromSettings();
    return r;
}

net::HttpResponse fetch(const net::HttpRequest& request) {
    BusyCursor busy;
    return net::sendHttp(request, &webSession());
}

// A failed GET: into the script with `raise`, else one error box.
void webFailure(const net::HttpResponse& r, bool raise) {
    const QString text = r.errorText();
    if (raise)
        script::raiseError(r.error.ok() ? QStringLiteral("EIdHTTPProtocolException")
                                        : transferErrorClass(r.error),
                           text);
    networkErrorBox(text);
}

} // namespace

void installWebFunctions(ScriptRegistry& r) {
    registerNetworkErrorClasses();
    r.addFunction("function HTTPGet(Url: string; EnableExeption: boolean = False): string",
                  [](NativeCall& c) {
                      const net::HttpResponse resp = fetch(webRequest(S(c, 0)));
                      if (resp.ok())
                          return str(resp.bodyText());
                      webFailure(resp, B(c, 1));
                      return str(QString());
                  });
    r.addFunction("function HTTPGetFile(Url: string; SaveToFile: string; EnableExeption: boolean = "
                  "False): boolean",
                  [](NativeCall& c) {
                      const net::HttpResponse resp = fetch(webRequest(S(c, 0)));
                      if (!resp.ok()) {
                          webFailure(resp, B(c, 2));
                          return boolean(false); // the target stays as it was
                      }
                      const QString target = S(c, 1);
                      QSaveFile file(target);
                      if (!file.open(QIODevice::WriteOnly) ||
                          file.write(resp.body) != resp.body.size() || !file.commit())
                          script::raiseError("EFCreateError",
                                             QStringLiteral("Cannot create file \"%1\". %2")
                                                 .arg(target, file.errorString()));
                      return boolean(QFileInfo::exists(target));
                  });
    r.addFunction("function HTTPPost(Url: string; ASource: TStrings): string", [](NativeCall& c) {
        net::HttpRequest request = webRequest(S(c, 0));
        request.post = true;
        request.contentType = "application/x-www-form-urlencoded";
        request.body = net::formBody(stringListLines(c.arg(1)));
        const net::HttpResponse resp = fetch(request);
        // A failed post shows nothing: the empty answer is the script's sign.
        return str(resp.ok() ? resp.bodyText() : QString());
    });
    r.addFunction("function HTTPEncode(const AStr: string): string", [](NativeCall& c) {
        return str(
            net::httpEncode(S(c, 0), net::singleByteCodePage(formatSettings().LanguageName)));
    });
}

} // namespace orv::scriptapi
