// The library classes of the script host that need no family of their own: the small
// persistent parts (TSizeConstraints, TMargins, the grid column parts) and TWebBrowser, which
// exists so that scripts naming it compile, and says at run time that no web engine is built
// in.
#include "script/host/HostClasses.h"

#include "script/engine/ValueOps.h"
#include "script/stdlib/StdHelpers.h"

#include <QLabel>

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

const QString kNoBrowser = QStringLiteral(
    "TWebBrowser is not available: this build of the program has no web engine");

void registerWebBrowser(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    ScriptRegistry::global().addClass(QStringLiteral("EOleError"), QStringLiteral("Exception"));
    r.addClass(QStringLiteral("TOleControl"), QStringLiteral("TWinControl"));
    ScriptClass& web = r.addClass(QStringLiteral("TWebBrowser"), QStringLiteral("TOleControl"));
    // The control can be placed (it shows why it is empty); everything it would do raises.
    b.setFactory(QStringLiteral("TWebBrowser"), [] {
        auto* l = new QLabel(kNoBrowser);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        return l;
    });
    auto unavailable = [](NativeCall&) -> Value { raiseError(QStringLiteral("EOleError"), kNoBrowser); };
    for (const char* decl :
         {"procedure Navigate(const URL: string)", "procedure Refresh", "procedure Refresh2",
          "procedure Stop", "procedure GoBack", "procedure GoForward",
          "function GetHTMLBody: string", "function ClickElement(TagName, innerText: string): boolean",
          "function GetAllInnerText(TagName: string): string",
          "function GetElementById(id: string; Attribute: string): string",
          "function FillElementByID(ID: string; Value: string): boolean",
          "function FillElementByName(Name: string; Value: string): boolean"})
        web.method(QString::fromLatin1(decl), unavailable);
    // Nothing is ever loaded: empty location, READYSTATE_UNINITIALIZED.
    web.property(QStringLiteral("LocationName"), QStringLiteral("string"),
                 [](NativeCall&) { return str(QString()); });
    web.property(QStringLiteral("LocationURL"), QStringLiteral("string"),
                 [](NativeCall&) { return str(QString()); });
    web.property(QStringLiteral("ReadyState"), QStringLiteral("Integer"),
                 [](NativeCall&) { return num(0); });
    for (const char* name : {"OnDownloadBegin", "OnStatusTextChange", "OnProgressChange"})
        web.event(QString::fromLatin1(name), [](NativeCall&) { return Value(); });
}

} // namespace

void registerLibraryClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    for (const char* name : {"TSizeConstraints", "TMargins", "TColumnPart", "TNxSlideBounds"})
        r.addClass(QString::fromLatin1(name), QStringLiteral("TPersistent"));
    r.addClass(QStringLiteral("TColumnHeader"), QStringLiteral("TColumnPart"));
    registerWebBrowser(b);
    registerComPortClass(b);
    registerChartClasses(b);
    registerPrinterClass(b);
    registerTreeNodeClasses(b);
    registerImageListClasses(b);
}

} // namespace orv::host
