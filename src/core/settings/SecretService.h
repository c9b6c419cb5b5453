// The desktop's secret service (GNOME Keyring, KWallet and others speak its D-Bus protocol),
// through libsecret. Saved MySQL passwords go there when it runs.
//
// Entries carry the attributes application = "orvanta" and executable = <file name of the
// executable>, so copies of the runtime under different names keep separate passwords.
#pragma once

#include <QString>

#include <optional>

namespace orv {

// Whether a secret service can be reached on the session bus. Without a session bus it
// answers false at once, without starting anything and without printing anything; the
// answer is computed once per process.
bool secretServiceAvailable();

// Saves `password` for `executableName`; false (with `error` set) when the service refused.
bool secretServiceStore(const QString& executableName, const QString& password, QString* error);
// The saved password, nothing when there is none; `error` is set when the service failed.
std::optional<QString> secretServiceLookup(const QString& executableName, QString* error);
// Removes the saved password; true also when there was none.
bool secretServiceClear(const QString& executableName, QString* error);

} // namespace orv
