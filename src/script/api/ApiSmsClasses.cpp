// The two SMS services: TTurboSmsUa (a SOAP service; the proxy logs in with Auth and keeps the
// service's session cookie) and TClickatellCom (HTML forms over the service's HTTP
// interface). The services' addresses are settings (net/NetSettings.h).
#include "script/api/ApiParts.h"
#include "script/api/NetSupport.h"

#include "core/Dialogs.h"
#include "net/NetSettings.h"
#include "net/SoapClient.h"
#include "net/UrlEncoding.h"

#include <memory>

namespace orv::scriptapi {

namespace {

// The first service waits this long for a connection and for each answer; the second uses
// the same limits (its client has none of its own; these keep a dead service from holding
// the interface forever).
constexpr int kConnectTimeoutMs = 30000;
constexpr int kReadTimeoutMs = 60000;

// Auth compares the first value of its answer with this text exactly; only an equal answer sets
// connected, and any other text, including the empty one from a failed call, leaves it unchanged.
const QString kLoggedIn = QStringLiteral("Вы успешно авторизировались");

// Per-object state of a TTurboSmsUa, created by its script constructor and reached through
// turbo(c).
struct TurboSms {
    // Null until the first Auth, and turboCall refuses every operation while it is null; each Auth
    // replaces it with a fresh session, destroying the previous one.
    std::unique_ptr<net::HttpSession> proxy; // made by Auth; keeps the service's session
    // Set only by an Auth answer that equals kLoggedIn; nothing in this class sets it back to
    // false.
    bool connected = false;
};

// Casts the calling object's instance to TurboSms, which holds because only TTurboSmsUa's methods
// call it and its constructor wraps a TurboSms.
TurboSms& turbo(const NativeCall& c) {
    return *c.instance<TurboSms>();
}

// Calls `operation` on the proxy; on failure shows `pattern` with "<class>. <message>" and
// gives nothing.
std::optional<QStringList> turboCall(TurboSms& t, const QString& operation,
                                     const net::SoapParams& params, const QString& pattern) {
    // Each branch fills this answer; the first two only set an error class and text and never
    // contact the service.
    net::SoapAnswer answer;
    if (!t.proxy) {
        answer.errorClass = QStringLiteral("EAccessViolation");
        answer.error = QStringLiteral("No connection to the service: call Auth first.");
    } else if (const net::NetSettings settings = net::readNetSettings();
               net::crossesNetworkInClear(settings.turboSmsUrl)) {
        answer.errorClass = QStringLiteral("ESOAPHTTPException");
        answer.error = net::clearTextRefusal(settings.turboSmsUrl);
    } else {
        net::SoapCall call;
        call.endpoint = settings.turboSmsUrl;
        call.ns = settings.turboSmsNamespace;
        call.operation = operation;
        call.params = params;
        call.limits = {kConnectTimeoutMs, kReadTimeoutMs};
        call.trust = net::TlsTrust{settings.caFile};
        // The busy cursor lasts only for the blocking call and is restored when this block ends.
        BusyCursor busy;
        // Passing the proxy's session lets every later operation carry the session cookie that the
        // Auth answer set.
        answer = net::callSoap(call, t.proxy.get());
    }
    // On success the caller gets all of the answer's values and picks what it needs.
    if (answer.ok())
        return answer.values;
    // Shown as ShowMessage shows its text.
    showMessage(pattern.arg(answer.errorClass + QStringLiteral(". ") + answer.error), QString(),
                MsgIcon::Information);
    // Callers turn nullopt into an empty result: the user sees only the message box, and no script
    // error is raised.
    return std::nullopt;
}

void registerTurboSms(ScriptRegistry& r) {
    ScriptClass& k = r.addClass("TTurboSmsUa");
    k.constructor("constructor Create",
                  [](NativeCall& c) { return c.cls->wrapOwned(new TurboSms); });
    for (const char* name : {"procedure Destroy", "procedure Free"})
        k.method(name, [](NativeCall& c) {
            c.self->destroy();
            return Value();
        });
    k.property("Connected", "boolean", [](NativeCall& c) { return boolean(turbo(c).connected); });
    k.method("function Auth(Login, Password: string): string", [](NativeCall& c) {
        TurboSms& t = turbo(c);
        // The session is made before the call because turboCall refuses to run without one.
        t.proxy = std::make_unique<net::HttpSession>();
        const auto answer =
            turboCall(t, QStringLiteral("Auth"),
                      {{QStringLiteral("login"), S(c, 0)}, {QStringLiteral("password"), S(c, 1)}},
                      QStringLiteral("Ошибка авторизации: \"%1\"."));
        // value(0) of a failed or empty answer is an empty text, which can never equal kLoggedIn.
        const QString text = answer ? answer->value(0) : QString();
        if (text == kLoggedIn)
            t.connected = true;
        // The service's text is returned whether or not the login worked, so the script can show
        // it.
        return str(text);
    });
    k.method("function SendSMS (Sender, PhoneNumber, TextMessage: string): string",
             [](NativeCall& c) {
                 // wappush is always sent, with an empty value.
                 const auto items = turboCall(turbo(c), QStringLiteral("SendSMS"),
                                              {{QStringLiteral("sender"), S(c, 0)},
                                               {QStringLiteral("destination"), S(c, 1)},
                                               {QStringLiteral("text"), S(c, 2)},
                                               {QStringLiteral("wappush"), QString()}},
                                              QStringLiteral("Ошибка отправки SMS. \"%1\"."));
                 // Only an answer of one or two values is kept; two values "a" and "b" give "a,b",
                 // while three values or a failed call give an empty string.
                 if (!items || items->size() > 2 || items->isEmpty())
                     return str(QString());
                 return str(items->join(u','));
             });
    k.method("function GetBalance: string", [](NativeCall& c) {
        const auto answer = turboCall(turbo(c), QStringLiteral("GetCreditBalance"), {},
                                      QStringLiteral("Ошибка получения баланса. \"%1\"."));
        return str(answer ? answer->value(0) : QString());
    });
    k.method("function GetMessageStatus (MessageId: string): string", [](NativeCall& c) {
        const auto answer = turboCall(
            turbo(c), QStringLiteral("GetMessageStatus"), {{QStringLiteral("MessageId"), S(c, 0)}},
            QStringLiteral("Ошибка получения статуса сообщения. \"%1\"."));
        return str(answer ? answer->value(0) : QString());
    });
}

// Posts the form fields to `path` under the service's address; the answer's body unchanged.
// Failures (connection, HTTP error statuses) reach the script.
QString clickatellPost(const char* path, const QStringList& fields) {
    // Read on each post, so the address and CA file follow the current settings.
    const net::NetSettings settings = net::readNetSettings();
    net::HttpRequest request;
    QString base = settings.clickatellUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    request.url = base + QLatin1String(path);
    // A clear-text address is raised into the script as EIdException, carrying the refusal text.
    if (net::crossesNetworkInClear(request.url))
        script::raiseError("EIdException", net::clearTextRefusal(request.url));
    request.post = true;
    request.contentType = "application/x-www-form-urlencoded";
    request.body = net::formBody(fields);
    request.limits = {kConnectTimeoutMs, kReadTimeoutMs};
    request.trust = net::TlsTrust{settings.caFile};
    net::HttpResponse response;
    {
        BusyCursor busy;
        // No session is passed, so nothing carries over between these posts; the credentials go in
        // every form instead.
        response = net::sendHttp(request, nullptr);
    }
    // If the transfer itself succeeded, the failure is an HTTP status and gets the protocol class;
    // otherwise the class comes from the transfer error.
    if (!response.ok())
        script::raiseError(response.error.ok() ? QStringLiteral("EIdHTTPProtocolException")
                                               : transferErrorClass(response.error),
                           response.errorText());
    return response.bodyText();
}

// Every TClickatellCom method takes Login, Password and Api_ID as its first three arguments, and
// they become the user, password and api_id fields in that order.
QStringList credentials(const NativeCall& c) {
    return {QStringLiteral("user=") + S(c, 0), QStringLiteral("password=") + S(c, 1),
            QStringLiteral("api_id=") + S(c, 2)};
}

void registerClickatell(ScriptRegistry& r) {
    struct Clickatell {}; // no state: every call makes its own client
    ScriptClass& k = r.addClass("TClickatellCom");
    k.constructor("constructor Create",
                  [](NativeCall& c) { return c.cls->wrapOwned(new Clickatell); });
    for (const char* name : {"procedure Destroy", "procedure Free"})
        k.method(name, [](NativeCall& c) {
            c.self->destroy();
            return Value();
        });
    k.method("function SendSMS (Login, Password, Api_ID, PhoneNumber, TextMessage: string; "
             "Sender: string = ''): string",
             [](NativeCall& c) {
                 QStringList fields = credentials(c);
                 fields << QStringLiteral("to=") + S(c, 3) << QStringLiteral("text=") + S(c, 4);
                 // Sender defaults to '', and an empty sender adds no from field at all.
                 if (!S(c, 5).isEmpty())
                     fields << QStringLiteral("from=") + S(c, 5);
                 return str(clickatellPost("/http/sendmsg", fields));
             });
    k.method("function GetBalance (Login, Password, Api_ID: string): string",
             [](NativeCall& c) { return str(clickatellPost("/http/getbalance", credentials(c))); });
    k.method("function GetMessageStatus (Login, Password, Api_ID, MessageId: string): string",
             [](NativeCall& c) {
                 QStringList fields = credentials(c);
                 // MessageId is the fourth argument and is sent as apimsgid.
                 fields << QStringLiteral("apimsgid=") + S(c, 3);
                 return str(clickatellPost("/http/querymsg", fields));
             });
}

} // namespace

// The shared network error classes are registered before either SMS class.
void installSmsClasses(ScriptRegistry& r) {
    registerNetworkErrorClasses();
    registerTurboSms(r);
    registerClickatell(r);
}

} // namespace orv::scriptapi
