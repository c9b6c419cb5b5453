// The orders example's report template, fed with the rows of its print button's own SQL text
// on a database made from the example's tables.ini: it reads completely and lists the orders
// with their count and grand total.
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"
#include "reports/engine/ReportEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;

namespace {

const QString kExample = QStringLiteral(ORV_SOURCE_DIR "/examples/orders/");

// dbSQL of the button `name` in the example's forms.xml, its \r\n turned into line breaks.
QString buttonSql(const QString& name) {
    QFile f(kExample + QStringLiteral("forms.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.attributes().value(QStringLiteral("Name")) == name)
            return xml.attributes()
                .value(QStringLiteral("dbSQL"))
                .toString()
                .replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return {};
}

} // namespace

TEST(ExampleTemplate, OrdersListPreparesFromThePrintButtonsQuery) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.path() + QStringLiteral("/sqlite.db"), false));
    ASSERT_TRUE(CreateMissingTables(db, kExample + QStringLiteral("tables.ini")).ok);
    for (const char* sql :
         {"INSERT INTO customers (name) VALUES ('Ann'), ('Bob')",
          "INSERT INTO orders (record_count, order_date, id_customers, total) VALUES "
          "(1000, '2024-03-01 00:00:00.000', 1, 67), (1001, '2024-03-04 00:00:00.000', 2, 1250)"})
        ASSERT_TRUE(db.execute(QString::fromUtf8(sql))) << db.lastError().toStdString();

    const QString sql = buttonSql(QStringLiteral("btnReport"));
    ASSERT_FALSE(sql.isEmpty());
    QString error;
    std::unique_ptr<MemoryDataSet> rows = loadQuery(db, sql, QStringLiteral("Report"), &error);
    ASSERT_TRUE(rows) << error.toStdString();

    ReadResult read = readReportFile(kExample + QStringLiteral("Report/orders.fr3"));
    ASSERT_TRUE(read.complete);
    for (const ReportProblem& p : read.problems)
        ADD_FAILURE() << p.toString().toStdString();

    SimpleDataProvider data;
    data.add(std::move(rows));
    PrepareOptions options;
    options.format = FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const PrepareResult r = prepareReport(*read.report, data, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString text = r.report->pageTexts(0).join(u'|');
    for (const char* expected :
         {"Orders", "1000", "Ann", "1001", "Bob", "1,250.00", "2 order(s)", "1,317.00", "Page 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected)))
            << expected << " not in: " << text.toStdString();
}
