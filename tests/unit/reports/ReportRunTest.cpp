// What the preview, the report actions and --check need from the engine: pages handed over
// while they are made, a cancel that keeps the finished pages, text search in prepared pages,
// checking a template without running it, and the temporary export file.
#include "core/ScriptedDialogs.h"
#include "reports/engine/ReportEngine.h"
#include "reports/output/TextSearch.h"
#include "reports/run/ReportSession.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orv::reports;
using orv::script::Value;

namespace {

std::unique_ptr<Report> listReport(const QString& script = "begin end.") {
    // The script is pasted into an XML attribute as it is, so callers must write it with character
    // references, as the bad script below does for its line break.
    const QString xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TfrxReport Version=\"4.12\" ScriptText.Text=\"" +
        script +
        "\">\n"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
        "<TfrxMasterData Name=\"MD\" Top=\"20\" Height=\"40\" Width=\"700\" DataSetName=\"Report\">"
        "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" "
        "Text=\"Row [Report.&#34;n&#34;]\"/></TfrxMasterData>\n"
        "<TfrxPageFooter Name=\"PF\" Top=\"100\" Height=\"20\" Width=\"700\">"
        "<TfrxMemoView Name=\"P\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" "
        "Text=\"Page [Page#] of [TotalPages#]\"/></TfrxPageFooter>\n"
        "</TfrxReportPage></TfrxReport>";
    ReadResult r = readReport(xml.toUtf8());
    // A non-fatal check: the report is returned even when the reader marks it incomplete.
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

SimpleDataProvider rows(int n) {
    // One column "n" holding 1..n, read by the memo as Report."n", so the first band prints "Row
    // 1".
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"n"});
    for (int i = 1; i <= n; ++i)
        ds->addRow({Value::fromInt(i)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    return data;
}

TEST(ReportRun, PagesArriveWhileMadeAndACancelKeepsTheFinishedOnes) {
    auto report = listReport();
    SimpleDataProvider data = rows(200);
    PrepareOptions o;
    std::vector<int> seen;
    // Called as pages are finished; returning false cancels the run. Page 3 makes pages < 3 false,
    // so the calls see 1, 2 and 3 and the run stops after the third page.
    o.pagesReady = [&](const PreparedReport& sofar, int pages, bool final) {
        EXPECT_TRUE(final);
        EXPECT_EQ(int(sofar.pages.size()), pages);
        // The first page is whole when it is handed over.
        EXPECT_TRUE(sofar.pageTexts(0).contains("Row 1"));
        seen.push_back(pages);
        return pages < 3;
    };
    const PrepareResult r = prepareReport(*report, data, o);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(r.report);
    ASSERT_EQ(r.report->pages.size(), 3u);
    // The kept pages are numbered for their own total: the last says "Page 3 of 3", not of the
    // whole run.
    EXPECT_TRUE(r.report->pageTexts(2).join('|').contains("Page 3 of 3"));

    // The cancel flag stops the run the same way.
    std::atomic<bool> cancel{true};
    // The callback is cleared so that only the flag, set before the run starts, can stop it.
    o.pagesReady = {};
    o.cancel = &cancel;
    EXPECT_TRUE(prepareReport(*report, data, o).cancelled);
}

TEST(ReportRun, FindTextStepsThroughMatchesAndWrapsAround) {
    auto report = listReport();
    SimpleDataProvider data = rows(60);
    const PrepareResult r = prepareReport(*report, data);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const PreparedReport& p = *r.report;
    ASSERT_GE(p.pages.size(), 3u);
    // "Row 5" matches rows 5 and 50..59; "Page 2 of" only the footer of page 2.
    auto m = findText(p, "row 5", {-1, 0});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at.page, 0);
    EXPECT_GT(m->rect.width(), 0);
    // Searching from the last match moves past it, to a later page where "Row 50" to "Row 59"
    // stand.
    auto next = findText(p, "row 5", m->at);
    ASSERT_TRUE(next);
    EXPECT_GT(next->at.page, 0);
    EXPECT_EQ(findText(p, "row 5", m->at, true)->at.page, int(p.pages.size()) - 1); // wraps
    EXPECT_FALSE(findText(p, "Row 5", {-1, 0}, false, Qt::CaseInsensitive) == std::nullopt);
    EXPECT_FALSE(findText(p, "ROW 5", {-1, 0}, false, Qt::CaseSensitive));
    auto footer = findText(p, "Page 2 of " + QString::number(p.pages.size()), {-1, 0});
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->at.page, 1);
    EXPECT_FALSE(findText(p, "nowhere", {-1, 0}));
    // An empty pattern matches nothing rather than every position.
    EXPECT_FALSE(findText(p, "", {-1, 0}));
}

TEST(ReportRun, CheckCompilesWithoutRunningAndPlacesScriptErrorsInTheFile) {
    // Dialogs are recorded instead of shown, so a ShowMessage that ran would leave a record.
    orv::ScopedScriptedDialogs dialogs;
    auto good = listReport("procedure X; begin ShowMessage('never'); end; begin X; end.");
    for (const ReportProblem& p : checkReport(*good))
        EXPECT_FALSE(p.isError) << p.message.toStdString();
    EXPECT_TRUE(dialogs->records.isEmpty()); // nothing ran
    // A band over a data set the run does not supply is reported; over a supplied one not.
    auto bandWarnings = [&](const QStringList& supplied) {
        int n = 0;
        for (const ReportProblem& p : checkReport(*good, supplied))
            n += p.message.contains("no data set \"Report\"") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(bandWarnings({}), 1);
    EXPECT_EQ(bandWarnings({"Report"}), 0);
    // "x := ;" on the script's second line is a syntax error; &#13;&#10; puts the line break into
    // the attribute.
    auto bad = listReport("begin&#13;&#10;  x := ;&#13;&#10;end.");
    const QList<ReportProblem> problems = checkReport(*bad);
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.last().isError);
    EXPECT_EQ(problems.last().line, 2); // the line of the report element in the file
    // The message also points into the script by the script's own line number.
    EXPECT_TRUE(problems.last().message.contains("report script, line 2"))
        << problems.last().message.toStdString();
}

TEST(ReportRun, ExportFilesAreNewTmpFilesWithTheTargetsExtension) {
    QString error;
    // Two calls must give two different files, each already created and empty.
    const QString a = newExportFile(".pdf", &error);
    const QString b = newExportFile(".pdf", &error);
    ASSERT_FALSE(a.isEmpty()) << error.toStdString();
    EXPECT_NE(a, b);
    for (const QString& path : {a, b}) {
        const QFileInfo f(path);
        // tempPath is passed through QFileInfo so both sides are compared in the same absolute
        // form.
        EXPECT_EQ(f.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(f.fileName().startsWith("tmp"));
        EXPECT_TRUE(f.fileName().endsWith(".pdf"));
        EXPECT_EQ(f.size(), 0);
        // Readable by this user only.
        EXPECT_FALSE(f.permissions() & (QFile::ReadOther | QFile::ReadGroup));
        // The caller owns the files, so the test deletes what it made.
        QFile::remove(path);
    }
}

TEST(ReportRun, SessionVariablesAccumulateUnderTheComponentsCategory) {
    ReportSession s;
    // Values are kept as script literals, quotes and doubled apostrophes included.
    s.setControlVariables({{"edName", "'O''Hara'"}, {"cbCity", "'Paris'"}});
    // Names compare without case: "EDNAME" replaces "edName" in its place and takes the new
    // spelling, while "cbCity" stays, giving the category plus two entries.
    s.setControlVariables({{"EDNAME", "'Smith'"}});
    const QList<ReportVariable>& v = s.variables();
    ASSERT_EQ(v.size(), 3);
    // The category entry comes first; its name begins with a space.
    EXPECT_EQ(v[0].name, " Components");
    EXPECT_TRUE(v[0].isCategory());
    EXPECT_EQ(v[1].name, "EDNAME");
    EXPECT_EQ(v[1].value, "'Smith'");
    EXPECT_EQ(v[2].value, "'Paris'");

    // Remembered print settings come from the report loaded before.
    s.print.printer = "Default";
    s.print.copies = 1;
    s.rememberPrintSettings();
    EXPECT_FALSE(s.rememberedPrinter);
    EXPECT_FALSE(s.rememberedCopies);
    s.print.printer = "Office";
    s.print.copies = 3;
    s.rememberPrintSettings();
    // Reset settings do not clear what was remembered, so "Office" and 3 stay.
    s.print = PrintSettings{};
    s.rememberPrintSettings();
    EXPECT_EQ(s.rememberedPrinter.value_or(""), "Office");
    EXPECT_EQ(s.rememberedCopies.value_or(0), 3);
}

} // namespace
