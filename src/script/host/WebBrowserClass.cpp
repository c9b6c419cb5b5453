// TWebBrowser for scripts: over Qt WebEngine when the build has it (ScriptWebBrowser), else a
// placeholder control whose every action says that no web engine is built in, so scripts
// naming the class still compile and run.
#include "script/host/EventRouter.h"
#include "script/host/HostClasses.h"

#include "script/engine/ValueOps.h"
#include "script/stdlib/StdHelpers.h"

#ifdef ORV_HAVE_WEBENGINE
#include "script/host/ScriptWebBrowser.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>
#else
#include <QLabel>
#endif

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// The same three event names are registered in both builds. Only the web engine build records a
// handler for them.
constexpr const char* kEvents[] = {"OnDownloadBegin", "OnStatusTextChange", "OnProgressChange"};

// EOleError goes into the global registry, and the control classes into the binding's registry.
// Both builds share the chain TWinControl, TOleControl, TWebBrowser.
ScriptClass& registerBase(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    ScriptRegistry::global().addClass(QStringLiteral("EOleError"), QStringLiteral("Exception"));
    r.addClass(QStringLiteral("TOleControl"), QStringLiteral("TWinControl"));
    return r.addClass(QStringLiteral("TWebBrowser"), QStringLiteral("TOleControl"));
}

#ifdef ORV_HAVE_WEBENGINE

ScriptWebBrowser* W(const NativeCall& c) {
    return as<ScriptWebBrowser>(c);
}

// Turns a plain function pointer into a script method returning nil. This is why the lambdas
// passed here capture nothing: only capture-free lambdas convert to a function pointer.
void action(ScriptClass& web, const char* decl, void (*fn)(ScriptWebBrowser*)) {
    web.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
        fn(W(c));
        return Value();
    });
}

void registerHelpers(ScriptClass& web) {
    web.method(QStringLiteral("function GetHTMLBody: string"),
               [](NativeCall& c) { return str(W(c)->bodyHtml()); });
    web.method(QStringLiteral("function ClickElement(TagName, innerText: string): boolean"),
               [](NativeCall& c) { return boolean(W(c)->clickElement(S(c, 0), S(c, 1))); });
    web.method(QStringLiteral("function GetAllInnerText(TagName: string): string"),
               [](NativeCall& c) { return str(W(c)->allInnerText(S(c, 0))); });
    web.method(QStringLiteral("function GetElementById(id: string; Attribute: string): string"),
               [](NativeCall& c) { return str(W(c)->elementAttribute(S(c, 0), S(c, 1))); });
    web.method(QStringLiteral("function FillElementByID(ID: string; Value: string): boolean"),
               [](NativeCall& c) { return boolean(W(c)->fillElement(true, S(c, 0), S(c, 1))); });
    web.method(QStringLiteral("function FillElementByName(Name: string; Value: string): boolean"),
               [](NativeCall& c) { return boolean(W(c)->fillElement(false, S(c, 0), S(c, 1))); });
}

void registerBrowser(QObjectBinding& b, ScriptClass& web) {
    // The Qt class name is taken from the meta-object, so the mapping follows the class's actual
    // name.
    b.mapClass(QString::fromLatin1(ScriptWebBrowser::staticMetaObject.className()),
               QStringLiteral("TWebBrowser"));
    b.setFactory(QStringLiteral("TWebBrowser"), [] { return new ScriptWebBrowser; });
    web.method(QStringLiteral("procedure Navigate(const URL: string)"), [](NativeCall& c) {
        W(c)->navigate(S(c, 0));
        return Value();
    });
    // Refresh and Refresh2 without a level reload completely, bypassing the cache.
    for (const char* decl : {"procedure Refresh", "procedure Refresh2"})
        action(web, decl, [](ScriptWebBrowser* w) {
            w->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        });
    action(web, "procedure Stop", [](ScriptWebBrowser* w) { w->stop(); });
    // At either end of the history the control reports a failure.
    action(web, "procedure GoBack", [](ScriptWebBrowser* w) {
        // The history is checked before back(), so the script gets EOleError rather than a silent
        // no-op.
        if (!w->history()->canGoBack())
            raiseError(QStringLiteral("EOleError"), QStringLiteral("Unspecified error"));
        w->back();
    });
    action(web, "procedure GoForward", [](ScriptWebBrowser* w) {
        // Same check as GoBack, for the forward end.
        if (!w->history()->canGoForward())
            raiseError(QStringLiteral("EOleError"), QStringLiteral("Unspecified error"));
        w->forward();
    });
    registerHelpers(web);
    web.property(QStringLiteral("LocationName"), QStringLiteral("string"),
                 [](NativeCall& c) { return str(W(c)->locationName()); });
    web.property(QStringLiteral("LocationURL"), QStringLiteral("string"),
                 [](NativeCall& c) { return str(W(c)->locationUrl()); });
    web.property(QStringLiteral("ReadyState"), QStringLiteral("Integer"),
                 [](NativeCall& c) { return num(W(c)->readyState()); });
    // Each lambda pair captures its own event name by value, so the three events do not share a
    // handler slot.
    for (const char* name : kEvents) {
        const QString event = QString::fromLatin1(name);
        web.event(
            event,
            [event](NativeCall& c) {
                EventRouter::setAssignedEvent(W(c), event, toString(newValue(c)));
                return Value();
            },
            [event](NativeCall& c) { return str(EventRouter::assignedEvent(W(c), event)); });
    }
}

#else

// One message serves both the label shown in the form and the error raised by every method.
const QString kNoBrowser =
    QStringLiteral("TWebBrowser is not available: this build of the program has no web engine");

// The control can be placed (it shows why it is empty); everything it would do raises.
void registerBrowser(QObjectBinding& b, ScriptClass& web) {
    // The label centres and wraps the message, so it can be read at any control size.
    b.setFactory(QStringLiteral("TWebBrowser"), [] {
        auto* l = new QLabel(kNoBrowser);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        return l;
    });
    // Declared to return Value, which relies on raiseError never returning.
    auto unavailable = [](NativeCall&) -> Value {
        raiseError(QStringLiteral("EOleError"), kNoBrowser);
    };
    // The declarations match the web engine build's, so scripts compile against the same
    // signatures in either build.
    for (const char* decl : {"procedure Navigate(const URL: string)", "procedure Refresh",
                             "procedure Refresh2", "procedure Stop", "procedure GoBack",
                             "procedure GoForward", "function GetHTMLBody: string",
                             "function ClickElement(TagName, innerText: string): boolean",
                             "function GetAllInnerText(TagName: string): string",
                             "function GetElementById(id: string; Attribute: string): string",
                             "function FillElementByID(ID: string; Value: string): boolean",
                             "function FillElementByName(Name: string; Value: string): boolean"})
        web.method(QString::fromLatin1(decl), unavailable);
    // Nothing is ever loaded: empty location, READYSTATE_UNINITIALIZED.
    for (const char* name : {"LocationName", "LocationURL"})
        web.property(QString::fromLatin1(name), QStringLiteral("string"),
                     [](NativeCall&) { return str(QString()); });
    // Always 0, so a script polling ReadyState never sees a page finish loading.
    web.property(QStringLiteral("ReadyState"), QStringLiteral("Integer"),
                 [](NativeCall&) { return num(0); });
    for (const char* name : kEvents)
        web.event(QString::fromLatin1(name), [](NativeCall&) { return Value(); });
}

#endif

} // namespace

void registerWebBrowserClass(QObjectBinding& b) {
    // registerBase builds the class chain, then whichever registerBrowser this build compiled adds
    // the members.
    registerBrowser(b, registerBase(b));
}

} // namespace orv::host
