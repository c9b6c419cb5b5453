// frxReportBeforePrint of the project script, through the real script host: it sees every
// object before it prints and may change it; an object it keeps is freed after the call.
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "forms/TAForm.h"
#include "script/engine/ValueOps.h"
#include "script/host/ReportBeforePrint.h"
#include "script/host/ScriptHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;
using orv::script::Value;

namespace {

// The script logs each Sender's name followed by ';'. For the memo named R, it swaps in a data
// expression, clears ParentFont so its own font is used, and turns colour 0 into 255. Each Sender
// ends up in Kept, and KeptName reads Kept.Name afterwards.
const char* const kScript = R"(var
  Log: string;
  Kept: TfrxComponent;

procedure frxReportBeforePrint(Sender: TfrxComponent);
begin
  Log := Log + Sender.Name + ';';
  if Sender is TfrxMemoView then
    if Sender.Name = 'R' then
    begin
      TfrxMemoView(Sender).Text := 'Seen [Report."n"]';
      TfrxMemoView(Sender).ParentFont := False;
      if TfrxMemoView(Sender).Font.Color = 0 then
        TfrxMemoView(Sender).Font.Color := 255;
    end;
  Kept := Sender;
end;

function KeptName: string;
begin
  Result := Kept.Name;
end;

begin
end.
)";

TEST(BeforePrint, TheProjectScriptSeesAndChangesEachObject) {
    QTemporaryDir dir;
    // RunScript looks for Script/script.pas under ProjectFolder, so the folder is pointed at the
    // temporary directory; the saved state is put back at the end.
    const AppState saved = appState();
    appState().ProjectFolder = dir.path() + u'/';
    QDir(dir.path()).mkpath("Script");
    QFile f(dir.filePath("Script/script.pas"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kScript);
    f.close();
    ScopedScriptedDialogs dialogs;
    TAForm form;
    form.setObjectName("Form1");
    ScriptHost host;
    ScriptHostContext context;
    context.mainForm = &form;
    // On failure, the first recorded dialog carries the script error.
    ASSERT_TRUE(host.RunScript(context)) << dialogs->records.value(0).text.toStdString();

    ReadResult read = readReport(orv::test::listTemplate("Title", "Row [Report.\"n\"]"));
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"n"});
    ds->addRow({Value::fromInt(1)});
    ds->addRow({Value::fromInt(2)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    PrepareOptions options;
    // The route hands each object to the script's frxReportBeforePrint before it prints.
    options.beforePrint = host::reportBeforePrintRoute(host);
    const PrepareResult r = prepareReport(*read.report, data, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The expression the script set is evaluated per row, giving "Seen 1" and "Seen 2" for n = 1
    // and 2.
    EXPECT_EQ(r.report->pageTexts(0).join('|'), "Title|Seen 1|Seen 2");
    // The change of colour reached the drawing.
    bool red = false;
    // The font colour 255 that the script set shows up as pure red in the prepared text styles.
    for (const TextStyle& s : r.report->textStyles)
        red = red || s.color == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    // The pair MD;R appears twice, matching the two data rows.
    EXPECT_EQ(script::toString(host.program()->globalValue("Log")), "RT;T;MD;R;MD;R;");

    // The object the script kept is gone after the call: using it raises, nothing crashes.
    const Value keptObj = host.program()->globalValue("Kept");
    ASSERT_TRUE(keptObj.rawObject());
    // The script value still exists, but the object behind it has been freed.
    EXPECT_EQ(keptObj.rawObject()->instance(), nullptr);
    const Value kept = host.program()->call("KeptName");
    // Reading a property of the freed object marks the program as failed instead of crashing.
    EXPECT_TRUE(host.program()->failed()) << script::toString(kept).toStdString();
    appState() = saved;
}

// The script has no frxReportBeforePrint procedure, and the data provider is empty.
TEST(BeforePrint, WithoutTheProcedureNothingHappens) {
    QTemporaryDir dir;
    const AppState saved = appState();
    appState().ProjectFolder = dir.path() + u'/';
    QDir(dir.path()).mkpath("Script");
    QFile f(dir.filePath("Script/script.pas"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("begin end.");
    f.close();
    ScopedScriptedDialogs dialogs;
    TAForm form;
    ScriptHost host;
    ScriptHostContext context;
    context.mainForm = &form;
    ASSERT_TRUE(host.RunScript(context));
    ReadResult read = readReport(orv::test::listTemplate("Title", "Row"));
    SimpleDataProvider data;
    PrepareOptions options;
    options.beforePrint = host::reportBeforePrintRoute(host);
    const PrepareResult r = prepareReport(*read.report, data, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // No dialog means the missing procedure raised no error.
    EXPECT_TRUE(dialogs->records.isEmpty());
    appState() = saved;
}

} // namespace
