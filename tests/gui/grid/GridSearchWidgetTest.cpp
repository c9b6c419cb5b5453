// dbExecute through a real form: the search controls are read from the widgets, the statement
// runs on a real database, and the grid shows typed columns, footers, widths and selection.
#include "GridTestSupport.h"

#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"
#include "core/rtl/RtlDateTime.h"
#include "db/SqlErrorBox.h"

#include <QHeaderView>
#include <QSignalSpy>

using namespace orv;
using namespace orv::test;

namespace {

double at(int y, int m, int d, int h = 0, int n = 0) {
    return rtl::FromQDateTime(QDateTime(QDate(y, m, d), QTime(h, n)));
}

class GridSearch : public GridFixture {
protected:
    TdbEdit* number = nullptr;
    TdbComboBox* customer = nullptr;
    TdbDateTimePicker* from = nullptr;
    TdbDateTimePicker* to = nullptr;

    // The search form of the worked example: an edit on orders.number ("%s%"), a combo on
    // orders.id_customers, and two checked pickers on orders.date (">=" and "<=").
    void makeSearchControls() {
        number = new TdbEdit(form.get());
        number->setObjectName("edNumber");
        number->setdbTable("orders");
        number->setdbField("number");
        number->setdbFilter("%s%");
        customer = new TdbComboBox(form.get());
        customer->setObjectName("cbCustomer");
        customer->setdbForeignKey("orders.id_customers");
        customer->setdbField("name");
        for (auto [id, name] : {std::pair{1, "Acme"}, {3, "Core"}, {5, "Dyn"}, {7, "Bolt"}})
            customer->dbAddRecord(id, name);
        from = picker("dtFrom", ">=", at(2024, 1, 1));
        to = picker("dtTo", "<=", at(2024, 1, 31));
    }

    TdbDateTimePicker* picker(const QString& name, const QString& op, double value) {
        auto* p = new TdbDateTimePicker(form.get());
        p->setObjectName(name);
        p->setdbTable("orders");
        p->setdbField("date");
        p->setdbFilter(op);
        p->setShowCheckbox(true);
        p->setChecked(true);
        p->setDateTimeValue(value);
        return p;
    }

    // What the search button copies onto the grid.
    void workedExampleSearch() {
        grid->setdbGeneralTable("orders");
        grid->setdbListFields("orders.number,orders.date,customers.name,orders.amount");
        grid->setdbListControls("edNumber, cbCustomer,dtFrom,dtTo");
        grid->setdbSortField("orders.date");
        grid->setdbSortAsc(false);
        grid->setdbLimit(100);
    }
};

// The statement of the worked example on both engines, composed from real widgets, and the
// rows it finds: the customer column is a lookup showing the dictionary text.
TEST_F(GridSearch, WorkedExampleOnBothEngines) {
    for (const bool mySql : {false, true}) {
        SCOPED_TRACE(mySql ? "MySQL" : "SQLite");
        if (mySql) {
            if (!useMySql()) {
                if (!qEnvironmentVariable("ORV_TEST_MYSQL_ERROR").isEmpty())
                    FAIL() << qEnvironmentVariable("ORV_TEST_MYSQL_ERROR").toStdString();
                std::cout << "[  SKIPPED ] MySQL half: " ORV_SKIP_WITHOUT_MYSQL_REASON "\n";
                return;
            }
            form.reset();
            makeForm();
        }
        fillSample();
        makeSearchControls();
        number->setText("A-1");
        customer->setdbItemID(7);
        workedExampleSearch();
        QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);

        EXPECT_EQ(grid->dbExecute(), QString());

        QString q = mySql ? "`" : "\"";
        QString expected =
            "SELECT DISTINCT QordersQ.QnumberQ as \"orders.number\",QordersQ.QdateQ as "
            "\"orders.date\",QcustomersQ.QnameQ as \"customers.name\",QordersQ.QamountQ as "
            "\"orders.amount\",QordersQ.id,QordersQ.Qid_customersQ as \"orders.id_customers\" "
            "FROM QordersQ LEFT OUTER JOIN QcustomersQ ON QordersQ.Qid_customersQ=QcustomersQ.id "
            "WHERE QordersQ.QnumberQ LIKE '%A-1%' AND QordersQ.Qid_customersQ=7 "
            "AND Date(QordersQ.QdateQ) >= Date('2024-01-01 00:00:00.000') "
            "AND Date(QordersQ.QdateQ) <= Date('2024-01-31 00:00:00.000') "
            "ORDER BY QordersQ.QdateQ DESC LIMIT 100";
        expected.replace("Q", q);
        EXPECT_EQ(grid->dbGetSqlStatement(), expected);
        EXPECT_EQ(ids(), (QList<qint64>{2, 1}));
        EXPECT_EQ(texts(0), (QStringList{"XA-12", "A-1"}));
        EXPECT_EQ(texts(2), (QStringList{"Bolt", "Bolt"}));
        EXPECT_EQ(grid->gridModel()->column(2).binding.FieldType, "FK");
        EXPECT_EQ(grid->gridModel()->column(2).binding.ForeignKeyFull, "orders.id_customers");
        EXPECT_EQ(grid->gridModel()->column(1).binding.FieldType, "DATE");
        EXPECT_EQ(grid->columnCount(), 5);
        EXPECT_TRUE(grid->isColumnHidden(4));
        EXPECT_EQ(grid->gridModel()->headerData(4, Qt::Horizontal).toString(), "KEY");
        EXPECT_TRUE(grid->dbIfUsed());
        EXPECT_EQ(changed.count(), 1);
        // Nothing was selected before, so nothing is selected now.
        EXPECT_EQ(grid->dbItemID(), -1);
        EXPECT_EQ(grid->sqlValue(), "NULL");

        // A failing search names the search action and the form on MySQL, the form and the
        // grid on SQLite.
        ScopedScriptedDialogs dialogs;
        dialogs->messageAnswers.enqueue(MbNo);
        grid->setdbListFields("orders.number,notes.body");
        grid->dbExecute();
        ASSERT_EQ(dialogs->records.size(), 1);
        EXPECT_TRUE(dialogs->records[0].text.contains(mySql ? "Action (Search): \nfrmSearch\n"
                                                            : "Component: \nfrmSearch.GridOrders"))
            << dialogs->records[0].text.toStdString();
        EXPECT_EQ(grid->rowCount(), 0);
    }
}

TEST_F(GridSearch, NothingHappensWithoutListFieldsOrTable) {
    fillSample();
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->dbExecute();
    ASSERT_EQ(grid->rowCount(), 4);
    QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);
    grid->setdbListFields("");
    grid->dbExecute();
    grid->setdbListFields("orders.number");
    grid->setdbGeneralTable("");
    grid->dbExecute();
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(changed.count(), 0);
}

// Values the widgets hand over: a number typed in the regional format (12,5 in German), a
// text that is no number under a comparison operator (the box, the edit cleared, the search
// going on without it), checked items of a multi-select combo.
TEST_F(GridSearch, ValuesReadFromTheControls) {
    fillSample();
    const FormatSettings saved = formatSettings();
    formatSettings() = FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    auto* price = new TdbEdit(form.get());
    price->setObjectName("edPrice");
    price->setdbTable("orders");
    price->setdbField("price");
    price->setdbFilter("=");
    price->setText("12,5");
    auto* label = new TdbEdit(form.get());
    label->setObjectName("edNumber");
    label->setdbTable("orders");
    label->setdbField("number");
    label->setdbFilter(">");
    label->setText("abc");
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number,orders.price");
    grid->setdbListControls("edPrice,edNumber");
    ScopedScriptedDialogs dialogs;
    grid->dbExecute();
    formatSettings() = saved;

    EXPECT_TRUE(grid->dbGetSqlStatement().contains("WHERE \"orders\".\"price\"=12.5"))
        << grid->dbGetSqlStatement().toStdString();
    EXPECT_EQ(ids(), QList<qint64>{1});
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, "\"abc\" " + lang().Not_a_number);
    EXPECT_EQ(dialogs->records[0].caption, lang().Error);
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs->records[0].owner, form.get());
    EXPECT_EQ(label->text(), "");

    auto* multi = new TdbComboBox(form.get());
    multi->setObjectName("cbMany");
    multi->setdbForeignKey("orders.id_customers");
    multi->setdbField("name");
    multi->setMultiSelect(true);
    for (auto [id, name] : {std::pair{1, "Acme"}, {3, "Core"}, {5, "Dyn"}, {7, "Bolt"}})
        multi->dbAddRecord(id, name);
    for (int i = 0; i < multi->count(); ++i)
        multi->setChecked(i, multi->dbIndexToID(i) == 3 || multi->dbIndexToID(i) == 5);
    grid->setdbListControls("cbMany");
    grid->dbExecute();
    EXPECT_TRUE(grid->dbGetSqlStatement().contains(
        "WHERE (\"orders\".\"id_customers\"=3 OR \"orders\".\"id_customers\"=5)"))
        << grid->dbGetSqlStatement().toStdString();
    EXPECT_EQ(ids(), QList<qint64>{4});
}

// A month-year picker searches the whole month and shows its value without the time of day.
TEST_F(GridSearch, MonthYearPickerIsNormalised) {
    fillSample();
    makeSearchControls();
    to->setChecked(false);
    from->setdbFilter("=");
    from->setdbKind("dtkMonthYear");
    from->setDateTimeValue(at(2024, 1, 15, 10, 30));
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->setdbListControls("dtFrom,dtTo");
    grid->setdbSortField("orders.date");
    grid->setdbSortAsc(true);
    grid->dbExecute();
    EXPECT_TRUE(grid->dbGetSqlStatement().contains(
        "(\"orders\".\"date\" >= \"2024-01-01 00:00:00.000\") AND (\"orders\".\"date\" <= "
        "\"2024-01-31 23:59:59.999\")"))
        << grid->dbGetSqlStatement().toStdString();
    EXPECT_EQ(ids(), (QList<qint64>{1, 4, 2}));
    EXPECT_DOUBLE_EQ(from->dateTimeValue(), at(2024, 1, 15));
}

// Another result grid as a search control: its selected record filters the main table.
TEST_F(GridSearch, SelectedRowsOfAnotherGrid) {
    fillSample();
    auto* customers = new TdbStringGridEx(form.get());
    customers->setObjectName("GridCustomers");
    customers->setOptions(customers->options() | int(vcl::TGridOption::goMultiSelect));
    customers->setdbGeneralTable("customers");
    customers->setdbListFields("customers.name");
    customers->setdbSortField("customers.name");
    customers->setdbSortAsc(true);
    customers->dbExecute();
    customers->setdbItemID(7);
    EXPECT_EQ(customers->dbItemID(), 7);
    EXPECT_EQ(customers->sqlValue(), "7");
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->setdbListControls("GridCustomers");
    grid->dbExecute();
    EXPECT_TRUE(grid->dbGetSqlStatement().contains("WHERE \"orders\".\"id_customers\"=7"));
    EXPECT_EQ(ids().size(), 3);

    customers->selectionModel()->select(customers->gridModel()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(customers->selectedIds(), (QList<qint64>{7, 3}));
    grid->dbExecute();
    EXPECT_TRUE(grid->dbGetSqlStatement().contains(
        "WHERE (\"orders\".\"id_customers\"=7 OR \"orders\".\"id_customers\"=3)"))
        << grid->dbGetSqlStatement().toStdString();
    EXPECT_EQ(ids().size(), 4);
}

// A list field of a table nothing links to: the statement fails, the hook is asked, the box
// names the form and the grid, and the grid is left empty with the previous statement kept.
TEST_F(GridSearch, FailingStatementEmptiesTheGrid) {
    fillSample();
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->dbExecute();
    const QString previous = grid->dbGetSqlStatement();
    ASSERT_EQ(grid->rowCount(), 4);

    QStringList hookCalls;
    bool handled = false;
    const SqlExceptionHook before =
        setSqlExceptionHook([&](QObject* sender, const QString&, const QString& sql) {
            hookCalls << sender->objectName() + "|" + sql;
            return handled;
        });
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbNo);
    QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);
    grid->setdbListFields("orders.number,notes.body");
    grid->dbExecute();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_EQ(grid->dbGetSqlStatement(), previous);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(hookCalls.size(), 1);
    EXPECT_TRUE(hookCalls[0].startsWith("GridOrders|SELECT DISTINCT"));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].caption, "Error");
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs->records[0].text.contains("Component: \nfrmSearch.GridOrders"))
        << dialogs->records[0].text.toStdString();

    handled = true;
    grid->dbExecute();
    EXPECT_EQ(hookCalls.size(), 2);
    EXPECT_EQ(dialogs->records.size(), 1);
    setSqlExceptionHook(before);
}

// Captions with ";comma" and line breaks, the footer row, regional numbers, a Boolean list.
TEST_F(GridSearch, CaptionsFootersAndCellTexts) {
    fillSample();
    const FormatSettings saved = formatSettings();
    formatSettings() = FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("#,orders.number,orders.qty,orders.price,orders.paid");
    grid->setdbListFieldsNames("No,Number\\r\\nof order,Qty,Price;comma USD,Paid");
    grid->setdbListFooters("None:^,Count:^ rows,Sum:Total: ^ EUR,NoCaret:x");
    grid->setdbSortField("orders.qty");
    grid->setdbSortAsc(true);
    grid->dbExecute();
    formatSettings() = saved;
    GridModel* m = grid->gridModel();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Number\nof order");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Price, USD");
    EXPECT_EQ(texts(0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(texts(2), (QStringList{"3", "4", "12", "30"}));
    EXPECT_EQ(texts(3), (QStringList{"12,5", "9", "100", "2,25"}));
    EXPECT_EQ(texts(4), (QStringList{lang().Yes, lang().No, lang().Yes, lang().No}));
    EXPECT_TRUE(grid->footerRowVisible());
    EXPECT_EQ(grid->footerText(1), "4 rows");
    EXPECT_EQ(grid->footerText(2), "Total: 49 EUR");
    EXPECT_EQ(grid->footerText(3), ""); // no '^': skipped
    // The first search fits the widths to the footers too.
    EXPECT_GE(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance("Total: 49 EUR"));

    // The footer row stays on (as goFooter in Options), with nothing in it.
    grid->setdbListFooters("");
    grid->dbExecute();
    EXPECT_TRUE(grid->footerRowVisible());
    EXPECT_EQ(grid->footerText(2), "");
    auto* plain = new TdbStringGridEx(form.get());
    EXPECT_FALSE(plain->footerRowVisible());
    plain->setOptions(plain->options() | int(vcl::TGridOption::goFooter));
    EXPECT_TRUE(plain->footerRowVisible());
}

// The selected row survives a refresh, and falls back to the last row when the result shrinks.
TEST_F(GridSearch, SelectionAfterRefresh) {
    exec("INSERT INTO customers (id, name) VALUES (1,'Acme')");
    for (int i = 1; i <= 45; ++i)
        exec(QString("INSERT INTO orders (id, number, qty) VALUES (%1,'N%1',%1)").arg(i));
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->setdbSortField("orders.qty");
    grid->setdbSortAsc(true);
    grid->dbExecute();
    grid->setdbItemID(41);
    EXPECT_EQ(grid->currentIndex().row(), 40);
    grid->setdbItemID(999); // no such row: the selection stays
    EXPECT_EQ(grid->dbItemID(), 41);
    grid->dbExecute();
    EXPECT_EQ(grid->dbItemID(), 41);
    grid->setdbLimit(10);
    grid->dbExecute();
    EXPECT_EQ(grid->currentIndex().row(), 9);
    EXPECT_EQ(grid->dbItemID(), 10);
}

// Widths: a first search fits the columns to their contents; later searches keep the widths
// the user gave (the key column excepted), new columns fit their contents.
TEST_F(GridSearch, WidthsSurviveRefreshes) {
    fillSample();
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->dbExecute();
    const int fitted = grid->columnWidth(0);
    EXPECT_GT(fitted, 15);
    grid->horizontalHeader()->resizeSection(0, 123);
    grid->setdbListFields("orders.number,orders.qty,orders.price");
    grid->dbExecute();
    const QList<int> widths = grid->columnWidths();
    ASSERT_EQ(widths.size(), 4);
    EXPECT_EQ(widths[0], 123);
    for (int c : {1, 2})
        EXPECT_GE(widths[c], grid->horizontalHeader()->sectionSizeHint(c) + 15) << c;
    EXPECT_EQ(widths[3], 0);
}

} // namespace
