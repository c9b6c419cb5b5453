/*
 * Gives the script the report classes. TfrxReport holds a report template, its prepared result and
 * a shared list of TfrxDBDataset objects; TfrxReportDataSets edits that list; the export filter
 * classes carry a target format and file options. Preparing, previewing and exporting each build a
 * ScriptDataProvider from the list as it stands at that moment, which turns each linked script
 * TDataSet's rows into a data set the report engine reads like a query's. A prepared report is
 * kept until the template is loaded or cleared, or a later prepare or preview replaces it; Export
 * reuses it and prepares only when none is held. Bad script arguments raise script exceptions,
 * while failures of loading, preparing or writing are shown as messages and give False.
 */
#include "script/host/ReportClasses.h"

#include "controls/pictures/DesktopLauncher.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "reports/model/ReportReader.h"
#include "reports/preview/ReportOutput.h"
#include "reports/run/ReportSession.h"
#include "script/api/DataSetData.h"
#include "script/engine/ScriptError.h"
#include "script/engine/ScriptRegistry.h"
#include "script/engine/ValueOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace orv::host {

using script::NativeCall;
using script::ObjBox;
using script::ScriptClass;
using script::ScriptRegistry;
using script::Value;

namespace {

// ----------------------------------------------------------------- instances

struct DbDataSetObj {
    // The name the template refers to this data set by; ScriptDataProvider files the rows under
    // it.
    QString userName;
    // Kept as a Value so the linked script object stays referenced. The setter accepts nil or any
    // TDataSet descendant.
    Value dataSet; // a TDataSet of the script, or nil
};

// The data sets of a report; TfrxReportDataSets objects share it with their report.
struct DataSetList {
    // Each item was checked as a TfrxDBDataset by Add and appears once, compared by object box.
    std::vector<Value> items; // TfrxDBDataset objects
};

// One script TfrxReport. dataSets is a shared_ptr so that every TfrxReportDataSets wrapper handed
// out by the DataSets property edits this same list. prepared stays null until a prepare succeeds
// and is reset whenever the template changes.
struct ReportObj {
    std::shared_ptr<reports::Report> report = std::make_shared<reports::Report>();
    QString fileName;
    std::shared_ptr<DataSetList> dataSets = std::make_shared<DataSetList>();
    std::shared_ptr<reports::PreparedReport> prepared;
};

// The settings of one export filter. The format is fixed by the constructor of the concrete class;
// by default the user is asked for the file, and the resolution is 96.
struct ExportFilterObj {
    reports::ExportFormat format = reports::ExportFormat::Pdf;
    QString fileName;
    bool showDialog = true;
    bool openAfterExport = false;
    bool separateFiles = false;
    int resolution = 96;
};

// Marked noreturn, so callers such as argAs treat the code after fail as unreachable. It raises a
// plain Exception.
[[noreturn]] void fail(const QString& message) {
    script::raiseError(QStringLiteral("Exception"), message);
}

// Walks from the box's script class up through its parents, comparing names without regard to
// case, so a TfrxPDFExport counts as a TfrxCustomExportFilter. A null box never matches.
bool isA(const ObjBox* box, const char* className) {
    for (const ScriptClass* k = box ? box->scriptClass() : nullptr; k; k = k->parent())
        if (k->name().compare(QLatin1String(className), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The instance of argument `value` when it is an object of `className`; raises otherwise.
template <class T> T* argAs(const Value& value, const char* className) {
    // Checks run in this order: nil raises Exception, a wrong class raises EInvalidCast, and a
    // freed instance raises EAccessViolation.
    ObjBox* box = script::toObject(value);
    if (!box)
        fail(QStringLiteral("%1 expected, not nil").arg(QLatin1String(className)));
    if (!isA(box, className))
        script::raiseError(QStringLiteral("EInvalidCast"),
                           QStringLiteral("Invalid class typecast: %1 is not a %2")
                               .arg(box->scriptClass()->name(), QLatin1String(className)));
    // The static_cast holds only because isA confirmed the script class; the caller must name the
    // T that the class stores.
    auto* t = static_cast<T*>(box->instance());
    if (!t)
        script::raiseError(QStringLiteral("EAccessViolation"),
                           QStringLiteral("Access violation: object of class %1 was freed")
                               .arg(box->scriptClass()->name()));
    return t;
}

// Property setters receive the new value as their last argument.
const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}

// ----------------------------------------------------------------- data for the engine

// The rows of a script data set as a result set, so the engine reads them like a query's.
class ScriptRows : public ResultSet {
public:
    // Keeps a reference to the rows, so the DataSetRows must outlive this object. Here it lives
    // only inside one pass of the provider constructor's loop.
    explicit ScriptRows(const scriptapi::DataSetRows& rows) : rows_(rows) {}
    int columnCount() const override { return int(rows_.columns.size()); }
    QString columnName(int column) const override { return rows_.columns[column]; }
    // at_ starts at -1, so the first next() moves to row 0. With 2 rows, next() returns true,
    // true, then false.
    bool next() override { return ++at_ < int(rows_.rows.size()); }
    // Meant for use only after next() returned true.
    SqlValue value(int column) const override { return rows_.rows[size_t(at_)][size_t(column)]; }
    QString error() const override { return QString(); }

private:
    const scriptapi::DataSetRows& rows_;
    int at_ = -1;
};

// The report's data sets by their user names; "Report" falls back to the rows of the last
// report query when the script added no data set of that name.
class ScriptDataProvider : public reports::ReportDataProvider {
public:
    // Reads every linked data set once, up front. Items with a null instance, or whose DataSet is
    // nil or not a TDataSet, are skipped. Each remaining set is copied through readResultSet under
    // its UserName, and a set that readResultSet does not return is simply absent.
    explicit ScriptDataProvider(const DataSetList& list) {
        for (const Value& item : list.items) {
            auto* ds = static_cast<DbDataSetObj*>(script::toObject(item)->instance());
            if (!ds)
                continue;
            ObjBox* source = script::toObject(ds->dataSet);
            auto* rows = source && isA(source, "TDataSet")
                             ? static_cast<scriptapi::DataSetObj*>(source->instance())
                             : nullptr;
            if (!rows)
                continue;
            ScriptRows result(*rows->data);
            QString error;
            if (auto set = reports::readResultSet(result, ds->userName, &error))
                sets_.add(std::move(set));
        }
    }
    reports::ReportDataSet* dataSet(const QString& name) override {
        if (reports::ReportDataSet* own = sets_.dataSet(name))
            return own;
        // The name is compared without regard to case, so "REPORT" also reaches the session's
        // data.
        return name.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0
                   ? reports::reportSession().data()
                   : nullptr;
    }

private:
    reports::SimpleDataProvider sets_;
};

// The title used in messages and default export names: "Report" for a report never loaded from a
// file, else the file name without its folder and last suffix, so "sales.q1.fr3" gives "sales.q1".
QString titleOf(const ReportObj& r) {
    return r.fileName.isEmpty() ? QStringLiteral("Report")
                                : QFileInfo(r.fileName).completeBaseName();
}

// Prepares the report; shows why it failed.
bool prepare(ReportObj& r) {
    // The provider is built anew for each prepare, so data sets added or relinked since the last
    // call are picked up.
    ScriptDataProvider data(*r.dataSets);
    reports::PrepareResult result =
        reports::prepareReport(*r.report, data, reports::reportSession().prepareOptions());
    if (!result.ok) {
        // On failure the previous result is dropped as well. PreparedPages then reads 0, and a
        // later Export prepares again instead of writing old pages.
        r.prepared.reset();
        showMessage(
            QCoreApplication::translate("ReportClasses", "The report %1 could not be prepared: %2")
                .arg(titleOf(r), result.error),
            lang().Error, MsgIcon::Error, MbOk, nullptr);
        return false;
    }
    r.prepared = std::move(result.report);
    return true;
}

// A file name of a script: as given when it exists, else in the project folder or its
// Report folder.
QString locate(const QString& fileName) {
    // Absolute names, and names that exist relative to the current directory, come back unchanged.
    // Otherwise the candidates are ProjectFolder + name, then ProjectFolder + "Report/" + name,
    // joined by plain concatenation, so ProjectFolder must end with a separator. When none exists,
    // the name is returned as given and the caller's isFile check fails.
    if (QFileInfo(fileName).isAbsolute() || QFileInfo::exists(fileName))
        return fileName;
    const QString project = appState().ProjectFolder;
    for (const QString& candidate :
         {project + fileName, project + QStringLiteral("Report/") + fileName})
        if (QFileInfo::exists(candidate))
            return candidate;
    return fileName;
}

bool loadFromFile(ReportObj& r, const QString& fileName, bool raiseIfMissing) {
    const QString path = locate(fileName);
    if (!QFileInfo(path).isFile()) {
        // A missing file raises only when ExceptionIfNotFound is true; otherwise the result is a
        // silent False. The message quotes the name as given, not the located path.
        if (raiseIfMissing)
            fail(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
        return false;
    }
    reports::ReadResult read = reports::readReportFile(path);
    QStringList errors;
    // Only problems flagged isError count, so warnings do not block loading; at most the first 15
    // errors are listed.
    for (const reports::ReportProblem& p : read.problems)
        if (p.isError)
            errors << p.toString(path);
    // On any failure here, the current template, file name and prepared result stay as they were.
    if (!read.complete || !errors.isEmpty() || !read.report) {
        showMessage(
            QCoreApplication::translate("ReportClasses", "The report template cannot be read:\n") +
                errors.mid(0, 15).join(u'\n'),
            lang().Error, MsgIcon::Error, MbOk, nullptr);
        return false;
    }
    // The old prepared pages belong to the old template, so they are reset below.
    r.report = std::shared_ptr<reports::Report>(std::move(read.report));
    r.fileName = path;
    r.prepared.reset();
    return true;
}

// Export: the file from the filter (or asked when ShowDialog), written with progress, opened
// when OpenAfterExport. False when the user cancelled or writing failed (the reason shown).
bool exportWith(ReportObj& r, const ExportFilterObj& f) {
    QString path = f.fileName;
    // With ShowDialog, the filter's FileName only seeds the dialog; when it is empty, the seed is
    // the title followed by the format's extension. A cancelled or empty choice returns False with
    // no message.
    if (f.showDialog) {
        FileRequest request;
        request.caption = QCoreApplication::translate("ReportClasses", "Export to %1")
                              .arg(reports::exportFormatName(f.format));
        request.fileName = path.isEmpty() ? titleOf(r) + reports::exportExtension(f.format) : path;
        request.filter = QStringLiteral("*%1").arg(reports::exportExtension(f.format));
        const std::optional<QString> chosen = dialogs().saveFile(request);
        if (!chosen || chosen->isEmpty())
            return false;
        path = *chosen;
    } else if (path.isEmpty()) {
        // Without the dialog, an empty FileName is a script error rather than a False result.
        fail(QStringLiteral("The export filter has no FileName (set it, or ShowDialog := True)"));
    }
    // An already prepared report is reused as it is. A failed prepare has already shown its own
    // message.
    if (!r.prepared && !prepare(r))
        return false;
    reports::ExportOptions options;
    options.title = titleOf(r);
    options.separateFiles = f.separateFiles;
    options.resolution = f.resolution;
    QString error;
    QStringList written;
    if (!reports::reportOutputUi().writeExport(*r.prepared, f.format, path, options, nullptr,
                                               &error, &written)) {
        // A message is shown only when the writer gave error text; otherwise the False is quiet.
        if (!error.isEmpty())
            showMessage(
                QCoreApplication::translate("ReportClasses", "The %1 file could not be written: %2")
                    .arg(reports::exportFormatName(f.format), error),
                lang().Error, MsgIcon::Error, MbOk, nullptr);
        return false;
    }
    // Only the first written file is opened, and only when a launcher function is installed.
    if (f.openAfterExport && !written.isEmpty() && desktopLauncher().openPath)
        desktopLauncher().openPath(written.first());
    return true;
}

// ----------------------------------------------------------------- registration

void addLifetime(ScriptClass& cls) {
    // Free and Destroy share one body, which does nothing when the call has no self box.
    for (const char* name : {"procedure Free", "procedure Destroy"})
        cls.method(QString::fromLatin1(name), [](NativeCall& c) {
            if (c.self)
                c.self->destroy();
            return Value();
        });
}

void registerDataSets(ScriptRegistry& r) {
    // TfrxDataSet gets no constructor or members here; TfrxDBDataset derives from it.
    r.addClass(QStringLiteral("TfrxDataSet"), QStringLiteral("TComponent"));
    ScriptClass& db = r.addClass(QStringLiteral("TfrxDBDataset"), QStringLiteral("TfrxDataSet"));
    db.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                   [](NativeCall& c) { return c.cls->wrapOwned(new DbDataSetObj); });
    addLifetime(db);
    db.property(
        QStringLiteral("UserName"), QStringLiteral("String"),
        [](NativeCall& c) { return Value::fromString(c.instance<DbDataSetObj>()->userName); },
        [](NativeCall& c) {
            c.instance<DbDataSetObj>()->userName = script::toString(newValue(c));
            return Value();
        });
    db.property(
        QStringLiteral("DataSet"), QStringLiteral("TDataSet"),
        [](NativeCall& c) { return c.instance<DbDataSetObj>()->dataSet; },
        [](NativeCall& c) {
            // nil unlinks the data set. A non-nil value must be a TDataSet or a descendant;
            // otherwise EInvalidCast is raised and the old link stays.
            const Value& v = newValue(c);
            ObjBox* box = script::toObject(v);
            if (box && !isA(box, "TDataSet"))
                script::raiseError(QStringLiteral("EInvalidCast"),
                                   QStringLiteral("Invalid class typecast: %1 is not a TDataSet")
                                       .arg(box->scriptClass()->name()));
            c.instance<DbDataSetObj>()->dataSet = v;
            return Value();
        });

    ScriptClass& list = r.addClass(QStringLiteral("TfrxReportDataSets"), QStringLiteral("TObject"));
    list.method(QStringLiteral("procedure Add(ds: TfrxDataSet)"), [](NativeCall& c) {
        // Checks that the argument is a live TfrxDBDataset, raising otherwise, although the
        // declared parameter type is TfrxDataSet.
        argAs<DbDataSetObj>(c.arg(0), "TfrxDBDataset");
        // The instance of a TfrxReportDataSets is a shared_ptr to the report's list, so Add edits
        // the report's own list.
        auto& items = (*c.instance<std::shared_ptr<DataSetList>>())->items;
        // Entries are compared by box identity, so adding the same object twice keeps Count at 1.
        for (const Value& v : items)
            if (script::toObject(v) == script::toObject(c.arg(0)))
                return Value(); // already there
        items.push_back(c.arg(0));
        return Value();
    });
    list.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        (*c.instance<std::shared_ptr<DataSetList>>())->items.clear();
        return Value();
    });
    list.property(QStringLiteral("Count"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(qint64((*c.instance<std::shared_ptr<DataSetList>>())->items.size()));
    });
}

void registerReport(ScriptRegistry& r) {
    ScriptClass& rep = r.addClass(QStringLiteral("TfrxReport"), QStringLiteral("TComponent"));
    rep.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                    [](NativeCall& c) { return c.cls->wrapOwned(new ReportObj); });
    addLifetime(rep);
    rep.property(
        QStringLiteral("DataSets"), QStringLiteral("TfrxReportDataSets"), [&r](NativeCall& c) {
            // Each read wraps a new owned copy of the shared_ptr. All such wrappers see the same
            // items, and each keeps the list alive after the report is freed.
            return r.findClass(QStringLiteral("TfrxReportDataSets"))
                ->wrapOwned(new std::shared_ptr<DataSetList>(c.instance<ReportObj>()->dataSets));
        });
    rep.property(QStringLiteral("FileName"), QStringLiteral("String"), [](NativeCall& c) {
        return Value::fromString(c.instance<ReportObj>()->fileName);
    });
    rep.property(QStringLiteral("PreparedPages"), QStringLiteral("Integer"), [](NativeCall& c) {
        const ReportObj* o = c.instance<ReportObj>();
        // Reads 0 before any successful prepare, and after Clear, LoadFromFile or a failed
        // PrepareReport.
        return Value::fromInt(o->prepared ? qint64(o->prepared->pages.size()) : 0);
    });
    rep.method(QStringLiteral("function LoadFromFile(const FileName: String; "
                              "ExceptionIfNotFound: Boolean = False): Boolean"),
               [](NativeCall& c) {
                   // When ExceptionIfNotFound is omitted, argc is 1, so a missing file gives False
                   // instead of raising.
                   return Value::fromBool(loadFromFile(*c.instance<ReportObj>(),
                                                       script::toString(c.arg(0)),
                                                       c.argc > 1 && script::toBool(c.arg(1))));
               });
    rep.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        ReportObj* o = c.instance<ReportObj>();
        // Clear swaps in a new empty template and drops the file name and prepared pages; the data
        // set list stays linked.
        o->report = std::make_shared<reports::Report>();
        o->fileName.clear();
        o->prepared.reset();
        return Value();
    });
    rep.method(QStringLiteral("function PrepareReport(ClearLastReport: Boolean = True): Boolean"),
               [](NativeCall& c) { return Value::fromBool(prepare(*c.instance<ReportObj>())); });
    rep.method(
        QStringLiteral("procedure ShowReport(ClearLastReport: Boolean = True)"), [](NativeCall& c) {
            ReportObj* o = c.instance<ReportObj>();
            // The preview prepares with its own provider. A user cancel shows no message, and only
            // a successful run replaces the prepared result, so a failed or cancelled preview
            // keeps the previous one.
            ScriptDataProvider data(*o->dataSets);
            reports::PrepareResult result = reports::reportOutputUi().preview(
                titleOf(*o), *o->report, data, reports::reportSession().prepareOptions(), nullptr);
            if (!result.ok && !result.cancelled)
                showMessage(QCoreApplication::translate("ReportClasses",
                                                        "The report %1 could not be prepared: %2")
                                .arg(titleOf(*o), result.error),
                            lang().Error, MsgIcon::Error, MbOk, nullptr);
            if (result.ok)
                o->prepared = std::move(result.report);
            return Value();
        });
    rep.method(QStringLiteral("function Export(Filter: TfrxCustomExportFilter): Boolean"),
               [](NativeCall& c) {
                   const ExportFilterObj* f =
                       argAs<ExportFilterObj>(c.arg(0), "TfrxCustomExportFilter");
                   return Value::fromBool(exportWith(*c.instance<ReportObj>(), *f));
               });
    // The designer edits a copy of the report (its Save writes the file); without a designer
    // installed the script is told so.
    rep.method(QStringLiteral("procedure DesignReport"), [](NativeCall& c) {
        ReportObj* o = c.instance<ReportObj>();
        const auto& designer = reports::reportOutputUi().designer;
        if (designer) {
            // The designer gets the current template, its file name and the project's Report
            // folder.
            designer(o->report.get(), o->fileName,
                     appState().ProjectFolder + QStringLiteral("Report"), nullptr);
            return Value();
        }
        showMessage(QCoreApplication::translate("ReportClasses",
                                                "The report designer is not available yet."),
                    lang().Info, MsgIcon::Information, MbOk, nullptr);
        return Value();
    });
    // TfrxDesigner is only a class name for scripts; no constructor or members are registered for
    // it.
    r.addClass(QStringLiteral("TfrxDesigner"), QStringLiteral("TComponent"));
}

// Pairs a getter and a setter over the ExportFilterObj instance, so each filter property is
// declared as two small lambdas; the setter's script result is an empty Value.
template <class Get, class Set>
void filterProperty(ScriptClass& cls, const char* name, const char* type, Get get, Set set) {
    cls.property(
        QString::fromLatin1(name), QString::fromLatin1(type),
        [get](NativeCall& c) { return get(*c.instance<ExportFilterObj>()); },
        [set](NativeCall& c) {
            set(*c.instance<ExportFilterObj>(), newValue(c));
            return Value();
        });
}

void registerFilters(ScriptRegistry& r) {
    ScriptClass& base =
        r.addClass(QStringLiteral("TfrxCustomExportFilter"), QStringLiteral("TComponent"));
    addLifetime(base);
    filterProperty(
        base, "FileName", "String",
        [](const ExportFilterObj& f) { return Value::fromString(f.fileName); },
        [](ExportFilterObj& f, const Value& v) { f.fileName = script::toString(v); });
    filterProperty(
        base, "ShowDialog", "Boolean",
        [](const ExportFilterObj& f) { return Value::fromBool(f.showDialog); },
        [](ExportFilterObj& f, const Value& v) { f.showDialog = script::toBool(v); });
    filterProperty(
        base, "OpenAfterExport", "Boolean",
        [](const ExportFilterObj& f) { return Value::fromBool(f.openAfterExport); },
        [](ExportFilterObj& f, const Value& v) { f.openAfterExport = script::toBool(v); });
    filterProperty(
        base, "SeparateFiles", "Boolean",
        [](const ExportFilterObj& f) { return Value::fromBool(f.separateFiles); },
        [](ExportFilterObj& f, const Value& v) { f.separateFiles = script::toBool(v); });
    filterProperty(
        base, "Resolution", "Integer",
        [](const ExportFilterObj& f) { return Value::fromInt(f.resolution); },
        [](ExportFilterObj& f, const Value& v) {
            // The resolution is clamped to 24..1200: 10 stores 24, 3000 stores 1200, and 300 stays
            // 300.
            f.resolution = int(std::clamp<qint64>(script::toInt(v), 24, 1200));
        });
    // Each concrete filter class maps to one export format; all of them share the base class's
    // properties.
    const struct {
        const char* name;
        reports::ExportFormat format;
    } filters[] = {{"TfrxPDFExport", reports::ExportFormat::Pdf},
                   {"TfrxRTFExport", reports::ExportFormat::Rtf},
                   {"TfrxXLSExport", reports::ExportFormat::Xlsx},
                   {"TfrxHTMLExport", reports::ExportFormat::Html},
                   {"TfrxODTExport", reports::ExportFormat::Odt},
                   {"TfrxODSExport", reports::ExportFormat::Ods},
                   {"TfrxJPEGExport", reports::ExportFormat::Jpeg},
                   {"TfrxTIFFExport", reports::ExportFormat::Tiff}};
    for (const auto& f : filters) {
        ScriptClass& cls =
            r.addClass(QString::fromLatin1(f.name), QStringLiteral("TfrxCustomExportFilter"));
        // The format is copied to a local variable so that the constructor lambda captures a
        // value, not the loop element.
        const reports::ExportFormat format = f.format;
        cls.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                        [format](NativeCall& c) {
                            auto* o = new ExportFilterObj;
                            o->format = format;
                            return c.cls->wrapOwned(o);
                        });
    }
}

} // namespace

// Registers the data set classes first, then TfrxReport, then the export filters. TfrxReport's
// members look up the other classes by name only when they run.
void registerReportClasses(ScriptRegistry& registry) {
    registerDataSets(registry);
    registerReport(registry);
    registerFilters(registry);
}

} // namespace orv::host
