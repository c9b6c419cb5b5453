/*
 * Builds the network settings in two ways: fixed defaults, and a reader that takes each key from
 * the [Network] section of the current settings file and falls back to the default key by key.
 */
#include "net/NetSettings.h"

#include "core/AppState.h"
#include "core/settings/ProfileIni.h"
#include "core/settings/SettingsLocation.h"

#include <QDir>

namespace orv::net {

NetSettings defaultNetSettings() {
    NetSettings s;
    s.turboSmsUrl = QStringLiteral("https://turbosms.in.ua/api/soap.html");
    s.turboSmsNamespace = QStringLiteral("http://turbosms.in.ua/api/Turbo");
    s.clickatellUrl = QStringLiteral("https://api.clickatell.com");
    return s;
}

NetSettings readNetSettings() {
    const QString section = QStringLiteral("Network");
    const ProfileIni ini(currentSettingsFile());
    const NetSettings d = defaultNetSettings();
    NetSettings s;
    // A relative CA path is resolved against the settings folder. An empty value leaves caFile
    // empty, so no extra CA file is used.
    const QString ca = ini.readString(section, QStringLiteral("CAFile"));
    if (!ca.isEmpty())
        s.caFile = QDir::isAbsolutePath(ca) ? ca : QDir(appState().SettingsFolder).filePath(ca);
    // An empty value counts as missing, so a key written as "TurboSmsUrl=" with nothing after it
    // still yields the default address.
    auto text = [&](const char* key, const QString& fallback) {
        const QString v = ini.readString(section, QString::fromLatin1(key));
        return v.isEmpty() ? fallback : v;
    };
    s.turboSmsUrl = text("TurboSmsUrl", d.turboSmsUrl);
    s.turboSmsNamespace = text("TurboSmsNamespace", d.turboSmsNamespace);
    s.clickatellUrl = text("ClickatellUrl", d.clickatellUrl);
    return s;
}

} // namespace orv::net
