// TIdPOP3: one POP3 session for the script. Messages are numbered from 1 within the session;
// deletions take effect when it ends with Disconnect (or when the object is freed while
// connected).
#include "script/api/MailClasses.h"
#include "script/api/NetSupport.h"

#include "net/Pop3Session.h"

namespace orv::scriptapi {

namespace {

// accountOf compares the port with this value to tell that the script left Port unchanged.
constexpr int kDefaultPort = 110;
constexpr int kImplicitTlsPort = 995;
constexpr int kConnectTimeoutMs = 30000; // when the script leaves ConnectTimeout at 0
constexpr int kReadTimeoutMs = 60000;    // when the script leaves ReadTimeout at 0

// The values of TIdUseTLS.
enum UseTls { utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS };

// The settings only take effect when Connect copies them into a Pop3Account through accountOf.
// Changing them later does not touch an account already handed to the session.
struct Pop3Obj {
    net::Pop3Session session;
    QString host;
    int port = kDefaultPort;
    QString username;
    QString password;
    // This holds the TIdUseTLS ordinal as a plain int. accountOf treats any value other than
    // implicit or required TLS as the default mode.
    int useTls = utNoTLSSupport;
    int connectTimeout = 0;
    int readTimeout = 0;
};

Pop3Obj& pop(const NativeCall& c) {
    return *c.instance<Pop3Obj>();
}

// The open session of the object; raises when it is not connected.
net::Pop3Session& openSession(const NativeCall& c) {
    net::Pop3Session& s = pop(c).session;
    if (!s.isOpen())
        script::raiseError("EIdNotConnected", "Not Connected");
    return s;
}

// With UseTLS = utUseImplicitTLS and Port left at 110, the account uses port 995. A port of 2995
// would stay 2995. utUseExplicitTLS falls to the default case. A ConnectTimeout of 0 or less
// becomes 30000 ms, and a ReadTimeout of 0 or less becomes 60000 ms. The host is trimmed of
// surrounding spaces.
net::Pop3Account accountOf(const Pop3Obj& p) {
    net::Pop3Account a;
    a.host = p.host.trimmed();
    a.port = p.port;
    a.username = p.username;
    a.password = p.password;
    switch (p.useTls) {
    case utUseImplicitTLS:
        a.tls = net::Pop3Tls::Implicit;
        if (a.port == kDefaultPort) // the port was left as it was: the TLS one is meant
            a.port = kImplicitTlsPort;
        break;
    case utUseRequireTLS:
        a.tls = net::Pop3Tls::Require;
        break;
    default: // also utNoTLSSupport: STLS is used whenever the server offers it
        a.tls = net::Pop3Tls::Default;
        break;
    }
    a.limits = {p.connectTimeout > 0 ? p.connectTimeout : kConnectTimeoutMs,
                p.readTimeout > 0 ? p.readTimeout : kReadTimeoutMs};
    a.trust = trustFromSettings();
    return a;
}

// A command that got no answer closed the session: that reaches the script.
void raiseIfFailed(const net::Pop3Session& s, net::Pop3Session::Outcome o) {
    if (o == net::Pop3Session::Outcome::Failed)
        script::raiseError("EIdSocketError", s.error());
}

void registerSettings(ScriptClass& k) {
    // Each string property binds its getter and setter to one Pop3Obj member through the member
    // pointer.
    auto text = [&k](const char* name, QString Pop3Obj::*field) {
        k.property(
            name, "string", [field](NativeCall& c) { return str(pop(c).*field); },
            [field](NativeCall& c) {
                pop(c).*field = toString(newValue(c));
                return Value();
            });
    };
    text("Host", &Pop3Obj::host);
    text("Username", &Pop3Obj::username);
    text("Password", &Pop3Obj::password);
    // The declared type is passed separately so that UseTLS appears to scripts as TIdUseTLS while
    // it is stored as int. The setter narrows the script integer to int.
    auto integer = [&k](const char* name, const char* type, int Pop3Obj::*field) {
        k.property(
            name, type, [field](NativeCall& c) { return num(pop(c).*field); },
            [field](NativeCall& c) {
                pop(c).*field = int(toInt(newValue(c)));
                return Value();
            });
    };
    integer("Port", "Integer", &Pop3Obj::port);
    integer("UseTLS", "TIdUseTLS", &Pop3Obj::useTls);
    integer("ConnectTimeout", "Integer", &Pop3Obj::connectTimeout);
    integer("ReadTimeout", "Integer", &Pop3Obj::readTimeout);
}

void registerCommands(ScriptClass& k, const ScriptRegistry* reg) {
    k.method("procedure Connect", [](NativeCall& c) {
        Pop3Obj& p = pop(c);
        const net::Pop3Account account = accountOf(p);
        BusyCursor busy;
        // A denied login raises EIdReplyRFCError. Other connection failures take the class that
        // transferErrorClass picks for the transfer error. Either way the session's error text is
        // the message.
        if (!p.session.connect(account)) {
            const net::TransferError& e = p.session.connectResult();
            script::raiseError(e.code == CURLE_LOGIN_DENIED ? QStringLiteral("EIdReplyRFCError")
                                                            : transferErrorClass(e),
                               p.session.error());
        }
        return Value();
    });
    // Disconnect does not check that the session is open, unlike the commands below.
    k.method("procedure Disconnect", [](NativeCall& c) {
        BusyCursor busy;
        pop(c).session.disconnect();
        return Value();
    });
    k.method("function Connected: boolean",
             [](NativeCall& c) { return boolean(pop(c).session.isOpen()); });
    k.method("function CheckMessages: longint", [](NativeCall& c) {
        net::Pop3Session& s = openSession(c);
        int count = 0;
        const auto o = s.count(&count);
        raiseIfFailed(s, o);
        if (o == net::Pop3Session::Outcome::Refused)
            script::raiseError("EIdReplyRFCError", s.error());
        return num(count);
    });
    // One lambda registers both Retrieve and RetrieveHeader, and headerOnly selects which part is
    // fetched. The registry pointer is captured so that loadMessage can fill the TIdMessage
    // argument. On a refused command the method returns false before loadMessage runs, so the
    // message object is left untouched.
    for (const bool headerOnly : {false, true})
        k.method(headerOnly ? "function RetrieveHeader(const MsgNum: Integer; AMsg: TIdMessage): "
                              "boolean"
                            : "function Retrieve(const MsgNum: Integer; AMsg: TIdMessage): boolean",
                 [reg, headerOnly](NativeCall& c) {
                     net::Pop3Session& s = openSession(c);
                     QByteArray raw;
                     BusyCursor busy;
                     const auto o = s.retrieve(int(I(c, 0)), headerOnly, &raw);
                     raiseIfFailed(s, o);
                     if (o != net::Pop3Session::Outcome::Ok)
                         return boolean(false);
                     loadMessage(*reg, c.arg(1), raw);
                     return boolean(true);
                 });
    k.method("function Delete(const MsgNum: Integer): boolean", [](NativeCall& c) {
        net::Pop3Session& s = openSession(c);
        const auto o = s.remove(int(I(c, 0)));
        raiseIfFailed(s, o);
        return boolean(o == net::Pop3Session::Outcome::Ok);
    });
    // A refused size request gives -1 rather than raising.
    k.method("function RetrieveMsgSize(const MsgNum: Integer): Integer", [](NativeCall& c) {
        net::Pop3Session& s = openSession(c);
        qint64 size = 0;
        const auto o = s.size(int(I(c, 0)), &size);
        raiseIfFailed(s, o);
        return num(o == net::Pop3Session::Outcome::Ok ? size : -1);
    });
}

} // namespace

void registerPop3(ScriptRegistry& r) {
    // The enum is added only when TIdUseTLS is not yet a known type, so this never adds a second
    // definition.
    if (!r.findType("TIdUseTLS"))
        r.addEnum("TIdUseTLS",
                  {"utNoTLSSupport", "utUseImplicitTLS", "utUseRequireTLS", "utUseExplicitTLS"});
    r.addClass("TIdMessageClient", "TIdBaseComponent");
    ScriptClass& k = r.addClass("TIdPOP3", "TIdMessageClient");
    // The AOwner argument is not used. wrapOwned gives the script object ownership of the new
    // Pop3Obj.
    k.constructor("constructor Create(AOwner: TComponent)",
                  [](NativeCall& c) { return c.cls->wrapOwned(new Pop3Obj); });
    k.method("procedure Destroy", [](NativeCall& c) {
        c.self->destroy();
        return Value();
    });
    registerSettings(k);
    registerCommands(k, &r);
}

} // namespace orv::scriptapi
