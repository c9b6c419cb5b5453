// The orders example's report template, fed with the rows of its print button's own query
// (composed from the button's attributes in forms.xml, as a click with an empty search does)
// on a database made from the example's tables.ini: it reads completely and lists the orders
// with their count and grand total.
#include "core/AppState.h"
#include "db/Schema.h"
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"
#include "query/ReportQueryBuilder.h"
#include "reports/engine/ReportEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;

namespace {

const QString kExample = QStringLiteral(ORV_SOURCE_DIR "/examples/orders/");

// The attributes of the control `name` in the example's forms.xml (empty when it is missing).
QXmlStreamAttributes controlAttributes(const QString& name) {
    QFile f(kExample + QStringLiteral("forms.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.attributes().value(QStringLiteral("Name")) == name)
            return xml.attributes();
    return {};
}

// Points the schema lookups at the example for the test's length.
class ExampleSchema {
public:
    ExampleSchema() {
        appState().ProjectFolder = kExample;
        LoadFieldTypes(kExample + QStringLiteral("tables.ini"));
    }
    ~ExampleSchema() {
        appState() = saved_;
        LoadFieldTypes(QString());
    }
    ExampleSchema(const ExampleSchema&) = delete;
    ExampleSchema& operator=(const ExampleSchema&) = delete;

private:
    AppState saved_ = appState();
};

} // namespace

TEST(ExampleTemplate, OrdersListPreparesFromThePrintButtonsQuery) {
    ExampleSchema schema;
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.path() + QStringLiteral("/sqlite.db"), false));
    ASSERT_TRUE(CreateMissingTables(db, kExample + QStringLiteral("tables.ini")).ok);
    for (const char* sql :
         {"INSERT INTO statuses (id, name) VALUES (1, 'New')",
          "INSERT INTO customers (name) VALUES ('Ann'), ('Bob')",
          "INSERT INTO orders (record_count, order_date, id_customers, id_statuses, total) VALUES "
          "(1000, '2024-03-01 00:00:00.000', 1, 1, 67), (1001, '2024-03-04 00:00:00.000', 2, 1, "
          "1250)"})
        ASSERT_TRUE(db.execute(QString::fromUtf8(sql))) << db.lastError().toStdString();

    const QXmlStreamAttributes button = controlAttributes(QStringLiteral("btnReport"));
    ASSERT_EQ(button.value(QStringLiteral("dbActionType")), QStringLiteral("adbReportNoSQL"));
    ReportQueryRequest request;
    request.generalTable = button.value(QStringLiteral("dbGeneralTable")).toString();
    request.listFields = button.value(QStringLiteral("dbListFields")).toString();
    request.sortField = button.value(QStringLiteral("dbSortField")).toString();
    const FormatSettings formats =
        FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const ReportQueryStatement query = buildReportQuery(request, SqlDialect::sqlite(), formats);
    ASSERT_FALSE(query.sql.isEmpty());
    QString error;
    std::unique_ptr<MemoryDataSet> rows =
        loadQuery(db, query.sql, QStringLiteral("Report"), &error);
    ASSERT_TRUE(rows) << error.toStdString();

    ReadResult read = readReportFile(kExample + QStringLiteral("Report/orders.fr3"));
    ASSERT_TRUE(read.complete);
    for (const ReportProblem& p : read.problems)
        ADD_FAILURE() << p.toString().toStdString();

    SimpleDataProvider data;
    data.add(std::move(rows));
    PrepareOptions options;
    options.format = formats;
    const PrepareResult r = prepareReport(*read.report, data, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString text = r.report->pageTexts(0).join(u'|');
    for (const char* expected : {"Orders", "1000", "Ann", "New", "1001", "Bob", "1,250.00",
                                 "2 order(s)", "1,317.00", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected)))
            << expected << " not in: " << text.toStdString();
}
