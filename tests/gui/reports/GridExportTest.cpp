// The grid's export button: the block of what the result grid shows goes to a new .xlsx in the
// temporary folder that the desktop opens; the workbook is read back with unzip and its XML
// checked (header shaded and framed, texts as strings, hidden columns left out, display texts).
#include "ProjectHarness.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"
#include "reports/export/GridWorkbook.h"
#include "reports/preview/GridToSpreadsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Besides the name, the fields are a DATE, a BOOLEAN and a REAL, whose shown texts differ from the
// stored values.
const QByteArray kTables = R"(
[customers]
-name=TEXT
_born=DATE
_vip=BOOLEAN
_balance=REAL
)";

// btnSearch fills grid with four columns sorted by name. btnExcel exports that grid, and btnNoGrid
// names a result control that does not exist on the form.
const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbEdit Name="edName" dbTable="customers" dbField="name" dbFilter="%s%"/>
  <TdbStringGrid Name="grid"/>
  <TdbButton Name="btnSearch" dbActionType="adbSearch" dbGeneralTable="customers"
             dbListFields="customers.name,customers.born,customers.vip,customers.balance"
             dbListFieldsNames="Name,Born,VIP,Balance" dbListControls="edName"
             dbSortField="customers.name" dbSortAsc="True" dbResultControl="grid"/>
  <TdbButton Name="btnExcel" dbActionType="adbGridToExcel" dbResultControl="grid"/>
  <TdbButton Name="btnNoGrid" dbActionType="adbGridToExcel" dbResultControl="nowhere"/>
</frmMain>
)";

// unzip -p prints one entry of the archive to standard output; a missing entry gives empty text.
QString unzipped(const QString& file, const QString& entry) {
    QProcess p;
    p.start("unzip", {"-p", file, entry});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells of sheet 1 as "A1=text|s" (s: the cell's style index), in order.
QStringList cellsOf(const QString& file) {
    const QString xml = unzipped(file, "xl/worksheets/sheet1.xml");
    // For example, <c r="B2" s="3" t="inlineStr"><is><t>Yes</t></is></c> becomes
    // "B2=Yes|3|inlineStr", and <c r="C3" s="2"/> becomes "C3=|2|".
    static const QRegularExpression cell(QStringLiteral(
        "<c r=\"([A-Z]+[0-9]+)\"(?: s=\"(\\d+)\")?(?: t=\"(\\w+)\")?(?:/>|>(.*?)</c>)"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(4);
        // Nested tags such as <is><t> are stripped, leaving the text; &amp; is then turned back
        // into &.
        text.remove(tags);
        out << m.captured(1) + "=" + text.replace("&amp;", "&") + "|" + m.captured(2) + "|" +
                   m.captured(3);
    }
    return out;
}

class GridExport : public ::testing::Test {
protected:
    // Each test gets a fresh SQLite project. Row 1 has a name that looks like a formula, and row 2
    // has NULLs in born and balance.
    void SetUp() override {
        p = std::make_unique<ProjectHarness>(kForms, kTables, Engine::Sqlite);
        ASSERT_TRUE(p->ok()) << p->error.toStdString();
        recordActions().exportGridToExcel = reports::exportGridToSpreadsheet;
        for (const char* sql : {"INSERT INTO customers (id, name, born, vip, balance) VALUES "
                                "(1, '=1+1', '2024-03-07', 1, 1234.5), (2, 'Bob', NULL, 0, NULL)"})
            ASSERT_TRUE(p->db().execute(QString::fromUtf8(sql)))
                << p->db().lastError().toStdString();
    }
    std::unique_ptr<ProjectHarness> p;
    std::vector<QString> opened;
    // The launcher is a member, so every click in a test adds the opened path to opened.
    ScopedDesktopLauncher launcher{DesktopLauncher{[this](const QString& path) {
                                                       opened.push_back(path);
                                                       return true;
                                                   },
                                                   {},
                                                   {}}};
};

} // namespace

TEST_F(GridExport, TheVisibleColumnsGoAsDisplayTextsToANewWorkbookThatIsOpened) {
    p->click("frmMain", "btnSearch");
    auto* grid = p->control<TdbStringGridEx>("frmMain", "grid");
    ASSERT_EQ(grid->rowCount(), 2);
    // Hiding Born before taking the block makes both the block and the export leave it out.
    grid->setColumnHidden(1, true); // Born
    const reports::GridBlock block = reports::gridBlock(*grid);
    p->click("frmMain", "btnExcel");
    ASSERT_EQ(opened.size(), 1u);
    const QFileInfo file(opened[0]);
    // The workbook is a file named tmp…xlsx directly in the system temporary folder.
    EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(file.fileName().startsWith("tmp") && file.fileName().endsWith(".xlsx"));
    // unzip -t exits with 0 only when the archive is a valid zip.
    QProcess test;
    test.start("unzip", {"-t", opened[0]});
    test.waitForFinished(30000);
    EXPECT_EQ(test.exitCode(), 0);

    // The display texts the grid shows, Born left out and its neighbours closed up.
    ASSERT_EQ(block.header, (QStringList{"Name", "VIP", "Balance"}));
    ASSERT_EQ(block.rows.size(), 2u);
    const QStringList cells = cellsOf(opened[0]);
    // Three columns by three rows (one header row, two data rows) make 9 cells.
    ASSERT_EQ(cells.size(), 9) << cells.join(' ').toStdString();
    // The style indices come from the first header cell and the first body cell; every other cell
    // of its row kind must match them.
    const QString head = cells[0].section('|', 1, 1);
    const QString body = cells[3].section('|', 1, 1);
    EXPECT_EQ(cells[0], "A1=Name|" + head + "|inlineStr");
    EXPECT_EQ(cells[1], "B1=VIP|" + head + "|inlineStr");
    EXPECT_EQ(cells[2], "C1=Balance|" + head + "|inlineStr");
    // =1+1 is a string, not a formula (no <f>, type inlineStr).
    EXPECT_EQ(cells[3], "A2==1+1|" + body + "|inlineStr");
    EXPECT_EQ(cells[4], "B2=" + block.rows[0][1] + "|" + body + "|inlineStr");
    EXPECT_EQ(cells[5], "C2=" + block.rows[0][2] + "|" + body + "|inlineStr");
    EXPECT_EQ(block.rows[0][1], lang().Yes); // the text the grid shows, not the stored 1
    EXPECT_EQ(cells[6], "A3=Bob|" + body + "|inlineStr");
    EXPECT_EQ(cells[8], "C3=|" + body + "|"); // an empty cell, framed
    EXPECT_FALSE(unzipped(opened[0], "xl/worksheets/sheet1.xml").contains("<f>"));

    // Header style: solid light grey fill; both styles: thin frame on every side, shrink.
    const QString styles = unzipped(opened[0], "xl/styles.xml");
    // The header fill colour is a light grey.
    EXPECT_TRUE(styles.contains("<fgColor rgb=\"FFC8C8C8\"/>")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("<left style=\"thin\">") ||
                styles.contains("<left style=\"thin\"/>"));
    // Exactly two styles, header and body, each with shrinkToFit.
    EXPECT_EQ(styles.count("shrinkToFit=\"1\""), 2);
    QFile::remove(opened[0]);
}

TEST_F(GridExport, AnEmptyGridGivesTheHeaderRowAloneAndAMissingGridStopsTheClick) {
    // No name contains "nobody", so the search fills no rows.
    p->control<TdbEdit>("frmMain", "edName")->setText("nobody");
    p->click("frmMain", "btnSearch");
    ASSERT_EQ(p->control<TdbStringGridEx>("frmMain", "grid")->rowCount(), 0);
    p->click("frmMain", "btnExcel");
    ASSERT_EQ(opened.size(), 1u);
    const QStringList cells = cellsOf(opened[0]);
    // Nothing is hidden here, so all four headers, A1 to D1, are present.
    ASSERT_EQ(cells.size(), 4) << cells.join(' ').toStdString();
    EXPECT_TRUE(cells[0].startsWith("A1=Name|"));
    EXPECT_TRUE(cells[3].startsWith("D1=Balance|"));
    EXPECT_TRUE(unzipped(opened[0], "xl/styles.xml").contains("FFC8C8C8"));
    QFile::remove(opened[0]);

    // A result control that does not exist stops the export, and nothing new reaches the launcher.
    p->click("frmMain", "btnNoGrid");
    EXPECT_EQ(opened.size(), 1u);
}

// When no program opens the workbook, the message says where it is.
TEST_F(GridExport, WithoutAProgramTheMessageNamesTheFile) {
    // A ScriptedDialogs is installed directly so the test keeps a pointer to its records; the
    // previous dialogs are restored at the end.
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* seen = dialogs.get();
    auto previous = setDialogs(std::move(dialogs));
    // Returning false tells the export that no program opened the workbook.
    ScopedDesktopLauncher none(DesktopLauncher{[](const QString&) { return false; }, {}, {}});
    p->click("frmMain", "btnSearch");
    p->click("frmMain", "btnExcel");
    ASSERT_EQ(seen->records.size(), 1);
    const QString text = seen->records[0].text;
    EXPECT_TRUE(text.contains(QDir::tempPath()) && text.contains(".xlsx")) << text.toStdString();
    // The first path in the message that starts with '/' and ends in .xlsx is taken as the
    // workbook's location.
    const QRegularExpression path(QStringLiteral("(/\\S+\\.xlsx)"));
    const auto m = path.match(text);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(QFileInfo::exists(m.captured(1)));
    QFile::remove(m.captured(1));
    setDialogs(std::move(previous));
}
