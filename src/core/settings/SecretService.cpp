// GLib's headers use "signals" as a member name, which Qt's headers turn into a keyword;
// they must come before any Qt header.
#include <libsecret/secret.h>

#include "core/settings/SecretService.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace {

const char* const kSecretsBusName = "org.freedesktop.secrets";
constexpr int kProbeTimeoutMs = 1000;

// A function-local static gives libsecret a schema that lives for the whole process; the nullptr
// entry ends the attribute list, and both named attributes are passed by store, lookup and clear
// alike.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.orvanta.MySQLPassword",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"executable", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &s;
}

// Whether a session bus can be reached at all, decided from the environment alone so that
// a machine without one (a server, a test run) costs no time and prints no warnings.
bool sessionBusConfigured() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

// Asks the bus daemon `method` ("NameHasOwner" or "ListActivatableNames") about the secrets
// name; true when the name is owned or can be started.
bool busKnowsSecrets(GDBusConnection* bus, const char* method) {
    // The method chooses both the argument and the reply shape: NameHasOwner takes one string and
    // answers "(b)", ListActivatableNames takes nothing and answers "(as)".
    const bool hasOwner = qstrcmp(method, "NameHasOwner") == 0;
    GError* error = nullptr;
    // Synchronous and bounded by kProbeTimeoutMs, so an unresponsive bus daemon delays the probe
    // by at most that long per call.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        hasOwner ? g_variant_new("(s)", kSecretsBusName) : nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
        kProbeTimeoutMs, nullptr, &error);
    // Any failed call, a timeout included, counts as "not found"; the error is freed and not
    // reported.
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    if (hasOwner) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        found = owned;
    } else {
        GVariantIter* names = nullptr;
        const gchar* name = nullptr;
        g_variant_get(reply, "(as)", &names);
        // "&s" borrows each name from the reply, so the comparison must finish before the reply is
        // unreferenced; the loop stops at the first match.
        while (!found && g_variant_iter_next(names, "&s", &name))
            found = qstrcmp(name, kSecretsBusName) == 0;
        g_variant_iter_free(names);
    }
    g_variant_unref(reply);
    return found;
}

bool probe() {
    if (!sessionBusConfigured())
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // An owned name means a service is running; an activatable one means the bus can start it on
    // demand. The second call runs only when the first answers false.
    const bool available =
        busKnowsSecrets(bus, "NameHasOwner") || busKnowsSecrets(bus, "ListActivatableNames");
    // The connection reference from g_bus_get_sync is released once both questions are answered.
    g_object_unref(bus);
    return available;
}

// Turns a GError into text and frees it, leaving the pointer null; no error gives empty text,
// which callers read as success.
QString takeError(GError*& error) {
    QString text = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    return text;
}

} // namespace

bool secretServiceAvailable() {
    // A function-local static runs probe() only on the first call, even with several threads, and
    // every later call reuses that answer.
    static const bool available = probe();
    return available;
}

bool secretServiceStore(const QString& executableName, const QString& password, QString* error) {
    const QByteArray exe = executableName.toUtf8();
    const QByteArray label =
        QStringLiteral("Orvanta MySQL password (%1)").arg(executableName).toUtf8();
    const QByteArray secret = password.toUtf8();
    GError* gerror = nullptr;
    // The attribute pairs must end with nullptr; the label is the text the keyring shows for the
    // entry.
    const gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(), nullptr,
        &gerror, "application", "orvanta", "executable", exe.constData(), nullptr);
    // The error is taken on every path so the GError is always freed, even when the store
    // succeeded.
    const QString message = takeError(gerror);
    // When the service fails without giving a message, a generic one is used so the caller never
    // gets an empty reason.
    if (!ok && error)
        *error =
            message.isEmpty() ? QStringLiteral("the secret service refused the password") : message;
    return ok;
}

std::optional<QString> secretServiceLookup(const QString& executableName, QString* error) {
    const QByteArray exe = executableName.toUtf8();
    GError* gerror = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &gerror, "application",
                                                "orvanta", "executable", exe.constData(), nullptr);
    // The error is reported independently of the result; a lookup that finds nothing returns null
    // without an error, so nullopt with `error` untouched means no saved password.
    const QString message = takeError(gerror);
    if (!message.isEmpty() && error)
        *error = message;
    if (!secret)
        return std::nullopt;
    QString password = QString::fromUtf8(secret);
    // The password is copied into a QString first, then libsecret's buffer is released with its
    // own free function.
    secret_password_free(secret);
    return password;
}

bool secretServiceClear(const QString& executableName, QString* error) {
    const QByteArray exe = executableName.toUtf8();
    GError* gerror = nullptr;
    // The result of the clear call (whether something was removed) is ignored; success is judged
    // only by the absence of an error, so a missing entry counts as cleared.
    secret_password_clear_sync(schema(), nullptr, &gerror, "application", "orvanta", "executable",
                               exe.constData(), nullptr);
    const QString message = takeError(gerror);
    if (!message.isEmpty() && error)
        *error = message;
    return message.isEmpty();
}

} // namespace orv
