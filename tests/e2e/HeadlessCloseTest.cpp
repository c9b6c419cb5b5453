// A script that closes the main form ends the run, from whichever event it does so: the forms
// close, the used grids' layouts are saved and the process exits with 0.
#include "RuntimeProcess.h"

using namespace orv::e2e;

namespace {

// A main form with a grid that searches by itself when the form is shown (so its layout is
// saved at the end), and a second form that the main form may open modally.
const QByteArray kForms = R"(<main>
  <frmMain Caption="Close test" Width="400" Height="300" ScriptEnabled="True">
    <TdbStringGrid Name="grdItems" Left="8" Top="8" Width="380" Height="200"
                   dbGeneralTable="items" dbAutoExecute="True"
                   dbListFields="items.name,items.qty" dbListFieldsNames="Name,Qty"/>
  </frmMain>
  <frmOther Caption="Other" Width="200" Height="100"/>
</main>
)";

const QByteArray kTables = "[items]\n-name=TEXT\n_qty=INTEGER\n";

struct Case {
    const char* name;
    QByteArray script;
    bool gridSearched; // the grid ran its search before the form closed: its layout is saved
    bool quiet;        // no message at all on the way
};

} // namespace

TEST(HeadlessClose, ClosingTheMainFormEndsTheRunWithItsCloseSequence) {
    const Case cases[] = {
        {"from the main form's OnShow at start-up",
         "procedure MainShow(Sender: TObject; Action: string);\n"
         "begin\n  if Action = 'Start' then frmMain.Close;\nend;\n"
         "begin\n  frmMain.dbOnShow := 'MainShow';\nend.\n",
         true, true},
        {"from the script's main block, before the form is shown",
         "begin\n  frmMain.Close;\nend.\n", false, true},
        {"from a modal form opened by the main form's OnShow",
         "procedure OtherShow(Sender: TObject; Action: string);\nbegin\n  frmMain.Close;\nend;\n"
         "procedure MainShow(Sender: TObject; Action: string);\n"
         "begin\n  frmOther.ShowModal;\n  ShowMessage('after the modal form');\nend;\n"
         "begin\n  frmMain.dbOnShow := 'MainShow';\n  frmOther.dbOnShow := 'OtherShow';\nend.\n",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolder project;
        project.write(QStringLiteral("forms.xml"), kForms);
        project.write(QStringLiteral("tables.ini"), kTables);
        project.write(QStringLiteral("Script/script.pas"), c.script);
        const RunResult r = project.run({}, 30);
        ASSERT_TRUE(r.finished) << "the run did not end; stderr:\n" << qPrintable(r.err);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        if (c.quiet) {
            EXPECT_FALSE(r.err.contains(QStringLiteral("[message]"))) << qPrintable(r.err);
        }
        const QString settings = QString::fromUtf8(project.read(QStringLiteral("settings.ini")));
        if (c.gridSearched) {
            // Two shown columns and the hidden key column; the shown columns' widths were
            // fitted to their captions only (no rows), so they are left for the next run to fit.
            EXPECT_TRUE(settings.contains(QStringLiteral("frmMain.grdItems.ColCount=3")))
                << qPrintable(settings);
            EXPECT_TRUE(settings.contains(QStringLiteral("frmMain.grdItems.2=0")))
                << qPrintable(settings);
            EXPECT_FALSE(settings.contains(QStringLiteral("frmMain.grdItems.0=")))
                << qPrintable(settings);
        } else {
            EXPECT_FALSE(settings.contains(QStringLiteral("grdItems"))) << qPrintable(settings);
        }
    }
}
