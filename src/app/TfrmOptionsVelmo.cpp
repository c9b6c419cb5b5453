/*
 * Builds a two-tab options dialog in code and moves the stored database location and settings
 * location through it. Execute or chooseDatabase opens it. On each opening, showEvent (or, in a
 * headless run, Execute itself) calls loadChoices to read the stored choices into the radio
 * buttons and the file field. bOKClick writes them back and accepts. The radio-button handlers
 * only enable or disable the file field and its browse button. choosingDatabase_ is true only for
 * the length of chooseDatabase's Execute call, and bOKClick passes its negation along with the
 * database location.
 */
#include "app/TfrmOptionsVelmo.h"

#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "core/lang/WindowCaptions.h"
#include "core/settings/PerUserStore.h"
#include "core/settings/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// Gives a new widget its object name and hands back the same pointer, so that creating, naming and
// storing a widget fit in one expression.
template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The captions' examples name Windows places; elsewhere they name this system's: a network
// share mounted into the file system, and the real per-user settings folder.
QString localPaths(QString caption) {
#ifndef Q_OS_WIN
    caption.replace(QLatin1String("\\\\PCNAME\\Folder\\sqlite.db"),
                    QLatin1String("/mnt/server/folder/sqlite.db"));
    // Under the home folder the path is shortened to start with a tilde: with home /home/u and
    // folder /home/u/.config/x the caption shows ~/.config/x.
    QString folder = QDir::toNativeSeparators(perUserSettingsFolder(executableName()));
    const QString home = QDir::homePath();
    // The trailing slash stops a sibling such as /home/u2 from being taken for a folder inside
    // /home/u.
    if (folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    caption.replace(QLatin1String("%appdata%\\Orvanta Configurations\\%projectname%"), folder);
#endif
    return caption;
}

} // namespace

TfrmOptionsVelmo::TfrmOptionsVelmo(bool russian, QWidget* parent) : QDialog(parent) {
    // Looks up an element's caption by its element name, in the language chosen by the russian
    // flag.
    const auto caption = [russian](const char* element) {
        return fixedCaption(QLatin1String(element), russian);
    };
    setObjectName(QStringLiteral("frmOptionsVelmo"));
    setWindowTitle(caption("frmOptionsVelmo"));
    // Only a title and a close button, and the dialog stays above other windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    // The widgets below are created without a parent; each gets its parent when it is added to a
    // layout or to the tab widget.
    tabs_ = named(new QTabWidget(this), QStringLiteral("PageControl"));

    tabDatabaseLoc_ = named(new QWidget, QStringLiteral("TabDatabaseLoc"));
    rbAppFolder_ = named(new QRadioButton(caption("rbAppFolder")), QStringLiteral("rbAppFolder"));
    rbDBFilename_ =
        named(new QRadioButton(caption("rbDBFilename")), QStringLiteral("rbDBFilename"));
    edFileName_ = named(new QLineEdit, QStringLiteral("edFileName"));
    bOpenFile_ = named(new QToolButton, QStringLiteral("bOpenFile"));
    bOpenFile_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The example paths in this caption are replaced with this system's paths before it is shown.
    lbPath_ = named(new QLabel(localPaths(caption("lbPath"))), QStringLiteral("lbPath"));
    lbPath_->setAlignment(Qt::AlignCenter);
    lbPath_->setWordWrap(true);
    lbPath_->setStyleSheet(QStringLiteral("color: grey"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFileName_);
    fileRow->addWidget(bOpenFile_);
    auto* dbLayout = new QVBoxLayout(tabDatabaseLoc_);
    dbLayout->addWidget(rbAppFolder_);
    dbLayout->addWidget(rbDBFilename_);
    dbLayout->addLayout(fileRow);
    dbLayout->addWidget(lbPath_);
    dbLayout->addStretch();
    tabs_->addTab(tabDatabaseLoc_, caption("TabDatabaseLoc"));

    tabSettings_ = named(new QWidget, QStringLiteral("TabSettings"));
    groupBoxSettings_ =
        named(new QGroupBox(caption("GroupBoxSettings")), QStringLiteral("GroupBoxSettings"));
    rbSettingsIniApp_ =
        named(new QRadioButton(caption("rbSettingsIniApp")), QStringLiteral("rbSettingsIniApp"));
    rbSettingsIniAppData_ = named(new QRadioButton(localPaths(caption("rbSettingsIniAppData"))),
                                  QStringLiteral("rbSettingsIniAppData"));
    // This is the default choice only until loadChoices checks the stored one.
    rbSettingsIniApp_->setChecked(true);
    auto* groupLayout = new QVBoxLayout(groupBoxSettings_);
    groupLayout->addWidget(rbSettingsIniApp_);
    groupLayout->addWidget(rbSettingsIniAppData_);
    auto* settingsLayout = new QVBoxLayout(tabSettings_);
    settingsLayout->addWidget(groupBoxSettings_);
    settingsLayout->addStretch();
    tabs_->addTab(tabSettings_, caption("TabSettings"));

    // The OK caption is not looked up, so it reads OK in both languages.
    bOK_ = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("bOK"));
    bOK_->setDefault(true);
    bCancel_ = named(new QPushButton(caption("bCancel")), QStringLiteral("bCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK_);
    buttons->addWidget(bCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // Connected to clicked, not toggled: the handlers run on user clicks, and not when loadChoices
    // checks a button with setChecked.
    connect(rbAppFolder_, &QRadioButton::clicked, this, &TfrmOptionsVelmo::rbAppFolderClick);
    connect(rbDBFilename_, &QRadioButton::clicked, this, &TfrmOptionsVelmo::rbDBFilenameClick);
    connect(bOpenFile_, &QToolButton::clicked, this, &TfrmOptionsVelmo::bOpenFileClick);
    connect(bOK_, &QPushButton::clicked, this, &TfrmOptionsVelmo::bOKClick);
    connect(bCancel_, &QPushButton::clicked, this, &TfrmOptionsVelmo::bCancelClick);
}

void TfrmOptionsVelmo::setConnectionFieldsSource(std::function<ConnectionSettings()> source) {
    connectionFields_ = std::move(source);
}

void TfrmOptionsVelmo::setMenuVisibilitySink(std::function<void(const MenuVisibility&)> sink) {
    menuVisibility_ = std::move(sink);
}

void TfrmOptionsVelmo::setDatabaseLocationTabVisible(bool visible) {
    // Finds the tab by its widget, so the call works whatever position the tab holds.
    tabs_->setTabVisible(tabs_->indexOf(tabDatabaseLoc_), visible);
}

bool TfrmOptionsVelmo::Execute() {
    // Clears any result left from an earlier run, because the headless path returns result()
    // instead of exec()'s value.
    setResult(QDialog::Rejected);
    if (dialogs().pressWithoutShowing(windowTitle(), bOK_->text())) {
        // No show event happens on this path, so the stored choices are loaded here before OK is
        // pressed.
        loadChoices();
        bOKClick();
        return result() == QDialog::Accepted;
    }
    return exec() == QDialog::Accepted;
}

bool TfrmOptionsVelmo::chooseDatabase() {
    // The flag is cleared after Execute, so later calls of Execute pass true again as the third
    // field of the database location.
    choosingDatabase_ = true;
    tabs_->setCurrentWidget(tabDatabaseLoc_);
    const bool ok = Execute();
    choosingDatabase_ = false;
    return ok;
}

void TfrmOptionsVelmo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows made by the program (exec, show) centre the dialog and reload the choices. Each
    // opening therefore shows the stored values and drops edits left by a cancelled run.
    if (!event->spontaneous()) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        loadChoices();
    }
}

// Shows the stored choices: the database location (which also re-applies the menu keys) and
// the settings location.
void TfrmOptionsVelmo::loadChoices() {
    // The file field is disabled first and enabled again only when a custom path is stored, so it
    // matches whichever radio button ends up checked.
    setFileNameEnabled(false);
    const DatabaseLocation location = ReadDatabaseLocation();
    // The sink is optional; without one the menu keys are read and ignored.
    if (menuVisibility_)
        menuVisibility_(location.menus);
    if (!location.customPath.isEmpty()) {
        setFileNameEnabled(true);
        rbDBFilename_->setChecked(true);
        edFileName_->setText(location.customPath);
    } else {
        rbAppFolder_->setChecked(true);
    }
    (IsSettingsInAppData() ? rbSettingsIniAppData_ : rbSettingsIniApp_)->setChecked(true);
}

void TfrmOptionsVelmo::setFileNameEnabled(bool enabled) {
    edFileName_->setEnabled(enabled);
    bOpenFile_->setEnabled(enabled);
}

void TfrmOptionsVelmo::rbAppFolderClick() {
    setFileNameEnabled(false);
}

void TfrmOptionsVelmo::rbDBFilenameClick() {
    setFileNameEnabled(true);
}

void TfrmOptionsVelmo::bOpenFileClick() {
    FileRequest request;
    request.owner = this;
    request.fileName = edFileName_->text();
    // A cancelled dialog gives no value. A chosen path that does not exist is ignored, and the
    // field keeps its old text.
    if (const auto chosen = dialogs().openFile(request); chosen && QFileInfo::exists(*chosen))
        edFileName_->setText(*chosen);
}

void TfrmOptionsVelmo::bOKClick() {
    // Written first, while the settings folder is still the current one. The first field is true
    // when the project folder is chosen, and the third is false only during chooseDatabase.
    WriteDatabaseLocation({rbAppFolder_->isChecked(), edFileName_->text(), !choosingDatabase_},
                          this);

    const bool inAppData = rbSettingsIniAppData_->isChecked();
    PerUserStore store(executableName());
    // A failed write is reported, but OK carries on with the remaining steps.
    if (!store.setSettingsInAppData(inAppData))
        showMessage(store.errorString(), lang().Error, MsgIcon::Error, MbOk, this);

    // The new folder: the per-user one (the current folder stays when it cannot be made),
    // or the project folder.
    AppState& state = appState();
    // Reads the stored setting back instead of using inAppData, so after a failed write the folder
    // follows what the store actually holds.
    state.SettingsFolder = IsSettingsInAppData() ? resolveSettingsFolder(state.SettingsFolder, this)
                                                 : state.ProjectFolder;

    // Without a source, empty connection settings are written.
    const ConnectionSettings fields =
        connectionFields_ ? connectionFields_() : ConnectionSettings{};
    QString error;
    if (!WriteConnectionSettings(fields, &error))
        showMessage(error, lang().Error, MsgIcon::Error, MbOk, this);
    // The dialog is accepted even when one of the writes above failed.
    accept();
}

void TfrmOptionsVelmo::bCancelClick() {
    reject();
}

} // namespace orv
