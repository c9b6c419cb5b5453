/*
 * Loads and saves the MySQL connection in settings.ini, the per-user store and the password store.
 * ReadConnectionSettings reads the DBMS choice and records it in appState().IsMySQL.
 * WriteConnectionSettings relies on that flag for the DBMS key, so a read normally comes first.
 * The password lives only in the password store, and a legacy scrambled one found in the per-user
 * store is moved there on read.
 */
#include "core/settings/ConnectionSettings.h"

#include "core/AppState.h"
#include "core/settings/PasswordScrambler.h"
#include "core/settings/SettingsLocation.h"

namespace orv {

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kMySql = QStringLiteral("mysql");
constexpr int kDefaultPort = 3306;

// The saved password: the store's, else a legacy scrambled value, moved into the store.
QString savedPassword(ConnectionStores& stores) {
    // The store's value wins. An empty optional means the store holds no password.
    if (auto password = stores.passwords.load())
        return *password;
    if (!stores.perUser.hasLegacyPassword())
        return {};
    const QString password = ScramblePassword(stores.perUser.legacyScrambledPassword(), true,
                                              stores.perUser.scrambleKey());
    // Only drop the old form once the store really holds the password.
    if (stores.passwords.save(password))
        stores.perUser.removeLegacyPassword();
    // The password is returned even when the store refused it. The legacy value then stays in
    // place, and the move is tried again on the next read.
    return password;
}

} // namespace

ConnectionStores ConnectionStores::current() {
    const QString exe = executableName();
    return ConnectionStores{ProfileIni(currentSettingsFile()), PerUserStore(exe),
                            PasswordStore::forExecutable(exe)};
}

bool ReadConnectionSettings(ConnectionSettings& fields, ConnectionStores& stores) {
    const ProfileIni& ini = stores.settings;
    // The comparison is exact and case-sensitive, so "MySQL" selects SQLite. A missing key
    // defaults to "sqlite".
    const bool isMySql = ini.readString(kOptions, QStringLiteral("DBMS"),
                                        QStringLiteral("sqlite")) == QLatin1String("mysql");
    // IsMySQL is set before the early return, so a SQLite setting also clears it.
    appState().IsMySQL = isMySql;
    if (!isMySql)
        return false;
    fields.server = ini.readString(kMySql, QStringLiteral("host"));
    // The port is read as an integer and turned back into text for the dialog field. A missing
    // value gives 3306.
    fields.port = QString::number(ini.readInteger(kMySql, QStringLiteral("port"), kDefaultPort));
    fields.user = ini.readString(kMySql, QStringLiteral("username"));
    fields.database = ini.readString(kMySql, QStringLiteral("database"));
    fields.savePassword = ini.readBool(kMySql, QStringLiteral("savepassword"), false);
    // Without savepassword, fields.password keeps whatever the caller put there.
    if (fields.savePassword)
        fields.password = savedPassword(stores);
    return true;
}

bool ReadConnectionSettings(ConnectionSettings& fields) {
    ConnectionStores stores = ConnectionStores::current();
    return ReadConnectionSettings(fields, stores);
}

bool WriteConnectionSettings(const ConnectionSettings& fields, ConnectionStores& stores,
                             QString* error) {
    ProfileIni& ini = stores.settings;
    QStringList problems;
    // DBMS is written only for MySQL. Nothing here writes a SQLite choice.
    if (appState().IsMySQL &&
        !ini.writeString(kOptions, QStringLiteral("DBMS"), QStringLiteral("mysql")))
        problems << ini.errorString();
    int port = kDefaultPort;
    // A port that is not a number, such as "abc", is stored as 3306.
    if (!ProfileIni::parseInteger(fields.port, &port))
        port = kDefaultPort;
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("host"), fields.server},
        {QStringLiteral("port"), QString::number(port)},
        {QStringLiteral("username"), fields.user},
        {QStringLiteral("database"), fields.database},
        {QStringLiteral("savepassword"),
         fields.savePassword ? QStringLiteral("1") : QStringLiteral("0")},
    };
    // A failure is collected rather than returned, so the later writes are still tried.
    if (!ini.writeStrings(kMySql, values))
        problems << ini.errorString();
    // With savePassword off, the stored password is neither saved nor deleted.
    if (fields.savePassword && !stores.passwords.save(fields.password))
        problems << stores.passwords.errorString();
    if (error)
        *error = problems.join(QLatin1Char('\n'));
    return problems.isEmpty();
}

bool WriteConnectionSettings(const ConnectionSettings& fields, QString* error) {
    ConnectionStores stores = ConnectionStores::current();
    return WriteConnectionSettings(fields, stores, error);
}

} // namespace orv
