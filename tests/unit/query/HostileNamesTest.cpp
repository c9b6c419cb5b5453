// Names from tables.ini with quotes, semicolons and comment marks: the statements the builders
// compose keep each one a single identifier, so a save, a show and a dictionary load on a real
// SQLite file read and write the right columns and nothing else runs.
#include "QueryTestSupport.h"
#include "db/DictionaryItems.h"
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"
#include "query/SaveRecordBuilder.h"
#include "query/ShowRecordBuilder.h"

#include <QTemporaryDir>

using namespace orv;

namespace {

const QString kClients = QStringLiteral("cli\"ents");
const QString kName = QStringLiteral("na\"me");
const QString kOrders = QStringLiteral("or`ders");
const QString kNote = QStringLiteral("no\"te; DROP TABLE x; --");
const QString kKey = QStringLiteral("id_cli\"ents");

class HostileNames : public SchemaFixture {
protected:
    void SetUp() override {
        useProject("hostile");
        ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), false));
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE x (v TEXT)")));
        const SchemaCreationResult created =
            CreateMissingTables(db, QStringLiteral(ORV_TEST_DATA "/hostile/tables.ini"));
        ASSERT_TRUE(created.ok) << created.error.toStdString();
    }
    bool run(const SaveRequest& r) {
        const SaveStatement s = buildSaveStatement(r, SqlDialect::sqlite());
        return db.executeOne(s.sql);
    }
    QTemporaryDir dir;
    SqliteConnection db;
};

TEST_F(HostileNames, SaveShowAndDictionaryUseTheNamesAsTheyAre) {
    ASSERT_TRUE(run({kClients, -1, {SaveField{kName, "'Ann'"}}})) << db.lastError().toStdString();
    ASSERT_TRUE(run(
        {kOrders, -1, {SaveField{kNote, "'first'"}, SaveField{kKey, "1", SaveField::Column::Key}}}))
        << db.lastError().toStdString();
    ASSERT_TRUE(run({kOrders, 1, {SaveField{kNote, "'second'"}}})) << db.lastError().toStdString();

    const QString show = buildShowRecordQuery(
        kOrders, 1,
        {ShowRecordControl{ShowRecordControl::Kind::Value, kOrders, kNote, {}, {}},
         ShowRecordControl{ShowRecordControl::Kind::Value, kClients, kName, {}, {}}},
        SqlDialect::sqlite());
    auto rs = db.query(show);
    ASSERT_TRUE(rs && rs->next()) << db.lastError().toStdString() << show.toStdString();
    const int note = rs->columnIndex(kNote);
    const int name = rs->columnIndex(kClients + u'.' + kName);
    ASSERT_GE(note, 0) << rs->columnNames().join(u'|').toStdString();
    ASSERT_GE(name, 0) << rs->columnNames().join(u'|').toStdString();
    EXPECT_EQ(rs->value(note).toText(), "second");
    EXPECT_EQ(rs->value(name).toText(), "Ann");

    QList<DictionaryItem> items;
    QString error;
    ASSERT_TRUE(LoadDictionaryItems(db, kClients, kName, items, true, "TEXT", &error))
        << error.toStdString();
    EXPECT_EQ(items.value(items.size() - 1), (DictionaryItem{"Ann", 1}));
    EXPECT_EQ(items.size(), 2); // the empty choice first

    // The table the column name tries to drop is still there.
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO x (v) VALUES ('kept')")));
}

} // namespace
