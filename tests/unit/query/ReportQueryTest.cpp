// The SELECT of a report button without SQL text, exact to the character on both engines.
#include "query/ReportQueryBuilder.h"

#include "QueryTestSupport.h"

using namespace orv;

namespace {

// Builds German format settings and then pins the short date and long time patterns, so the
// expected SQL does not depend on the platform's locale data. The first test shows how they
// translate: "dd.mm.yyyy" becomes '%d.%m.%Y' on both engines, and "hh:nn:ss" becomes '%H:%M:%S' on
// SQLite but '%H:%i:%S' on MySQL.
FormatSettings german() {
    FormatSettings fs = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
    fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    return fs;
}

// An Edit search control on the orders table, named "ed_" plus the field. Its isEmpty flag comes
// from the text, so passing "" yields a control that takes no part in the search.
SearchControl edit(const QString& field, const QString& op, const QString& text) {
    SearchControl c;
    c.kind = SearchControlClass::Edit;
    c.name = QStringLiteral("ed_") + field;
    c.dbTable = QStringLiteral("orders");
    c.dbField = field;
    c.dbFilter = op;
    c.text = text;
    c.isEmpty = text.isEmpty();
    return c;
}

// A combo box bound through the foreign key orders.id_customers and showing customers.name. An id
// of -1 means nothing is chosen, which produces neither a join nor a condition.
SearchControl combo(qint64 id) {
    SearchControl c;
    c.kind = SearchControlClass::ComboBox;
    c.name = QStringLiteral("cbCustomer");
    c.dbForeignKey = QStringLiteral("orders.id_customers");
    c.dbField = QStringLiteral("name");
    c.itemId = id;
    return c;
}

// `sql` written with Q for the engine's identifier quote.
QString q(const char* sql, bool mySql) {
    // Every capital Q is replaced, so an expected string must not contain a literal Q anywhere
    // else. For example, "QordersQ" becomes `orders` for MySQL and "orders" for SQLite.
    return QString::fromUtf8(sql).replace(u'Q', mySql ? u'`' : u'"');
}

using ReportQuery = SchemaFixture;

// One request that exercises every part of the statement. The expected text fixes the order of the
// WHERE terms: control conditions first, then the record condition id = 12, then the free filter
// in parentheses.
TEST_F(ReportQuery, ColumnsJoinsConditionsRecordFilterAndOrderOnBothEngines) {
    ReportQueryRequest r;
    r.generalTable = QStringLiteral("orders");
    r.listFields = QStringLiteral("orders.number,orders.date,orders.at,orders.created,orders.paid,"
                                  "customers.name,orders.total");
    r.controls << edit(QStringLiteral("number"), QStringLiteral("="), QStringLiteral("O'Brien"))
               << combo(7);
    r.generalTableId = 12;
    r.parentTable = QStringLiteral("orders");
    r.filter = QStringLiteral("orders.qty > 0");
    r.sortField = QStringLiteral("orders.date");
    r.sortAscending = false;
    r.yesText = QStringLiteral("Ja");
    r.noText = QStringLiteral("Nein");
    // Date, time and datetime columns come back formatted with the settings above. The paid column
    // becomes a CASE using yesText/noText. The calculated total column is pasted as its expression
    // with a single-quoted alias. The combo adds a LEFT OUTER JOIN on customers.
    const ReportQueryStatement sqlite = buildReportQuery(r, SqlDialect::sqlite(), german());
    EXPECT_EQ(sqlite.sql,
              q("SELECT DISTINCT QordersQ.QnumberQ AS Qorders.numberQ,"
                "strftime('%d.%m.%Y',QordersQ.QdateQ) AS Qorders.dateQ,"
                "strftime('%H:%M:%S',QordersQ.QatQ) AS Qorders.atQ,"
                "strftime('%d.%m.%Y %H:%M:%S',QordersQ.QcreatedQ) AS Qorders.createdQ,"
                "(CASE WHEN QordersQ.QpaidQ = 1 THEN 'Ja' WHEN QordersQ.QpaidQ = 0 THEN 'Nein' "
                "END) AS Qorders.paidQ,QcustomersQ.QnameQ AS Qcustomers.nameQ,"
                "qty * price AS 'orders.total' FROM QordersQ "
                "LEFT OUTER JOIN QcustomersQ ON QordersQ.Qid_customersQ=QcustomersQ.id "
                "WHERE QordersQ.QnumberQ LIKE 'O''Brien' AND QordersQ.Qid_customersQ=7 "
                "AND QordersQ.id = 12 AND (orders.qty > 0) ORDER BY QordersQ.QdateQ DESC",
                false));
    // The "=" edit on a text column is a LIKE match, so "O'Brien" only has its quote doubled and
    // nothing is rejected.
    EXPECT_TRUE(sqlite.rejections.isEmpty());

    // The same request on MySQL differs only in the identifier quote and in DATE_FORMAT replacing
    // strftime. The calculated column's alias keeps single quotes on both engines.
    const ReportQueryStatement mysql = buildReportQuery(r, SqlDialect::mysql(), german());
    EXPECT_EQ(mysql.sql,
              q("SELECT DISTINCT QordersQ.QnumberQ AS Qorders.numberQ,"
                "DATE_FORMAT(QordersQ.QdateQ,'%d.%m.%Y') AS Qorders.dateQ,"
                "DATE_FORMAT(QordersQ.QatQ,'%H:%i:%S') AS Qorders.atQ,"
                "DATE_FORMAT(QordersQ.QcreatedQ,'%d.%m.%Y %H:%i:%S') AS Qorders.createdQ,"
                "(CASE WHEN QordersQ.QpaidQ = 1 THEN 'Ja' WHEN QordersQ.QpaidQ = 0 THEN 'Nein' "
                "END) AS Qorders.paidQ,QcustomersQ.QnameQ AS Qcustomers.nameQ,"
                "qty * price AS 'orders.total' FROM QordersQ "
                "LEFT OUTER JOIN QcustomersQ ON QordersQ.Qid_customersQ=QcustomersQ.id "
                "WHERE QordersQ.QnumberQ LIKE 'O''Brien' AND QordersQ.Qid_customersQ=7 "
                "AND QordersQ.id = 12 AND (orders.qty > 0) ORDER BY QordersQ.QdateQ DESC",
                true));
}

// The record condition needs both a known record id and a parentTable equal to generalTable. It is
// placed before the filter.
TEST_F(ReportQuery, RecordConditionOnlyForTheFormsOwnTableAndAKnownRecord) {
    ReportQueryRequest r;
    r.generalTable = QStringLiteral("orders");
    r.listFields = QStringLiteral("orders.number");
    r.filter = QStringLiteral("1=1");
    const QString head =
        q("SELECT DISTINCT QordersQ.QnumberQ AS Qorders.numberQ FROM QordersQ", false);
    // A new record (-1), or a parent of another table: no record condition.
    r.parentTable = QStringLiteral("orders");
    // generalTableId is left at its default here, so there is no record condition even though the
    // tables match.
    EXPECT_EQ(buildReportQuery(r, SqlDialect::sqlite(), german()).sql, head + " WHERE (1=1)");
    r.generalTableId = 5;
    r.parentTable = QStringLiteral("Orders"); // compared exactly
    EXPECT_EQ(buildReportQuery(r, SqlDialect::sqlite(), german()).sql, head + " WHERE (1=1)");
    r.parentTable = QStringLiteral("orders");
    EXPECT_EQ(buildReportQuery(r, SqlDialect::sqlite(), german()).sql,
              head + q(" WHERE QordersQ.id = 5 AND (1=1)", false));
    // A custom ORDER BY is pasted as written and wins over sortField. "orders.number" does not
    // appear in the ORDER BY.
    r.customOrderBy = QStringLiteral("2 DESC");
    r.sortField = QStringLiteral("orders.number");
    EXPECT_EQ(buildReportQuery(r, SqlDialect::sqlite(), german()).sql,
              head + q(" WHERE QordersQ.id = 5 AND (1=1) ORDER BY 2 DESC", false));
}

// Edits here are matched as text, whatever the column type, unless they use a comparison operator
// or NumbersOnly. Those two cases paste the value bare, so it must be a number, or the control is
// rejected and adds no condition.
TEST_F(ReportQuery, EditsComparePlainTextAndPasteOnlyNumbers) {
    ReportQueryRequest r;
    r.generalTable = QStringLiteral("orders");
    r.listFields = QStringLiteral("orders.number");
    const QString head =
        q("SELECT DISTINCT QordersQ.QnumberQ AS Qorders.numberQ FROM QordersQ", false);
    // where holds the expected WHERE clause after the fixed head; rejected says whether exactly
    // one rejection is expected.
    struct Case {
        const char* field;
        const char* op;
        const char* text;
        bool numbersOnly;
        const char* where; // empty: no condition
        bool rejected;
    };
    const Case cases[] = {
        // No conversion by column type: a REAL column searched with "=" is a text match.
        {"price", "=", "12,5", false, " WHERE QordersQ.QpriceQ LIKE '12,5'", false},
        {"number", "%s%", "a'b", false, " WHERE QordersQ.QnumberQ LIKE '%a''b%'", false},
        {"number", "s%", "A", false, " WHERE QordersQ.QnumberQ LIKE 'A%'", false},
        {"number", "<>", "x", false, " WHERE QordersQ.QnumberQ <> 'x'", false},
        // A comparison pastes the value bare: it must be an integer.
        {"qty", ">", "12", false, " WHERE QordersQ.QqtyQ>12", false},
        {"qty", ">", "12.9", false, "", true},
        {"qty", "<=", "1 OR 1=1", false, "", true},
        // A calculated column with NumbersOnly is numeric, also for "=".
        {"total", "=", "7.5", true, " WHERE (qty * price)=7.5", false},
        {"total", "=", "7.5x", true, "", true},
        {"total", "=", "7.5", false, " WHERE (qty * price) LIKE '7.5'", false},
    };
    // The same request is reused, with its single control replaced on each pass, so no condition
    // carries over between cases.
    for (const Case& c : cases) {
        SearchControl e = edit(QString::fromLatin1(c.field), QString::fromLatin1(c.op),
                               QString::fromUtf8(c.text));
        e.numbersOnly = c.numbersOnly;
        r.controls = {e};
        const ReportQueryStatement s = buildReportQuery(r, SqlDialect::sqlite(), german());
        // For an empty where, q("") leaves just the head, which checks that a rejected control
        // adds no WHERE at all.
        EXPECT_EQ(s.sql, head + q(c.where, false)) << c.field << " " << c.op << " " << c.text;
        EXPECT_EQ(s.rejections.size(), c.rejected ? 1 : 0) << c.text;
    }
}

// An unchosen combo adds nothing. A month calendar compares the bare column, with no Date()
// wrapping, against midnight of the chosen day.
TEST_F(ReportQuery, CombosJoinOnlyWhenChosenAndCalendarsCompareTheBareColumn) {
    ReportQueryRequest r;
    r.generalTable = QStringLiteral("orders");
    r.listFields = QStringLiteral("orders.number");
    // Nothing chosen: neither a join nor a condition.
    r.controls = {combo(-1)};
    EXPECT_EQ(buildReportQuery(r, SqlDialect::sqlite(), german()).sql,
              q("SELECT DISTINCT QordersQ.QnumberQ AS Qorders.numberQ FROM QordersQ", false));

    SearchControl cal;
    cal.kind = SearchControlClass::MonthCalendar;
    cal.name = QStringLiteral("calDay");
    cal.dbTable = QStringLiteral("orders");
    cal.dbField = QStringLiteral("date");
    cal.dbFilter = QStringLiteral(">=");
    // The time part 15:30 is set on purpose: the condition and the normalised date both drop it.
    cal.dateTime = at(2024, 3, 7, 15, 30);
    r.controls = {cal};
    const ReportQueryStatement s = buildReportQuery(r, SqlDialect::mysql(), german());
    EXPECT_EQ(s.sql, q("SELECT DISTINCT QordersQ.QnumberQ AS Qorders.numberQ FROM QordersQ "
                       "WHERE QordersQ.QdateQ >= '2024-03-07 00:00:00.000'",
                       true));
    // normalisedDates reports the value the calendar holds after the time is dropped, which here
    // is 2024-03-07 at midnight.
    ASSERT_EQ(s.normalisedDates.size(), 1);
    EXPECT_EQ(s.normalisedDates[0].value, at(2024, 3, 7));
    // Only a DATE column: a calendar on a DATETIME column gives no condition.
    cal.dbField = QStringLiteral("created");
    r.controls = {cal};
    // Checking only for "WHERE" is enough because this request has no filter or record condition
    // that could add one.
    EXPECT_FALSE(buildReportQuery(r, SqlDialect::mysql(), german()).sql.contains("WHERE"));
}

// The displayed text becomes a single-quoted SQL string with its quotes doubled. An empty text
// gives the empty literal ''.
TEST(ReportVariable, ExpressionQuotesTheDisplayedText) {
    EXPECT_EQ(reportVariableExpression(QStringLiteral("O'Hara")), QStringLiteral("'O''Hara'"));
    EXPECT_EQ(reportVariableExpression(QString()), QStringLiteral("''"));
}

} // namespace
