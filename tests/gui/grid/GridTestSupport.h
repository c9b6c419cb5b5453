// Shared set-up of the grid widget tests: the schema of data/tables.ini, a database with it
// (a SQLite file in a temporary folder, or a fresh database on the MariaDB test server), a
// search form with real controls and a grid, and the interface texts.
#pragma once

#include "../../unit/db/MySqlTestServer.h"
#include "controls/TdbStringGridEx.h"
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

class GridFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppState savedState = appState();
    std::unique_ptr<QWidget> form;
    TdbStringGridEx* grid = nullptr;
    QString mySqlDatabase;

    // SQLite by default; MySQL tests call useMySql() first (and are skipped without a server).
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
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
        ASSERT_TRUE(databaseSession().sqlite().open(folder + QStringLiteral("test.db"), false));
        createTables(DbEngine::Sqlite);
        makeForm();
    }

    void TearDown() override {
        form.reset();
        if (!mySqlDatabase.isEmpty())
            databaseSession().mysql().execute(
                QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(mySqlDatabase));
        databaseSession().closeAll();
        LoadFieldTypes(QString());
        appState() = savedState;
    }

    // Switches the run to a fresh database on the MariaDB test server.
    bool useMySql() {
        bool ok = false;
        const MySqlOptions options = mySqlServerOptions(&ok);
        if (!ok)
            return false;
        MySqlConnection& db = databaseSession().mysql();
        EXPECT_TRUE(db.connectTo(options)) << db.lastError().toStdString();
        mySqlDatabase =
            QStringLiteral("orv_g_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        EXPECT_TRUE(db.execute(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(mySqlDatabase)));
        EXPECT_TRUE(db.selectDatabase(mySqlDatabase)) << db.lastError().toStdString();
        appState().IsMySQL = true;
        appState().SqlQuote = QStringLiteral("`");
        db.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
        createTables(DbEngine::MySql);
        return true;
    }

    void createTables(DbEngine engine) {
        Connection& db = databaseSession().active();
        for (const QString& sql :
             BuildCreateTableStatements(appState().ProjectFolder + "tables.ini", engine))
            ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << db.lastError().toStdString();
    }

    void exec(const QString& sql) {
        Connection& db = databaseSession().active();
        ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << "\n" << db.lastError().toStdString();
    }

    // Customers 1 Acme, 3 Core, 5 Dyn, 7 Bolt; orders 1..4 (see the tests).
    void fillSample() {
        exec("INSERT INTO customers (id, name) VALUES (1,'Acme'),(3,'Core'),(5,'Dyn'),(7,'Bolt')");
        exec("INSERT INTO orders (id, number, date, id_customers, amount, qty, price, created, "
             "paid) VALUES "
             "(1,'A-1','2024-01-05 00:00:00.000',7,100.5,3,12.5,'2024-03-17 00:00:00.000',1),"
             "(2,'XA-12','2024-01-31 00:00:00.000',7,20,30,2.25,'2024-03-17 10:00:00.000',0),"
             "(3,'A-1','2024-02-01 00:00:00.000',7,5,4,9,'2024-03-18 00:00:00.000',0),"
             "(4,'A-1b','2024-01-10 00:00:00.000',3,7.25,12,100,'2024-03-16 23:59:59.000',1)");
    }

    void makeForm() {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmSearch"));
        form->resize(800, 600);
        grid = new TdbStringGridEx(form.get());
        grid->setObjectName(QStringLiteral("GridOrders"));
        grid->setGeometry(0, 100, 780, 400);
    }

    // The record ids of the rows in view order.
    QList<qint64> ids() const {
        QList<qint64> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->dbIndexToID(r);
        return out;
    }

    // The texts of grid column `c` in view order.
    QStringList texts(int c) const {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->gridModel()->textAt(r, c);
        return out;
    }
};

} // namespace orv::test
