// The Canvas of controls and forms for scripts (see WidgetCanvas.h for where drawing goes),
// TImage.Picture, and TStatusBar. The script's Repaint, Refresh and Invalidate of a control
// also forget what the script drew on it, as a repaint of the original controls erased it.
#include "script/host/HostClasses.h"

#include "controls/PictureBox.h"
#include "script/engine/ValueOps.h"
#include "script/host/GfxObjects.h"
#include "script/host/ScriptCanvas.h"
#include "script/host/ScriptPicture.h"
#include "script/host/WidgetCanvas.h"

#include <QStatusBar>
#include <QWidget>

namespace orv::host {

using namespace orv::script;

namespace {

QWidget* control(const NativeCall& c) {
    auto* w = QObjectBinding::selfAs<QWidget>(c);
    if (!w)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The object is not a control"));
    return w;
}

// The registered class `name` (nullptr when the registry has none: its members are skipped).
ScriptClass* classNamed(ScriptRegistry& r, const char* name) {
    return const_cast<ScriptClass*>(r.findClass(QString::fromLatin1(name)));
}

void addOverlayCanvas(ScriptClass* cls, const ScriptClass* canvasClass) {
    if (!cls)
        return;
    cls->property(
        QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
        [canvasClass](NativeCall& c) { return wrapGfx(canvasClass, widgetCanvas(control(c))); });
}

// Wraps TControl's `name` procedure so that it first clears the script's drawing.
void clearingProcedure(ScriptClass& ctl, const QString& name) {
    const ClassMember* old = ctl.findMember(name);
    NativeFn previous = old ? old->call : NativeFn();
    ctl.method(QStringLiteral("procedure ") + name, [previous](NativeCall& c) {
        clearWidgetCanvas(control(c));
        return previous ? previous(c) : Value();
    });
}

} // namespace

void registerControlCanvases(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    const ScriptClass* canvasClass = r.findClass(QStringLiteral("TCanvas"));

    r.addClass(QStringLiteral("TStatusBar"), QStringLiteral("TWinControl"));
    b.mapClass(QStringLiteral("QStatusBar"), QStringLiteral("TStatusBar"));
    b.setFactory(QStringLiteral("TStatusBar"), [] { return new QStatusBar; });
    b.mapClass(QStringLiteral("orv::PictureBox"), QStringLiteral("TImage"));
    b.setFactory(QStringLiteral("TImage"), [] { return new PictureBox; });

    for (const char* name : {"TCustomForm", "TdbPanel", "TdbStringGridEx", "TStatusBar"})
        addOverlayCanvas(classNamed(r, name), canvasClass);

    // A picture control draws into its picture; another control standing for TImage gets an
    // overlay like any control.
    ScriptClass& image = *classNamed(r, "TImage"); // a standard control class
    image.property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                   [canvasClass](NativeCall& c) {
                       QWidget* w = control(c);
                       if (auto* box = qobject_cast<PictureBox*>(w))
                           return wrapGfx(canvasClass, pictureCanvas(box));
                       return wrapGfx(canvasClass, widgetCanvas(w));
                   });
    const ScriptClass* pictureClass = r.findClass(QStringLiteral("TPicture"));
    image.property(
        QStringLiteral("Picture"), QStringLiteral("TPicture"),
        [pictureClass](NativeCall& c) {
            auto* box = qobject_cast<PictureBox*>(control(c));
            if (!box)
                raiseError(QStringLiteral("EInvalidCast"),
                           QStringLiteral("This control has no picture"));
            return wrapGfx(pictureClass, pictureOfControl(box));
        },
        [pictureClass](NativeCall& c) {
            auto* box = qobject_cast<PictureBox*>(control(c));
            if (!box)
                raiseError(QStringLiteral("EInvalidCast"),
                           QStringLiteral("This control has no picture"));
            const Value& v = c.arg(c.argc - 1);
            const auto source = gfxOf<ScriptPicture>(v);
            if (!source && v.isObject() && v.rawObject())
                raiseError(QStringLiteral("EConvertError"),
                           QStringLiteral("Cannot assign this object to a TPicture"));
            const auto target = pictureOfControl(box);
            if (source != target)
                target->assign(source ? source->graphic().get() : nullptr);
            return Value();
        });

    ScriptClass& ctl = *classNamed(r, "TControl");
    for (const char* name : {"Repaint", "Refresh", "Invalidate"})
        clearingProcedure(ctl, QString::fromLatin1(name));
}

} // namespace orv::host
