// A project on disk for the action tests: forms.xml and tables.ini written to a temporary
// folder, the forms loaded from it, the tables created in a fresh SQLite file or a fresh
// database on the MariaDB test server, and the record actions wired to the forms.
//
// Modal display runs headless: when an action shows a form modally, the harness shows it,
// runs the next queued step (what the user does on that form) and then hides it, as closing
// the window would. Statements the actions run are recorded in order.
#pragma once

#include "MySqlTestServer.h"
#include "actions/RecordActions.h"
#include "controls/TdbButton.h"
#include "core/ScriptBridge.h"
#include "forms/TAForm.h"

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orv::test {

enum class Engine { Sqlite, MySql };

class ProjectHarness {
public:
    // `forms` is the content of <main>...</main>; the first element is the main form.
    ProjectHarness(const QByteArray& forms, const QByteArray& tables,
                   Engine engine = Engine::Sqlite);
    ~ProjectHarness();
    ProjectHarness(const ProjectHarness&) = delete;
    ProjectHarness& operator=(const ProjectHarness&) = delete;

    // False (with the reason) when the project could not be set up; tests ASSERT on it.
    bool ok() const { return error.isEmpty(); }
    QString error;
    bool skipped = false; // MySQL requested but no test server

    TAForm& mainForm() { return main_; }
    TAForm* form(const QString& name);
    template <typename T> T* control(const QString& formName, const QString& name) {
        TAForm* f = form(formName);
        return f ? f->findChild<T*>(name) : nullptr;
    }
    // Clicks a button the way the platform does (through its clicked() signal).
    void click(const QString& formName, const QString& button);

    Connection& db();
    // First column of the first row, as text ("NULL" for a null value, "<none>" for no row).
    QString value(const QString& sql);
    int count(const QString& table);
    QString projectFolder() const;

    std::vector<QString> statements;                   // every statement the actions ran
    std::vector<QString> shown;                        // forms shown modally, in order
    std::vector<std::pair<QString, QString>> balloons; // control name, text
    std::vector<std::function<void(TAForm&)>> modalSteps;

private:
    QTemporaryDir dir_;
    QTemporaryDir home_;
    TAForm main_;
    std::vector<std::unique_ptr<TAForm>> forms_;
    Engine engine_;
    QString mysqlDatabase_;
};

// A script bridge for tests: procedures are lambdas over the argument list (var parameters
// written back by assigning to it). Installed for the object's lifetime.
class FakeScript : public ScriptBridge {
public:
    using Procedure = std::function<void(QVariantList& args)>;
    FakeScript();
    ~FakeScript() override;
    std::map<QString, Procedure> procedures;
    std::vector<QString> calls;

    bool hasProcedure(const QString& name) const override;
    ScriptCallResult call(const QString& name, QVariantList& args) override;

private:
    ScriptBridge* previous_ = nullptr;
};

} // namespace orv::test
