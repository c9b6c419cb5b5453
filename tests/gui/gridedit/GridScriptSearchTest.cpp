// A search started by a script (dbUpdate): the event loop runs while the rows arrive (a timer
// fires), yet the call returns to the script only with every row, and the grid's load-progress
// events all come before its change event.
#include "../host/HostFixture.h"

#include "controls/TdbStringGridEx.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"

#include <QTimer>

using namespace orv;
using namespace orv::test;

namespace {

using GridScriptSearch = HostFixture;

TEST_F(GridScriptSearch, ScriptSeesEveryRowWhenDbExecuteReturns) {
    constexpr int rows = 30000;
    {
        QFile ini(dir.filePath(QStringLiteral("tables.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[notes]\n_body=TEXT\n");
    }
    LoadFieldTypes(dir.filePath(QStringLiteral("tables.ini")));
    SqliteConnection& db = databaseSession().sqlite();
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("t.db")), false));
    ASSERT_TRUE(db.execute(
        QStringLiteral(
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); WITH RECURSIVE n(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO notes "
            "SELECT i, 'note ' || i FROM n")
            .arg(rows)));

    auto* g = new TdbStringGridEx(form.get());
    g->setObjectName(QStringLiteral("Grid1"));
    g->setGeometry(0, 0, 380, 250);
    g->setdbGeneralTable(QStringLiteral("notes"));
    g->setdbListFields(QStringLiteral("notes.body"));
    g->setdbSortField(QStringLiteral("notes.id"));
    g->setFeedTiming({0, 0});
    g->setProperty("dbOnLoadProgress", QStringLiteral("LoadProgress"));
    g->setProperty("dbOnChange", QStringLiteral("GridChange"));
    form->show();
    // A timer that notes when it fires in the middle of the search (columns there, rows not
    // all there yet).
    bool timerFiredMidSearch = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, g, [&] {
        if (g->columnCount() > 0 && g->rowCount() < rows)
            timerFiredMidSearch = true;
    });
    timer.start(0);
    writeScript(QStringLiteral(R"(
var Log: string;
var Loads, LastRow: Integer;
procedure LoadProgress(Sender: TObject; ACol, ARow: Integer);
begin
  if ARow < LastRow then Log := Log + 'backwards;';
  Loads := Loads + 1; LastRow := ARow;
end;
procedure GridChange(Sender: TObject);
begin Log := Log + 'change after ' + IntToStr(LastRow) + ';'; end;
begin
  Form1.Grid1.dbUpdate;
  Log := Log + 'returned with ' + IntToStr(Form1.Grid1.RowCount) + ';';
  if Loads > 1 then Log := Log + 'in batches;';
end.
)"));
    ASSERT_TRUE(run())
        << (dialogs->records.isEmpty() ? log() : dialogs->records.last().text).toStdString();
    timer.stop();
    EXPECT_TRUE(timerFiredMidSearch);
    EXPECT_EQ(log(), QStringLiteral("change after 30000;returned with 30000;in batches;"));
    databaseSession().closeAll();
    LoadFieldTypes(QString());
}

} // namespace
