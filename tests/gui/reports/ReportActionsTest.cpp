// Report buttons on real forms against SQLite files and the MariaDB test server: the SELECT of
// both button types, the variables, storing the record first, the targets (preview, PDF,
// printing, the formats not built yet, the designer's stand-in) and the messages.
#include "ProjectHarness.h"
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbEdit.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;
using vcl::TReportOpenIn;

namespace {

// One table, customers, with a name, a date, a boolean and a real column. The inserts in SetUp
// also set id, so the table has an id column besides these four.
const QByteArray kTables = R"(
[customers]
-name=TEXT
_born=DATE
_vip=BOOLEAN
_balance=REAL
)";

// frmMain holds search controls and report buttons. btnList builds its SELECT from list fields,
// filter controls and a sort field. btnSql fills the {EDNAME} and {edBalance} placeholders from
// controls. btnTarget has fixed SQL and gets its output target changed by the tests. btnMissing
// names a template that does not exist, and btnDesigner has no template at all. frmCustomer is a
// record form with a save button and two report buttons over the current record. The &lt; and &gt;
// are XML escapes for < and > in the SQL.
const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbEdit Name="edName" dbTable="customers" dbField="name" dbFilter="%s%"/>
  <TdbCheckBox Name="cbVip" dbTable="customers" dbField="vip" AllowGrayed="True"/>
  <TdbEdit Name="edBalance" dbTable="customers" dbField="balance"/>
  <TdbButton Name="btnList" dbActionType="adbReportNoSQL" dbGeneralTable="customers"
             dbListFields="customers.name,customers.born,customers.vip"
             dbListControls="edName,cbVip" dbSortField="customers.name" dbSortAsc="True"
             dbReportFile="list.fr3"/>
  <TdbButton Name="btnSql" dbActionType="adbReport" dbReportFile="sql.fr3"
             dbSQL="SELECT name, balance FROM customers WHERE name &lt;&gt; '{EDNAME}' AND balance &gt; {edBalance} ORDER BY name"/>
  <TdbButton Name="btnTarget" dbActionType="adbReport" dbReportFile="sql.fr3"
             dbSQL="SELECT name, balance FROM customers ORDER BY name"/>
  <TdbButton Name="btnMissing" dbActionType="adbReport" dbReportFile="sub\nowhere.fr3"
             dbSQL="SELECT name FROM customers"/>
  <TdbButton Name="btnDesigner" dbActionType="adbReportNoSQL" dbGeneralTable="customers"
             dbListFields="customers.name" dbListControls="edName"/>
</frmMain>
<frmCustomer Caption="Customer">
  <TdbEdit Name="edCName" dbTable="customers" dbField="name"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="customers"
             dbListControls="edCName"/>
  <TdbButton Name="btnCard" dbActionType="adbReport" dbReportFile="card.fr3"
             dbSQL="SELECT name FROM customers WHERE id = $id"/>
  <TdbButton Name="btnCardNoSql" dbActionType="adbReportNoSQL" dbReportFile="card2.fr3"
             dbGeneralTable="customers" dbListFields="customers.name"
             dbSortField="customers.name" dbSortAsc="True"/>
</frmCustomer>
)";

// Every test runs once per engine, Sqlite and MySql. When the harness reports that it skipped, the
// test is skipped with the harness's error as the reason.
class ReportButtons : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        p = std::make_unique<ProjectHarness>(kForms, kTables, GetParam());
        if (p->skipped)
            GTEST_SKIP() << p->error.toStdString();
        ASSERT_TRUE(p->ok()) << p->error.toStdString();
        // Reports started by button clicks go to reports::runReportRequest; the tests read the
        // results back from outputs.
        recordActions().runReport = reports::runReportRequest;
        const QString folder = p->projectFolder();
        // The list.fr3 title uses the variables [edName] and [cbVip], so the title shows the
        // values of the search controls.
        writeTemplate(folder, "list.fr3",
                      listTemplate("Search [edName] / [cbVip]",
                                   "[Report.\"customers.name\"] [Report.\"customers.born\"] "
                                   "[Report.\"customers.vip\"]"));
        writeTemplate(folder, "sql.fr3", listTemplate("Balances", "[Report.\"name\"]"));
        writeTemplate(folder, "card.fr3", listTemplate("Card", "Name [Report.\"name\"]"));
        writeTemplate(folder, "card2.fr3",
                      listTemplate("Card", "Name [Report.\"customers.name\"]"));
        // Three rows. Two of the names hold an apostrophe, doubled in the SQL literal, so there is
        // always a quote to escape. Ann is vip with a balance of 10.5, Bob has 1 and Cy has 3.
        for (const char* sql :
             {"INSERT INTO customers (id, name, born, vip, balance) VALUES "
              "(1, 'Ann O''Hara', '2024-03-07', 1, 10.5), (2, 'Bob', '1990-01-02', 0, 1), "
              "(3, 'Cy O''Hara', '2000-12-31', 0, 3)"})
            ASSERT_TRUE(p->db().execute(QString::fromUtf8(sql)))
                << p->db().lastError().toStdString();
    }
    // The harness is dropped explicitly in TearDown, before the fixture's other members go.
    void TearDown() override { p.reset(); }

    TdbButton* button(const char* form, const char* name) {
        return p->control<TdbButton>(form, name);
    }

    PinnedFormats formats;
    RecordedOutputs outputs;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<ProjectHarness> p;
};

TEST_P(ReportButtons, SearchControlReportSelectsFormatsAndSetsTheVariables) {
    // The edit's filter "%s%" turns the text into a LIKE pattern. With the vip box checked, only
    // Ann matches, because Cy is not vip.
    p->control<TdbEdit>("frmMain", "edName")->setText("O'Hara");
    p->control<TdbCheckBox>("frmMain", "cbVip")->setCheckState(Qt::Checked);
    p->click("frmMain", "btnList");
    ASSERT_EQ(outputs.runs.size(), 1u);
    const auto& run = outputs.runs[0];
    EXPECT_EQ(run.kind, "preview");
    EXPECT_EQ(run.title, "list");
    // The variables carry the displayed values; the booleans and dates are the display texts.
    EXPECT_EQ(run.text, "Search O'Hara / Yes|Ann O'Hara 07.03.2024 Yes") << run.text.toStdString();
    // The button's dbGetSqlStatement property returns the statement it built for the last click.
    const QString sql = button("frmMain", "btnList")->property("dbGetSqlStatement").toString();
    EXPECT_TRUE(sql.contains("LIKE '%O''Hara%'")) << sql.toStdString();
    EXPECT_TRUE(sql.startsWith("SELECT DISTINCT ")) << sql.toStdString();

    // The first variable is named " Components", leading space included. The rest follow
    // dbListControls in order, edName then cbVip, each value quoted as an SQL string with its
    // quotes doubled.
    const QList<reports::ReportVariable>& v = reports::reportSession().variables();
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0].name, " Components");
    EXPECT_EQ(v[1].name, "edName");
    EXPECT_EQ(v[1].value, "'O''Hara'");
    EXPECT_EQ(v[2].value, "'Yes'");
    // The rows stay for the Report designer menu until the next report.
    ASSERT_TRUE(reports::reportSession().data());
    EXPECT_EQ(reports::reportSession().data()->recordCount(), 1);
}

TEST_P(ReportButtons, SqlPlaceholdersAreEscapedAndNumbersPastedOnlyAsNumbers) {
    // The quotes in this text are doubled, so it stays one string literal. The decimal comma in
    // "2,5" becomes 2.5 in the SQL.
    p->control<TdbEdit>("frmMain", "edName")->setText("x' OR '1'='1");
    p->control<TdbEdit>("frmMain", "edBalance")->setText("2,5");
    p->click("frmMain", "btnSql");
    const QString sql = button("frmMain", "btnSql")->property("dbGetSqlStatement").toString();
    EXPECT_TRUE(sql.contains("name <> 'x'' OR ''1''=''1'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("balance > 2.5")) << sql.toStdString();
    ASSERT_EQ(outputs.runs.size(), 1u);
    // Balance above 2.5 keeps Ann (10.5) and Cy (3) and drops Bob (1), sorted by name. {EDNAME}
    // was filled from edName, so placeholder names match controls whatever their case.
    EXPECT_EQ(outputs.runs[0].text, "Balances|Ann O'Hara|Cy O'Hara");

    // A number field whose text is no number is refused, not pasted.
    p->control<TdbEdit>("frmMain", "edBalance")->setText("1 OR 1=1");
    // The refused click adds no run. The message puts the quoted text before lang().Not_a_number.
    p->click("frmMain", "btnSql");
    EXPECT_EQ(outputs.runs.size(), 1u);
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().text, "\"1 OR 1=1\" " + lang().Not_a_number);
}

TEST_P(ReportButtons, ReportOnANewRecordStoresItFirst) {
    auto* card = button("frmCustomer", "btnCard");
    auto* save = button("frmCustomer", "btnSave");
    // A general table id of -1 means the form shows no stored record yet.
    EXPECT_EQ(card->dbGeneralTableId(), -1);
    p->control<TdbEdit>("frmCustomer", "edCName")->setText("Zed");
    // The report click stores the new record first, through the form's save button, so the table
    // grows from 3 rows to 4.
    p->click("frmCustomer", "btnCard");
    EXPECT_EQ(p->count("customers"), 4);
    // The new record's id is looked up by its name and must now be held by both buttons.
    const int id = p->value("SELECT id FROM customers WHERE name = 'Zed'").toInt();
    EXPECT_EQ(card->dbGeneralTableId(), id);
    EXPECT_EQ(save->dbGeneralTableId(), id); // the form now edits the stored record
    // After the first store, the save button's switches hold their usual values, true and false.
    EXPECT_TRUE(save->dbDoCloseForm());
    EXPECT_FALSE(save->dbDontResetID());
    ASSERT_EQ(outputs.runs.size(), 1u);
    EXPECT_EQ(outputs.runs[0].text, "Card|Name Zed");
    // A second click updates the same record instead of adding one; the save button's own
    // switches come back as they were, whatever they were.
    save->setdbDoCloseForm(false);
    save->setdbDontResetID(true);
    // The count stays at 4, and the switches set just before, false and true, are still in place
    // after the store.
    p->click("frmCustomer", "btnCard");
    EXPECT_EQ(p->count("customers"), 4);
    EXPECT_FALSE(save->dbDoCloseForm());
    EXPECT_TRUE(save->dbDontResetID());
}

TEST_P(ReportButtons, ARecordThatCannotBeStoredStillRunsTheReportWithoutAnId) {
    // The name is required: the save refuses, the id stays -1.
    p->click("frmCustomer", "btnCardNoSql");
    EXPECT_EQ(p->count("customers"), 3);
    EXPECT_EQ(p->balloons.size(), 1u);
    const QString noSql =
        button("frmCustomer", "btnCardNoSql")->property("dbGetSqlStatement").toString();
    // The NoSQL card then covers the whole table. Its rows come sorted by name.
    EXPECT_FALSE(noSql.contains(" WHERE ")) << noSql.toStdString(); // no current-record condition
    ASSERT_EQ(outputs.runs.size(), 1u);
    EXPECT_EQ(outputs.runs[0].text, "Card|Name Ann O'Hara|Name Bob|Name Cy O'Hara");

    // adbReport keeps "$id" in its text. MySQL refuses it (the click stops after the error
    // box); SQLite reads it as a parameter that is never bound, so no row matches.
    dialogs->records.clear();
    p->click("frmCustomer", "btnCard");
    // statements.back() is the last SQL text the harness saw sent to the database.
    EXPECT_TRUE(p->statements.back().contains("id = $id")) << p->statements.back().toStdString();
    if (GetParam() == Engine::MySql) {
        EXPECT_EQ(outputs.runs.size(), 1u);
        ASSERT_FALSE(dialogs->records.isEmpty());
        EXPECT_TRUE(dialogs->records.first().text.startsWith("Error message"))
            << dialogs->records.first().text.toStdString();
    } else {
        ASSERT_EQ(outputs.runs.size(), 2u);
        // Only the title prints, with no row lines.
        EXPECT_EQ(outputs.runs[1].text, "Card");
    }
}

TEST_P(ReportButtons, PdfGoesToANewTmpFileThatIsOpenedWithoutAsking) {
    std::vector<QString> opened;
    // Opening files on the desktop is replaced by a lambda that collects the paths and reports
    // success. The other two launcher parts are left empty.
    ScopedDesktopLauncher launcher(DesktopLauncher{[&](const QString& path) {
                                                       opened.push_back(path);
                                                       return true;
                                                   },
                                                   {},
                                                   {}});
    button("frmMain", "btnTarget")->setdbReportOpenIn(TReportOpenIn::rpoPDF);
    p->click("frmMain", "btnTarget");
    ASSERT_EQ(opened.size(), 1u);
    const QFileInfo file(opened[0]);
    // The PDF lands in the system temp folder under a new name that starts with "tmp" and ends in
    // ".pdf".
    EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(file.fileName().startsWith("tmp")) << opened[0].toStdString();
    EXPECT_TRUE(file.fileName().endsWith(".pdf"));
    const QString text = pdfText(opened[0]);
    EXPECT_TRUE(text.contains("Balances")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cy O'Hara"));
    EXPECT_TRUE(dialogs->records.isEmpty()); // nothing asked
    // The file lies outside any temporary folder of the test, so it is deleted by hand.
    QFile::remove(opened[0]);
}

// The other export targets: the office formats and HTML go to a new tmp file with their
// extension that the desktop opens (Excel as .xlsx); JPEG and TIFF ask for the file and open
// nothing; a cancelled file dialog writes nothing.
TEST_P(ReportButtons, EveryExportTargetWritesItsFile) {
    std::vector<QString> opened;
    ScopedDesktopLauncher launcher(DesktopLauncher{[&](const QString& path) {
                                                       opened.push_back(path);
                                                       return true;
                                                   },
                                                   {},
                                                   {}});
    // zipped marks the archive formats. Their members are read through unzip -p, the whole archive
    // at once; the other formats are read directly as UTF-8 text.
    const struct {
        TReportOpenIn target;
        const char* extension;
        bool zipped;
    } opening[] = {{TReportOpenIn::rpoExcel, ".xlsx", true},
                   {TReportOpenIn::rpoWord, ".rtf", false},
                   {TReportOpenIn::rpoHTML, ".html", false},
                   {TReportOpenIn::rpoODT, ".odt", true},
                   {TReportOpenIn::rpoODS, ".ods", true}};
    for (const auto& o : opening) {
        SCOPED_TRACE(o.extension);
        button("frmMain", "btnTarget")->setdbReportOpenIn(o.target);
        // The list is cleared each round so that exactly one opened file is expected per target.
        opened.clear();
        p->click("frmMain", "btnTarget");
        ASSERT_EQ(opened.size(), 1u);
        const QFileInfo file(opened[0]);
        EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(file.fileName().startsWith("tmp")) << opened[0].toStdString();
        EXPECT_TRUE(file.fileName().endsWith(o.extension)) << opened[0].toStdString();
        QString text;
        if (o.zipped) {
            QProcess unzip;
            unzip.start("unzip", {"-p", opened[0]});
            unzip.waitForFinished(30000);
            text = QString::fromUtf8(unzip.readAllStandardOutput());
        } else {
            QFile f(opened[0]);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            text = QString::fromUtf8(f.readAll());
        }
        // On failure, only the first 2000 characters are printed.
        EXPECT_TRUE(text.contains("Balances")) << text.left(2000).toStdString();
        EXPECT_TRUE(text.contains("Cy O'Hara"));
        QFile::remove(opened[0]);
    }
    EXPECT_TRUE(dialogs->records.isEmpty()); // nothing asked

    // The JPEG and TIFF targets write to the path given by a save dialog inside this folder.
    QTemporaryDir dir;
    opened.clear();
    for (const auto& [target, name] : {std::pair{TReportOpenIn::rpoJPEG, "balances.jpg"},
                                       std::pair{TReportOpenIn::rpoTIFF, "balances.tiff"}}) {
        SCOPED_TRACE(name);
        button("frmMain", "btnTarget")->setdbReportOpenIn(target);
        dialogs->records.clear();
        dialogs->fileAnswers.enqueue(dir.filePath(name));
        p->click("frmMain", "btnTarget");
        ASSERT_EQ(dialogs->records.size(), 1);
        EXPECT_EQ(dialogs->records[0].kind, "save");
        QProcess identify;
        // identify prints the image's format and its width in pixels. Both images are expected to
        // be 793 pixels wide.
        identify.start("identify", {"-format", "%m %w\n", dir.filePath(name)});
        identify.waitForFinished(30000);
        const QString out = QString::fromUtf8(identify.readAllStandardOutput());
        EXPECT_EQ(identify.exitCode(), 0);
        EXPECT_EQ(out, target == TReportOpenIn::rpoJPEG ? "JPEG 793\n" : "TIFF 793\n");
    }
    dialogs->records.clear();
    // The button still has the TIFF target. With no queued answer the save dialog counts as
    // cancelled, so the folder keeps just the two earlier images.
    p->click("frmMain", "btnTarget"); // no answer: the dialog is cancelled
    EXPECT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // No image target opens a file on the desktop.
    EXPECT_TRUE(opened.empty());
}

TEST_P(ReportButtons, PrintingAsksOrUsesTheRememberedPrinter) {
    QTemporaryDir out;
    int asked = 0;
    int printed = 0;
    // The print dialog is replaced by a counter that always accepts. configure sends each print to
    // the next numbered PDF in out, so the first print is print1.pdf.
    reports::printUi().dialog = [&](QPrinter&, int, QWidget*) {
        ++asked;
        return true;
    };
    reports::printUi().configure = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("print%1.pdf").arg(++printed)));
    };
    auto* b = button("frmMain", "btnTarget");
    b->setdbReportOpenIn(TReportOpenIn::rpoPrint);
    p->click("frmMain", "btnTarget");
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(printed, 1);
    EXPECT_TRUE(pdfText(out.filePath("print1.pdf")).contains("Ann O'Hara"));

    // A template that asks for no dialog prints straight away (adbReport keeps its setting).
    writeTemplate(p->projectFolder(), "office.fr3",
                  listTemplate("Office", "[Report.\"name\"]",
                               "PrintOptions.Printer=\"Office Laser\" PrintOptions.Copies=\"2\" "
                               "PrintOptions.ShowDialog=\"False\""));
    // The preview click is only there to load office.fr3, whose printer and copies become the
    // report's settings.
    b->setdbReportFile("office.fr3");
    b->setdbReportOpenIn(TReportOpenIn::rpoPreview);
    p->click("frmMain", "btnTarget"); // loads the template: its printer becomes the report's
    // A quick print remembers the printer of the report loaded before, which is not here.
    b->setdbReportFile("sql.fr3");
    // A quick print shows no dialog, so asked stays at 1. The remembered printer is missing, which
    // is reported in a message, and the remembered copies are 2, taken from office.fr3.
    b->setdbReportOpenIn(TReportOpenIn::rpoPrintQuick);
    dialogs->records.clear();
    p->click("frmMain", "btnTarget");
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().text, "The printer \"Office Laser\" is not installed.");
    EXPECT_EQ(reports::reportSession().rememberedCopies.value_or(0), 2);
}

TEST_P(ReportButtons, MissingTemplatesAndTheDesignerSaySo) {
    // The missing path is given with a backslash. The message shows it with a forward slash under
    // the project's "Report/" folder, after the text and ":\r".
    p->click("frmMain", "btnMissing");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text,
              lang().Report_file_not_found + ":\r" + p->projectFolder() + "Report/sub/nowhere.fr3");
    EXPECT_EQ(dialogs->records[0].caption, lang().Error);
    // The caption reads Error, but the icon is Information.
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Information);

    EXPECT_TRUE(outputs.runs.empty());

    // No template: the template list stands in for the designer, with the data and variables.
    p->control<TdbEdit>("frmMain", "edName")->setText("Bob");
    // With no dbReportFile, the template list is shown instead of the designer. The kept data hold
    // only Bob's row, and variable 1 is edName quoted.
    p->click("frmMain", "btnDesigner");
    ASSERT_EQ(outputs.templateLists.size(), 1u);
    EXPECT_TRUE(outputs.templateLists[0].contains("not available yet"));
    EXPECT_EQ(reports::reportSession().data()->recordCount(), 1);
    EXPECT_EQ(reports::reportSession().variables().value(1).value, "'Bob'");
    // The designer target on a button that has a template also shows the template list, the second
    // one.
    button("frmMain", "btnTarget")->setdbReportOpenIn(TReportOpenIn::rpoDesigner);
    p->click("frmMain", "btnTarget");
    EXPECT_EQ(outputs.templateLists.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportButtons, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
