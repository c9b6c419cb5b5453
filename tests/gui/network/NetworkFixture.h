// The script API fixture with a settings.ini of its own (the [Network] section) and the
// test servers at hand.
#pragma once

#include "NetTestServers.h"
#include "ScriptApiFixture.h"

#include "core/settings/ProfileIni.h"

namespace orv::test {

class NetworkFixture : public ScriptApiFixture {
protected:
    void SetUp() override {
        ScriptApiFixture::SetUp();
        appState().SettingsFolder = dir.path() + u'/';
    }

    // Writes `key` of [Network] into the fixture's settings.ini.
    void setting(const QString& key, const QString& value) {
        ASSERT_TRUE(ProfileIni(dir.filePath("settings.ini")).writeString("Network", key, value));
    }

    // Starts `server`, failing the test with its reason when it cannot start.
    static void start(TestServer& server, const QString& kind, const QStringList& options = {},
                      bool tls = false) {
        ASSERT_TRUE(server.start(kind, options, tls)) << server.error().toStdString();
    }

    // The message boxes shown so far (records of kind "message").
    QList<ScriptedDialogs::Record> boxesShown() const {
        QList<ScriptedDialogs::Record> out;
        for (const auto& r : (*boxes)->records)
            if (r.kind == QLatin1String("message"))
                out.append(r);
        return out;
    }

    // `source` with %P replaced by `port` and %D by the fixture's folder.
    QString withPort(QString source, int port) const {
        return source.replace("%P", QString::number(port)).replace("%D", dir.path() + u'/');
    }
};

} // namespace orv::test
