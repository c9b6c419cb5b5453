// The engine choice and the MySQL connection in settings.ini, and the saved MySQL password.
//
// settings.ini:
//   [Options] DBMS = "mysql" selects MySQL (exactly that spelling); anything else, or no
//             value, SQLite. Only "mysql" is ever written.
//   [mysql]   host, port (default 3306), username, database, savepassword (1/0)
// The password itself never goes into settings.ini: see PasswordStore.
#pragma once

#include "core/settings/PasswordStore.h"
#include "core/settings/PerUserStore.h"
#include "core/settings/ProfileIni.h"

#include <QString>

namespace orv {

// The fields of the MySQL login dialog, as texts the way the dialog holds them.
struct ConnectionSettings {
    QString server;
    QString port = QStringLiteral("3306");
    QString user;
    QString database;
    bool savePassword = false;
    QString password;
};

// The three places the connection settings live in.
struct ConnectionStores {
    ProfileIni settings;     // settings.ini of the settings folder
    PerUserStore perUser;    // legacy scrambled password and its key
    PasswordStore passwords; // the saved password

    // The stores of this run: currentSettingsFile(), and the stores of executableName().
    static ConnectionStores current();
};

// Reads DBMS and sets appState().IsMySQL (returned too). Only for MySQL fills `fields` from
// [mysql]; when savepassword is set, also the password: the one in the password store, else a
// legacy scrambled one from the per-user store (which is then moved into the password store
// and removed from the per-user store), else empty. For SQLite `fields` is left as it is.
bool ReadConnectionSettings(ConnectionSettings& fields, ConnectionStores& stores);
bool ReadConnectionSettings(ConnectionSettings& fields);

// Writes DBMS = "mysql" when appState().IsMySQL, then every [mysql] key from `fields` (a port
// that is not a number is written as 3306), and saves the password when savePassword is
// set. An unticked savePassword leaves a saved password in place; it is simply not read any
// more. Returns false, with the reason in `error`, when something could not be written; the
// caller decides whether to tell the user.
bool WriteConnectionSettings(const ConnectionSettings& fields, ConnectionStores& stores,
                             QString* error = nullptr);
bool WriteConnectionSettings(const ConnectionSettings& fields, QString* error = nullptr);

} // namespace orv
