// The examples' report buttons on SQLite and on the MariaDB test server. Orders: the order list
// of the search (preview and PDF) and the invoice of the order shown (preview and PDF, lines,
// total and the total in words). Address book: the contacts the search finds, with the search
// shown in the title, in preview and as PDF, and the names in the grid of the search.
#include "ProjectHarness.h"
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/ScriptedDialogs.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

QByteArray exampleFile(const QString& name, const QString& example = QStringLiteral("orders")) {
    // A missing file gives an empty QByteArray.
    QFile f(QStringLiteral(ORV_SOURCE_DIR "/examples/") + example + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The forms of an example's forms.xml, without the enclosing <main> element.
QByteArray exampleForms(const QString& example = QStringLiteral("orders")) {
    const QByteArray all = exampleFile("forms.xml", example);
    // 6 is the length of "<main>". For "<main><a/></main>", from is 6 and the length is 10 - 6 =
    // 4, giving "<a/>".
    const int from = all.indexOf("<main>") + 6;
    return all.mid(from, all.lastIndexOf("</main>") - from);
}

class ExampleReports : public ::testing::TestWithParam<Engine> {};

TEST_P(ExampleReports, OrdersListAndInvoiceInPreviewAndPdf) {
    // The texts checked below use day.month.year dates and comma decimals, such as 07.03.2024 and
    // 245,00.
    PinnedFormats formats;
    // Each report run is recorded with its kind and its page text, instead of being shown.
    RecordedOutputs outputs;
    ScopedScriptedDialogs dialogs;
    ProjectHarness p(exampleForms(), exampleFile("tables.ini"), GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Report buttons go through the real report runner.
    recordActions().runReport = reports::runReportRequest;
    for (const char* name : {"orders.fr3", "invoice.fr3"})
        writeTemplate(p.projectFolder(), name, exampleFile(QStringLiteral("Report/") + name));
    // Order 1 has 2 × 2.5 = 5 and 2 × 120 = 240, so its total is 245. Order 2 has 2.5, which makes
    // the list sum 247.50.
    for (const char* sql : {
             "INSERT INTO statuses (id, name) VALUES (1, 'New'), (2, 'Paid')",
             "INSERT INTO customers (id, name, phone, address) VALUES "
             "(1, 'Ann O''Hara', '555-123', '7 Elm Street'), (2, 'Bob', '555-777', 'Main Sq 1')",
             "INSERT INTO products (id, name, price) VALUES (1, 'Widget', 2.5), (2, 'Gadget', 120)",
             "INSERT INTO orders (id, record_count, order_date, id_customers, id_statuses, total) "
             "VALUES (1, 1000, '2024-03-07', 1, 1, 245), (2, 1001, '2024-03-09', 2, 2, 2.5)",
             "INSERT INTO order_items (id, id_orders, id_products, quantity, price) VALUES "
             "(1, 1, 1, 2, 2.5), (2, 1, 2, 2, 120), (3, 2, 1, 1, 2.5)",
         })
        ASSERT_TRUE(p.db().execute(QString::fromUtf8(sql))) << p.db().lastError().toStdString();
    recordActions().FillDictionaries(QString());
    std::vector<QString> opened;
    // Paths are collected instead of opened; returning true tells the caller that a program opened
    // the file.
    ScopedDesktopLauncher launcher(DesktopLauncher{[&](const QString& path) {
                                                       opened.push_back(path);
                                                       return true;
                                                   },
                                                   {},
                                                   {}});

    // The list of what the search finds (here: everything), in preview and as PDF.
    p.click("frmMain", "btnReport");
    // On failure, the first dialog's text explains why no run was recorded.
    ASSERT_EQ(outputs.runs.size(), 1u) << dialogs->records.value(0).text.toStdString();
    const QString list = outputs.runs[0].text;
    EXPECT_TRUE(list.contains("1000|07.03.2024|Ann O'Hara|New|245,00")) << list.toStdString();
    EXPECT_TRUE(list.contains("1001|09.03.2024|Bob|Paid|2,50"));
    EXPECT_TRUE(list.contains("2 order(s)|Sum|247,50"));
    // The PDF button hands the exported file to the launcher; its text is read back with pdfText.
    p.click("frmMain", "btnReportPdf");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(pdfText(opened[0]).contains("Ann O'Hara"));

    // The invoice of the order shown in its form.
    TAForm* order = p.form("frmOrder");
    ASSERT_TRUE(order);
    // The step runs while FillForm shows frmOrder, so both invoice buttons act on order 1.
    p.modalSteps.push_back([&](TAForm&) {
        p.click("frmOrder", "btnInvoice");
        p.click("frmOrder", "btnInvoicePdf");
    });
    recordActions().FillForm(order, "orders", 1);
    // Runs: the list's preview and PDF, then the invoice's.
    ASSERT_EQ(outputs.runs.size(), 4u) << dialogs->records.value(0).text.toStdString();
    // runs[0] and runs[1] are the list's preview and PDF; runs[2] is the invoice preview.
    EXPECT_EQ(outputs.runs[2].kind, "preview");
    const QString invoice = outputs.runs[2].text;
    // The line amounts are 2 × 2,50 = 5,00 and 2 × 120,00 = 240,00; their sum, 245,00, also
    // appears in words.
    for (const char* expected :
         {"Invoice number:|1000|Date:|07.03.2024", "Ann O'Hara|7 Elm Street|phone 555-123",
          "1|Widget|2|2,50|5,00", "2|Gadget|2|120,00|240,00", "Total|245,00",
          "Two hundred forty five dollars", "Page 1 of 1"})
        EXPECT_TRUE(invoice.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << invoice.toStdString();
    EXPECT_FALSE(invoice.contains("Bob")); // only the order shown
    ASSERT_EQ(opened.size(), 2u);
    const QString pdf = pdfText(opened[1]);
    EXPECT_TRUE(pdf.contains("INVOICE")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Two hundred forty five dollars"));
    // Title is read from the PDF's document information.
    EXPECT_EQ(pdfInfo(opened[1], "Title"), "Invoice"); // the template's report name
    EXPECT_EQ(p.count("orders"), 2); // storing first updated the order, it added none
    // The exported PDFs are removed by hand, since the test did not create them in a folder of its
    // own.
    for (const QString& file : opened)
        QFile::remove(file);
}

TEST_P(ExampleReports, AddressBookListShowsTheSearchInPreviewAndPdf) {
    const QString example = QStringLiteral("addressbook");
    PinnedFormats formats;
    RecordedOutputs outputs;
    ScopedScriptedDialogs dialogs;
    ProjectHarness p(exampleForms(example), exampleFile("tables.ini", example), GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    recordActions().runReport = reports::runReportRequest;
    writeTemplate(p.projectFolder(), "contacts.fr3",
                  exampleFile(QStringLiteral("Report/contacts.fr3"), example));
    // Favourites are ids 1, 3 and 4; names starting with O are O'Hara, Olsen and Otis. Only O'Hara
    // and Otis meet both conditions.
    for (const char* sql : {
             "INSERT INTO groups (id, name) VALUES (1, 'Family'), (2, 'Work')",
             "INSERT INTO contacts (id, last_name, first_name, id_groups, phone, email, favorite) "
             "VALUES (1, 'O''Hara', 'Ann', 1, '555-123', 'ann@example.org', 1), "
             "(2, 'Olsen', 'Bo', 2, '555-777', 'bo@example.org', 0), "
             "(3, 'Otis', 'Cy', 2, '555-999', 'cy@example.org', 1), "
             "(4, 'Brown', 'Di', 1, '555-000', 'di@example.org', 1)",
         })
        ASSERT_TRUE(p.db().execute(QString::fromUtf8(sql))) << p.db().lastError().toStdString();
    std::vector<QString> opened;
    ScopedDesktopLauncher launcher(DesktopLauncher{[&](const QString& path) {
                                                       opened.push_back(path);
                                                       return true;
                                                   },
                                                   {},
                                                   {}});

    // Favourites whose name starts with O: Ann O'Hara and Cy Otis, not Bo Olsen or Di Brown.
    p.control<TdbEdit>("frmMain", "edSearchName")->setText("O");
    p.control<TdbCheckBox>("frmMain", "chkFavorites")->setCheckState(Qt::Checked);
    // The grid of the search shows the names as stored, on either engine.
    p.click("frmMain", "btnSearch");
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdContacts");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 2);
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // The first five grid columns: last name, first name, phone, email and group.
        for (int c = 0; c < 5; ++c)
            cells << grid->gridModel()->textAt(r, c);
        rows << cells.join(u'|');
    }
    // The group column shows the name looked up through id_groups: Family for 1, Work for 2.
    EXPECT_EQ(rows, (QStringList{"O'Hara|Ann|555-123|ann@example.org|Family",
                                 "Otis|Cy|555-999|cy@example.org|Work"}));
    p.click("frmMain", "btnPrint");
    ASSERT_EQ(outputs.runs.size(), 1u) << dialogs->records.value(0).text.toStdString();
    const QString list = outputs.runs[0].text;
    // The title lines repeat the search: the name typed, "all" since no group was chosen, and the
    // favourites box.
    for (const char* expected :
         {"Name: O...", "Group: all", "Favourites only: Yes",
          "O'Hara Ann|555-123|ann@example.org|Family", "Otis Cy|555-999|cy@example.org|Work",
          "2 contact(s)", "Page 1 of 1"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << list.toStdString();
    EXPECT_FALSE(list.contains("Olsen"));
    EXPECT_FALSE(list.contains("Brown"));
    EXPECT_LT(list.indexOf("O'Hara"), list.indexOf("Otis")); // sorted by last name

    p.click("frmMain", "btnPdf");
    ASSERT_EQ(opened.size(), 1u) << dialogs->records.value(0).text.toStdString();
    const QString pdf = pdfText(opened[0]);
    // The PDF carries the report's heading and only the contacts found.
    EXPECT_TRUE(pdf.contains("Address book")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Otis Cy"));
    EXPECT_FALSE(pdf.contains("Olsen"));
    QFile::remove(opened[0]);
}

// The name generator gives each instance the suffix Sqlite or MySql.
INSTANTIATE_TEST_SUITE_P(Engines, ExampleReports, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
