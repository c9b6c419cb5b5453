// Stored pictures on real forms and databases: LoadFromDatabase with its statement and error
// box on both engines, records shown with stored and linked pictures, and Delete followed (or
// not) by a save.
#include "PictureTestSupport.h"
#include "ProjectHarness.h"
#include "controls/TdbImageDataBase.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"
#include "db/DatabaseSession.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// addPerson writes the columns photo_filename and link_filename, so the schema built from this
// text must give each IMAGE field a companion file-name column; without it the insert fails.
const QByteArray kTables = "[people]\n_name=TEXT\n_photo=IMAGE\n_link=IMAGE\n";

// frmMain holds a lone stored picture for the LoadFromDatabase tests. frmPerson holds an edit, a
// stored picture and a linked picture, and a save button whose dbListControls names all three, so
// a save writes each of them back.
const QByteArray kForms = R"xml(
<frmMain Caption="Main">
  <TdbImageDataBase Name="imgStore" dbTable="people" dbField="photo" dbType="tflStore"
                    Width="120" Height="90"/>
</frmMain>
<frmPerson Caption="Person">
  <TdbEdit Name="edName" dbTable="people" dbField="name"/>
  <TdbImageDataBase Name="imgPhoto" dbTable="people" dbField="photo" dbType="tflStore"
                    Width="120" Height="90"/>
  <TdbImageDataBase Name="imgLink" dbTable="people" dbField="link" dbType="tflLinkFile"
                    Width="120" Height="90"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="people"
             dbListControls="edName,imgPhoto,imgLink"/>
</frmPerson>
)xml";

// Adds a person with `photo` bytes (null when empty) and the two file names (null when
// empty); returns the new id.
qint64 addPerson(ProjectHarness& p, const QByteArray& photo, const QString& photoName,
                 const QString& link = {}) {
    // Each %1 in the statement below becomes this quote character, so the same INSERT runs on both
    // engines; with a quote character Q, %1people%1 reads QpeopleQ.
    const QString q = appState().SqlQuote;
    SqlParams params;
    // A null QByteArray binds as a null QVariant, so the column stores SQL NULL; an empty but
    // non-null array would still be bound as bytes.
    params.append(SqlParam{QStringLiteral("photo"), photo.isNull() ? QVariant() : QVariant(photo)});
    params.append(
        SqlParam{QStringLiteral("name"), photoName.isNull() ? QVariant() : QVariant(photoName)});
    params.append(SqlParam{QStringLiteral("link"), link.isNull() ? QVariant() : QVariant(link)});
    // The name column always gets the literal 'p'; only the three bound parameters vary between
    // calls.
    const QString sql =
        QStringLiteral("INSERT INTO %1people%1 (%1name%1,%1photo%1,%1photo_filename%1,"
                       "%1link_filename%1) VALUES ('p',:photo,:name,:link)")
            .arg(q);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void; a failed insert is reported but the id is still returned.
    EXPECT_TRUE(p.db().execute(sql, params)) << p.db().lastError().toStdString();
    return p.db().lastInsertId();
}

// Parameterised over Engine so each test runs once on SQLite and once on MySQL, as instantiated
// below.
class LoadFromDatabase : public ::testing::TestWithParam<Engine> {};

TEST_P(LoadFromDatabase, StoredBytesShowByTheirKindAndNameTheFile) {
    ProjectHarness p(kForms, kTables, GetParam());
    // skipped is checked before ok, so an engine that is not available skips the test instead of
    // failing it.
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Dialogs are recorded instead of shown; the end of the test checks that none of the loads
    // below raised one.
    ScopedScriptedDialogs dialogs;
    auto* image = p.control<TdbImageDataBase>("frmMain", "imgStore");
    ASSERT_TRUE(image);

    // GIF bytes stored under a .jpg name check that the picture kind is taken from the bytes, not
    // from the file name.
    const qint64 gif = addPerson(p, gifBytes(), QStringLiteral("a.jpg"));
    EXPECT_TRUE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("photo"), gif));
    EXPECT_FALSE(image->isEmpty()); // GIF bytes under a .jpg name still show
    EXPECT_EQ(image->picture().size(), QSize(1, 1));
    EXPECT_EQ(image->dbFileName(), QStringLiteral("a.jpg"));
    // A picture loaded from the record is not marked as changed, so a later save has no reason to
    // rewrite it.
    EXPECT_FALSE(image->dbImageIsChanged());
    EXPECT_EQ(image->encodedPicture(), gifBytes()); // kept as stored, not re-encoded

    // Bytes that are no picture still make the load return true and take the file name, but leave
    // the control empty.
    const qint64 pdf = addPerson(p, QByteArray("%PDF-1.4 not a picture"), QStringLiteral("b.jpg"));
    EXPECT_TRUE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("photo"), pdf));
    EXPECT_TRUE(image->isEmpty());
    EXPECT_EQ(image->dbFileName(), QStringLiteral("b.jpg"));

    // Nothing stored, no such record, or a field the schema does not know: nothing changes.
    image->LoadPictureFromStream(pictureBytes("PNG"));
    // A null photo and a null name give a record with nothing stored in either column.
    const qint64 none = addPerson(p, QByteArray(), QString());
    EXPECT_FALSE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("photo"), none));
    EXPECT_FALSE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("photo"), 999));
    // The field nope is not in kTables.
    EXPECT_FALSE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("nope"), gif));
    EXPECT_FALSE(image->isEmpty());
    // The name is still the one from the PDF record, so none of the failed loads reset it.
    EXPECT_EQ(image->dbFileName(), QStringLiteral("b.jpg"));
    EXPECT_TRUE(dialogs->records.isEmpty());
}

TEST_P(LoadFromDatabase, FailingStatementShowsItsOwnErrorBox) {
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* image = p.control<TdbImageDataBase>("frmMain", "imgStore");
    const QString q = appState().SqlQuote;
    // Dropping the table makes the SELECT inside LoadFromDatabase fail.
    ASSERT_TRUE(p.db().execute(QStringLiteral("DROP TABLE %1people%1").arg(q)));
    ScopedScriptedDialogs dialogs;
    // The box asks whether to show the SQL; answering Yes produces the second record, of kind
    // text, that holds the statement.
    dialogs->messageAnswers.enqueue(MbYes);

    EXPECT_FALSE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("photo"), 7));
    // Exactly two records, in this order: the error box, then the statement text.
    ASSERT_EQ(dialogs->records.size(), 2);
    const auto& box = dialogs->records[0];
    EXPECT_EQ(box.caption, QStringLiteral("Error"));
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.buttons, MbYes | MbNo);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error message: \n"))) << box.text.toStdString();
    // The database's own error message names the missing table.
    EXPECT_TRUE(box.text.contains(QStringLiteral("people")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\n\nComponent: \nfrmMain.imgStore\n\nScript:\n"
                                                 "function LoadFromDatabase\n\nDisplay the SQL "
                                                 "query for debugging?")))
        << box.text.toStdString();
    EXPECT_EQ(dialogs->records[1].kind, QStringLiteral("text"));
    // The statement reads the picture column and its _filename companion with quoted identifiers,
    // and writes the id 7 into the text directly.
    EXPECT_EQ(
        dialogs->records[1].text,
        QStringLiteral("SELECT %1photo%1, %1photo_filename%1 FROM %1people%1 WHERE id=7").arg(q));
}

// The name generator gives each instance the suffix Sqlite or MySql instead of a number.
INSTANTIATE_TEST_SUITE_P(Engines, LoadFromDatabase,
                         ::testing::Values(Engine::Sqlite, Engine::MySql), [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

TEST(StoredPicture, LinkRelativeToTheDatabaseFolderIsShown) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // The link is resolved against the folder of the database file, so the picture is written
    // there.
    const QString folder = QFileInfo(appState().DatabaseFile).absolutePath();
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/photos/a.jpg"), pictureBytes("JPG")));
    // Only the link is set; the stored photo and its name are null. The backslash path still finds
    // the file written with forward slashes above.
    const qint64 id = addPerson(p, QByteArray(), QString(), QStringLiteral("\\photos\\a.jpg"));

    // Through LoadFromDatabase: shown, but the result says nothing was loaded from the record.
    auto* image = p.control<TdbImageDataBase>("frmMain", "imgStore");
    // The link field goes through LoadFromDatabase. The call returns false, yet the picture is
    // shown: 4 by 3 is the size of pictureBytes("JPG").
    EXPECT_FALSE(image->LoadFromDatabase(QStringLiteral("people"), QStringLiteral("link"), id));
    EXPECT_EQ(image->picture().size(), QSize(4, 3));

    // Through the shown record (a linked picture control without a copy folder).
    auto* link = p.control<TdbImageDataBase>("frmPerson", "imgLink");
    // ShowRecord fills the controls of frmPerson from record id, the linked control among them.
    recordActions().ShowRecord(p.form("frmPerson"), QStringLiteral("people"), id);
    EXPECT_EQ(link->picture().size(), QSize(4, 3));
    // The file name is kept exactly as stored, backslashes included.
    EXPECT_EQ(link->dbFileName(), QStringLiteral("\\photos\\a.jpg"));
}

TEST(StoredPicture, ShownRecordRecognisesBytesNotNames) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* photo = p.control<TdbImageDataBase>("frmPerson", "imgPhoto");
    // Both records have a name whose extension contradicts the bytes: GIF bytes under .jpg, plain
    // text under .png.
    const qint64 gif = addPerson(p, gifBytes(), QStringLiteral("a.jpg"));
    const qint64 text = addPerson(p, QByteArray("just text"), QStringLiteral("c.png"));
    recordActions().ShowRecord(p.form("frmPerson"), QStringLiteral("people"), gif);
    EXPECT_FALSE(photo->isEmpty());
    EXPECT_EQ(photo->dbFileName(), QStringLiteral("a.jpg"));
    recordActions().ShowRecord(p.form("frmPerson"), QStringLiteral("people"), text);
    // Text bytes under a .png name leave the control empty, so the name's extension played no
    // part.
    EXPECT_TRUE(photo->isEmpty());
}

// Delete on the shown record, then the save writes NULL into both columns; without the save
// the record keeps its picture.
TEST(StoredPicture, DeleteThenSaveEmptiesTheColumns) {
    // Each pass builds its own harness and database, so the unsaved pass does not see the saved
    // one's NULLs.
    for (const bool save : {true, false}) {
        ProjectHarness p(kForms, kTables);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        ScopedScriptedDialogs dialogs;
        const qint64 id = addPerson(p, pictureBytes("PNG"), QStringLiteral("a.png"));
        auto* photo = p.control<TdbImageDataBase>("frmPerson", "imgPhoto");
        // The step is queued before the ShowRecord call below and runs while frmPerson is shown,
        // when the control already holds the record's PNG.
        p.modalSteps.push_back([&](TAForm&) {
            EXPECT_FALSE(photo->isEmpty());
            // The Yes is queued before deletePicture, which asks for confirmation; that box is
            // checked afterwards as records[0].
            dialogs->messageAnswers.enqueue(MbYes);
            photo->deletePicture();
            EXPECT_TRUE(photo->isEmpty());
            EXPECT_TRUE(photo->dbFileName().isEmpty());
            // The changed flag is what makes the save write the emptied column; loaded pictures
            // have it false.
            EXPECT_TRUE(photo->dbImageIsChanged());
            if (save)
                p.click("frmPerson", "btnSave");
        });
        recordActions().ShowRecord(p.form("frmPerson"), QStringLiteral("people"), id);
        // records[0] is the deletion confirmation; a save may add further records after it.
        ASSERT_GE(dialogs->records.size(), 1);
        EXPECT_EQ(dialogs->records[0].text,
                  lang().Are_you_sure_you_want_to_delete_the_image_from_the_database);
        EXPECT_EQ(dialogs->records[0].caption, lang().Confirm);
        EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Information);
        EXPECT_EQ(dialogs->records[0].owner, p.form("frmPerson"));
        // p.value returns the first value as text. In the assertions below, a NULL reads as "NULL"
        // and a boolean IS NULL as "1" or "0".
        const QString where = QStringLiteral(" FROM people WHERE id=") + QString::number(id);
        EXPECT_EQ(p.value("SELECT photo_filename" + where), save ? "NULL" : "a.png");
        EXPECT_EQ(p.value("SELECT photo IS NULL" + where), save ? "1" : "0");
    }
}

} // namespace
