// The runtime as a batch tool and headless: orvanta --report writes a PDF of a template against
// the project's database (checked with pdftotext), fails with a reason and exit code 1, --check
// lists the problems of the project's templates, and --unattended report buttons log the file
// an export would open instead of opening it.
#include "RuntimeProcess.h"
#include "core/AppState.h"
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QString out, err;
};

// Runs orvanta with `args`, offscreen, with per-user files in a folder of its own.
ProcessRun orvanta(const QStringList& args) {
    QProcess p;
    // A fresh temporary folder serves as XDG_CONFIG_HOME, so whatever per-user settings the run
    // writes land there and are deleted when configHome goes out of scope as this function
    // returns.
    QTemporaryDir configHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start its GUI with no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", configHome.path());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    p.setProcessEnvironment(env);
    // ORVANTA_EXE is a string-literal macro naming the executable; the arguments are passed as
    // given, with no shell in between.
    p.start(QStringLiteral(ORVANTA_EXE), args);
    ProcessRun r;
    // Two-minute limit. On timeout the process is killed and the result keeps exit code -1 with
    // "<timed out>" in err, so the caller's exit-code check fails and prints that text.
    if (!p.waitForFinished(120000)) {
        p.kill();
        r.err = "<timed out>";
        return r;
    }
    // An abnormal end (a crash) also maps to -1, so it can never match the expected codes 0, 1 or
    // 2.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// "-layout" keeps words that share a printed line together, and "-" sends the text to standard
// output. If pdftotext cannot run, the result is empty and every contains check on it fails.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The parent folders are created and any existing target is removed first, because QFile::copy
// does not overwrite an existing file.
bool copyFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Returns true only when the file opened and all bytes were written. Truncate makes a rewrite
// replace the earlier content instead of leaving a longer tail behind.
bool writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// The orders example with a database of two orders.
class OrdersProject : public ::testing::Test {
protected:
    // The order total 245 is 2 × 2.5 + 2 × 120 = 5 + 240, which is the "245.00" that the PDF test
    // expects.
    void SetUp() override {
        const QString src = QStringLiteral(ORV_SOURCE_DIR "/examples/orders/");
        // Inside the loop, ASSERT ends SetUp at the first file that fails to copy, and the
        // streamed name tells which one.
        for (const char* f : {"forms.xml", "tables.ini", "Script/script.pas", "logo.png",
                              "Report/invoice.fr3", "Report/orders.fr3"})
            ASSERT_TRUE(copyFile(src + f, dir.filePath(f))) << f;
        // The connection is scoped to SetUp and is destroyed before any test starts the executable
        // on the same file.
        orv::SqliteConnection db;
        ASSERT_TRUE(db.open(dir.filePath("sqlite.db"), false));
        // The tables come from the copied tables.ini, so the INSERTs below must use that schema's
        // column names.
        ASSERT_TRUE(orv::CreateMissingTables(db, dir.filePath("tables.ini")).ok);
        // 'O''Hara' is SQL's doubled-quote escape and stores Ann O'Hara, the text the PDF test
        // looks for.
        for (const char* sql : {
                 "INSERT INTO customers (id, name, phone, address) VALUES "
                 "(1, 'Ann O''Hara', '555-123', '7 Elm Street')",
                 "INSERT INTO products (id, name, price) VALUES (1, 'Widget', 2.5), (2, 'Gadget', "
                 "120)",
                 "INSERT INTO orders (id, record_count, order_date, id_customers, total) "
                 "VALUES (1, 1000, '2024-03-07', 1, 245)",
                 "INSERT INTO order_items (id, id_orders, id_products, quantity, price) VALUES "
                 "(1, 1, 1, 2, 2.5), (2, 1, 2, 2, 120)",
             })
            ASSERT_TRUE(db.execute(sql)) << db.lastError().toStdString();
    }
    QString project() const { return dir.path(); }

    QTemporaryDir dir;
};

// Each column is aliased in the form "table.field", quoted because of the dot. The two rows give
// line totals 2 × 2.5 = 5 and 2 × 120 = 240, and ORDER BY i.id prints Widget before Gadget.
const char* const kInvoiceSql =
    "SELECT o.record_count AS \"orders.record_count\", c.name AS \"customers.name\", "
    "p.name AS \"products.name\", i.quantity AS \"order_items.quantity\", "
    "i.price AS \"order_items.price\", i.quantity * i.price AS \"order_items.line_total\" "
    "FROM orders o JOIN customers c ON c.id = o.id_customers "
    "JOIN order_items i ON i.id_orders = o.id JOIN products p ON p.id = i.id_products "
    "ORDER BY i.id";

TEST_F(OrdersProject, ReportCommandWritesThePdf) {
    const QString out = dir.filePath("invoice.pdf");
    const ProcessRun r = orvanta({"--project", project(), "--report", "invoice.fr3", "--sql",
                                  kInvoiceSql, "--export", "pdf", "--out", out});
    // ASSERT rather than EXPECT, because reading the text of a PDF that was never written would
    // only add noise.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = pdfText(out);
    // "Two hundred forty five dollars" is the 245 total written out in words, and "Page 1 of 1"
    // shows the two lines fit on a single page.
    for (const char* expected : {"INVOICE", "Ann O'Hara", "Widget", "Gadget", "245.00",
                                 "Two hundred forty five dollars", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // The other formats by their extensions (xls writes the .xlsx workbook).
    for (const char* format : {"xls", "rtf", "html", "odt", "ods", "jpg", "tiff"}) {
        // Each format writes to a file named with that format's extension.
        const QString file = dir.filePath(QStringLiteral("invoice.") + format);
        const ProcessRun f = orvanta({"--project", project(), "--report", "invoice.fr3", "--sql",
                                      kInvoiceSql, "--export", format, "--out", file});
        EXPECT_EQ(f.exitCode, 0) << format << ": " << f.err.toStdString();
        // More than 500 bytes is taken as proof that a real document was written, not just an
        // empty file.
        EXPECT_GT(QFileInfo(file).size(), 500) << format;
    }
    // Without --sql the template prints without rows: the title, no lines.
    const ProcessRun empty = orvanta({"--project", project(), "--report", "Report/orders.fr3",
                                      "--export", "pdf", "--out", dir.filePath("orders.pdf")});
    // The template is named here with its Report/ folder, whereas invoice.fr3 above was named
    // bare; the command accepts both forms.
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    // "0 order(s)" shows the template ran against zero rows instead of failing.
    EXPECT_TRUE(pdfText(dir.filePath("orders.pdf")).contains("0 order(s)"));
}

TEST_F(OrdersProject, ReportCommandFailsWithTheReason) {
    // The script has a syntax error ("x := ;") on its second line. The &#13;&#10; references put
    // CR LF into the attribute, so the script text has three lines.
    ASSERT_TRUE(
        writeFile(dir.filePath("Report/bad.fr3"),
                  "<?xml version=\"1.0\"?>\n<TfrxReport ScriptText.Text=\"begin&#13;&#10;"
                  "  x := ;&#13;&#10;end.\">\n<TfrxReportPage Name=\"P\"/></TfrxReport>\n"));
    const QString out = dir.filePath("x.pdf");
    // Each case holds the arguments after --project, the expected exit code and a piece of text
    // that stderr must contain. Failures of the report itself exit with 1, while wrong
    // combinations of options exit with 2.
    const struct {
        QStringList args;
        int exitCode;
        const char* reason;
    } cases[] = {
        {{"--report", "nowhere.fr3", "--export", "pdf", "--out", out}, 1, "report file not found"},
        {{"--report", "invoice.fr3", "--sql", "SELECT nothing FROM nowhere", "--export", "pdf",
          "--out", out},
         1,
         "the query failed"},
        {{"--report", "invoice.fr3", "--export", "doc", "--out", out},
         1,
         "there is no export to \"doc\""},
        {{"--report", "bad.fr3", "--export", "pdf", "--out", out},
         1,
         "bad.fr3:2: error: report script, line 2"},
        {{"--report", "invoice.fr3", "--export", "pdf", "--out", dir.filePath("no/such/dir.pdf")},
         1,
         "cannot write"},
        {{"--report", "invoice.fr3", "--out", out}, 2, "--report needs --export"},
        {{"--sql", "SELECT 1"}, 2, "go with --report"},
    };
    for (const auto& c : cases) {
        // --project is put in front of every case's arguments.
        const ProcessRun r = orvanta(QStringList{"--project", project()} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << c.reason << "\n" << r.err.toStdString();
    }
    // Every case names the same out path, so this shows that no failing run leaves a partial PDF
    // behind.
    EXPECT_FALSE(QFile::exists(out));
    // The database is never created by the command.
    QTemporaryDir empty;
    // The copied project has forms.xml and the template but no sqlite.db and no tables.ini.
    ASSERT_TRUE(copyFile(dir.filePath("forms.xml"), empty.filePath("forms.xml")));
    ASSERT_TRUE(copyFile(dir.filePath("Report/orders.fr3"), empty.filePath("Report/orders.fr3")));
    const ProcessRun r = orvanta(
        {"--project", empty.path(), "--report", "orders.fr3", "--export", "pdf", "--out", out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot open the database")) << r.err.toStdString();
    // The command must not create an empty database while it tries to open one.
    EXPECT_FALSE(QFile::exists(empty.filePath("sqlite.db")));
}

TEST_F(OrdersProject, CheckListsTheProblemsOfTheTemplates) {
    // The unchanged example project must pass the check with exit code 0 before any bad template
    // is added.
    const ProcessRun clean = orvanta({"--check", "--project", project()});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString() << clean.err.toStdString();
    // This template is placed in a subfolder, so the check must search below Report/ and name the
    // file by its path relative to the project.
    ASSERT_TRUE(
        writeFile(dir.filePath("Report/sub/bad.fr3"),
                  "<?xml version=\"1.0\"?>\n<TfrxReport ScriptText.Text=\"begin&#13;&#10;"
                  "  x := ;&#13;&#10;end.\">\n<TfrxReportPage Name=\"P\"/></TfrxReport>\n"));
    ASSERT_TRUE(writeFile(dir.filePath("Report/broken.fr3"),
                          "<?xml version=\"1.0\"?>\n<TfrxReport>\n<TfrxReportPage Name=\"P\">\n"
                          "<TfrxMemoView Name=\"M\" Text=\"x\"\n</TfrxReport>\n"));
    const ProcessRun r = orvanta({"--check", "--project", project()});
    EXPECT_EQ(r.exitCode, 1);
    // A script error is reported with both the template's line and the script's own line and
    // column.
    EXPECT_TRUE(r.out.contains(QRegularExpression("Report/sub/bad\\.fr3:2: error: report script, "
                                                  "line 2, column \\d+")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("Report/broken\\.fr3:[45]: error: ")))
        << r.out.toStdString();
}

TEST(Unattended, ReportButtonsLogWhatWouldOpen) {
    orv::e2e::ProjectFolder dir;
    dir.write("tables.ini", "[t]\n_name=TEXT\n");
    // Both buttons print list.fr3. btnPdf asks for a PDF (rpoPDF) with its rows ordered by name,
    // while btnPreview sets no output and so previews.
    dir.write("forms.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main><frmMain Caption=\"E2E\" "
              "ScriptEnabled=\"True\">"
              "<TdbButton Name=\"btnPdf\" dbActionType=\"adbReport\" dbReportFile=\"list.fr3\" "
              "dbReportOpenIn=\"rpoPDF\" dbSQL=\"SELECT name FROM t ORDER BY name\"/>"
              "<TdbButton Name=\"btnPreview\" dbActionType=\"adbReport\" dbReportFile=\"list.fr3\" "
              "dbSQL=\"SELECT name FROM t\"/></frmMain></main>\n");
    // The clicks run when the main form is first shown; closing it then ends the run.
    dir.write("Script/script.pas",
              "procedure MainShow(Sender: TObject; Action: string);\nbegin\n"
              "  if Action = 'Start' then\n  begin\n    frmMain.btnPdf.Click;\n"
              "    frmMain.btnPreview.Click;\n    frmMain.Close;\n  end;\nend;\n\n"
              "begin\n  frmMain.dbOnShow := 'MainShow';\nend.\n");
    // The master band iterates the "Report" dataset and prints "Name " followed by each row's name
    // column; &#34; stands for a double quote inside the attribute.
    dir.write("Report/list.fr3",
              "<?xml version=\"1.0\"?>\n<TfrxReport><TfrxReportPage Name=\"P\">"
              "<TfrxMasterData Name=\"MD\" Top=\"10\" Height=\"20\" Width=\"600\" "
              "DataSetName=\"Report\"><TfrxMemoView Name=\"M\" Width=\"300\" "
              "Height=\"18\" Text=\"Name [Report.&#34;name&#34;]\"/></TfrxMasterData>"
              "</TfrxReportPage></TfrxReport>\n");
    {
        // The block closes the connection before the run starts. Zoe is inserted before Al, so
        // sorted output differs from insertion order.
        orv::SqliteConnection db;
        ASSERT_TRUE(db.open(dir.path("sqlite.db"), false));
        ASSERT_TRUE(db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
        ASSERT_TRUE(db.execute("INSERT INTO t (name) VALUES ('Zoe'), ('Al')"));
    }
    // The run uses --unattended, which logs what would be opened instead of opening it.
    const orv::e2e::RunResult r = dir.run();
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The capture is the PDF path that follows "[open] " in the log, a temporary file whose name
    // starts with "tmp".
    const QRegularExpressionMatch open =
        QRegularExpression("\\[open\\] (\\S+/tmp\\w+\\.pdf)\\n").match(r.err);
    ASSERT_TRUE(open.hasMatch()) << r.err.toStdString();
    const QString text = pdfText(open.captured(1));
    EXPECT_TRUE(text.contains("Name Al")) << text.toStdString();
    // Al printed before Zoe shows that the button's ORDER BY name reached the report, because the
    // rows were inserted in the reverse order.
    EXPECT_LT(text.indexOf("Name Al"), text.indexOf("Name Zoe"));
    // In unattended mode the preview button logs its page count instead of showing a window.
    EXPECT_TRUE(r.err.contains("[preview] list: 1 page(s)")) << r.err.toStdString();
    // The exported PDF is deleted once its text has been checked.
    QFile::remove(open.captured(1));
}

} // namespace
