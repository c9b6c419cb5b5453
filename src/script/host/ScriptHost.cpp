/*
 * Sets up the script runtime and runs the project's script. Construction installs the standard
 * library, host classes, script API, report classes and a MediaPlayer variable into the global
 * registry; installBridge routes the script bridge and the SQL error hook to this host. RunScript
 * registers each form as a class of its own, with its named components as properties, then
 * compiles Script/script.pas or loads script.dcu and runs the main body. call() then invokes named
 * routines: QVariant arguments become script Values, and values changed by the routine are written
 * back in the arguments' original types. compileOnly checks a file with a separate, discarded
 * program.
 */
#include "script/host/ScriptHost.h"
#include "script/host/ReportBeforePrint.h"
#include "script/host/ReportClasses.h"

#include "core/AppState.h"
#include "core/DesignerLink.h"
#include "core/Dialogs.h"
#include "db/SqlErrorBox.h"
#include "forms/TAForm.h"
#include "script/engine/ValueOps.h"
#include "script/host/HostClasses.h"
#include "script/host/TMediaPlayer.h"
#include "script/stdlib/StandardLibrary.h"

#include "script/api/ScriptApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orv {

using namespace orv::script;

namespace {

// "12:7" -> 12 and 7; a part that is not a number gives -1.
void splitPosition(const QString& position, int* line, int* col) {
    // For example, "12:7" gives 12 and 7, "12" gives 12 and -1, and "x:3" gives -1 and 3.
    const int colon = position.indexOf(u':');
    bool ok = false;
    *line = (colon < 0 ? position : position.left(colon)).toInt(&ok);
    if (!ok)
        *line = -1;
    *col = colon < 0 ? -1 : position.mid(colon + 1).toInt(&ok);
    if (colon < 0 || !ok)
        *col = -1;
}

// The names a form's components are known by: every named widget below it, except Qt's own
// helpers and the main form's client area.
QList<QObject*> namedComponents(QWidget* form) {
    QList<QObject*> out;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            name == QLatin1String("clientArea"))
            continue;
        out.append(w);
    }
    return out;
}

} // namespace

ScriptHost::ScriptHost() : registry_(&ScriptRegistry::global()), binding_(registry_) {
    installStandardLibrary();
    host::registerHostClasses(binding_);
    installScriptApi(registry_);
    host::registerReportObjectClasses(registry_);
    host::registerReportClasses(registry_);
    // Widgets the API hands out (Screen.Forms[i]) keep their form's own class and components.
    setScriptApiObjectWrapper([this](QObject* object) { return binding_.wrap(object); });
    host::registerMapClasses(binding_);
    host::registerMediaPlayerClass(binding_);
    host::registerLibraryClasses(binding_);
    // The host owns the player until RunScript hands it to the main form.
    ownedPlayer_ = std::make_unique<host::TMediaPlayer>();
    mediaPlayer_ = ownedPlayer_.get();
    registry_.addVariable(QStringLiteral("MediaPlayer"), QStringLiteral("TMediaPlayer"),
                          binding_.wrap(mediaPlayer_.data()));
}

ScriptHost::~ScriptHost() {
    // Cleared first so the API no longer calls into this host while it is being destroyed.
    setScriptApiObjectWrapper({});
    if (bridgeInstalled_) {
        // Restores whatever bridge was installed before this host, together with removing the SQL
        // hook.
        setScriptBridge(previousBridge_);
        setSqlExceptionHook({});
    }
}

void ScriptHost::installBridge() {
    // The guard keeps a second call from saving this host as the previous bridge.
    if (bridgeInstalled_)
        return;
    previousBridge_ = setScriptBridge(this);
    bridgeInstalled_ = true;
    // A failed statement is first offered to the script; true means it handled the error.
    setSqlExceptionHook([this](QObject* sender, const QString& error, const QString& sql) {
        QVariantList args{QVariant::fromValue(sender), error, sql};
        const ScriptCallResult r = call(QStringLiteral("OnSQLException"), args);
        // Counts as handled only when the routine ran and returned true; a missing routine, a
        // failure or a false result leaves the error unhandled.
        return r.status == ScriptCallStatus::Done && r.value.isValid() && r.value.toBool();
    });
}

ScriptClass* ScriptHost::registerForm(QWidget* form) {
    if (!form || form->objectName().isEmpty())
        return nullptr;
    const ScriptClass* base = binding_.classOf(form);
    // The form's own class: its components become members, as a designer-made form class has
    // them. A name taken by another class gets a suffix; scripts rarely name this class.
    QString className = QStringLiteral("T") + form->objectName();
    // For example, a form named Main becomes TMain, or TMain_ when TMain is already a class or
    // type name.
    while (registry_.findClass(className) || registry_.findType(className))
        className += u'_';
    ScriptClass& cls = registry_.addClass(className, base->name());
    for (QObject* component : namedComponents(form)) {
        // A QPointer makes a property read after the component was deleted hand wrap a null
        // pointer instead of a dangling one.
        QPointer<QObject> guarded(component);
        const QString typeName = binding_.classOf(component)->name();
        cls.property(component->objectName(), typeName,
                     [this, guarded](NativeCall&) { return binding_.wrap(guarded.data()); });
    }
    // From now on, wrapping this form yields the new class with its component members.
    binding_.setObjectClass(form, &cls);
    registry_.addVariable(form->objectName(), className, binding_.wrap(form));
    return &cls;
}

bool ScriptHost::RunScript(const ScriptHostContext& context) {
    mainForm_ = context.mainForm;
    // Every run starts from a new program; loaded_ stays false until compilation succeeds, so
    // hasProcedure answers false in between.
    program_ = std::make_unique<ScriptProgram>(&registry_);
    loaded_ = false;

    if (context.mainForm && ownedPlayer_) {
        // Stays hidden; from now on the form deletes it.
        ownedPlayer_.release()->setParent(context.mainForm);
    }
    if (context.mainForm)
        if (ScriptClass* mainClass = registerForm(context.mainForm))
            addSessionConnections(registry_, *mainClass);
    // A form whose name is already a variable is skipped, which covers the main form registered
    // just above.
    for (QWidget* form : context.forms)
        if (form && !registry_.findVariable(form->objectName()))
            registerForm(form);

    const QString folder = withTrailingSeparator(appState().ProjectFolder);
    const QString scriptDir = folder + QStringLiteral("Script");
    if (QFileInfo(scriptDir).isDir())
        program_->setIncludePath({scriptDir + u'/'});
    const QString pas = scriptDir + QStringLiteral("/script.pas");
    const QString dcu = scriptDir + QStringLiteral("/script.dcu");
    const bool hasSource = QFileInfo::exists(pas);
    // Without either file there is no script; false is returned with no message.
    if (!hasSource && !QFileInfo::exists(dcu))
        return false;

    // The source is preferred whenever it exists; the precompiled file is used only without it.
    const bool compiled = hasSource ? program_->compileFile(pas) : program_->loadCompiledFile(dcu);
    if (!compiled) {
        reportCompileError(context);
        // The failed program is replaced by an empty one, so no partly compiled program remains.
        program_ = std::make_unique<ScriptProgram>(&registry_);
        return false;
    }
    if (context.debugMode && hasSource)
        program_->saveCompiledFile(dcu); // a read-only folder only costs the precompiled copy
    loaded_ = true;
    // A run-time failure is only reported: the script counts as loaded and its routines stay
    // callable.
    if (!program_->run())
        showMessage(program_->lastError().toString(), QStringLiteral("Script error"),
                    MsgIcon::Error, MbOk, context.mainForm);
    return true;
}

void ScriptHost::reportCompileError(const ScriptHostContext& context) {
    const ScriptError& e = program_->lastError();
    const QString position = e.position();
    if (context.debugMode && context.designerLink) {
        int line = -1, col = -1;
        splitPosition(position, &line, &col);
        context.designerLink->reportError(e.message, line, col);
    }
    QString where = position;
    // With a file name the place reads like "unit1.pas:12:7".
    if (!e.fileName.isEmpty())
        where = QFileInfo(e.fileName).fileName() + u':' + position;
    showMessage(e.message + QStringLiteral(" at ") + where, QStringLiteral("Script error"),
                MsgIcon::Error, MbOk, context.mainForm);
}

ScriptHost::CompileCheck ScriptHost::compileOnly(const QString& path) {
    ScriptProgram probe(&registry_);
    probe.setIncludePath({QFileInfo(path).absolutePath() + u'/'});
    // The extension alone chooses between loading a compiled file and compiling source.
    const bool ok = path.endsWith(QLatin1String(".dcu"), Qt::CaseInsensitive)
                        ? probe.loadCompiledFile(path)
                        : probe.compileFile(path);
    CompileCheck out;
    if (!ok)
        out.errors = probe.compileErrors();
    // parsed and routines are filled in whether or not compilation succeeded.
    out.parsed = probe.parsed();
    out.routines = probe.declaredRoutines();
    return out;
}

bool ScriptHost::hasProcedure(const QString& name) const {
    return loaded_ && program_->hasRoutine(name);
}

ScriptCallResult ScriptHost::call(const QString& name, QVariantList& args) {
    ScriptCallResult result;
    // An empty name or a routine that does not exist leaves the result as constructed, with no
    // value.
    if (name.isEmpty() || !hasProcedure(name))
        return result;
    std::vector<Value> values;
    values.reserve(size_t(args.size()));
    for (const QVariant& a : args)
        values.push_back(toValue(a));
    // callWriteBack may change the entries of values, which is how var parameters come back.
    const Value r = program_->callWriteBack(name, values);
    if (program_->failed()) {
        result.status = ScriptCallStatus::Failed;
        showMessage(program_->lastError().toString(), QCoreApplication::applicationName(),
                    MsgIcon::Error, MbOk, mainForm_.data());
        return result;
    }
    // Each argument is converted back using its own original QVariant as the type to match.
    for (int i = 0; i < args.size() && size_t(i) < values.size(); ++i)
        args[i] = toVariant(values[size_t(i)], args[i]);
    result.status = ScriptCallStatus::Done;
    result.value = toVariant(r);
    return result;
}

Value ScriptHost::toValue(const QVariant& v) const {
    if (!v.isValid())
        return Value();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Value::fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Every integer type becomes a 64-bit script integer.
        return Value::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::fromFloat(v.toDouble());
    case QMetaType::QString:
        return Value::fromString(v.toString());
    case QMetaType::QChar:
        return Value::fromString(QString(v.toChar()));
    default:
        break;
    }
    if (v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return binding_.wrap(v.value<QObject*>());
    // A script object handed over as it is (a tree node of an event).
    if (v.metaType() == QMetaType::fromType<Value>())
        return v.value<Value>();
    // Any other type is passed as its string form.
    return Value::fromString(v.toString());
}

QVariant ScriptHost::toVariant(const Value& v, const QVariant& like) const {
    // With a model value, the result takes the model's type: for example, an argument passed as
    // int comes back as int even when the script stored another kind in it.
    if (like.isValid()) {
        switch (like.metaType().id()) {
        case QMetaType::Bool:
            return toBool(v);
        case QMetaType::Int:
            return int(toInt(v));
        case QMetaType::LongLong:
            return qlonglong(toInt(v));
        case QMetaType::Double:
            return toFloat(v);
        case QMetaType::QString:
            // A null script value gives a null QString rather than its string conversion.
            return v.isNull() ? QString() : toString(v);
        default:
            break;
        }
        if (like.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return QVariant::fromValue(host::QObjectBinding::unwrap(v));
    }
    // Without a model, the script value's own kind decides, with integers returned as qlonglong
    // and other kinds as an invalid QVariant.
    switch (v.kind()) {
    case Value::Bool:
        return v.rawBool();
    case Value::Int:
        return qlonglong(v.rawInt());
    case Value::Float:
        return v.rawFloat();
    case Value::Str:
        return v.rawString();
    case Value::Object:
        return QVariant::fromValue(host::QObjectBinding::unwrap(v));
    default:
        return {};
    }
}

} // namespace orv
