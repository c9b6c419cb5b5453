// Shared set-up of the combo tests: the fixture project, pinned formats and a real database
// (a SQLite file on disk, or a fresh database on the MariaDB test server) as the active
// connection of the session.
#pragma once

#include "../../unit/db/MySqlTestServer.h"
#include "controls/TdbComboBox.h"
#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "db/CreateTableBuilder.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace orv::test {

// The texts of the shown items.
inline QStringList shownTexts(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

inline QStringList storedTexts(const TdbComboBox& combo) {
    QStringList out;
    for (const DictionaryItem& item : combo.StoredItems())
        out << item.text;
    return out;
}

// Pins the project, English formats (',' grouping, '.' decimals) and the schema; restores all
// of it afterwards.
class ComboEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = appState();
        formats_ = formatSettings();
        formatSettings() = FormatSettings::forLocale(QLocale(QStringLiteral("en_US")));
        appState().ProjectFolder = QStringLiteral(ORV_TEST_DATA "/project/");
        LoadFieldTypes(tablesIniPath());
    }
    void TearDown() override {
        MySqlConnection& mysql = databaseSession().mysql();
        if (!mySqlName_.isEmpty() && mysql.isOpen())
            mysql.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(mySqlName_));
        databaseSession().closeAll();
        appState() = state_;
        formatSettings() = formats_;
        schemaLists() = SchemaLists{};
    }

    // Creates the fixture tables on the active connection and fills the dictionaries.
    void createAndFill() {
        Connection& db = databaseSession().active();
        for (const QString& sql : BuildCreateTableStatements(tablesIniPath(), db.engine()))
            ASSERT_TRUE(db.execute(sql)) << db.lastError().toStdString();
        ASSERT_TRUE(db.execute("INSERT INTO people (id, last_name, first_name, grade, price) "
                               "VALUES (1, 'Smith', 'John', 3, 1234.5), "
                               "(2, 'Adams', 'Mary', 1, NULL), (3, 'Brown', 'Bob', 2, 0.5)"))
            << db.lastError().toStdString();
        ASSERT_TRUE(db.execute("INSERT INTO cities (id, name) VALUES "
                               "(10, 'Berlin'), (11, 'Bern'), (12, 'Bonn')"))
            << db.lastError().toStdString();
    }

    // The active connection becomes a new SQLite file in a temporary folder.
    void useSqlite() {
        appState().IsMySQL = false;
        appState().SqlQuote = QStringLiteral("\"");
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(databaseSession().sqlite().open(dir_.filePath("combo.db"), false))
            << databaseSession().sqlite().lastError().toStdString();
    }

    // The active connection becomes a fresh database on the MariaDB test server (skips when
    // ./test started none, fails when it tried and could not).
    void useMySql() {
        bool ok = false;
        MySqlOptions options = mySqlServerOptions(&ok);
        ORV_REQUIRE_MYSQL(ok);
        MySqlConnection& db = databaseSession().mysql();
        ASSERT_TRUE(db.connectTo(options)) << db.lastError().toStdString();
        mySqlName_ = QStringLiteral("orv_c_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        ASSERT_TRUE(db.execute(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(mySqlName_)));
        ASSERT_TRUE(db.selectDatabase(mySqlName_)) << db.lastError().toStdString();
        appState().IsMySQL = true;
        appState().SqlQuote = QStringLiteral("`");
    }

private:
    AppState state_;
    FormatSettings formats_;
    QTemporaryDir dir_;
    QString mySqlName_;
};

} // namespace orv::test
