// A search through the result grid ignores letter case in every alphabet: "ива" finds
// "Иванов" on a SQLite file (whose own LIKE folds only ASCII) as on MySQL (whose collation
// folds already), with the same wildcards.
#include "ProjectHarness.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "core/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"(
[people]
-name=TEXT
)";

// edContains wraps the typed text as %text% (contains) and edStarts as text% (starts with). The
// button combines both edits, so a row must match each non-empty one.
const QByteArray kForms = R"(
<frmMain Caption="People">
  <TdbEdit Name="edContains" dbTable="people" dbField="name" dbFilter="%s%"/>
  <TdbEdit Name="edStarts" dbTable="people" dbField="name" dbFilter="s%"/>
  <TdbButton Name="btnSearch" dbActionType="adbSearch" dbGeneralTable="people"
             dbListFields="people.name" dbListControls="edContains,edStarts"
             dbResultControl="grdPeople"/>
  <TdbStringGrid Name="grdPeople"/>
</frmMain>
)";

class CaseBlindSearch : public ::testing::TestWithParam<Engine> {};

QStringList sorted(QStringList names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(CaseBlindSearch, FindsCyrillicAndOtherLettersWhateverTheirCase) {
    // p.skipped is set when the chosen engine cannot be reached, for example MySQL with no server,
    // and then the test is skipped.
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral(
        "INSERT INTO people (name) VALUES ('Иванов'), ('ИВАНОВА Анна'), ('Сидорова-Иванова'),"
        " ('Петров'), ('Ärger'), ('Ivanov'), ('100% Иван_')")));
    // Records any dialog the search would show. The last check requires that none was shown.
    ScopedScriptedDialogs dialogs;
    auto* contains = p.control<TdbEdit>("frmMain", "edContains");
    auto* starts = p.control<TdbEdit>("frmMain", "edStarts");
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdPeople");
    // Fills both edits, clicks search and returns the first column of every result row, sorted
    // because the grid's row order is not fixed.
    const auto found = [&](const QString& inside, const QString& prefix) {
        contains->setText(inside);
        starts->setText(prefix);
        p.click("frmMain", "btnSearch");
        QStringList names;
        for (int r = 0; r < grid->rowCount(); ++r)
            names << grid->gridModel()->textAt(r, 0);
        return sorted(names);
    };
    // "ива" matches lowercase, uppercase and mixed Cyrillic names alike, including the name with
    // '%' and '_' in it.
    EXPECT_EQ(found("ива", ""),
              sorted({"100% Иван_", "Иванов", "ИВАНОВА Анна", "Сидорова-Иванова"}));
    EXPECT_EQ(found("ИВАНОВА", ""), sorted({"ИВАНОВА Анна", "Сидорова-Иванова"}));
    // As a prefix, "иВаН" leaves out Сидорова-Иванова, whose "Иван" is not at the start.
    EXPECT_EQ(found("", "иВаН"), sorted({"Иванов", "ИВАНОВА Анна"}));
    EXPECT_EQ(found("äR", ""), sorted({"Ärger"}));
    EXPECT_EQ(found("ivan", ""), sorted({"Ivanov"}));
    // The typed value's own '%' and '_' stay wildcards, as the search has always written them.
    EXPECT_EQ(found("", "100%"), sorted({"100% Иван_"}));
    // '_' matches the single letter "в", and the prefix "с" narrows the result to the one name
    // that starts with С.
    EXPECT_EQ(found("и_ан", "с"), sorted({"Сидорова-Иванова"}));
    EXPECT_TRUE(dialogs->records.isEmpty());
}

// Names each instance after its engine, so test output reads …/Sqlite and …/MySql.
INSTANTIATE_TEST_SUITE_P(Engines, CaseBlindSearch, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
