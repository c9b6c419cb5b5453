// Texts with backslashes, quotes and NUL characters: a save stores them exactly and a search
// finds them, on SQLite and on MySQL in both of its escaping modes (a server may run with
// sql_mode NO_BACKSLASH_ESCAPES, where a backslash in a literal is an ordinary character).
#include "ProjectHarness.h"
#include "controls/TdbButton.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"(
[notes]
-body=TEXT
)";

const QByteArray kForms = R"(
<frmMain Caption="Notes">
  <TdbEdit Name="edBody" dbTable="notes" dbField="body"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="notes"
             dbListControls="edBody"/>
  <TdbEdit Name="edFind" dbTable="notes" dbField="body" dbFilter="%s%"/>
  <TdbEdit Name="edExact" dbTable="notes" dbField="body" dbFilter="="/>
  <TdbButton Name="btnSearch" dbActionType="adbSearch" dbGeneralTable="notes"
             dbListFields="notes.body" dbListControls="edFind,edExact"
             dbResultControl="grdNotes"/>
  <TdbStringGrid Name="grdNotes"/>
</frmMain>
)";

struct Mode {
    Engine engine;
    const char* sqlMode; // MySQL only: appended to the session's sql_mode
    const char* name;
};

class TextEscaping : public ::testing::TestWithParam<Mode> {};

TEST_P(TextEscaping, AreStoredExactlyAndFound) {
    ProjectHarness p(kForms, kTables, GetParam().engine);
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    if (*GetParam().sqlMode) {
        ASSERT_TRUE(p.db().execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')")
                                       .arg(QLatin1String(GetParam().sqlMode))))
            << p.db().lastError().toStdString();
    }
    ScopedScriptedDialogs dialogs;
    auto* body = p.control<TdbEdit>("frmMain", "edBody");
    const QStringList texts = {QStringLiteral("C:\\data\\new"), QStringLiteral("say \"hi\" \\'"),
                               QStringLiteral("O'Brien \\\\ end\\")};
    auto* save = p.control<TdbButton>("frmMain", "btnSave");
    for (const QString& t : texts) {
        save->setdbGeneralTableId(-1); // each text a new record
        body->setText(t);
        p.click("frmMain", "btnSave");
    }
    QStringList stored;
    auto rs = p.db().query(QStringLiteral("SELECT body FROM notes ORDER BY id"));
    while (rs && rs->next())
        stored << rs->value(0).toText();
    EXPECT_EQ(stored, texts);

    auto* find = p.control<TdbEdit>("frmMain", "edFind");
    auto* exact = p.control<TdbEdit>("frmMain", "edExact");
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdNotes");
    const auto found = [&](const QString& inside, const QString& whole) {
        find->setText(inside);
        exact->setText(whole);
        p.click("frmMain", "btnSearch");
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->gridModel()->textAt(r, 0);
        rows.sort();
        return rows;
    };
    QStringList all = texts;
    all.sort();
    EXPECT_EQ(found(QStringLiteral("\\"), QString()), all);
    EXPECT_EQ(found(QStringLiteral("a\\n"), QString()), QStringList{texts[0]});
    EXPECT_EQ(found(QStringLiteral("\\\\"), QString()), QStringList{texts[2]});
    EXPECT_EQ(found(QStringLiteral("\"hi\" \\'"), QString()), QStringList{texts[1]});
    EXPECT_EQ(found(QString(), texts[2]), QStringList{texts[2]});
    EXPECT_TRUE(dialogs->records.isEmpty());

    // A NUL character: MySQL stores it; a SQLite statement would end at it, so the save is
    // refused with the field named and nothing is written.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    save->setdbGeneralTableId(-1);
    body->setText(withNul);
    p.click("frmMain", "btnSave");
    if (GetParam().engine == Engine::Sqlite) {
        ASSERT_EQ(dialogs->records.size(), 1);
        EXPECT_TRUE(dialogs->records[0].text.contains(
            QStringLiteral("The field \"body\" cannot hold \"a#0b\"")))
            << dialogs->records[0].text.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("SELECT count(*) FROM notes")), QStringLiteral("3"));
        // Whatever builds a statement with one, the connection refuses it rather than run it cut
        // short.
        EXPECT_FALSE(p.db().execute(QStringLiteral("DELETE FROM notes WHERE body <> '") + QChar(0) +
                                    QStringLiteral("'")));
        EXPECT_TRUE(p.db().lastError().contains(QStringLiteral("NUL character")));
        EXPECT_EQ(p.value(QStringLiteral("SELECT count(*) FROM notes")), QStringLiteral("3"));
    } else {
        EXPECT_TRUE(dialogs->records.isEmpty());
        auto back = p.db().query(QStringLiteral("SELECT body FROM notes ORDER BY id DESC LIMIT 1"));
        ASSERT_TRUE(back && back->next());
        EXPECT_EQ(back->value(0).toText(), withNul);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TextEscaping,
                         ::testing::Values(Mode{Engine::Sqlite, "", "Sqlite"},
                                           Mode{Engine::MySql, "", "MySql"},
                                           Mode{Engine::MySql, "NO_BACKSLASH_ESCAPES",
                                                "MySqlNoBackslashEscapes"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
