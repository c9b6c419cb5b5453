// The stored-file control: its menu by storage kind, opening and saving a stored file (the
// bytes written are the stored bytes), linked files and folders, choosing, deleting, ClearEx.
#include "PictureTestSupport.h"
#include "ProjectHarness.h"
#include "controls/TdbFileToDatabase.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;
using vcl::TTypeFileDatabase;

namespace {

// Each FILE field comes with a companion `_filename` column (`contract_filename`, `copy_filename`,
// `place_filename`), which `addDoc` writes directly.
const QByteArray kTables = "[docs]\n_title=TEXT\n_contract=FILE\n_copy=FILE\n_place=FILE\n";

// `frmDoc` binds one control of each storage kind to its own field, and `btnSave` saves the record
// through all four controls.
const QByteArray kForms = R"xml(
<frmMain Caption="Main"/>
<frmDoc Caption="Document">
  <TdbEdit Name="edTitle" dbTable="docs" dbField="title"/>
  <TdbFileToDatabase Name="fStore" dbTable="docs" dbField="contract" dbType="tflStore"/>
  <TdbFileToDatabase Name="fLink" dbTable="docs" dbField="copy" dbType="tflLinkFile"/>
  <TdbFileToDatabase Name="fFolder" dbTable="docs" dbField="place" dbType="tflLinkFolder"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="docs"
             dbListControls="edTitle,fStore,fLink,fFolder"/>
</frmDoc>
)xml";

// Every byte value, so that nothing is lost or translated on the way.
QByteArray binaryContent() {
    // Each of the 256 byte values appears twice, in order.
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i % 256));
    return bytes;
}

qint64 addDoc(ProjectHarness& p, const QByteArray& content, const QString& name,
              const QString& link = {}, const QString& folder = {}) {
    // Column names are wrapped in the engine's quote character, so the same statement runs on each
    // engine.
    const QString q = appState().SqlQuote;
    // Null arguments become SQL NULL, so a default `QByteArray()` or `QString()` stores NULL
    // rather than an empty value. The link and the folder go only into the `_filename` columns.
    SqlParams params{{QStringLiteral("c"), content.isNull() ? QVariant() : QVariant(content)},
                     {QStringLiteral("n"), name.isNull() ? QVariant() : QVariant(name)},
                     {QStringLiteral("l"), link.isNull() ? QVariant() : QVariant(link)},
                     {QStringLiteral("f"), folder.isNull() ? QVariant() : QVariant(folder)}};
    // `EXPECT` is used instead of `ASSERT` because the function returns a value; on failure it
    // prints the database error.
    EXPECT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO %1docs%1 (%1title%1,%1contract%1,%1contract_filename%1,"
                       "%1copy_filename%1,%1place_filename%1) VALUES ('t',:c,:n,:l,:f)")
            .arg(q),
        params))
        << p.db().lastError().toStdString();
    // The id of the new row, used to show the record or to set a control's `dbID`.
    return p.db().lastInsertId();
}

// The captions of the first, second and last menu entries, and whether the second one shows.
struct MenuLook {
    QString first, second, last;
    bool secondVisible;
};

MenuLook menuOf(TdbFileToDatabase* f) {
    // The menu is refreshed first so its captions follow the current `dbType`. The layout is
    // checked by object name: run, save, separator, delete.
    f->updateFileMenu();
    const QList<QAction*> items = f->fileMenu()->actions();
    EXPECT_EQ(items.size(), 4);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("mniRunFile"));
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("mniSaveFile"));
    EXPECT_EQ(items[3]->objectName(), QStringLiteral("mniDeleteFile"));
    return {items[0]->text(), items[1]->text(), items[3]->text(), items[1]->isVisible()};
}

TEST(StoredFileMenu, CaptionsFollowTheStorageKindEachTimeItOpens) {
    lang().fill(false);
    // One control is reused for all three kinds, so the captions must be recomputed on each
    // update, not set once.
    TdbFileToDatabase f;
    const TLang& t = lang();
    const struct {
        TTypeFileDatabase type;
        MenuLook look;
    } cases[] = {
        {TTypeFileDatabase::tflStore, {t.Open_file, t.Save_file, t.Delete_file, true}},
        {TTypeFileDatabase::tflLinkFile, {t.Open_file, t.Open_folder_with_file, t.Clear, true}},
        {TTypeFileDatabase::tflLinkFolder, {t.Open, QString(), t.Clear, false}},
    };
    for (const auto& c : cases) {
        f.setdbType(c.type);
        const MenuLook look = menuOf(&f);
        EXPECT_EQ(look.first, c.look.first);
        // For a linked folder the second entry is hidden, and its text is not checked.
        if (c.look.secondVisible) {
            EXPECT_EQ(look.second, c.look.second);
        }
        EXPECT_EQ(look.last, c.look.last);
        EXPECT_EQ(look.secondVisible, c.look.secondVisible);
    }
    EXPECT_EQ(f.leftButtonAction()->toolTip(), t.Select_file_stored_in_database);
    EXPECT_EQ(f.rightButtonAction()->toolTip(), t.Saving_or_opening_file_from_database);
    // The edit is read-only; its text changes only through its buttons and menu.
    EXPECT_TRUE(f.isReadOnly());
}

class StoredFileEngines : public ::testing::TestWithParam<Engine> {};

TEST_P(StoredFileEngines, OpenAndSaveWriteTheStoredBytes) {
    ProjectHarness p(kForms, kTables, GetParam());
    // The harness may report an engine as unavailable, and the test is then skipped instead of
    // failed.
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    RecordedDesktop desktop;
    // The stored name carries folders: only its file-name part is used for writing.
    const qint64 id = addDoc(p, binaryContent(), QStringLiteral("..\\..\\up\\contract.bin"));
    auto* f = p.control<TdbFileToDatabase>("frmDoc", "fStore");
    // Showing the record fills `fStore` with the bare name and the row id, and enables the menu
    // button.
    recordActions().ShowRecord(p.form("frmDoc"), QStringLiteral("docs"), id);
    EXPECT_EQ(f->text(), QStringLiteral("contract.bin"));
    EXPECT_EQ(f->dbID(), id);
    EXPECT_TRUE(f->rightButtonAction()->isEnabled());

    // `runFile` writes the stored bytes to a copy in the opened-files folder and asks the desktop
    // to open that copy. The recorded path is checked for its name, folder and exact content.
    f->runFile();
    ASSERT_EQ(desktop.opened.size(), 1);
    const QFileInfo opened(desktop.opened[0]);
    EXPECT_EQ(opened.fileName(), QStringLiteral("contract.bin"));
    EXPECT_EQ(opened.absolutePath(), QFileInfo(openedFilesFolder()).absoluteFilePath());
    EXPECT_EQ(readFile(opened.filePath()), binaryContent());

    QTemporaryDir out;
    // The save dialog starts in `dbInitialDir` and is answered with `target`.
    f->setdbInitialDir(out.path());
    const QString target = out.filePath(QStringLiteral("copy.bin"));
    dialogs->fileAnswers.enqueue(target);
    f->saveFile();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].kind, QStringLiteral("save"));
    EXPECT_EQ(dialogs->records[0].text, out.path());
    EXPECT_EQ(readFile(target), binaryContent());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredFileEngines,
                         ::testing::Values(Engine::Sqlite, Engine::MySql), [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

TEST(StoredFile, NoStoredFileSaysSo) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    RecordedDesktop desktop;
    auto* f = p.control<TdbFileToDatabase>("frmDoc", "fStore");
    const qint64 nameOnly = addDoc(p, QByteArray(), QStringLiteral("gone.pdf"));
    // Two cases lead to the same message: `runFile` with no record shown, and `saveFile` on a
    // record that has a name but NULL content. Both appear as information boxes captioned Error,
    // owned by `frmDoc`, and the desktop is never asked to open anything.
    f->runFile(); // no record shown
    f->setdbID(int(nameOnly));
    f->saveFile(); // a record without content
    ASSERT_EQ(dialogs->records.size(), 2);
    for (const auto& r : dialogs->records) {
        EXPECT_EQ(r.text, lang().There_is_no_file_to_save);
        EXPECT_EQ(r.caption, lang().Error);
        EXPECT_EQ(r.icon, MsgIcon::Information);
        EXPECT_EQ(r.owner, p.form("frmDoc"));
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(StoredFile, LinkedFileOpensAndShowsInItsFolder) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    RecordedDesktop desktop;
    // The folder of the database file; the link below starts with one backslash, so it resolves
    // against this folder.
    const QString folder = QFileInfo(appState().DatabaseFile).absolutePath();
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/docs/a.pdf"), "%PDF"));
    // Content and name are NULL, so only `copy_filename` and `place_filename` are set.
    const qint64 id = addDoc(p, QByteArray(), QString(), QStringLiteral("\\docs\\a.pdf"), folder);
    recordActions().ShowRecord(p.form("frmDoc"), QStringLiteral("docs"), id);
    auto* link = p.control<TdbFileToDatabase>("frmDoc", "fLink");
    auto* place = p.control<TdbFileToDatabase>("frmDoc", "fFolder");
    EXPECT_EQ(link->text(), QStringLiteral("a.pdf"));
    EXPECT_EQ(place->text(), folder); // a folder shows its whole path

    // For a linked file, `runFile` opens the file and `saveFile` shows it in its folder. For the
    // folder control, `runFile` opens the folder. That gives two opened paths and one shown path.
    link->runFile();
    link->saveFile();
    place->runFile();
    const QString full = folder + QStringLiteral("/docs/a.pdf");
    EXPECT_EQ(desktop.opened, QStringList({full, folder}));
    EXPECT_EQ(desktop.shown, QStringList{full});

    // A link whose file is gone says so instead of starting anything.
    link->setdbFileName(QStringLiteral("\\docs\\missing.pdf"));
    // The missing link adds one box starting with `File_not_found` and leaves the opened count at
    // 2.
    link->runFile();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.startsWith(lang().File_not_found));
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST(StoredFile, DeleteThenSaveWritesNulls) {
    // The test runs twice, each time with a fresh project, answering the confirmation first Yes
    // and then No.
    for (const MsgButton answer : {MbYes, MbNo}) {
        ProjectHarness p(kForms, kTables);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        ScopedScriptedDialogs dialogs;
        const qint64 id = addDoc(p, QByteArray("abc"), QStringLiteral("a.txt"));
        auto* f = p.control<TdbFileToDatabase>("frmDoc", "fStore");
        // The queued step deletes the file and clicks Save. It runs during `ShowRecord` below,
        // since every check after that call depends on it.
        p.modalSteps.push_back([&](TAForm&) {
            dialogs->messageAnswers.enqueue(answer);
            f->deleteFile();
            p.click("frmDoc", "btnSave");
        });
        recordActions().ShowRecord(p.form("frmDoc"), QStringLiteral("docs"), id);
        ASSERT_GE(dialogs->records.size(), 1);
        EXPECT_EQ(dialogs->records[0].text,
                  lang().Do_you_really_want_to_delete_the_file_from_the_database);
        EXPECT_EQ(dialogs->records[0].caption, lang().Confirm);
        EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Question);
        // `p.value` returns text: a NULL name reads as "NULL", and "IS NULL" reads as "1".
        const QString where = QStringLiteral(" FROM docs WHERE id=") + QString::number(id);
        if (answer == MbYes) {
            // Yes empties the control, sets its id to -1 and disables the menu button; the save
            // then writes NULL to both the content and the name.
            EXPECT_TRUE(f->text().isEmpty());
            EXPECT_EQ(f->dbID(), -1);
            EXPECT_FALSE(f->rightButtonAction()->isEnabled());
            EXPECT_EQ(p.value("SELECT contract_filename" + where), QStringLiteral("NULL"));
            EXPECT_EQ(p.value("SELECT contract IS NULL" + where), QStringLiteral("1"));
        } else {
            // No keeps the name, and the save leaves the stored content unchanged.
            EXPECT_EQ(f->text(), QStringLiteral("a.txt"));
            EXPECT_EQ(p.value("SELECT contract" + where), QStringLiteral("abc"));
        }
    }
}

// These controls stand alone, without a project or database.
TEST(StoredFile, ChoosingAFileOrFolder) {
    lang().fill(false);
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.odt"));
    ASSERT_TRUE(writeFile(file, "x"));
    TdbFileToDatabase store;
    // `ClearEx` starts the control empty.
    store.ClearEx();
    store.setdbInitialDir(dir.path());
    // A chosen path that does not exist leaves the control unchanged.
    dialogs->fileAnswers.enqueue(dir.filePath(QStringLiteral("missing.odt")));
    store.LeftButtonClick();
    EXPECT_FALSE(store.dbFileIsChanged());
    dialogs->fileAnswers.enqueue(file);
    store.LeftButtonClick();
    // The control keeps the full chosen path but shows only the file name; the dialog started in
    // `dbInitialDir`.
    EXPECT_EQ(store.dbFileName(), file);
    EXPECT_EQ(store.text(), QStringLiteral("new.odt"));
    EXPECT_TRUE(store.dbFileIsChanged());
    EXPECT_EQ(dialogs->records[0].kind, QStringLiteral("open"));
    EXPECT_EQ(dialogs->records[0].text, dir.path());

    // Folders: the first control starts in its dbInitialDir, which becomes the folder the next
    // one (without a start folder of its own) starts in; a chosen folder is remembered too.
    dialogs->records.clear();
    TdbFileToDatabase a, b;
    a.setdbType(TTypeFileDatabase::tflLinkFolder);
    b.setdbType(TTypeFileDatabase::tflLinkFolder);
    a.setdbInitialDir(dir.path());
    const QString sub = dir.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    // `std::nullopt` cancels the dialog. Cancelling leaves `a` unchanged, but its start folder is
    // still remembered for `b`. The folder `b` picks becomes the start of its next dialog, and the
    // final cancel keeps `sub`.
    dialogs->fileAnswers.enqueue(std::nullopt);
    a.LeftButtonClick();
    dialogs->fileAnswers.enqueue(sub);
    b.LeftButtonClick();
    dialogs->fileAnswers.enqueue(std::nullopt);
    b.LeftButtonClick();
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(dialogs->records[0].caption, QStringLiteral("Select Folder"));
    EXPECT_EQ(dialogs->records[0].text, dir.path());
    EXPECT_EQ(dialogs->records[1].text, dir.path());
    EXPECT_EQ(dialogs->records[2].text, sub);
    // A folder control shows the whole path, not just the last name.
    EXPECT_EQ(b.dbFileName(), sub);
    EXPECT_EQ(b.text(), sub);
    EXPECT_TRUE(b.dbFileIsChanged());
    EXPECT_FALSE(a.dbFileIsChanged());
}

// A file chosen but not saved yet is the one Open shows, and choosing does not lose it.
TEST(StoredFile, PendingChoiceIsOpenedNotTheStoredOne) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    RecordedDesktop desktop;
    // The stored content is "old" and the chosen file holds "new", so the opened file's content
    // shows which one was used.
    const qint64 id = addDoc(p, QByteArray("old"), QStringLiteral("old.txt"));
    recordActions().ShowRecord(p.form("frmDoc"), QStringLiteral("docs"), id);
    auto* f = p.control<TdbFileToDatabase>("frmDoc", "fStore");
    const QString chosen = p.projectFolder() + QStringLiteral("new.txt");
    ASSERT_TRUE(writeFile(chosen, "new"));
    dialogs->fileAnswers.enqueue(chosen);
    f->LeftButtonClick();
    f->runFile();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(readFile(desktop.opened[0]), QByteArray("new"));
    // Opening does not replace the pending choice.
    EXPECT_EQ(f->dbFileName(), chosen);
}

} // namespace
