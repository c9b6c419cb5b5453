/*
 * Tests the options dialog: which database location and settings-file location it loads from
 * settings.ini and the per-user store, how OK writes or removes Options/server, moving settings
 * between the project folder and the per-user folder, Cancel, Russian captions, path hints and the
 * headless path. The fixture uses a project/ subfolder of a temporary folder as both project and
 * settings folder, and a config subfolder as XDG_CONFIG_HOME, so the per-user settings folder
 * resolves under config. Scripted dialogs record messages, file picks and window-button presses.
 */
#include "app/TfrmOptionsVelmo.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"
#include "core/settings/PerUserStore.h"
#include "core/settings/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orv;

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir so the temp folder exists first; the trailing slash lets project +
    // "settings.ini" form the file path.
    QString project = dir.filePath("project/");
    QString config = dir.filePath("config");
    QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    ScopedScriptedDialogs dialogs;

    void SetUp() override {
        // QTemporaryDir creates only its root, so the project subfolder is made here.
        QDir().mkpath(project);
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        appState() = AppState{};
        appState().ProjectFolder = project;
        appState().SettingsFolder = project;
        appState().ExecutableName = "orders";
        lang().fill(false);
    }
    void TearDown() override {
        if (oldConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
        appState() = AppState{};
    }
    // Writes raw ini text as settings.ini. A failed ASSERT in this helper returns only from the
    // helper, not from the test.
    void putIni(const QByteArray& text) {
        QFile f(project + "settings.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Reports a missing widget with its name through EXPECT and still returns the null result.
    template <class W> static W* child(QWidget& w, const char* name) {
        W* found = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

} // namespace

TEST_F(OptionsDialogTest, ShowLoadsTheStoredChoicesAndAppliesTheMenuKeys) {
    putIni("[Options]\nserver=/srv/share/orders.db\nVisibleReport=0\n");
    TfrmOptionsVelmo options;
    MenuVisibility seen;
    // Set before show, because show applies the menu keys from the ini through this sink.
    options.setMenuVisibilitySink([&](const MenuVisibility& m) { seen = m; });
    options.show();
    EXPECT_EQ(options.windowTitle(), "Options");
    EXPECT_TRUE(options.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(child<QRadioButton>(options, "rbDBFilename")->isChecked());
    EXPECT_EQ(child<QLineEdit>(options, "edFileName")->text(), "/srv/share/orders.db");
    EXPECT_TRUE(child<QLineEdit>(options, "edFileName")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(options, "rbSettingsIniApp")->isChecked());
    // VisibleReport=0 reaches the sink as false; the options key is missing from the ini, so it
    // stays unset.
    EXPECT_EQ(seen.report, std::optional<bool>(false));
    EXPECT_EQ(seen.options, std::nullopt);

    // Choosing the application folder disables the file edit and the browse button; choosing a
    // file name enables them again.
    options.rbAppFolderClick();
    EXPECT_FALSE(child<QLineEdit>(options, "edFileName")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(options, "bOpenFile")->isEnabled());
    options.rbDBFilenameClick();
    EXPECT_TRUE(child<QToolButton>(options, "bOpenFile")->isEnabled());
}

TEST_F(OptionsDialogTest, NoStoredFileSelectsTheApplicationFolder) {
    // No server key, but the per-user store says settings live in the per-user folder, so that
    // radio button is checked.
    ASSERT_TRUE(PerUserStore("orders").setSettingsInAppData(true));
    TfrmOptionsVelmo options;
    options.show();
    EXPECT_TRUE(child<QRadioButton>(options, "rbAppFolder")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(options, "edFileName")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(options, "rbSettingsIniAppData")->isChecked());
}

TEST_F(OptionsDialogTest, OkWithTheApplicationFolderRemovesTheStoredFile) {
    putIni("[Options]\nserver=/old.db\n");
    TfrmOptionsVelmo options;
    options.show();
    child<QRadioButton>(options, "rbAppFolder")->click();
    options.bOKClick();
    EXPECT_FALSE(ProfileIni(project + "settings.ini").valueExists("Options", "server"));
    EXPECT_EQ(options.result(), QDialog::Accepted);
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records[0].text, "Restart the program to apply the settings.");
    // The restart message is owned by the options dialog itself.
    EXPECT_EQ(dialogs->records[0].owner, &options);
}

TEST_F(OptionsDialogTest, OkWithAnEmptyFileNameLeavesTheStoredFile) {
    putIni("[Options]\nserver=/old.db\n");
    TfrmOptionsVelmo options;
    options.show();
    // An empty file name does not overwrite the stored server path.
    child<QLineEdit>(options, "edFileName")->clear();
    options.bOKClick();
    EXPECT_EQ(ProfileIni(project + "settings.ini").readString("Options", "server"), "/old.db");
}

TEST_F(OptionsDialogTest, PickedFileMustExist) {
    QFile db(dir.filePath("picked.db"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.close();
    TfrmOptionsVelmo options;
    options.show();
    options.rbDBFilenameClick();
    // The scripted file dialog answers with a path that doesn't exist, which leaves edFileName
    // empty; an existing file is taken.
    dialogs->fileAnswers.enqueue(dir.filePath("missing.db"));
    options.bOpenFileClick();
    EXPECT_EQ(child<QLineEdit>(options, "edFileName")->text(), "");
    dialogs->fileAnswers.enqueue(dir.filePath("picked.db"));
    options.bOpenFileClick();
    EXPECT_EQ(child<QLineEdit>(options, "edFileName")->text(), dir.filePath("picked.db"));
}

TEST_F(OptionsDialogTest, MovingSettingsToThePerUserFolderSplitsTheKeys) {
    putIni("[Options]\nserver=/old.db\n");
    appState().IsMySQL = true;
    TfrmOptionsVelmo options;
    // Supplies the connection fields that OK writes to the new settings file.
    options.setConnectionFieldsSource(
        [] { return ConnectionSettings{"db.example.org", "3307", "clerk", "orders", false, ""}; });
    options.show();
    child<QLineEdit>(options, "edFileName")->setText("/new.db");
    child<QRadioButton>(options, "rbSettingsIniAppData")->click();
    options.bOKClick();

    // The per-user settings folder lies under XDG_CONFIG_HOME.
    const QString perUser = config + "/Orvanta/Configs/orders/";
    EXPECT_EQ(appState().SettingsFolder, perUser);
    ProfileIni oldIni(project + "settings.ini");
    ProfileIni newIni(perUser + "settings.ini");
    // The server path stays in the project ini, while the mysql section and the DBMS key move to
    // the per-user ini and SettingsFolder follows them.
    EXPECT_EQ(oldIni.readString("Options", "server"), "/new.db");
    EXPECT_FALSE(oldIni.sectionExists("mysql"));
    EXPECT_EQ(newIni.readString("mysql", "host"), "db.example.org");
    EXPECT_EQ(newIni.readString("mysql", "port"), "3307");
    EXPECT_EQ(newIni.readString("Options", "DBMS"), "mysql");
    EXPECT_FALSE(newIni.valueExists("Options", "server"));
    EXPECT_TRUE(PerUserStore("orders").settingsInAppData());

    // And back: the project folder again.
    TfrmOptionsVelmo again;
    again.show();
    EXPECT_TRUE(child<QRadioButton>(again, "rbSettingsIniAppData")->isChecked());
    child<QRadioButton>(again, "rbSettingsIniApp")->click();
    again.bOKClick();
    EXPECT_EQ(appState().SettingsFolder, project);
    EXPECT_FALSE(PerUserStore("orders").settingsInAppData());
}

TEST_F(OptionsDialogTest, CancelStoresNothing) {
    putIni("[Options]\nserver=/old.db\n");
    TfrmOptionsVelmo options;
    options.show();
    // Choices made before Cancel are dropped: the server key stays and no message appears.
    child<QRadioButton>(options, "rbAppFolder")->click();
    child<QPushButton>(options, "bCancel")->click();
    EXPECT_EQ(options.result(), QDialog::Rejected);
    EXPECT_EQ(ProfileIni(project + "settings.ini").readString("Options", "server"), "/old.db");
    EXPECT_TRUE(dialogs->records.isEmpty());
}

TEST_F(OptionsDialogTest, RussianCaptionsAndHiddenDatabaseTab) {
    TfrmOptionsVelmo options(true);
    EXPECT_EQ(options.windowTitle(), QString::fromUtf8("Настройка"));
    EXPECT_EQ(child<QPushButton>(options, "bCancel")->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(child<QPushButton>(options, "bOK")->text(), "OK");
    EXPECT_EQ(child<QGroupBox>(options, "GroupBoxSettings")->title(),
              QString::fromUtf8("Файл настроек"));
    auto* tabs = options.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8(" Файл базы данных "));
    // Hiding the database location tab hides only tab 0.
    options.setDatabaseLocationTabVisible(false);
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
}

TEST_F(OptionsDialogTest, HintsNameThisSystemsPaths) {
    // Both languages must give hints built from this system's paths, not backslash network paths
    // or %appdata%.
    for (const bool russian : {false, true}) {
        TfrmOptionsVelmo options(russian);
        const QString network = child<QLabel>(options, "lbPath")->text();
        const QString perUser = child<QRadioButton>(options, "rbSettingsIniAppData")->text();
        EXPECT_TRUE(network.contains("/mnt/")) << qPrintable(network);
        EXPECT_FALSE(network.contains(u'\\')) << qPrintable(network);
        EXPECT_FALSE(perUser.contains("%appdata%")) << qPrintable(perUser);
        EXPECT_TRUE(perUser.contains(QDir::toNativeSeparators(config + "/Orvanta/Configs/orders/")))
            << qPrintable(perUser);
    }
}

// A headless run does not show the dialog: it presses OK with the stored choices. While the
// program starts (another database is chosen) OK says nothing about restarting.
TEST_F(OptionsDialogTest, HeadlessOkAndTheChoiceOfAnotherDatabaseAtStartUp) {
    putIni("[Options]\nserver=/data/old.db\n");
    TfrmOptionsVelmo options;
    dialogs->pressWindowButtons = true;
    // Execute presses OK with the stored choices and returns true, with two records: the button
    // press and the restart message; the server path is unchanged.
    EXPECT_TRUE(options.Execute());
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[0].kind, "window");
    EXPECT_EQ(dialogs->records[0].caption, "Options");
    EXPECT_EQ(dialogs->records[0].text, "OK");
    EXPECT_EQ(dialogs->records[1].text, lang().Restart_the_program_to_apply_the_settings);
    EXPECT_EQ(ProfileIni(project + "settings.ini").readString("Options", "server"), "/data/old.db");

    dialogs->records.clear();
    // chooseDatabase records only the button press, with no restart message, and leaves the
    // database location tab current.
    EXPECT_TRUE(options.chooseDatabase());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].kind, "window");
    EXPECT_EQ(options.findChild<QTabWidget*>()->currentWidget()->objectName(), "TabDatabaseLoc");
}
