// A report driven entirely by the project script: TfrxReport loads a template, takes a
// TfrxDBDataset over the rows of SQLQuery, prepares, previews and exports to every format with
// the filters' FileName, ShowDialog, OpenAfterExport and SeparateFiles; DesignReport says the
// designer is not there yet.
#include "ProjectHarness.h"
#include "ReportTestSupport.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "script/engine/ValueOps.h"
#include "script/host/ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// The insert in the test also fills an id column, so the harness must give the customers table an
// id besides the declared name column.
const QByteArray kTables = R"(
[customers]
-name=TEXT
)";

const QByteArray kForms = R"(<frmMain Caption="Main"/>)";

// The script writes each step's outcome into the global Log, which the test reads back after the
// run. ExportTo turns the dialog off, puts the file under %OUT% and frees the filter. The last PDF
// filter keeps its default ShowDialog and only a bare FileName, so it asks through a save dialog;
// the scripted dialogs give no answer, and the script logs "dialog cancelled".
const char* const kScript = R"(var
  Log: string;
  R: TfrxReport;
  D: TfrxDBDataset;
  Q: TDataSet;

procedure ExportTo(F: TfrxCustomExportFilter; const Name: string);
begin
  F.ShowDialog := False;
  F.FileName := '%OUT%/' + Name;
  if R.Export(F) then Log := Log + Name + ' ok;' else Log := Log + Name + ' failed;';
  F.Free;
end;

var F: TfrxCustomExportFilter;
begin
  SQLQuery('SELECT name AS n FROM customers ORDER BY name', Q);
  R := TfrxReport.Create(nil);
  if not R.LoadFromFile('scripted.fr3') then Log := Log + 'not loaded;';
  D := TfrxDBDataset.Create(nil);
  D.UserName := 'Report';
  D.DataSet := Q;
  R.DataSets.Add(D);
  R.DataSets.Add(D);
  if R.PrepareReport then Log := Log + 'prepared ' + IntToStr(R.PreparedPages) + ';';
  ExportTo(TfrxPDFExport.Create(nil), 'r.pdf');
  ExportTo(TfrxXLSExport.Create(nil), 'r.xlsx');
  ExportTo(TfrxRTFExport.Create(nil), 'r.rtf');
  ExportTo(TfrxHTMLExport.Create(nil), 'r.html');
  ExportTo(TfrxODTExport.Create(nil), 'r.odt');
  ExportTo(TfrxODSExport.Create(nil), 'r.ods');
  ExportTo(TfrxTIFFExport.Create(nil), 'r.tiff');
  F := TfrxJPEGExport.Create(nil);
  F.SeparateFiles := True;
  F.OpenAfterExport := True;
  ExportTo(F, 'r.jpg');
  F := TfrxPDFExport.Create(nil);
  F.FileName := 'asked.pdf';
  if not R.Export(F) then Log := Log + 'dialog cancelled;';
  F.Free;
  R.ShowReport;
  R.DesignReport;
  R.DataSets.Clear;
  R.Free;
  D.Free;
end.
)";

// Turns an exported file into text that can be searched. PDFs go through pdftotext. The zip-based
// formats go through unzip -p, which writes every member to stdout. Anything else goes through
// cat.
QString contentOf(const QString& file) {
    if (file.endsWith(".pdf"))
        return pdfText(file);
    QProcess p;
    if (file.endsWith(".xlsx") || file.endsWith(".odt") || file.endsWith(".ods"))
        p.start("unzip", {"-p", file});
    else
        p.start("cat", {file});
    // The wait result is ignored. A tool that is missing or too slow yields empty or partial text,
    // which then fails the contains checks.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ScriptReport, AScriptBuildsPreparesPreviewsAndExportsAReport) {
    ProjectHarness p(kForms, kTables, Engine::Sqlite);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Two rows. The script's ORDER BY name fixes their order in every output as Ann, then Bob.
    ASSERT_TRUE(p.db().execute("INSERT INTO customers (id, name) VALUES (1, 'Ann'), (2, 'Bob')"));
    QTemporaryDir out;
    // The name must match the script's LoadFromFile. The row memo reads field "n", the alias the
    // script's query gives to name.
    writeTemplate(p.projectFolder(), "scripted.fr3",
                  listTemplate("Scripted", "Row [Report.\"n\"]"));
    QDir(p.projectFolder()).mkpath("Script");
    QFile script(p.projectFolder() + "Script/script.pas");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Replacing %OUT% with the temporary folder puts every export where the checks below read it.
    script.write(QString::fromUtf8(kScript).replace("%OUT%", out.path()).toUtf8());
    script.close();

    // Must exist before the script runs. It swaps the preview for a recorder, so ShowReport
    // prepares with the real engine but opens no window, and it starts a fresh report session.
    RecordedOutputs outputs;
    ScopedScriptedDialogs dialogs;
    std::vector<QString> opened;
    // Records each path it is asked to open and reports success; only the first handler is given.
    ScopedDesktopLauncher launcher(DesktopLauncher{[&](const QString& path) {
                                                       opened.push_back(path);
                                                       return true;
                                                   },
                                                   {},
                                                   {}});
    ScriptHost host;
    ScriptHostContext context;
    context.mainForm = &p.mainForm();
    // On failure, the text of the first recorded box is printed to help locate the script error.
    ASSERT_TRUE(host.RunScript(context)) << dialogs->records.value(0).text.toStdString();

    // Log entries follow the script's call order: one prepared page for two short rows, each
    // export in turn, then the cancelled dialog.
    EXPECT_EQ(script::toString(host.program()->globalValue("Log")),
              "prepared 1;r.pdf ok;r.xlsx ok;r.rtf ok;r.html ok;r.odt ok;r.ods ok;r.tiff ok;"
              "r.jpg ok;dialog cancelled;");
    // These six formats carry text. TIFF and JPEG are images and are checked with identify
    // instead.
    for (const char* name : {"r.pdf", "r.xlsx", "r.rtf", "r.html", "r.odt", "r.ods"}) {
        const QString text = contentOf(out.filePath(name));
        // RTF may write the space between the words as a Unicode escape, so both spellings are
        // accepted.
        EXPECT_TRUE(text.contains("Row Ann") || text.contains("Row\\u32?Ann"))
            << name << ": " << text.left(400).toStdString();
        EXPECT_TRUE(text.contains("Bob")) << name;
    }
    QProcess identify;
    identify.start("identify", {out.filePath("r.tiff"), out.filePath("r.jpg")});
    identify.waitForFinished(30000);
    // identify exits non-zero if either image is missing or unreadable.
    EXPECT_EQ(identify.exitCode(), 0);
    // Only the filter with OpenAfterExport opened its file.
    EXPECT_EQ(opened, std::vector<QString>{out.filePath("r.jpg")});

    // The filter with ShowDialog asked for the file (no answer: cancelled); ShowReport
    // previewed the same rows; DesignReport said the designer is not there.
    ASSERT_EQ(dialogs->records.size(), 2);
    // The filter asked through a save dialog captioned with its format.
    EXPECT_EQ(dialogs->records[0].kind, "save");
    EXPECT_EQ(dialogs->records[0].caption, "Export to PDF");
    EXPECT_EQ(dialogs->records[1].text, "The report designer is not available yet.");
    // Only ShowReport goes through the recorded outputs; PrepareReport and the exports leave no
    // run here.
    ASSERT_EQ(outputs.runs.size(), 1u);
    EXPECT_EQ(outputs.runs[0].kind, "preview");
    // Texts are joined with '|' within a page, so the one page holds the title and both rows in
    // order.
    EXPECT_EQ(outputs.runs[0].text, "Scripted|Row Ann|Row Bob");
}

// A missing template, an export with neither FileName nor dialog, and DesignReport must each end
// up as a log entry or a designer call, while the run still succeeds.
TEST(ScriptReport, MisuseIsReportedNotCrashed) {
    ProjectHarness p(kForms, kTables, Engine::Sqlite);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    QDir(p.projectFolder()).mkpath("Script");
    QFile script(p.projectFolder() + "Script/script.pas");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"(var Log: string; R: TfrxReport; F: TfrxCustomExportFilter;
begin
  R := TfrxReport.Create(nil);
  if not R.LoadFromFile('nowhere.fr3') then Log := 'missing;';
  F := TfrxPDFExport.Create(nil);
  F.ShowDialog := False;
  try
    R.Export(F);
  except
    Log := Log + ExceptionMessage;
  end;
  R.DesignReport;
end.
)");
    script.close();
    // Its destructor restores the whole saved output hook set, so the designer installed below is
    // undone when the test ends.
    RecordedOutputs outputs;
    // With a designer installed, DesignReport opens the script's report in it.
    QStringList designed;
    // The expected entry shows a report was passed, with an empty path because the script's load
    // found no file, and the project's Report folder.
    reports::reportOutputUi().designer = [&](const reports::Report* report, const QString& path,
                                             const QString& folder, QWidget*) {
        designed << QStringLiteral("%1|%2|%3").arg(report != nullptr).arg(path, folder);
    };
    ScopedScriptedDialogs dialogs;
    ScriptHost host;
    ScriptHostContext context;
    context.mainForm = &p.mainForm();
    ASSERT_TRUE(host.RunScript(context)) << dialogs->records.value(0).text.toStdString();
    // The export raises an error instead of returning False; the except block appends its message
    // after "missing;".
    EXPECT_EQ(script::toString(host.program()->globalValue("Log")),
              "missing;The export filter has no FileName (set it, or ShowDialog := True)");
    EXPECT_EQ(designed, QStringList{"1||" + p.projectFolder() + "Report"});
}
