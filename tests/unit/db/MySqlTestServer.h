// Access to the private MariaDB server that ./test starts (tools/mariadb-test-server.sh).
// Each fixture gets its own fresh database, dropped again at the end.
#pragma once

#include "QtPrinters.h"
#include "db/MySqlConnection.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace orv::test {

// The server's options from the environment; `ok` is false when ./test did not start one.
inline MySqlOptions mySqlServerOptions(bool* ok) {
    const QString host = qEnvironmentVariable("ORV_TEST_MYSQL_HOST");
    MySqlOptions o;
    o.server = host;
    o.port = qEnvironmentVariableIntValue("ORV_TEST_MYSQL_PORT");
    o.user = qEnvironmentVariable("ORV_TEST_MYSQL_USER");
    o.password = qEnvironmentVariable("ORV_TEST_MYSQL_PASSWORD");
    *ok = !host.isEmpty() && o.port > 0;
    return o;
}

// Skips the test when no server was started; fails it when ./test tried and could not.
#define ORV_REQUIRE_MYSQL(ok)                                                                      \
    do {                                                                                           \
        if (!qEnvironmentVariable("ORV_TEST_MYSQL_ERROR").isEmpty())                               \
            FAIL() << qEnvironmentVariable("ORV_TEST_MYSQL_ERROR").toStdString();                  \
        if (!(ok))                                                                                 \
            GTEST_SKIP() << ORV_SKIP_WITHOUT_MYSQL_REASON;                                         \
    } while (false)

#define ORV_SKIP_WITHOUT_MYSQL_REASON                                                              \
    "no MariaDB test server: run ./test, or eval \"$(tools/mariadb-test-server.sh start)\" first"

// Fixture base: `db` is connected to a new empty database named `dbName`.
class MySqlFixture : public ::testing::Test {
protected:
    MySqlConnection db;
    MySqlOptions options;
    QString dbName;

    void SetUp() override {
        bool ok = false;
        options = mySqlServerOptions(&ok);
        ORV_REQUIRE_MYSQL(ok);
        ASSERT_TRUE(db.connectTo(options)) << db.lastError().toStdString();
        dbName = QStringLiteral("orv_t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        ASSERT_TRUE(
            db.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(dbName)))
            << db.lastError().toStdString();
        ASSERT_TRUE(db.selectDatabase(dbName)) << db.lastError().toStdString();
        options.database = dbName;
    }
    void TearDown() override {
        if (db.isOpen() && !dbName.isEmpty())
            db.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(dbName));
    }
};

} // namespace orv::test
