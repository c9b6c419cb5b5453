// A script host in miniature for the API tests: a registry with the standard library and the
// API, a fresh SQLite file as the project database, scripted dialogs that record every box.
#pragma once

#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"
#include "db/DatabaseSession.h"
#include "db/SqlErrorBox.h"
#include "script/api/ScriptApi.h"
#include "script/engine/ScriptProgram.h"
#include "script/stdlib/StandardLibrary.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

class ScriptApiFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<script::ScriptRegistry> registry;
    std::unique_ptr<ScopedScriptedDialogs> boxes;
    FormatSettings savedFormats = formatSettings();

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        script::installStandardLibrary();
        registry = std::make_unique<script::ScriptRegistry>(&script::ScriptRegistry::global());
        installScriptApi(*registry);
        appState() = AppState{};
        formatSettings() = FormatSettings::forLocale(QLocale("en_US"));
        ASSERT_TRUE(databaseSession().sqlite().open(dir.filePath("project.db"), false))
            << databaseSession().sqlite().lastError().toStdString();
        boxes = std::make_unique<ScopedScriptedDialogs>();
    }
    void TearDown() override {
        boxes.reset();
        setSqlExceptionHook({});
        databaseSession().closeAll();
        formatSettings() = savedFormats;
        appState() = AppState{};
    }

    // Runs statements on the project database directly (test set-up).
    void sql(const QString& text) {
        ASSERT_TRUE(databaseSession().active().execute(text))
            << databaseSession().active().lastError().toStdString();
    }

    struct Run {
        bool ok = false;
        QString error;     // compile or run-time error, "" when ok
        QStringList shown; // texts of the message boxes and text windows, in order
    };

    // Compiles and runs `source`; ShowMessage texts and error boxes end up in `shown`.
    Run run(const QString& source) {
        Run r;
        script::ScriptProgram p(registry.get());
        const qsizetype before = (*boxes)->records.size();
        if (!p.compile(source)) {
            r.error = p.lastError().toString();
            return r;
        }
        r.ok = p.run();
        if (!r.ok)
            r.error = p.lastError().toString();
        for (qsizetype i = before; i < (*boxes)->records.size(); ++i)
            if ((*boxes)->records[i].kind != QLatin1String("open") &&
                (*boxes)->records[i].kind != QLatin1String("save") &&
                (*boxes)->records[i].kind != QLatin1String("folder"))
                r.shown << (*boxes)->records[i].text.trimmed();
        return r;
    }
};

} // namespace orv::test
