// A record's position on a map with one marker survives showing and saving the record: the
// show action puts the marker where the record says, and the save writes that position back
// (it used to write NULL over both columns, since the map had no position to give).
#include "ProjectHarness.h"
#include "controls/TdbEdit.h"
#include "controls/TdbMap.h"
#include "controls/TdbStringGridEx.h"
#include "core/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"(
[places]
-name=TEXT
_lat=REAL
_lng=REAL
)";

const QByteArray kForms = R"(
<frmMain Caption="Places">
  <TdbStringGrid Name="grdPlaces" dbGeneralTable="places" dbListFields="places.name"
                 dbAutoExecute="True"/>
  <TdbButton Name="btnOpen" dbActionType="adbShowRecord" dbFormName="frmPlace"
             dbResultControl="grdPlaces"/>
  <TdbButton Name="btnNew" dbActionType="adbNewRecord" dbFormName="frmPlace"/>
</frmMain>
<frmPlace Caption="Place">
  <TdbEdit Name="edName" dbTable="places" dbField="name"/>
  <TdbMap Name="map" dbTable="places" dbFieldLatitude="lat" dbFieldLongitude="lng"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="places"
             dbListControls="edName,map"/>
</frmPlace>
)";

class MapPosition : public ::testing::TestWithParam<Engine> {};

TEST_P(MapPosition, ShownPositionIsSavedBackAndANewRecordHasNone) {
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    ASSERT_TRUE(p.db().execute(QStringLiteral(
        "INSERT INTO places (id, name, lat, lng) VALUES (3, 'Gate', 52.516275, 13.377704)")));
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdPlaces");
    grid->dbExecute();
    grid->setdbItemID(3);
    p.modalSteps.push_back([&](TAForm&) {
        auto* map = p.control<TdbMap>("frmPlace", "map");
        ASSERT_EQ(map->markerCount(), 1);
        EXPECT_DOUBLE_EQ(map->markers().first().latitude, 52.516275);
        EXPECT_DOUBLE_EQ(map->markers().first().longitude, 13.377704);
        p.control<TdbEdit>("frmPlace", "edName")->setText(QStringLiteral("Brandenburg Gate"));
        p.click("frmPlace", "btnSave");
    });
    p.click("frmMain", "btnOpen");
    EXPECT_EQ(p.value(QStringLiteral("SELECT name FROM places WHERE id=3")),
              QStringLiteral("Brandenburg Gate"));
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("SELECT lat FROM places WHERE id=3")).toDouble(),
                     52.516275);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("SELECT lng FROM places WHERE id=3")).toDouble(),
                     13.377704);

    // A new record starts without the last record's marker, so it stores no position.
    p.modalSteps.push_back([&](TAForm&) {
        EXPECT_EQ(p.control<TdbMap>("frmPlace", "map")->markerCount(), 0);
        p.control<TdbEdit>("frmPlace", "edName")->setText(QStringLiteral("Nowhere"));
        p.click("frmPlace", "btnSave");
    });
    p.click("frmMain", "btnNew");
    EXPECT_EQ(p.value(QStringLiteral("SELECT lat FROM places WHERE name='Nowhere'")),
              QStringLiteral("NULL"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MapPosition, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
