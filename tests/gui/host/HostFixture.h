// A project folder with a script, one form with controls, and a script host over them.
#pragma once

#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "forms/TAForm.h"
#include "script/engine/ValueOps.h"
#include "script/host/EventRouter.h"
#include "script/host/ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = appState();
        appState() = AppState{};
        appState().ProjectFolder = dir.path() + u'/';
        form = std::make_unique<TAForm>();
        form->setObjectName(QStringLiteral("Form1"));
        form->resize(400, 300);
    }
    void TearDown() override {
        host.reset();
        form.reset();
        appState() = saved_;
    }

    // Writes Script/<name> (UTF-8).
    void writeScript(const QString& text, const QString& name = QStringLiteral("script.pas")) {
        QDir(dir.path()).mkpath(QStringLiteral("Script"));
        QFile f(dir.path() + QStringLiteral("/Script/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // A host over `form` (and `others`), with the bridge installed and events routed.
    bool run(QList<QWidget*> others = {}, bool debug = false) {
        host = std::make_unique<ScriptHost>();
        host->installBridge();
        host::EventRouter::instance().attachForm(form.get());
        for (QWidget* w : others)
            host::EventRouter::instance().attachForm(w);
        ScriptHostContext c;
        c.mainForm = form.get();
        c.forms = others;
        c.debugMode = debug;
        return host->RunScript(c);
    }

    // The script's global "Log" (procedures append to it).
    QString log() const {
        if (!host || !host->program())
            return QString();
        return script::toString(host->program()->globalValue(QStringLiteral("Log")));
    }

    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<TAForm> form;
    std::unique_ptr<ScriptHost> host;

private:
    AppState saved_;
};

} // namespace orv::test
