// TPrinter and the global Printer for scripts, over ScriptPrinter.
#include "script/host/HostClasses.h"
#include "script/host/ScriptCanvas.h"
#include "script/host/ScriptPrinter.h"

#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/host/GfxObjects.h"

#include <QFontDatabase>

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// The one ScriptPrinter of the run. Every getter, setter and action below reaches it through this
// function, so all TPrinter objects and the global Printer read and change the same state.
ScriptPrinter& P() {
    return ScriptPrinter::instance();
}

// Builds a new script TStrings on each call by assigning the items, joined with newlines, to its
// Text. For example, printers "A" and "B" become the Text "A\nB", which is two lines. Edits the
// script makes to the returned list do not touch the QStringList it came from.
Value lines(const ScriptRegistry& r, const QStringList& items) {
    Value list = scriptapi::newStringList(r);
    scriptapi::callMember(list, QStringLiteral("Text"), {str(items.join(u'\n'))});
    return list;
}

// Registers a parameterless script procedure that calls the given member on the shared printer and
// returns an empty Value. The member pointer is captured by value, so one helper serves every
// plain action.
void action(ScriptClass& cls, const char* decl, void (ScriptPrinter::*fn)()) {
    cls.method(QString::fromLatin1(decl), [fn](NativeCall&) {
        (P().*fn)();
        return Value();
    });
}

} // namespace

// Registers EPrinter, the orientation enum, TPrinter and the Printer function. Lambdas capture
// `reg`, a pointer to the binding's registry, so that registry must outlive every script call.
// TCanvas and TPrinter are looked up by name when a call runs, not here.
void registerPrinterClass(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    const ScriptRegistry* reg = &r;
    // EPrinter goes into the global registry rather than into `r`, unlike every other name
    // registered here.
    ScriptRegistry::global().addClass(QStringLiteral("EPrinter"), QStringLiteral("Exception"));
    // Orientation reads and writes plain integers, so the order of these two names is what ties
    // each one to ScriptPrinter's orientation value.
    r.addEnum(QStringLiteral("TPrinterOrientation"), {"poPortrait", "poLandscape"});
    ScriptClass& cls = r.addClass(QStringLiteral("TPrinter"), QStringLiteral("TObject"));
    // Every TPrinter is a view of the one printer of the run (as the global Printer is).
    static int printerToken = 0;
    // Create wraps the address of the static token with ownership false, so freeing a script
    // TPrinter deletes nothing. The token only gives every TPrinter the same instance pointer.
    cls.constructor(QStringLiteral("constructor Create"),
                    [](NativeCall& c) { return c.cls->wrap(&printerToken, nullptr, false); });
    // Printer is a function, not a variable: each call wraps the same token again.
    r.addFunction(QStringLiteral("function Printer: TPrinter"), [reg](NativeCall&) {
        return reg->findClass(QStringLiteral("TPrinter"))->wrap(&printerToken, nullptr, false);
    });
    action(cls, "procedure BeginDoc", &ScriptPrinter::beginDoc);
    action(cls, "procedure EndDoc", &ScriptPrinter::endDoc);
    action(cls, "procedure NewPage", &ScriptPrinter::newPage);
    action(cls, "procedure Abort", &ScriptPrinter::abort);
    // Refresh calls printers() only for its effect and discards the list.
    cls.method(QStringLiteral("procedure Refresh"), [](NativeCall&) {
        P().printers(); // the list is read afresh on every use
        return Value();
    });
    cls.property(QStringLiteral("Aborted"), QStringLiteral("Boolean"),
                 [](NativeCall&) { return boolean(P().aborted()); });
    cls.property(QStringLiteral("Printing"), QStringLiteral("Boolean"),
                 [](NativeCall&) { return boolean(P().printing()); });
    // Each read wraps whatever canvas() currently returns as a script TCanvas graphics object.
    cls.property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"), [reg](NativeCall&) {
        return wrapGfx(reg->findClass(QStringLiteral("TCanvas")), P().canvas());
    });
    // Printers and Fonts return a new list on each read. Fonts lists the QFontDatabase families,
    // not fonts queried from the printer.
    cls.property(QStringLiteral("Printers"), QStringLiteral("TStrings"),
                 [reg](NativeCall&) { return lines(*reg, P().printers()); });
    cls.property(QStringLiteral("Fonts"), QStringLiteral("TStrings"),
                 [reg](NativeCall&) { return lines(*reg, QFontDatabase::families()); });
    // No device context exists here; 0 says so.
    cls.property(QStringLiteral("Handle"), QStringLiteral("Integer"),
                 [](NativeCall&) { return num(0); });
    // PageWidth and PageHeight are read-only and are asked of the printer on each read.
    cls.property(QStringLiteral("PageWidth"), QStringLiteral("Integer"),
                 [](NativeCall&) { return num(P().pageWidth()); });
    cls.property(QStringLiteral("PageHeight"), QStringLiteral("Integer"),
                 [](NativeCall&) { return num(P().pageHeight()); });
    cls.property(
        QStringLiteral("Copies"), QStringLiteral("Integer"),
        [](NativeCall&) { return num(P().copies); },
        [](NativeCall& c) {
            // Copies is clamped to at least 1: 0 or -3 store 1, and 5 stores 5. The 64-bit max
            // runs before the narrowing cast to int.
            P().copies = int(std::max<std::int64_t>(1, toInt(newValue(c))));
            return Value();
        });
    cls.property(
        QStringLiteral("Orientation"), QStringLiteral("TPrinterOrientation"),
        [](NativeCall&) { return num(P().orientation()); },
        [](NativeCall& c) {
            // No range check is made here; the integer goes to setOrientation as it is.
            P().setOrientation(int(toInt(newValue(c))));
            return Value();
        });
    cls.property(
        QStringLiteral("PrinterIndex"), QStringLiteral("Integer"),
        [](NativeCall&) { return num(P().printerIndex()); },
        [](NativeCall& c) {
            // The value is narrowed to int and handed to setPrinterIndex with no check made here.
            P().setPrinterIndex(int(toInt(newValue(c))));
            return Value();
        });
    cls.property(
        QStringLiteral("Title"), QStringLiteral("string"),
        [](NativeCall&) { return str(P().title); },
        [](NativeCall& c) {
            // Title and FileName are plain fields on the shared printer, so a value set through
            // one TPrinter is seen through every other TPrinter and through Printer.
            P().title = toString(newValue(c));
            return Value();
        });
    // Our addition: the job goes to this PDF file instead of a printer ('' for the printer).
    cls.property(
        QStringLiteral("FileName"), QStringLiteral("string"),
        [](NativeCall&) { return str(P().fileName); },
        [](NativeCall& c) {
            P().fileName = toString(newValue(c));
            return Value();
        });
}

} // namespace orv::host
