// Files kept in a record: stored content as a blob parameter, linked files copied next to the
// database, and a stored file that cannot be read.
#include "ProjectHarness.h"
#include "controls/TdbFileToDatabase.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Both fields are of type FILE. The expected INSERT below shows that each such field has a
// companion column with the suffix _filename: the stored field writes its content and its
// companion, the linked field writes only its companion.
const QByteArray kTables = "[docs]\n_contract=FILE\n_copy=FILE\n";

// fStore keeps the file's bytes in the record (tflStore). fLink only records a name and copies the
// file into a folder called files (tflLinkFile with dbCopyTo). One save button writes both.
const QByteArray kForms = R"xml(
<frmMain Caption="Main">
  <TdbFileToDatabase Name="fStore" dbTable="docs" dbField="contract" dbType="tflStore"/>
  <TdbFileToDatabase Name="fLink" dbTable="docs" dbField="copy" dbType="tflLinkFile"
                     dbCopyTo="files"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="docs"
             dbListControls="fStore,fLink"/>
</frmMain>
)xml";

TEST(StoredFiles, StoredContentAndLinkedCopy) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // The inner scope closes the QFile before the save reads the source, so the five bytes are
    // already on disk.
    const QString source = p.projectFolder() + QStringLiteral("a.txt");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    auto* store = p.control<TdbFileToDatabase>("frmMain", "fStore");
    auto* link = p.control<TdbFileToDatabase>("frmMain", "fLink");
    store->setdbFileName(source);
    link->setdbFileName(source);
    // With the general table id at -1, the save composes an INSERT, as the statement checked below
    // shows.
    p.control<TdbButton>("frmMain", "btnSave")->setdbGeneralTableId(-1);
    p.click("frmMain", "btnSave");
    ASSERT_EQ(p.statements.size(), 1u);
    // The content goes in as the bound parameter :contract, not inline. contract_filename takes
    // the full source path. copy_filename takes the copy's path relative to the database folder,
    // written with backslashes.
    EXPECT_EQ(p.statements[0], QStringLiteral("INSERT INTO \"docs\" (\"contract\",\"contract_"
                                              "filename\",\"copy_filename\") VALUES (:contract,'") +
                                   source + QStringLiteral("','\\files\\a.txt');"));
    EXPECT_EQ(p.value("SELECT contract FROM docs"), QStringLiteral("hello"));
    EXPECT_EQ(p.value("SELECT copy_filename FROM docs"), QStringLiteral("\\files\\a.txt"));
    // The linked copy lands in files/ beside the database file.
    const QString copy =
        QFileInfo(appState().DatabaseFile).absolutePath() + QStringLiteral("/files/a.txt");
    EXPECT_TRUE(QFileInfo::exists(copy));
    // After the save, the linked control shows the relative name it stored.
    EXPECT_EQ(link->dbFileName(), QStringLiteral("\\files\\a.txt"));
}

TEST(StoredFiles, UnreadableFileStopsTheInsert) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    p.control<TdbFileToDatabase>("frmMain", "fStore")
        ->setdbFileName(p.projectFolder() + QStringLiteral("missing.pdf"));
    p.control<TdbButton>("frmMain", "btnSave")->setdbGeneralTableId(-1);
    p.click("frmMain", "btnSave");
    // A source that cannot be read stops the save before any statement is composed. No row exists,
    // and the one dialog begins with the File_not_found text.
    EXPECT_TRUE(p.statements.empty());
    EXPECT_EQ(p.count("docs"), 0);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.startsWith(lang().File_not_found));
}

} // namespace
