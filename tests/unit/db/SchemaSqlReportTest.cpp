// The text behind "orvanta --schema-sql".
#include "db/SchemaSqlReport.h"
#include "QtPrinters.h"
#include "db/CreateTableBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// For each engine the report must match the builder's statements joined by newlines with a
// trailing newline, with exit code 0 and no problems.
TEST(SchemaSqlReport, OneStatementPerLineForEitherEngine) {
    const QString folder = QStringLiteral(ORV_TEST_DATA "/project");
    for (const DbEngine engine : {DbEngine::Sqlite, DbEngine::MySql}) {
        const SchemaSqlReport report = buildSchemaSqlReport(folder, engine);
        EXPECT_EQ(report.exitCode, 0);
        EXPECT_EQ(report.problems, QString());
        EXPECT_EQ(report.statements,
                  BuildCreateTableStatements(folder + "/tables.ini", engine).join(u'\n') + u'\n');
    }
}

// With no tables.ini the report names the missing file in native separators, gives exit code 1 and
// produces no statements.
TEST(SchemaSqlReport, ProblemsAreNamedAndTheRestIsStillGiven) {
    QTemporaryDir dir;
    const SchemaSqlReport missing = buildSchemaSqlReport(dir.path(), DbEngine::Sqlite);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.statements, QString());
    EXPECT_TRUE(missing.problems.contains(QDir::toNativeSeparators(dir.filePath("tables.ini"))));

    QFile ini(dir.filePath("tables.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[t]\n_a=TEXT\noops\n_b=GEOMETRY\n");
    ini.close();
    // A folder given with a trailing slash must still name the file by the same path.
    const SchemaSqlReport report = buildSchemaSqlReport(dir.path() + "/", DbEngine::Sqlite);
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_EQ(report.problems, QDir::toNativeSeparators(dir.filePath("tables.ini")) +
                                   QStringLiteral(":3: expected name=value, found \"oops\"\n"));
    // Despite the problem, the statement for the valid lines is still given, with GEOMETRY passed
    // through unchanged.
    EXPECT_EQ(report.statements,
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"t\" (id INTEGER PRIMARY KEY ASC "
                             "AUTOINCREMENT, \"a\" TEXT, \"b\" GEOMETRY);\n"));
}

} // namespace
