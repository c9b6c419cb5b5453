/*
 * Builds the MySQL login dialog in code and connects through it. The Connect button and opening
 * the database list both go through connectToServer, which opens a server connection without a
 * database, and fillDatabaseList, which reloads the list with the server's non-system databases.
 * bConnectClick then offers to create a database on an empty server, checks that the chosen name
 * is in the list, selects it, accepts and writes the settings. Any rejection closes the connection
 * through the rejected signal. Connect either runs the dialog modally or, when the dialogs layer
 * presses buttons without showing, presses Connect and then Cancel if that did not connect.
 */
#include "app/TfrmMySQLLogin.h"

#include "app/DropDownComboBox.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "db/MySqlConnection.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace orv {

namespace {

QLineEdit* makeEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TfrmMySQLLogin::TfrmMySQLLogin(MySqlConnection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
    setObjectName(QStringLiteral("frmMySQLLogin"));
    setWindowTitle(QStringLiteral("Connect"));
    // A fixed single frame with the system menu only: no resizing, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    edServer_ = makeEdit(QStringLiteral("edServer"), this);
    edPort_ = makeEdit(QStringLiteral("edPort"), this);
    // The validator admits digits only but allows empty text, so connectToServer still checks that
    // the port converts.
    edPort_->setText(QStringLiteral("3306"));
    edPort_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edPort_));
    edUser_ = makeEdit(QStringLiteral("edUser"), this);
    edPassword_ = makeEdit(QStringLiteral("edPassword"), this);
    edPassword_->setEchoMode(QLineEdit::Password);
    cbDatabase_ = new DropDownComboBox(this);
    cbDatabase_->setObjectName(QStringLiteral("cbDatabase"));
    cbDatabase_->setEditable(true);
    // Typed names are never added to the list, so the later findText check matches only databases
    // the server reported.
    cbDatabase_->setInsertPolicy(QComboBox::NoInsert);
    chbSavePassword_ = new QCheckBox(QStringLiteral("Save password"), this);
    chbSavePassword_->setObjectName(QStringLiteral("chbSavePassword"));
    chbSavePassword_->setLayoutDirection(Qt::RightToLeft); // the text left of the box
    bConnect_ = new QPushButton(QStringLiteral("Connect"), this);
    bConnect_->setObjectName(QStringLiteral("bConnect"));
    bConnect_->setDefault(true);
    bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel_->setObjectName(QStringLiteral("bCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server (host)"), edServer_);
    form->addRow(QStringLiteral("Port"), edPort_);
    form->addRow(QStringLiteral("User"), edUser_);
    form->addRow(QStringLiteral("Password"), edPassword_);
    form->addRow(QStringLiteral("Database"), cbDatabase_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chbSavePassword_);
    buttons->addStretch();
    buttons->addWidget(bConnect_);
    buttons->addWidget(bCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to the layout's size hint, matching the fixed frame requested
    // above.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbDatabase_, &DropDownComboBox::dropDown, this, &TfrmMySQLLogin::cbDatabaseDropDown);
    connect(bConnect_, &QPushButton::clicked, this, &TfrmMySQLLogin::bConnectClick);
    connect(bCancel_, &QPushButton::clicked, this, &TfrmMySQLLogin::bCancelClick);
    // Rejection by any route (Cancel, Escape, the close button) closes the connection.
    connect(this, &QDialog::rejected, this, [this] { connection_.close(); });
}

bool TfrmMySQLLogin::Connect() {
    // The result is preset so that an Accepted left over from an earlier run cannot pass the
    // headless check.
    setResult(QDialog::Rejected);
    // Headless: Connect is pressed once with the stored fields; when that does not connect,
    // Cancel, as nobody is there to correct the fields.
    if (dialogs().pressWithoutShowing(windowTitle(), bConnect_->text())) {
        bConnectClick();
        // bConnectClick calls accept() only after a database has been selected, so Accepted here
        // means the connection is fully open.
        if (result() == QDialog::Accepted)
            return true;
        dialogs().pressWithoutShowing(windowTitle(), bCancel_->text());
        bCancelClick();
        return false;
    }
    // Centres the dialog on its screen's available area before showing it modally.
    if (const QScreen* screen = this->screen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    return exec() == QDialog::Accepted;
}

ConnectionSettings TfrmMySQLLogin::fields() const {
    return ConnectionSettings{edServer_->text(),
                              edPort_->text(),
                              edUser_->text(),
                              cbDatabase_->currentText(),
                              chbSavePassword_->isChecked(),
                              edPassword_->text()};
}

void TfrmMySQLLogin::setFields(const ConnectionSettings& fields) {
    edServer_->setText(fields.server);
    edPort_->setText(fields.port);
    edUser_->setText(fields.user);
    cbDatabase_->setCurrentText(fields.database);
    chbSavePassword_->setChecked(fields.savePassword);
    edPassword_->setText(fields.password);
}

bool TfrmMySQLLogin::isSystemDatabase(const QString& name) {
    // Case-insensitive, so "MySQL" or "INFORMATION_SCHEMA" are hidden as well.
    for (const char* system : {"information_schema", "mysql", "performance_schema"})
        if (name.compare(QLatin1String(system), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TfrmMySQLLogin::createDatabaseSql(const QString& name) {
    QString quoted = name;
    // Example: the name a`b becomes CREATE DATABASE `a``b` DEFAULT CHARACTER SET utf8;.
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8;").arg(quoted);
}

void TfrmMySQLLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the first empty field in the order server, port, user, password, then the
    // database box; with everything filled, default focus stays.
    for (QWidget* w : {static_cast<QWidget*>(edServer_), static_cast<QWidget*>(edPort_),
                       static_cast<QWidget*>(edUser_), static_cast<QWidget*>(edPassword_)}) {
        if (static_cast<QLineEdit*>(w)->text().isEmpty()) {
            w->setFocus();
            return;
        }
    }
    if (cbDatabase_->currentText().isEmpty())
        cbDatabase_->setFocus();
}

void TfrmMySQLLogin::showError(const QString& text) {
    showMessage(text, lang().Error, MsgIcon::Error, MbOk, this);
}

// The shared connection step: server, port, user and password from the fields, no database.
// Shows the error and returns false when the port is not a number or the server refuses.
bool TfrmMySQLLogin::connectToServer() {
    bool portOk = false;
    // toInt fails on empty text too, so an empty port shows the message with '' as the value.
    const int port = edPort_->text().toInt(&portOk);
    if (!portOk) {
        showError(QStringLiteral("'%1' is not a valid integer value").arg(edPort_->text()));
        return false;
    }
    MySqlOptions options;
    options.server = edServer_->text();
    options.port = port;
    options.user = edUser_->text();
    options.password = edPassword_->text();
    // Connecting without a database lets the list be read even when the stored database name does
    // not exist.
    options.database.clear();
    if (!connection_.connectTo(options)) {
        showError(connection_.lastError());
        return false;
    }
    return true;
}

// Puts the server's databases, without the system schemas, into the list; keeps the typed
// text. False (error shown) when the server would not list them.
bool TfrmMySQLLogin::fillDatabaseList() {
    const QString typed = cbDatabase_->currentText();
    const QStringList names = connection_.databases();
    // An empty list counts as a failure only when the connection also reports an error; otherwise
    // the server simply has no databases.
    if (names.isEmpty() && !connection_.lastError().isEmpty()) {
        showError(connection_.lastError());
        return false;
    }
    cbDatabase_->clear();
    for (const QString& name : names)
        if (!isSystemDatabase(name))
            cbDatabase_->addItem(name);
    // clear() drops the edit text, so the typed name is put back after refilling.
    cbDatabase_->setCurrentText(typed);
    return true;
}

void TfrmMySQLLogin::cbDatabaseDropDown() {
    if (connectToServer())
        fillDatabaseList();
}

void TfrmMySQLLogin::bConnectClick() {
    if (!connectToServer() || !connection_.isOpen())
        return;
    if (!fillDatabaseList())
        return;
    // The list is empty once system schemas are removed, so a server holding only those also gets
    // the offer to create a database.
    if (cbDatabase_->count() == 0 &&
        showMessage(QStringLiteral("On the server has not yet created a database. Create it now?"),
                    QStringLiteral("Error"), MsgIcon::Question, MbYes | MbNo, this) == MbYes) {
        const QString proposed = QStringLiteral("orva");
        // A cancelled prompt gives back the proposed name.
        const QString name = dialogs()
                                 .input(QStringLiteral("Create database"),
                                        QStringLiteral("Enter name of database"), proposed, this)
                                 .value_or(proposed);
        // On failure the error is shown and the dialog stays open with the connection as it was.
        if (!connection_.execute(createDatabaseSql(name))) {
            showError(connection_.lastError());
            return;
        }
        if (!fillDatabaseList())
            return;
        cbDatabase_->setCurrentText(name);
    }
    const QString chosen = cbDatabase_->currentText();
    // The match is exact and case-sensitive against the refreshed list.
    if (cbDatabase_->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (!chosen.isEmpty()) {
            showMessage(QStringLiteral("Database %1 not found.").arg(chosen), QString(),
                        MsgIcon::Warning, MbOk, this);
        } else {
            showMessage(QStringLiteral("Please select a database."), QString(), MsgIcon::Warning,
                        MbOk, this);
            // The popup opens only when the window is on screen, which the headless path never is.
            if (isVisible())
                cbDatabase_->showPopup();
        }
        return;
    }
    if (!connection_.selectDatabase(chosen)) {
        showError(connection_.lastError());
        return;
    }
    // accept() comes before writing the settings, so a failed write shows an error but the dialog
    // still ends as accepted.
    accept();
    QString error;
    if (!WriteConnectionSettings(fields(), &error))
        showError(error);
}

void TfrmMySQLLogin::bCancelClick() {
    reject(); // the rejected signal closes the connection, for Escape as well
}

} // namespace orv
