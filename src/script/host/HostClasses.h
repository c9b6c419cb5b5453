// Registration of the runtime's classes for project scripts, split by family. Each function
// adds its classes to the binding's registry and maps them to the C++ classes behind them.
// Order matters: the standard controls first (they are the parents of the others).
#pragma once

#include "script/engine/ScriptError.h"
#include "script/host/QObjectBinding.h"

namespace orv::host {

// TControl, TWinControl and the standard control classes with the familiar members (position,
// size, Visible, Caption, Font, Parent, focus, Show/Close/ShowModal, the assignable events),
// TFont, TForm; run-time creation through Create(AOwner).
void registerControlClasses(QObjectBinding& b);
// The data-bound controls (Tdb*): their own members and every designer property they publish.
void registerDbControlClasses(QObjectBinding& b);
// The result grid and the tree with their members, and the grid parts TCell, TRow,
// TNxColumns, TNxCustomColumn (and its kinds), TColumnFooter, TNxScrollBar.
void registerGridClasses(QObjectBinding& b);
// TAForm and TfrmMainVelmo.
void registerFormClasses(QObjectBinding& b);
// TMemoLines (the memo's lines as a live list) and TdbMemo.Lines on `memo`.
void registerMemoLines(QObjectBinding& b, script::ScriptClass& memo);
// TdbMap's members and the map classes (TMarker, TPolyline, TBounds, the geocoders ...).
// After the script API, whose enumerations (TMarkerIconColor, TPolygonType) they use.
void registerMapClasses(QObjectBinding& b);
// TMediaPlayer. After the script API, whose TMPNotifyValues types NotifyValue.
void registerMediaPlayerClass(QObjectBinding& b);

// The library classes: TComPort, TChart and its series and parts, TPrinter / Printer,
// TTreeView / TTreeNode, TImageList, TGIFImage, TWebBrowser, the small
// persistent parts. After the script API and the graphics classes.
void registerLibraryClasses(QObjectBinding& b);
void registerComPortClass(QObjectBinding& b);
void registerChartClasses(QObjectBinding& b);
void registerPrinterClass(QObjectBinding& b);
void registerTreeNodeClasses(QObjectBinding& b);
void registerImageListClasses(QObjectBinding& b);
void registerWebBrowserClass(QObjectBinding& b);

// The graphics classes (TFont for canvases, TPen, TBrush, TCanvas, TGraphic, TBitmap,
// TMetafile, TMetafileCanvas, TPicture), the colour constants, the Canvas of controls and
// forms, TImage.Picture, TStatusBar and ChartPreview. After the control classes.
void registerGraphicsClasses(QObjectBinding& b);
void registerGraphicObjects(QObjectBinding& b);
void registerControlCanvases(QObjectBinding& b);
void registerChartPreview(QObjectBinding& b);

// Adds every designer property (Q_PROPERTY declared by a class of the runtime) of `mo` to
// `cls`, readable and, where the C++ side allows, writable.
void addMetaProperties(script::ScriptClass& cls, const QMetaObject& mo, QObjectBinding& b);

// The live object of a member call as a `T`; raises EInvalidCast naming the script class when
// the object is of another kind.
template <class T> T* as(const script::NativeCall& c) {
    T* t = QObjectBinding::selfAs<T>(c);
    if (!t)
        script::raiseError(
            QStringLiteral("EInvalidCast"),
            QStringLiteral("The object is not a %1").arg(c.self->scriptClass()->name()));
    return t;
}

// Gives `cls` (a part of another object: an axis, a tree node ...) a Create that raises, so
// the inherited TObject.Create cannot make one without the object it belongs to.
inline void partOnly(script::ScriptClass& cls) {
    const QString name = cls.name();
    cls.constructor(QStringLiteral("constructor Create"),
                    [name](script::NativeCall&) -> script::Value {
                        script::raiseError(
                            QStringLiteral("EInvalidOperation"),
                            QStringLiteral("A %1 belongs to another object and cannot be created "
                                           "on its own")
                                .arg(name));
                    });
}

// The whole set, in order.
inline void registerHostClasses(QObjectBinding& b) {
    registerControlClasses(b);
    registerFormClasses(b);
    registerDbControlClasses(b);
    registerGridClasses(b);
    registerGraphicsClasses(b);
}

} // namespace orv::host
