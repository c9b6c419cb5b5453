// The application-level classes: TScreen and TApplication (with their global objects Screen
// and Application), menus over the main form's actions, the file dialogs, and the base
// control classes the runtime's controls hang from.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"

#include "core/Dialogs.h"
#include "core/settings/SettingsLocation.h"
#include "forms/TAForm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace orv::scriptapi {

namespace {

// The project's forms on screen: every top-level TAForm, in creation order.
QList<QWidget*> screenForms() {
    // Rebuilt on every call, so FormCount and Forms[i] see the forms open at that moment;
    // top-level windows that are not TAForm are skipped.
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TAForm*>(w))
            out << w;
    return out;
}

QRect screenGeometry(bool workArea) {
    // Without a primary screen the empty rectangle makes Width, Height and every WorkArea property
    // read 0.
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    return workArea ? s->availableGeometry() : s->geometry();
}

struct ScreenObj {
    // 0 means no override cursor is pushed; the Cursor setter keeps at most one entry on Qt's
    // override-cursor stack.
    int cursor = 0; // crDefault
};

struct ApplicationObj {
    QString helpFile;
    int hintPause = 500;
    int hintHidePause = 2500;
};

// One instance each, held in function-local statics and wrapped by the global variables Screen and
// Application.
ScreenObj& theScreen() {
    static ScreenObj s;
    return s;
}

ApplicationObj& theApplication() {
    static ApplicationObj a;
    return a;
}

// Shows the help file; the desktop's viewer for its type stands in for the HTML help viewer.
bool openHelp() {
    const QString file = theApplication().helpFile;
    // False when no help file is set, when the file does not exist, or when the desktop cannot
    // open it.
    return !file.isEmpty() && QFileInfo::exists(file) &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// The cursor shapes scripts set (crDefault, crHourGlass, crSQLWait ...).
Qt::CursorShape cursorShape(int cursor) {
    // Any value not listed, crDefault included, gives the arrow cursor.
    switch (cursor) {
    case -11: // crHourGlass
    case -17: // crSQLWait
        return Qt::WaitCursor;
    case -19: // crAppStart
        return Qt::BusyCursor;
    case -21: // crHandPoint
        return Qt::PointingHandCursor;
    case -4: // crIBeam
        return Qt::IBeamCursor;
    case -3: // crCross
        return Qt::CrossCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void registerScreen(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    ScriptClass& s = r.addClass("TScreen", "TComponent");
    s.property(
        "Cursor", "Integer", [](NativeCall&) { return num(theScreen().cursor); },
        [](NativeCall& c) {
            // The previous override is popped before a new one is pushed, so the stack never
            // grows. For example, crHourGlass then crHandPoint restores the wait cursor and pushes
            // the pointing hand, while setting 0 only pops.
            const int cursor = int(toInt(newValue(c)));
            if (theScreen().cursor != 0)
                QApplication::restoreOverrideCursor();
            if (cursor != 0)
                QApplication::setOverrideCursor(QCursor(cursorShape(cursor)));
            theScreen().cursor = cursor;
            return Value();
        });
    s.property("Width", "Integer", [](NativeCall&) { return num(screenGeometry(false).width()); });
    s.property("Height", "Integer",
               [](NativeCall&) { return num(screenGeometry(false).height()); });
    s.property("WorkAreaLeft", "Integer",
               [](NativeCall&) { return num(screenGeometry(true).left()); });
    s.property("WorkAreaTop", "Integer",
               [](NativeCall&) { return num(screenGeometry(true).top()); });
    s.property("WorkAreaWidth", "Integer",
               [](NativeCall&) { return num(screenGeometry(true).width()); });
    s.property("WorkAreaHeight", "Integer",
               [](NativeCall&) { return num(screenGeometry(true).height()); });
    s.property("FormCount", "Integer", [](NativeCall&) { return num(screenForms().size()); });
    // Falls back to 96 without a screen; the logical dpi is rounded, e.g. 120.0 gives 120.
    s.property("PixelsPerInch", "Integer", [](NativeCall&) {
        QScreen* sc = QGuiApplication::primaryScreen();
        return num(sc ? qRound(sc->logicalDotsPerInch()) : 96);
    });
    s.indexedProperty("Forms", "Index: Integer", "TForm", [reg](NativeCall& c) {
        const QList<QWidget*> forms = screenForms();
        const std::int64_t i = I(c, 0);
        // An index outside 0..FormCount-1 raises EListError with the index in the message.
        if (i < 0 || i >= forms.size())
            script::raiseError("EListError",
                               QStringLiteral("List index out of bounds (%1)").arg(i));
        return wrapQObject(*reg, forms[qsizetype(i)]);
    });
    r.addVariable("Screen", "TScreen", s.wrap(&theScreen(), nullptr, false));
}

void registerApplication(ScriptRegistry& r) {
    ScriptClass& a = r.addClass("TApplication", "TComponent");
    a.method("procedure ProcessMessages", [](NativeCall&) {
        // Runs pending events, e.g. to repaint during a long script loop.
        QCoreApplication::processEvents();
        return Value();
    });
    a.method("procedure Minimize", [](NativeCall&) {
        // Every visible top-level window is minimized, not only the project's forms.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->showMinimized();
        return Value();
    });
    a.method("procedure Restore", [](NativeCall&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isMinimized())
                w->showNormal();
        return Value();
    });
    a.property("ExeName", "String",
               [](NativeCall&) { return str(QCoreApplication::applicationFilePath()); });
    // Each help method ignores its argument and opens the same help file. The Boolean forms return
    // the result directly, and the Integer forms return 1 on success and 0 otherwise.
    a.method("function HelpContext(Context: Integer): Boolean",
             [](NativeCall&) { return boolean(openHelp()); });
    a.method("function HelpKeyword(const Keyword: string): Boolean",
             [](NativeCall&) { return boolean(openHelp()); });
    a.method("function HelpContents: integer", [](NativeCall&) { return num(openHelp() ? 1 : 0); });
    a.method("function HelpIndex(const Keyword: string): integer",
             [](NativeCall&) { return num(openHelp() ? 1 : 0); });
    a.method("function HelpSearch: integer", [](NativeCall&) { return num(openHelp() ? 1 : 0); });
    a.method("function SettingsFile: string",
             [](NativeCall&) { return str(currentSettingsFile()); });
    a.property(
        "HelpFile", "String", [](NativeCall&) { return str(theApplication().helpFile); },
        [](NativeCall& c) {
            // The path is only stored here; it is checked for existence when a help method runs.
            theApplication().helpFile = toString(newValue(c));
            return Value();
        });
    a.property(
        "HintPause", "Integer", [](NativeCall&) { return num(theApplication().hintPause); },
        [](NativeCall& c) {
            theApplication().hintPause = int(toInt(newValue(c)));
            return Value();
        });
    a.property(
        "HintHidePause", "Integer", [](NativeCall&) { return num(theApplication().hintHidePause); },
        [](NativeCall& c) {
            theApplication().hintHidePause = int(toInt(newValue(c)));
            return Value();
        });
    r.addVariable("Application", "TApplication", a.wrap(&theApplication(), nullptr, false));
}

QAction* actionOf(const NativeCall& c) {
    // A menu item may be a QAction or a submenu's QMenu, and the menu's own action stands for the
    // latter. Anything else raises EInvalidCast.
    QObject* o = static_cast<QObject*>(c.liveInstance());
    if (auto* a = qobject_cast<QAction*>(o))
        return a;
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->menuAction();
    script::raiseError("EInvalidCast", "Invalid class typecast: not a menu item");
}

// The items under a menu item or a menu bar, separators included, in display order.
QList<QAction*> childActions(QObject* o) {
    // A leaf action without a submenu yields an empty list, so its Count is 0 and any Items index
    // raises EListError.
    if (auto* bar = qobject_cast<QMenuBar*>(o))
        return bar->actions();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->actions();
    if (auto* a = qobject_cast<QAction*>(o); a && a->menu())
        return a->menu()->actions();
    return {};
}

void registerMenus(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    // count and item are shared by TMenu.Items and TMenuItem's Count and Items, so both read the
    // same child list.
    auto count = [](NativeCall& c) {
        return num(childActions(static_cast<QObject*>(c.liveInstance())).size());
    };
    auto item = [reg](NativeCall& c) {
        const QList<QAction*> items = childActions(static_cast<QObject*>(c.liveInstance()));
        const std::int64_t i = I(c, 0);
        if (i < 0 || i >= items.size())
            script::raiseError("EListError",
                               QStringLiteral("List index out of bounds (%1)").arg(i));
        return wrapQObject(*reg, items[qsizetype(i)]);
    };
    ScriptClass& menu = r.addClass("TMenu", "TComponent");
    menu.indexedProperty("Items", "Index: Integer", "TMenuItem", item);
    r.addClass("TMainMenu", "TMenu");

    ScriptClass& mi = r.addClass("TMenuItem", "TComponent");
    mi.method("procedure Click", [](NativeCall& c) {
        actionOf(c)->trigger();
        return Value();
    });
    mi.property("Count", "Integer", count);
    mi.indexedProperty("Items", "Index: Integer", "TMenuItem", item, {}, true);
    // Builds a Boolean property from a getter and setter pair of QAction member functions; the
    // live action is looked up again on every access.
    auto boolProp = [&mi](const char* name, bool (QAction::*get)() const,
                          void (QAction::*set)(bool)) {
        mi.property(
            name, "Boolean", [get](NativeCall& c) { return boolean((actionOf(c)->*get)()); },
            [set](NativeCall& c) {
                (actionOf(c)->*set)(toBool(newValue(c)));
                return Value();
            });
    };
    boolProp("Enabled", &QAction::isEnabled, &QAction::setEnabled);
    boolProp("Visible", &QAction::isVisible, &QAction::setVisible);
    boolProp("Checked", &QAction::isChecked, &QAction::setChecked);
    mi.property(
        "Caption", "String", [](NativeCall& c) { return str(actionOf(c)->text()); },
        [](NativeCall& c) {
            actionOf(c)->setText(toString(newValue(c)));
            return Value();
        });
    mi.property(
        "Hint", "String", [](NativeCall& c) { return str(actionOf(c)->statusTip()); },
        [](NativeCall& c) {
            actionOf(c)->setStatusTip(toString(newValue(c)));
            return Value();
        });
}

struct FileDialogObj {
    // save is set by the constructor and decides whether Execute asks for a file to save or one to
    // open.
    QString fileName, filter, initialDir, title, defaultExt;
    int filterIndex = 1;
    int options = 0;
    bool save = false;
};

// "Text|*.txt|All|*.*" as the dialog's filter "Text (*.txt);;All (*.*)".
QString qtFilter(const QString& filter) {
    // Parts are taken in pairs, so a trailing odd part is dropped, and ';' between patterns
    // becomes a space. For example, "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)".
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return out.join(QStringLiteral(";;"));
}

void registerDialogs(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    auto dlg = [](const NativeCall& c) -> FileDialogObj& { return *c.instance<FileDialogObj>(); };
    ScriptClass& common = r.addClass("TCommonDialog", "TComponent");
    common.method("function Execute: Boolean", [dlg](NativeCall& c) {
        FileDialogObj& d = dlg(c);
        FileRequest req;
        req.caption = d.title;
        req.folder = d.initialDir;
        req.fileName = d.fileName;
        req.filter = qtFilter(d.filter);
        // An empty optional means the user cancelled; FileName then keeps its earlier value.
        auto chosen = d.save ? dialogs().saveFile(req) : dialogs().openFile(req);
        if (!chosen)
            return boolean(false);
        QString name = *chosen;
        // DefaultExt is added only when saving and the chosen name has no suffix, e.g. "notes"
        // with DefaultExt "txt" becomes "notes.txt".
        if (d.save && !d.defaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += u'.' + d.defaultExt;
        d.fileName = name;
        return boolean(true);
    });
    // One loop registers both classes, which differ only in the save flag their constructor sets.
    for (const char* name : {"TOpenDialog", "TSaveDialog"}) {
        const bool save = QLatin1String(name) == QLatin1String("TSaveDialog");
        ScriptClass& k = r.addClass(name, "TCommonDialog");
        k.constructor("constructor Create(AOwner: TComponent)", [save](NativeCall& c) {
            auto* d = new FileDialogObj;
            d->save = save;
            return c.cls->wrapOwned(d);
        });
        // Fields are bound by member pointer, so one helper serves every string property; k is
        // captured by reference and used only within this iteration.
        auto text = [&k, dlg](const char* prop, QString FileDialogObj::*field) {
            k.property(
                prop, "String", [dlg, field](NativeCall& c) { return str(dlg(c).*field); },
                [dlg, field](NativeCall& c) {
                    dlg(c).*field = toString(newValue(c));
                    return Value();
                });
        };
        text("FileName", &FileDialogObj::fileName);
        text("Filter", &FileDialogObj::filter);
        text("InitialDir", &FileDialogObj::initialDir);
        text("Title", &FileDialogObj::title);
        text("DefaultExt", &FileDialogObj::defaultExt);
        auto integer = [&k, dlg](const char* prop, int FileDialogObj::*field) {
            k.property(
                prop, "Integer", [dlg, field](NativeCall& c) { return num(dlg(c).*field); },
                [dlg, field](NativeCall& c) {
                    dlg(c).*field = int(toInt(newValue(c)));
                    return Value();
                });
        };
        integer("FilterIndex", &FileDialogObj::filterIndex);
        integer("Options", &FileDialogObj::options);
        // The chosen files as a new string list, owned by the script.
        k.property("Files", "TStrings", [reg, dlg](NativeCall& c) {
            // The list comes from the script's own TStringList constructor, so it behaves like a
            // list the script made. It holds at most one name, since only one file name is kept.
            const ScriptClass* listClass = reg->findClass("TStringList");
            NativeCall make;
            make.cls = listClass;
            Value list = listClass->findMember("Create")->call(make);
            if (!dlg(c).fileName.isEmpty())
                callMember(list, "Add", {str(dlg(c).fileName)});
            return list;
        });
    }
}

void registerControlBases(ScriptRegistry& r) {
    // Registering a name that is already there returns the existing class, so the members
    // the script host adds to these classes and the ones added here end up together.
    r.addClass("TControl", "TComponent");
    ScriptClass& wc = r.addClass("TWinControl", "TControl");
    // Always returns nil.
    wc.method("function FindNextControl(CurControl: TWinControl; GoForward, CheckTabStop, "
              "CheckParent: Boolean): TWinControl",
              [](NativeCall&) { return Value::nil(); });
    // Each parent is registered before the classes that hang from it.
    for (auto [name, parent] :
         {std::pair{"TScrollingWinControl", "TWinControl"},
          std::pair{"TCustomForm", "TScrollingWinControl"}, std::pair{"TForm", "TCustomForm"}})
        r.addClass(name, parent);
}

} // namespace

void installAppClasses(ScriptRegistry& r) {
    registerControlBases(r);
    registerScreen(r);
    registerApplication(r);
    registerMenus(r);
    registerDialogs(r);
}

} // namespace orv::scriptapi
