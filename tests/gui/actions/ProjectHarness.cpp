/*
 * Builds a throwaway project for a test: writes the given forms and tables into a temporary
 * folder, opens a SQLite file or a fresh MySQL database, creates the tables, and loads the forms.
 * It then rewires the global recordActions so that a modal show runs the next queued step instead
 * of blocking, and so that balloon hints and issued SQL are recorded for checks. appState, the
 * database session, recordActions and the main form are global and are reset in both the
 * constructor and the destructor, so two harnesses alive at once would overwrite each other. The
 * query helpers turn results into plain strings. FakeScript takes over the script bridge for its
 * lifetime and then restores the previous one.
 */
#include "ProjectHarness.h"

#include "core/AppState.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/SchemaCreation.h"
#include "forms/FormLoader.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace orv::test {

namespace {

// True only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

ProjectHarness::ProjectHarness(const QByteArray& forms, const QByteArray& tables, Engine engine)
    : engine_(engine) {
    // Settings are read from and written to this test's own folder, not the user's home.
    qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
    // Global state is reset before anything reads it, so nothing carries over from an earlier
    // test.
    appState() = AppState{};
    lang().fill(false);
    // The trailing slash is kept because the folder is joined with file names by plain
    // concatenation.
    appState().ProjectFolder = QDir(dir_.path()).absolutePath() + u'/';
    const QString formsPath = dir_.filePath(QStringLiteral("forms.xml"));
    const QString tablesPath = dir_.filePath(QStringLiteral("tables.ini"));
    // The forms are given without a root, so the declaration and the <main> element are added
    // here.
    if (!writeFile(formsPath,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>" + forms + "</main>") ||
        !writeFile(tablesPath, tables)) {
        error = QStringLiteral("cannot write the project files");
        return;
    }
    // Field types come from tables.ini before any connection is opened.
    LoadFieldTypes(tablesPath);

    DatabaseSession& session = databaseSession();
    // Connections left by an earlier harness are closed before a new one opens.
    session.closeAll();
    if (engine == Engine::MySql) {
        bool available = false;
        // If no server is reachable, the harness is marked skipped and the test calls GTEST_SKIP.
        MySqlOptions options = mySqlServerOptions(&available);
        if (!available) {
            skipped = true;
            error = QStringLiteral(ORV_SKIP_WITHOUT_MYSQL_REASON);
            return;
        }
        // MySQL quotes identifiers with backticks.
        appState().IsMySQL = true;
        appState().SqlQuote = QStringLiteral("`");
        MySqlConnection& my = session.mysql();
        if (!my.connectTo(options)) {
            error = my.lastError();
            return;
        }
        // A unique database per harness, "orv_a_" plus the first 12 hex digits of a UUID, keeps
        // runs apart. The destructor drops it.
        mysqlDatabase_ =
            QStringLiteral("orv_a_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!my.execute(
                QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(mysqlDatabase_)) ||
            !my.selectDatabase(mysqlDatabase_)) {
            error = my.lastError();
            return;
        }
    } else {
        appState().DatabaseFile = dir_.filePath(QStringLiteral("sqlite.db"));
        // The database file lives inside the temporary folder, so it disappears with it.
        if (!session.sqlite().open(appState().DatabaseFile, false)) {
            error = session.sqlite().lastError();
            return;
        }
        session.sqlite().execute(QStringLiteral("PRAGMA foreign_keys=ON;"));
    }
    // On failure, the error names the failing statement and the database's message.
    const SchemaCreationResult created = CreateMissingTables(session.active(), tablesPath);
    if (!created.ok) {
        error = created.failedStatement + QStringLiteral(": ") + created.error;
        return;
    }
    appState().DatabaseConnected = true;

    FormsLoadResult loaded = loadProjectForms(formsPath, main_, {96});
    // Only load problems that are errors go into error; other problems are ignored.
    for (const LoadProblem& p : loaded.problems)
        if (p.isError())
            error += p.toString() + u'\n';
    forms_ = std::move(loaded.forms);
    TAForm::setMainForm(&main_);

    RecordActions& actions = recordActions();
    // A fresh RecordActions, so hooks from a previous harness do not remain.
    actions = RecordActions{};
    actions.forms = [this] {
        QList<TAForm*> all{&main_};
        for (const auto& f : forms_)
            all.append(f.get());
        return all;
    };
    actions.findForm = [this](const QString& name) -> TAForm* {
        for (TAForm* f : recordActions().forms())
            if (f->objectName() == name)
                return f;
        return nullptr;
    };
    // Never blocks. It records the form name, shows the form, runs and removes the first queued
    // step if there is one, and then hides the form. The step is moved out of the queue before it
    // runs, so it may queue further steps for nested forms.
    actions.showModal = [this](TAForm& f) {
        shown.push_back(f.objectName());
        f.show();
        if (!modalSteps.empty()) {
            auto step = std::move(modalSteps.front());
            modalSteps.erase(modalSteps.begin());
            step(f);
        }
        f.hide(); // the user closes the window
    };
    actions.showBalloonHint = [this](QWidget* control, const QString& text) {
        balloons.emplace_back(control->objectName(), text);
    };
    actions.statementObserver = [this](const QString& sql) { statements.push_back(sql); };
    // Every form, the main form included, is connected to the actions.
    for (TAForm* f : actions.forms())
        actions.connectForm(f);
    actions.FillDictionaries(QString());
}

ProjectHarness::~ProjectHarness() {
    // Cleared first, because its hooks capture this and must not outlive the members they use.
    recordActions() = RecordActions{};
    // Set only for a MySQL run that reached database creation.
    if (!mysqlDatabase_.isEmpty())
        databaseSession().mysql().execute(
            QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(mysqlDatabase_));
    databaseSession().closeAll();
    TAForm::setMainForm(nullptr);
    appState() = AppState{};
}

TAForm* ProjectHarness::form(const QString& name) {
    if (main_.objectName() == name)
        return &main_;
    for (const auto& f : forms_)
        if (f->objectName() == name)
            return f.get();
    return nullptr;
}

// Emits clicked directly, with no mouse event. A missing button adds a non-fatal failure.
void ProjectHarness::click(const QString& formName, const QString& button) {
    if (auto* b = control<TdbButton>(formName, button))
        emit b->clicked();
    else
        ADD_FAILURE() << "no button " << button.toStdString() << " on " << formName.toStdString();
}

Connection& ProjectHarness::db() {
    return databaseSession().active();
}

QString ProjectHarness::value(const QString& sql) {
    auto rs = db().query(sql);
    if (!rs)
        return QStringLiteral("<error: ") + db().lastError() + u'>';
    if (!rs->next())
        return QStringLiteral("<none>");
    const SqlValue v = rs->value(0);
    return v.isNull() ? QStringLiteral("NULL") : v.toText();
}

int ProjectHarness::count(const QString& table) {
    // The table name is appended unquoted. An error text converts to 0.
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QString ProjectHarness::projectFolder() const {
    return appState().ProjectFolder;
}

FakeScript::FakeScript() {
    // Becomes the script bridge and keeps the one it replaced, so the destructor can put it back.
    previous_ = setScriptBridge(this);
}

FakeScript::~FakeScript() {
    setScriptBridge(previous_);
}

// Procedure names are matched ignoring case.
bool FakeScript::hasProcedure(const QString& name) const {
    for (const auto& [key, procedure] : procedures)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first case-insensitive match is run with the arguments, logged under the name as called, and
// reported as done. With no match, a default result is returned.
ScriptCallResult FakeScript::call(const QString& name, QVariantList& args) {
    for (auto& [key, procedure] : procedures) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        calls.push_back(name);
        procedure(args);
        return {ScriptCallStatus::Done, {}};
    }
    return {};
}

} // namespace orv::test
