// The MySQL login dialog: server, port, user, password and database, with the option to save
// the password; it can create the first database of an empty server, and connects.
//
// States: shown --Connect, connected, database listed--> accepted (connection open on that
// database, settings written); --Connect with a missing or unknown database--> stays shown;
// --Cancel / Escape--> rejected, connection closed. Connection errors are shown in an error
// box and leave the dialog open.
#pragma once

#include "core/settings/ConnectionSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orv {

class DropDownComboBox;
class MySqlConnection;

class TfrmMySQLLogin : public QDialog {
    Q_OBJECT
public:
    // `connection` is the runtime's MySQL connection (owned by the main form); it must
    // outlive the dialog.
    explicit TfrmMySQLLogin(MySqlConnection& connection, QWidget* parent = nullptr);

    // Shows the dialog modally; true when it closed with OK (connected).
    bool Connect();

    // The fields as the settings routines read and write them.
    ConnectionSettings fields() const;
    void setFields(const ConnectionSettings& fields);

    // The system schemas that never appear in the database list.
    static bool isSystemDatabase(const QString& name);
    // "CREATE DATABASE `name` DEFAULT CHARACTER SET utf8;" with any backtick of the name
    // doubled, so the typed name can only ever be a name.
    static QString createDatabaseSql(const QString& name);

    // The handlers, public so the window's behaviour can be driven directly.
    void cbDatabaseDropDown();
    void bConnectClick();
    void bCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool connectToServer();
    bool fillDatabaseList();
    void showError(const QString& text);

    MySqlConnection& connection_;
    QLineEdit* edServer_;
    QLineEdit* edPort_;
    QLineEdit* edUser_;
    QLineEdit* edPassword_;
    DropDownComboBox* cbDatabase_;
    QCheckBox* chbSavePassword_;
    QPushButton* bConnect_;
    QPushButton* bCancel_;
};

} // namespace orv
