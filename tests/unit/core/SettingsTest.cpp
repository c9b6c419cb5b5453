/*
 * Tests the settings layer built on ProfileIni: connection settings with the password kept out of
 * settings.ini, the database location and menu visibility keys, grid column layouts, and how the
 * settings folder and file are found. The connection tests also cover moving a legacy scrambled
 * password into the password store. Each test starts from a fresh AppState and a private
 * XDG_CONFIG_HOME in a temporary directory, and both are restored afterwards. Dialogs are captured
 * through ScopedScriptedDialogs, so their text, caption, icon and owner are checked instead of
 * shown.
 */
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/GridLayouts.h"
#include "core/settings/PasswordScrambler.h"
#include "core/settings/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// A project folder and a private XDG config home, so the per-user store and settings folder
// of the test never touch the real ones.
class SettingsTest : public ::testing::Test {
protected:
    // Declared first because the three paths below are initialized from it.
    QTemporaryDir dir;
    // Trailing slash because file paths are built as project + "settings.ini".
    QString project = dir.filePath("project/");
    QString config = dir.filePath("config");
    // Captured at construction so TearDown can restore it; isNull tells an unset variable from one
    // set to an empty value.
    QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");

    // The executable name matters because the per-user store is kept per executable, as the test
    // of the settings folder below shows.
    void SetUp() override {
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
        // Resets the global state so values set by one test do not leak into the next.
        appState() = AppState{};
    }

    QString iniPath() const { return project + "settings.ini"; }
    void putIni(const QByteArray& text) {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray iniBytes() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Stores that keep the password in the owner-only file, never in a desktop keyring.
    ConnectionStores stores() const {
        // Each call builds new store objects over the same files, so state carries between calls
        // only through what is on disk.
        return ConnectionStores{ProfileIni(iniPath()), PerUserStore("orders"),
                                PasswordStore("orders", perUserStoreFolder("orders"), false)};
    }
};

} // namespace

// True, and IsMySQL set, only when Options/DBMS is exactly "mysql" after trimming. The section and
// key names may be any case, but the value may not. IsMySQL is preset to the opposite of the
// expected result, so each case proves the flag is written rather than left alone.
TEST_F(SettingsTest, OnlyExactlyLowercaseMysqlSelectsMySql) {
    struct Case {
        const char* file;
        bool mysql;
    } cases[] = {
        {"", false},
        {"[Options]\nDBMS=mysql\n", true},
        {"[options]\ndbms = mysql \n", true},
        {"[Options]\nDBMS=MySQL\n", false},
        {"[Options]\nDBMS=MYSQL\n", false},
        {"[Options]\nDBMS=sqlite\n", false},
        {"[Options]\nDBMS=mysql5\n", false},
    };
    for (const Case& c : cases) {
        putIni(c.file);
        appState().IsMySQL = !c.mysql;
        ConnectionSettings fields;
        ConnectionStores s = stores();
        EXPECT_EQ(ReadConnectionSettings(fields, s), c.mysql) << c.file;
        EXPECT_EQ(appState().IsMySQL, c.mysql) << c.file;
    }
}

// Fields come from [mysql] with defaults: a non-numeric port becomes "3306", savePassword is
// false, and with no saved password the password field keeps its text. When DBMS is not mysql, the
// fields are not touched at all.
TEST_F(SettingsTest, MySqlFieldsAreReadWithDefaultsAndLeftAloneForSqlite) {
    putIni("[Options]\nDBMS=mysql\n[mysql]\nhost=db.example.org\nusername=clerk\n"
           "database=orders\nport=abc\n");
    ConnectionSettings fields;
    fields.password = "typed";
    ConnectionStores s = stores();
    ASSERT_TRUE(ReadConnectionSettings(fields, s));
    EXPECT_EQ(fields.server, "db.example.org");
    EXPECT_EQ(fields.port, "3306");
    EXPECT_EQ(fields.user, "clerk");
    EXPECT_EQ(fields.database, "orders");
    EXPECT_FALSE(fields.savePassword);
    EXPECT_EQ(fields.password, "typed") << "no saved password: the field keeps its text";

    putIni("[Options]\nDBMS=sqlite\n[mysql]\nhost=db.example.org\n");
    ConnectionSettings untouched;
    untouched.server = "keep";
    ASSERT_FALSE(ReadConnectionSettings(untouched, s));
    EXPECT_EQ(untouched.server, "keep");
}

// DBMS=mysql is appended to [Options] after its existing keys, and the comment and other sections
// stay in place. Reading back through the same stores restores every field, including the
// non-ASCII password held in the password store.
TEST_F(SettingsTest, ConnectionSettingsRoundTripAndKeepTheRestOfTheFile) {
    putIni("; hand-written\n[Options]\nserver=/srv/orders.db\nVisibleReport=0\n"
           "[Grids]\nfrmMain.Grid.ColCount=2\n");
    appState().IsMySQL = true;
    ConnectionSettings out{"db.example.org", "3307", "clerk",
                           "orders",         true,   QString::fromUtf8("пароль €")};
    ConnectionStores s = stores();
    QString error;
    ASSERT_TRUE(WriteConnectionSettings(out, s, &error)) << error.toStdString();
    const QByteArray written = iniBytes();
    EXPECT_TRUE(written.startsWith("; hand-written\n[Options]\nserver=/srv/orders.db\n"
                                   "VisibleReport=0\nDBMS=mysql\n[Grids]\n"
                                   "frmMain.Grid.ColCount=2\n"))
        << written.toStdString();
    EXPECT_FALSE(written.contains("пароль")) << "the password never goes into settings.ini";

    ConnectionSettings in;
    ASSERT_TRUE(ReadConnectionSettings(in, s));
    EXPECT_EQ(in.server, out.server);
    EXPECT_EQ(in.port, out.port);
    EXPECT_EQ(in.user, out.user);
    EXPECT_EQ(in.database, out.database);
    EXPECT_TRUE(in.savePassword);
    EXPECT_EQ(in.password, out.password);
}

// With IsMySQL false no DBMS key is written, yet the [mysql] fields are still saved. "33o6" (a
// letter o) is not a number, so 3306 is stored, and savePassword is written as "0".
TEST_F(SettingsTest, SqliteIsNeverWrittenAndABadPortBecomes3306) {
    appState().IsMySQL = false;
    ConnectionSettings out;
    out.port = "33o6";
    ConnectionStores s = stores();
    ASSERT_TRUE(WriteConnectionSettings(out, s));
    ProfileIni ini(iniPath());
    EXPECT_FALSE(ini.valueExists("Options", "DBMS"));
    EXPECT_EQ(ini.readString("mysql", "port"), "3306");
    EXPECT_EQ(ini.readString("mysql", "savepassword"), "0");
}

// The second write stores the unchecked flag but not the new password, so "first" stays in the
// password store. Reading then ignores that stored password and returns an empty one.
TEST_F(SettingsTest, UncheckedSavePasswordKeepsTheOldPasswordButNoLongerReadsIt) {
    appState().IsMySQL = true;
    ConnectionStores s = stores();
    ASSERT_TRUE(WriteConnectionSettings({"h", "3306", "u", "d", true, "first"}, s));
    ASSERT_TRUE(WriteConnectionSettings({"h", "3306", "u", "d", false, "second"}, s));
    EXPECT_EQ(s.passwords.load().value_or("none"), "first");
    ConnectionSettings in;
    ReadConnectionSettings(in, s);
    EXPECT_FALSE(in.savePassword);
    EXPECT_EQ(in.password, "");
}

// A password scrambled with the per-user store's key and kept there as legacy is decoded on read
// and moved into the password store. It is also removed from the per-user store, so the legacy
// copy is read only once. The embedded newline checks that multi-line text survives the move.
TEST_F(SettingsTest, LegacyScrambledPasswordIsReadOnceAndMovedIntoThePasswordStore) {
    putIni("[Options]\nDBMS=mysql\n[mysql]\nsavepassword=1\n");
    ConnectionStores s = stores();
    const QString plain = QString::fromUtf8("старый\npass");
    ASSERT_TRUE(s.perUser.setLegacyScrambledPassword(
        ScramblePassword(plain, false, s.perUser.scrambleKey())));
    ConnectionSettings in;
    ASSERT_TRUE(ReadConnectionSettings(in, s));
    EXPECT_EQ(in.password, plain);
    EXPECT_FALSE(s.perUser.hasLegacyPassword());
    EXPECT_EQ(s.passwords.load().value_or("none"), plain);
}

// Menu flags are optional: absent gives nullopt, "0" gives false, and a value present but not a
// number, such as "yes", also gives false. server is returned exactly as written, and an empty
// file gives an empty customPath.
TEST_F(SettingsTest, DatabaseLocationAndMenuVisibility) {
    putIni("[Options]\nserver=//nas/share/orders.db\nVisibleOptions=0\nVisibleReport=yes\n");
    const DatabaseLocation loc = ReadDatabaseLocation(ProfileIni(iniPath()));
    EXPECT_EQ(loc.customPath, "//nas/share/orders.db");
    EXPECT_EQ(loc.menus.options, std::optional<bool>(false));
    EXPECT_EQ(loc.menus.report, std::optional<bool>(false)) << "present but not a number";
    EXPECT_EQ(loc.menus.dbLocation, std::nullopt);

    putIni("");
    EXPECT_EQ(ReadDatabaseLocation(ProfileIni(iniPath())).customPath, "");
}

// With the first member true the server key is removed and the path ignored. With it false, an
// empty path keeps the stored value and any other path replaces it. The object is created before
// the file is written, showing it reads the file at each call.
TEST_F(SettingsTest, WritingTheDatabaseLocation) {
    ScopedScriptedDialogs dialogs;
    ProfileIni ini(iniPath());
    putIni("[Options]\nserver=/old.db\n");

    // An empty file name leaves the stored one; the restart note is shown either way.
    ASSERT_TRUE(WriteDatabaseLocation({false, ""}, ini));
    EXPECT_EQ(ini.readString("Options", "server"), "/old.db");
    ASSERT_TRUE(WriteDatabaseLocation({false, "/new.db"}, ini));
    EXPECT_EQ(ini.readString("Options", "server"), "/new.db");
    ASSERT_TRUE(WriteDatabaseLocation({true, "/ignored.db"}, ini));
    EXPECT_FALSE(ini.valueExists("Options", "server"));
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[0].text, "Restart the program to apply the settings.");
    EXPECT_EQ(dialogs->records[0].caption, "Information");
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Information);

    // A file that cannot be written is reported as such, not as a change awaiting a restart.
    ProfileIni broken(dir.filePath("missing/settings.ini"));
    dialogs->records.clear();
    // A failed write shows one error dialog instead of the restart note.
    EXPECT_FALSE(WriteDatabaseLocation({false, "/x.db"}, broken));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Error);
}

// The number of widths is the third initializer value plus the stored ColCount: GridOrders gets 1
// + 3 = 4 and GridNew gets 2 + 0 = 2. Widths that are missing or not numbers ("wide") become -1,
// and keys past the last column (7) are ignored.
TEST_F(SettingsTest, GridLayoutsRestoreWhatWasSaved) {
    putIni("[Grids]\nfrmMain.GridOrders.ColCount=3\nfrmMain.GridOrders.0=80\n"
           "frmMain.GridOrders.2=140\nfrmMain.GridOrders.7=99\nfrmMain.GridOrders.1=wide\n"
           "FRMMAIN.gridnew.1=55\n");
    QList<GridLayout> grids{{"frmMain", "GridOrders", 1}, {"frmMain", "GridNew", 2}};
    RestoreGridLayouts(grids, ProfileIni(iniPath()));
    EXPECT_EQ(grids[0].columnsToAdd, 3);
    EXPECT_EQ(grids[0].widths, (QList<int>{80, -1, 140, -1})) << "key 7 exceeds the columns";
    EXPECT_EQ(grids[1].columnsToAdd, 0);
    EXPECT_EQ(grids[1].widths, (QList<int>{-1, 55})) << "names match without regard to case";
}

// An absurd column count (damage, or a hostile file) is cut to what a result set can have: no
// grid of two billion columns is built from one line.
TEST_F(SettingsTest, GridLayoutsCutAnAbsurdColumnCount) {
    putIni("[Grids]\nfrmMain.Huge.ColCount=2147483646\nfrmMain.Huge.0=10\nfrmMain.Huge.1=20\n"
           "frmMain.Many.ColCount=100000\n");
    QList<GridLayout> grids{{"frmMain", "Huge", 0}, {"frmMain", "Many", 1}};
    RestoreGridLayouts(grids, ProfileIni(iniPath()));
    // ColCount is capped at 2000, so Huge gets 0 + 2000 = 2000 widths and Many gets 1 + 2000 =
    // 2001.
    EXPECT_EQ(grids[0].columnsToAdd, 2000);
    ASSERT_EQ(grids[0].widths.size(), 2000);
    EXPECT_EQ(grids[0].widths.mid(0, 3), (QList<int>{10, 20, -1}));
    EXPECT_EQ(grids[1].columnsToAdd, 2000);
    EXPECT_EQ(grids[1].widths.size(), 2001);
}

// A width of -1 is not kept: no key is written, and an earlier run's key goes.
TEST_F(SettingsTest, GridLayoutsSaveOnlyUsedGridsAndNeedAWritableFile) {
    // Old has its last member false, so it is skipped and its keys stay. Used is written with
    // ColCount=4 and only the widths other than -1 (70 at index 0, 0 at index 3); its stale key 2
    // is removed. No dialog is shown on success.
    putIni("[Grids]\nfrmMain.Old.ColCount=2\nfrmMain.Old.0=50\nfrmMain.Used.2=33\n");
    ProfileIni ini(iniPath());
    QList<GridLayout> grids{{"frmMain", "Old", 4, {1, 2, 3, 4}, false},
                            {"frmMain", "Used", 4, {70, -1, -1, 0}, true}};
    ScopedScriptedDialogs dialogs;
    ASSERT_TRUE(SaveGridLayouts(grids, ini));
    EXPECT_EQ(iniBytes(), QByteArray("[Grids]\nfrmMain.Old.ColCount=2\nfrmMain.Old.0=50\n"
                                     "frmMain.Used.ColCount=4\nfrmMain.Used.0=70\n"
                                     "frmMain.Used.3=0\n"));
    EXPECT_TRUE(dialogs->records.isEmpty());

    // The failure shows one error dialog with no owner window and creates neither the folder nor
    // the file.
    ProfileIni broken(dir.filePath("missing/settings.ini"));
    EXPECT_FALSE(SaveGridLayouts(grids, broken));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].caption, "Error");
    EXPECT_EQ(dialogs->records[0].owner, nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/settings.ini")));
}

// An unwritable settings.ini is reported at the first exit that finds it so, not at every
// one; once it can be written again, a later failure is reported again.
TEST_F(SettingsTest, UnwritableSettingsAreReportedOnceUntilTheyCanBeWrittenAgain) {
    // The "already reported" mark is kept per settings path in the per-user store on disk. A new
    // store for the same executable therefore sees it, while a store for another executable does
    // not.
    QList<GridLayout> grids{{"frmMain", "Used", 1, {70}, true}};
    PerUserStore memory("orders");
    ScopedScriptedDialogs dialogs;
    const QString folder = dir.filePath("later");
    ProfileIni settings(folder + "/settings.ini");
    EXPECT_FALSE(SaveGridLayouts(grids, settings, &memory));
    EXPECT_FALSE(SaveGridLayouts(grids, settings, &memory));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.contains(folder)) << qPrintable(dialogs->records[0].text);
    EXPECT_TRUE(PerUserStore("orders").unwritableSettingsReported(settings.path()));
    EXPECT_FALSE(PerUserStore("addresses").unwritableSettingsReported(settings.path()));

    // Once the folder exists, the save succeeds and clears the mark, so the next failure after
    // removing the folder shows a second dialog.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(SaveGridLayouts(grids, settings, &memory));
    EXPECT_FALSE(memory.unwritableSettingsReported(settings.path()));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(SaveGridLayouts(grids, settings, &memory));
    EXPECT_EQ(dialogs->records.size(), 2);
}

// With no per-user store, settings stay in the project folder. Setting the flag for "orders" moves
// them under XDG_CONFIG_HOME, and the folder is created when resolved.
TEST_F(SettingsTest, SettingsFolderFollowsThePerUserStorePerExecutable) {
    EXPECT_FALSE(IsSettingsInAppData()) << "no store: settings in the project folder";
    EXPECT_EQ(resolveSettingsFolder(project), project);

    ASSERT_TRUE(PerUserStore("orders").setSettingsInAppData(true));
    EXPECT_TRUE(IsSettingsInAppData());
    const QString perUser = resolveSettingsFolder(project);
    EXPECT_EQ(perUser, config + "/Orvanta/Configs/orders/");
    EXPECT_TRUE(QDir(perUser).exists());
    EXPECT_EQ(QFile::permissions(config + "/OrvantaConfigs/orders/") & 0x0077, 0)
        << "the store folder is the owner's alone";

    // The flag belongs to the executable name, so a renamed executable falls back to the project
    // folder.
    appState().ExecutableName = "orders-copy";
    EXPECT_FALSE(IsSettingsInAppData()) << "another executable name has its own store";
}

// A plain file where the per-user folder has to be created makes creation fail.
// resolveSettingsFolder then falls back to the project folder and shows one error dialog.
TEST_F(SettingsTest, UncreatablePerUserFolderKeepsTheProjectFolderAndSaysSo) {
    ASSERT_TRUE(PerUserStore("orders").setSettingsInAppData(true));
    QFile blocker(config + "/Orvanta");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder must go
    blocker.close();
    ScopedScriptedDialogs dialogs;
    EXPECT_EQ(resolveSettingsFolder(project), project);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, "Can't create directory for settings.ini");
    EXPECT_EQ(dialogs->records[0].caption, "Error");
}

// Without a settings file, the path uses the lower-case name; once a file exists in any letter
// case, its actual name is returned. currentSettingsFile gives the same answer here because SetUp
// points both folders at the project.
TEST_F(SettingsTest, SettingsFileIsFoundWhateverItsLetterCase) {
    EXPECT_EQ(settingsFilePath(project), project + "settings.ini");
    QFile f(project + "Settings.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(settingsFilePath(project), project + "Settings.INI");
    EXPECT_EQ(currentSettingsFile(), project + "Settings.INI");
}
