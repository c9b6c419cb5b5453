// The options dialog: where the SQLite file lies (project folder or a chosen file, possibly
// on a network share) and where settings.ini lives (project folder or the per-user folder).
//
// Nothing it changes is applied to the running program: OK stores the choices and the user
// is told to restart. OK writes the database location into the settings.ini of the current
// settings folder, then the settings location into the per-user store, then the MySQL
// connection settings into the settings.ini of the (possibly new) settings folder.
#pragma once

#include "core/settings/ConnectionSettings.h"
#include "core/settings/DatabaseLocation.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace orv {

class TfrmOptionsVelmo : public QDialog {
    Q_OBJECT
public:
    // `russian` selects the Russian captions (the OK button stays "OK").
    explicit TfrmOptionsVelmo(bool russian = false, QWidget* parent = nullptr);

    // Where OK takes the MySQL connection fields from (the login dialog's fields); without
    // one, OK writes empty fields.
    void setConnectionFieldsSource(std::function<ConnectionSettings()> source);
    // Called with the menu visibility keys each time the dialog reads the database location.
    void setMenuVisibilitySink(std::function<void(const MenuVisibility&)> sink);
    // Hides the "Database location" tab (MySQL projects have no SQLite file).
    void setDatabaseLocationTabVisible(bool visible);

    // Shows the dialog modally with the stored choices; true when it closed with OK. A
    // headless run does not show it: it loads the choices and presses OK.
    bool Execute();
    // The same while the program starts and its database cannot be opened: the "Database
    // location" tab in front, and OK does not ask for a restart (the choice applies at once).
    bool chooseDatabase();

    // The handlers, public so the window's behaviour can be driven directly.
    void rbAppFolderClick();
    void rbDBFilenameClick();
    void bOpenFileClick();
    void bOKClick();
    void bCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadChoices();
    void setFileNameEnabled(bool enabled);

    std::function<ConnectionSettings()> connectionFields_;
    std::function<void(const MenuVisibility&)> menuVisibility_;
    bool choosingDatabase_ = false;
    QTabWidget* tabs_;
    QWidget* tabDatabaseLoc_;
    QRadioButton* rbAppFolder_;
    QRadioButton* rbDBFilename_;
    QLineEdit* edFileName_;
    QToolButton* bOpenFile_;
    QLabel* lbPath_;
    QWidget* tabSettings_;
    QGroupBox* groupBoxSettings_;
    QRadioButton* rbSettingsIniApp_;
    QRadioButton* rbSettingsIniAppData_;
    QPushButton* bOK_;
    QPushButton* bCancel_;
};

} // namespace orv
