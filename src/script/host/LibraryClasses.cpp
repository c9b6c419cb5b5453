// The library classes of the script host: the small persistent parts (TSizeConstraints,
// TMargins, the grid column parts) here, the families in their own files.
#include "script/host/HostClasses.h"

namespace orv::host {

using namespace orv::script;

void registerLibraryClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    for (const char* name : {"TSizeConstraints", "TMargins", "TColumnPart", "TNxSlideBounds"})
        r.addClass(QString::fromLatin1(name), QStringLiteral("TPersistent"));
    r.addClass(QStringLiteral("TColumnHeader"), QStringLiteral("TColumnPart"));
    registerWebBrowserClass(b);
    registerComPortClass(b);
    registerChartClasses(b);
    registerPrinterClass(b);
    registerTreeNodeClasses(b);
    registerImageListClasses(b);
}

} // namespace orv::host
