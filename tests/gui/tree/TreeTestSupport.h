// Shared set-up of the tree tests: the schema of data/tables.ini (a dictionary "kinds" and the
// self-referencing "cats" with parent_id), a database with it (a SQLite file in a temporary
// folder, or a fresh database on the MariaDB test server), and a form holding one tree.
#pragma once

#include "MySqlTestServer.h"
#include "controls/TdbTreeView.h"
#include "controls/grid/GridModel.h"
#include "core/AppState.h"
#include "core/lang/Lang.h"
#include "db/CreateTableBuilder.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

// Each test gets a fresh fixture. SetUp builds a SQLite database from the copied schema and a form
// with one tree. A test may call useMySql to move to MariaDB. TearDown undoes both and puts back
// the global application state.
class TreeFixture : public ::testing::Test {
protected:
    // Temporary folder that holds the copied tables.ini and the SQLite file; it is removed when
    // the fixture is destroyed.
    QTemporaryDir dir;
    // Copy of the global state, taken when the fixture is constructed and before SetUp changes
    // folders, engine and quote; TearDown writes it back so one test's settings do not reach the
    // next.
    AppState savedState = appState();
    std::unique_ptr<QWidget> form;
    // Owned by form as its Qt child, so form.reset() deletes it and it must not be used after
    // TearDown.
    TdbTreeView* tree = nullptr;
    // Name of the MariaDB database made by useMySql; it stays empty on SQLite, and TearDown checks
    // it to decide whether a DROP DATABASE is needed.
    QString mySqlDatabase;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters because later paths are built by plain concatenation, such as
        // ProjectFolder + "tables.ini".
        const QString folder = dir.path() + u'/';
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_TEST_DATA "/tables.ini"),
                                folder + QStringLiteral("tables.ini")));
        AppState& s = appState();
        s.ProjectFolder = folder;
        s.SettingsFolder = folder;
        s.IsMySQL = false;
        s.SqlQuote = QStringLiteral("\"");
        LoadFieldTypes(folder + QStringLiteral("tables.ini"));
        lang().fill(false);
        // SQLite is opened before createTables, because createTables writes into whichever
        // connection the session reports as active.
        ASSERT_TRUE(databaseSession().sqlite().open(folder + QStringLiteral("test.db"), false));
        createTables(DbEngine::Sqlite);
        makeForm();
    }

    void TearDown() override {
        // The form and its tree go first, before the connections are closed.
        form.reset();
        if (!mySqlDatabase.isEmpty())
            databaseSession().mysql().execute(
                QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(mySqlDatabase));
        databaseSession().closeAll();
        LoadFieldTypes(QString());
        // Restores the state copied at construction, which undoes the folders, engine flag and
        // quote set by SetUp or useMySql.
        appState() = savedState;
    }

    // Switches the run to a fresh database on the MariaDB test server; false without one.
    bool useMySql() {
        bool ok = false;
        // ok reports whether a test server is configured; without one the run stays on SQLite and
        // the caller gets false.
        const MySqlOptions options = mySqlServerOptions(&ok);
        if (!ok)
            return false;
        MySqlConnection& db = databaseSession().mysql();
        EXPECT_TRUE(db.connectTo(options)) << db.lastError().toStdString();
        // A 12-character prefix of a random UUID gives each run its own database, for example
        // "orv_t_" followed by 12 hex digits.
        mySqlDatabase =
            QStringLiteral("orv_t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        EXPECT_TRUE(db.execute(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(mySqlDatabase)));
        EXPECT_TRUE(db.selectDatabase(mySqlDatabase)) << db.lastError().toStdString();
        // The engine flag and the backtick quote change only after the database is selected, so
        // SQL built from here on uses MySQL quoting.
        appState().IsMySQL = true;
        appState().SqlQuote = QStringLiteral("`");
        // With foreign-key checks off, MariaDB does not reject rows that refer to missing records,
        // such as parent 9 in fillSample.
        db.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
        createTables(DbEngine::MySql);
        return true;
    }

    void createTables(DbEngine engine) {
        Connection& db = databaseSession().active();
        // The statements come from the schema copied into ProjectFolder, built for the given
        // engine; the first statement that fails ends this helper and reports that statement and
        // the error.
        for (const QString& sql :
             BuildCreateTableStatements(appState().ProjectFolder + "tables.ini", engine))
            ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << db.lastError().toStdString();
    }

    // A failed ASSERT here returns only from this helper, so the calling test goes on after the
    // failure is reported.
    void exec(const QString& sql) {
        Connection& db = databaseSession().active();
        ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << "\n" << db.lastError().toStdString();
    }

    // Records 1 (top), 2 (under 1), 3 (under 2), 4 (under 9, which does not exist) and
    // 5 (top); kinds 1 "big", 2 "small".
    void fillSample() {
        // Kinds are inserted first so that the id_kinds values in cats point at existing rows.
        exec("INSERT INTO kinds (id, name) VALUES (1,'big'),(2,'small')");
        // Row 3 has no weight, rows 4 and 5 have no kind, and row 4's parent 9 is never inserted.
        // This covers both empty columns and a missing parent.
        exec("INSERT INTO cats (id, name, parent_id, id_kinds, weight) VALUES "
             "(1,'Animals',NULL,1,1.5),(2,'Cats',1,2,2),(3,'Lions',2,1,NULL),"
             "(4,'Orphan',9,NULL,4),(5,'Plants',NULL,NULL,5)");
    }

    void makeForm() {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmTree"));
        form->resize(600, 400);
        // The tree is a child of form, which owns and deletes it.
        tree = new TdbTreeView(form.get());
        tree->setObjectName(QStringLiteral("tvCats"));
        tree->setGeometry(0, 0, 580, 380);
        tree->setdbForeignKey(QStringLiteral("cats"));
        tree->setdbFieldParentID(QStringLiteral("parent_id"));
        // Columns are named table.field, so the kind's name from kinds is shown between the cat's
        // own name and weight.
        tree->setdbListFields(QStringLiteral("cats.name,kinds.name,cats.weight"));
    }

    // Record id of each row from top to bottom, as dbIndexToID maps it, so a test can compare the
    // whole tree with one list.
    QList<qint64> ids() const {
        QList<qint64> out;
        for (int r = 0; r < tree->rowCount(); ++r)
            out << tree->dbIndexToID(r);
        return out;
    }
    // Depth of each row as the tree's shape reports it, in the same row order as ids().
    QList<int> levels() const {
        QList<int> out;
        for (int r = 0; r < tree->rowCount(); ++r)
            out << tree->shape().level(r);
        return out;
    }
    // Text of column c in each row, read through the grid model rather than the view.
    QStringList texts(int c) const {
        QStringList out;
        for (int r = 0; r < tree->rowCount(); ++r)
            out << tree->gridModel()->textAt(r, c);
        return out;
    }
    // Hidden rows are still listed, because the loop runs over every row up to rowCount.
    QList<bool> hidden() const {
        QList<bool> out;
        for (int r = 0; r < tree->rowCount(); ++r)
            out << tree->isRowHidden(r);
        return out;
    }
};

} // namespace orv::test
