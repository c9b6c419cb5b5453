// The map's markers against real tables: the worked example of a many-markers save (new,
// deleted, moved and edited markers) and its reload, on both engines; the rows that give no
// marker; the zoom after loading one marker; the right-click menu with its three commands,
// the marker form (confirmed and cancelled) and the info-window template.
#include "actions/MapMarkers.h"
#include "LocalMapServer.h"
#include "ProjectHarness.h"
#include "TestSupport.h"
#include "controls/TdbEdit.h"
#include "controls/TdbMap.h"
#include "controls/TdbMemo.h"
#include "controls/TdbStringGridEx.h"
#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// The map on frmShop stores its points in their own table, linked to shops by id_shops. The test
// below expects this to make it a many-markers map.
const QByteArray kTables = R"(
[shops]
-name=TEXT
[points]
_lat=REAL
_lng=REAL
>id_shops=shops
_name=TEXT
_note=TEXT
)";

// The map's info template decodes to a bold {NAME}, a line break (&#10;), then <br> and the
// position. frmPoint's edits on name and note become the map's MarkerFields.
const QByteArray kForms = R"(
<frmMain Caption="Shops">
  <TdbStringGrid Name="grdShops" dbGeneralTable="shops" dbListFields="shops.name"
                 dbAutoExecute="True"/>
  <TdbButton Name="btnOpen" dbActionType="adbShowRecord" dbFormName="frmShop"
             dbResultControl="grdShops"/>
</frmMain>
<frmShop Caption="Shop">
  <TdbEdit Name="edShop" dbTable="shops" dbField="name"/>
  <TdbMap Name="map" dbTable="points" dbFieldLatitude="lat" dbFieldLongitude="lng"
          FormMarker="frmPoint" MarkerInfoHTML="&lt;b&gt;{NAME}&lt;/b&gt;&#10;&lt;br&gt;{lat}, {lng}"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="shops"
             dbListControls="edShop,map"/>
</frmShop>
<frmPoint Caption="Point">
  <TdbEdit Name="edName" dbTable="points" dbField="name"/>
  <TdbMemo Name="memoNote" dbTable="points" dbField="note"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="points"
             dbListControls="edName,memoNote"/>
</frmPoint>
)";

// Marker positions shift as markers are added, hidden or removed, so the tests look markers up by
// stored id. -1 means no marker has that id.
int markerWithId(const TdbMap& map, qint64 id) {
    for (int i = 0; i < map.markerCount(); ++i)
        if (map.markers()[i].dbID == id)
            return i;
    return -1;
}

class MapMarkers : public ::testing::TestWithParam<Engine> {};

// Opening shop 12 runs the load statement. Within one visit to the form a marker is added through
// the menu, one is deleted, one is dragged and one is edited in the marker form. The shop's save
// must then write exactly one INSERT, one DELETE and two UPDATEs, in that order.
TEST_P(MapMarkers, WorkedExampleSavesFourStatementsAndReloadsWithTheFifth) {
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    const bool mySql = GetParam() == Engine::MySql;
    // For the rest of the test, dialogs are answered from the object's queues and recorded instead
    // of being shown.
    ScopedScriptedDialogs dialogs;
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO shops (id, name) VALUES (12, 'Gum'), (13, 'Tsum')")));
    // Shop 13's point is there to show that the load's WHERE keeps to the opened shop.
    ASSERT_TRUE(p.db().execute(QStringLiteral(
        "INSERT INTO points (id, lat, lng, id_shops, name, note) VALUES "
        "(5, 55.75, 37.61, 12, 'Old', NULL), (7, 55.76, 37.62, 12, 'Gate', 'x'), "
        "(9, 55.77, 37.63, 12, 'Corner', 'y'), (11, 1, 2, 13, 'Other shop', NULL)")));
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdShops");
    grid->dbExecute();
    grid->setdbItemID(12);
    // The expected load statement, written once with Q marks so it fits both engines' quoting. It
    // selects lat, lng and id, then the MarkerFields in order.
    const QString select = quotes("SELECT QlatQ,QlngQ,id,QnameQ,QnoteQ FROM QpointsQ WHERE "
                                  "Qid_shopsQ=12",
                                  mySql);

    p.modalSteps.push_back([&](TAForm&) {
        auto* map = p.control<TdbMap>("frmShop", "map");
        EXPECT_TRUE(map->ManyMarkers());
        ASSERT_EQ(map->markerCount(), 3);
        EXPECT_EQ(map->MarkerFields, QStringList({"name", "note"}));
        EXPECT_NE(std::find(p.statements.begin(), p.statements.end(), select), p.statements.end());
        // A new marker through the menu, its values given in the marker form.
        map->OnGoogleMapClick(55.7558261, 37.6173, 10, 10, Qt::RightButton);
        EXPECT_TRUE(map->setMarkerAction()->isVisible());
        EXPECT_FALSE(map->deleteMarkerAction()->isVisible());
        // This nested step runs in the marker form that the set-marker command opens. That form is
        // a new record and is flagged as a marker form while open.
        p.modalSteps.push_back([&](TAForm& f) {
            EXPECT_EQ(f.objectName(), QStringLiteral("frmPoint"));
            EXPECT_EQ(f.dbAction(), QStringLiteral("NewRecord"));
            EXPECT_TRUE(f.IsMarkerForm());
            p.control<TdbEdit>("frmPoint", "edName")->setText(QStringLiteral("North gate"));
            p.click("frmPoint", "btnSave");
        });
        map->setMarkerAction()->trigger();
        map->popupMenu()->hide();
        ASSERT_EQ(map->markerCount(), 4);
        // The marker-form flag is cleared again once the form has closed.
        EXPECT_FALSE(p.form("frmPoint")->IsMarkerForm());
        // Stored marker 5 deleted: hidden, kept for the save.
        map->OnGoogleMarkerClick(markerWithId(*map, 5), Qt::RightButton);
        EXPECT_TRUE(map->deleteMarkerAction()->isVisible());
        EXPECT_FALSE(map->setMarkerAction()->isVisible());
        map->deleteMarkerAction()->trigger();
        map->popupMenu()->hide();
        ASSERT_EQ(map->markerCount(), 4);
        EXPECT_FALSE(map->markers()[markerWithId(*map, 5)].visible);
        // Marker 7 dragged.
        map->OnGoogleMarkerDragEnd(markerWithId(*map, 7), 55.1, 37.2);
        // Marker 9 edited in the form: it shows the stored values first.
        p.modalSteps.push_back([&](TAForm& f) {
            EXPECT_EQ(f.dbAction(), QStringLiteral("ShowRecord"));
            EXPECT_EQ(p.control<TdbEdit>("frmPoint", "edName")->text(), QStringLiteral("Corner"));
            EXPECT_EQ(p.control<TdbMemo>("frmPoint", "memoNote")->toPlainText(),
                      QStringLiteral("y"));
            // The apostrophe checks quote doubling, and clearing the memo must store NULL rather
            // than an empty string.
            p.control<TdbEdit>("frmPoint", "edName")->setText(QStringLiteral("O'Brien"));
            p.control<TdbMemo>("frmPoint", "memoNote")->clear();
            p.click("frmPoint", "btnSave");
        });
        map->OnGoogleMarkerDblClick(markerWithId(*map, 9));
        EXPECT_TRUE(map->markers()[markerWithId(*map, 9)].DataChanged);
        // Statements are cleared so only the save's statements are compared.
        p.statements.clear();
        p.click("frmShop", "btnSave");
    });
    p.click("frmMain", "btnOpen");

    // The new marker's 55.7558261 is written as 55.755826, six decimals, and the opened shop's id
    // 12 fills in id_shops.
    const std::vector<QString> expected = {
        quotes("INSERT INTO QpointsQ (QlatQ,QlngQ,Qid_shopsQ,QnameQ,QnoteQ) VALUES "
               "(55.755826,37.6173,12,'North gate',NULL)",
               mySql),
        quotes("DELETE FROM QpointsQ WHERE id=5", mySql),
        quotes("UPDATE QpointsQ SET QlatQ=55.1,QlngQ=37.2 WHERE id=7", mySql),
        quotes("UPDATE QpointsQ SET QnameQ='O''Brien',QnoteQ=NULL WHERE id=9", mySql)};
    std::vector<QString> markerStatements;
    // Only statements that change points are kept, which drops the shop's own save and any
    // reloads.
    for (const QString& s : p.statements)
        if (s.contains(quotes("QpointsQ", mySql)) && !s.startsWith(QLatin1String("SELECT")))
            markerStatements.push_back(s);
    EXPECT_EQ(markerStatements, expected);
    // 3 stored − 1 deleted + 1 new = 3 rows for shop 12.
    EXPECT_EQ(p.value("SELECT COUNT(*) FROM points WHERE id_shops=12"), QStringLiteral("3"));
    EXPECT_EQ(p.value("SELECT name FROM points WHERE id=9"), QStringLiteral("O'Brien"));
    // The harness gives the text "NULL" for a null column.
    EXPECT_EQ(p.value("SELECT note FROM points WHERE id=9"), QStringLiteral("NULL"));
    EXPECT_EQ(p.value("SELECT id_shops FROM points WHERE name='North gate'"), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(p.value("SELECT lat FROM points WHERE name='North gate'").toDouble(),
                     55.755826);

    // Showing the shop again loads its markers with the fifth statement.
    p.statements.clear();
    // On reopening, the deleted marker 5 is gone and three markers load.
    p.modalSteps.push_back([&](TAForm&) {
        auto* map = p.control<TdbMap>("frmShop", "map");
        EXPECT_EQ(map->markerCount(), 3);
        EXPECT_EQ(markerWithId(*map, 5), -1);
    });
    p.click("frmMain", "btnOpen");
    EXPECT_NE(std::find(p.statements.begin(), p.statements.end(), select), p.statements.end());
}

INSTANTIATE_TEST_SUITE_P(Engines, MapMarkers, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

// A many-markers map on the points table, ready for loading shop 1's markers.
struct PointsMap {
    // Shop 1 is inserted so load() has a parent row, and many-markers mode and MarkerFields are
    // set directly on the control.
    explicit PointsMap(ProjectHarness& p) : p(p) {
        EXPECT_TRUE(p.db().execute(QStringLiteral("INSERT INTO shops (id, name) VALUES (1, 'A')")));
        map = p.control<TdbMap>("frmShop", "map");
        map->setManyMarkers(true);
        map->MarkerFields = {QStringLiteral("name"), QStringLiteral("note")};
    }
    // load() reads the points whose id_shops is 1.
    void load() { showChildMarkers(*map, QStringLiteral("id_shops"), 1); }
    ProjectHarness& p;
    TdbMap* map;
};

TEST(MapMarkerRows, RowsWithoutAReadablePositionGiveNoMarker) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    PointsMap m(p);
    // Only row 6 has both coordinates present, numeric and in range. The others have a NULL, a 999
    // or text in a REAL column.
    ASSERT_TRUE(p.db().execute(QStringLiteral(
        "INSERT INTO points (id, lat, lng, id_shops, name) VALUES "
        "(1, NULL, 37.6, 1, 'no lat'), (2, 55.7, NULL, 1, 'no lng'), (3, 999, 37.6, 1, '999'),"
        "(4, 55.7, 999, 1, '999 lng'), (5, 'north', 37.6, 1, 'text'), (6, 55.75, 37.61, 1, 'ok')")))
        << p.db().lastError().toStdString();
    // The zoom is raised to 18 before the load, so the test sees it come down.
    m.map->setZoomMap(18);
    m.load();
    ASSERT_EQ(m.map->markerCount(), 1);
    EXPECT_EQ(m.map->markers()[0].dbID, 6);
    // The first value belongs to the first MarkerField, name.
    EXPECT_EQ(m.map->markers()[0].arrayValues.value(0).toString(), QStringLiteral("ok"));
    // One marker: centred on it, and a zoom of 17 or more comes back to 16.
    EXPECT_EQ(m.map->ZoomMap(), 16);
    EXPECT_NEAR(m.map->centre().lat, 55.75, 1e-9);
    // A zoom below 17 is left alone when the single marker loads.
    m.map->setZoomMap(12);
    m.load();
    EXPECT_EQ(m.map->ZoomMap(), 12);

    // A comma locale still reads what the engine stored.
    FormatSettings saved = formatSettings();
    formatSettings().DecimalSeparator = QLatin1Char(',');
    m.load();
    formatSettings() = saved;
    EXPECT_EQ(m.map->markerCount(), 1);
}

// When the query returns no rows, the markers already on the map stay. When it returns two rows,
// the test expects zoom 5 and every marker inside the 400 by 300 widget.
TEST(MapMarkerRows, NoRowsKeepTheMarkersAndSeveralAreZoomedToTheirBounds) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    PointsMap m(p);
    // The zoom fitted to the markers' bounds depends on the widget size, so it is set first.
    m.map->resize(400, 300);
    m.map->AddMarker(10, 20, -1, QString());
    m.load();
    ASSERT_EQ(m.map->markerCount(), 1);
    EXPECT_EQ(m.map->markers()[0].dbID, -1);

    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO points (id, lat, lng, id_shops) VALUES (1, 55.75, 37.61, 1), "
                       "(2, 59.93, 30.33, 1)")));
    m.load();
    ASSERT_EQ(m.map->markerCount(), 2);
    EXPECT_EQ(m.map->ZoomMap(), 5);
    for (const TdbMap::Marker& mk : m.map->markers()) {
        const QPointF at = m.map->pointOf({mk.latitude, mk.longitude});
        EXPECT_TRUE(QRectF(0, 0, 400, 300).contains(at));
    }
}

// A missing table makes the load fail. Its message box is answered from the queue, and the marker
// that was already there survives.
TEST(MapMarkerRows, FailedQueryIsReportedAndKeepsTheMarkers) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbNo);
    PointsMap m(p);
    m.map->setdbTable(QStringLiteral("nosuchtable"));
    m.map->AddMarker(10, 20, 4, QString());
    m.load();
    EXPECT_EQ(m.map->markerCount(), 1);
    ASSERT_FALSE(dialogs->records.isEmpty());
    // The message names the form and control as frmShop.map and is shown with no owner.
    EXPECT_TRUE(dialogs->records[0].text.startsWith(QStringLiteral("Error message: ")));
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("frmShop.map")));
    EXPECT_EQ(dialogs->records[0].owner, nullptr);
}

// With the menu disabled, a right click on empty map shows no menu, but a right click on a marker
// still offers delete. A marker with dbID -1 is removed at once instead of being hidden.
TEST(MapMenu, DisableMenuStillOffersDeleteOnAMarkerAndDeletesNewMarkersAtOnce) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* map = p.control<TdbMap>("frmShop", "map");
    map->setDisableMenu(true);
    map->setManyMarkers(true);
    map->OnGoogleMapClick(1, 2, 0, 0, Qt::RightButton);
    EXPECT_FALSE(map->popupMenu()->isVisible());
    map->AddMarker(1, 2, -1, QString());
    map->AddMarker(3, 4, 8, QString());
    map->OnGoogleMarkerClick(0, Qt::RightButton);
    EXPECT_TRUE(map->popupMenu()->isVisible());
    EXPECT_TRUE(map->deleteMarkerAction()->isVisible());
    map->deleteMarkerAction()->trigger();
    map->popupMenu()->hide();
    ASSERT_EQ(map->markerCount(), 1);
    EXPECT_EQ(map->markers()[0].dbID, 8);
    // Nothing right-clicked any more: Delete marker does nothing.
    map->DeleteMarker();
    EXPECT_EQ(map->markerCount(), 1);
    // On a single-marker map a stored marker goes at once too.
    map->setManyMarkers(false);
    map->OnGoogleMarkerClick(0, Qt::RightButton);
    map->DeleteMarker();
    map->popupMenu()->hide();
    EXPECT_EQ(map->markerCount(), 0);
}

// The single-marker map holds one marker. SetMarkerHere replaces it with one at the right-clicked
// (5, 6), and the marker form opens for the new marker.
TEST(MapMenu, CancelledMarkerFormRemovesTheNewMarkerAndSingleMapsReplaceTheirMarker) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* map = p.control<TdbMap>("frmShop", "map");
    map->AddMarker(1, 2, 0, QString());
    map->OnGoogleMapClick(5, 6, 0, 0, Qt::RightButton);
    map->popupMenu()->hide();
    // The empty step lets the form close unsaved, which removes the new marker.
    p.modalSteps.push_back([](TAForm&) {}); // closed without saving
    map->SetMarkerHere();
    EXPECT_EQ(map->markerCount(), 0); // the old one was replaced, the new one cancelled

    // Without a marker form the marker just stays.
    map->setFormMarker(QString());
    map->SetMarkerHere();
    ASSERT_EQ(map->markerCount(), 1);
    EXPECT_EQ(map->markers()[0].latitude, 5);
    EXPECT_EQ(map->markers()[0].dbID, -1);
    EXPECT_TRUE(map->markers()[0].arrayFields.isEmpty());
    // No form of that name: the double click does nothing and the new marker goes.
    map->setFormMarker(QStringLiteral("frmNoSuchForm"));
    map->SetMarkerHere();
    EXPECT_EQ(map->markerCount(), 0);
}

// Geocoding and tiles both go to the local server. The address is taken from the input-dialog
// queue, and the single marker is replaced by one at the returned position.
TEST(MapMenu, MarkerAtAnAddressLandsWhereTheGeocoderSays) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    LocalMapServer server;
    server.places.insert(QStringLiteral("Red Square, Moscow"), {55.7539303, 37.620795});
    ScopedScriptedDialogs dialogs;
    auto* map = p.control<TdbMap>("frmShop", "map");
    map->setGeocoderUrl(server.baseUrl());
    map->setTileUrlTemplate(server.tileTemplate()); // nothing from outside, tiles included
    map->AddMarker(1, 2, 0, QString());
    dialogs->inputAnswers.enqueue(QStringLiteral("Red Square, Moscow"));
    map->SetMarkerAtAddress();
    ASSERT_EQ(map->markerCount(), 1); // single-marker map: replaced
    EXPECT_NEAR(map->markers()[0].latitude, 55.7539303, 1e-7);
    EXPECT_NEAR(map->markers()[0].longitude, 37.620795, 1e-7);
    EXPECT_EQ(map->markers()[0].dbID, -1);
    EXPECT_NEAR(map->centre().lat, 55.7539303, 1e-7);
    EXPECT_TRUE(p.shown.empty()); // no marker form for an address
    // The only dialog recorded is the address prompt, with its caption and text.
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].caption, QStringLiteral("Set marker at address"));
    EXPECT_EQ(dialogs->records[0].text, QStringLiteral("Address"));

    // An unknown address, and a server that answers nothing: the message, no marker.
    map->setManyMarkers(true);
    // The first pass gets an empty search result and the second a connection closed with no reply.
    // Each records the prompt and then the geocoding message, and on the many-markers map the
    // count stays 1, so no marker was added.
    for (bool silent : {false, true}) {
        server.silent = silent;
        dialogs->records.clear();
        dialogs->inputAnswers.enqueue(QStringLiteral("Nowhere 1"));
        map->SetMarkerAtAddress();
        EXPECT_EQ(map->markerCount(), 1);
        ASSERT_EQ(dialogs->records.size(), 2) << silent;
        EXPECT_EQ(dialogs->records[1].text,
                  QStringLiteral("Problem with the geocoding of the address."));
    }
    // An empty answer asks nobody.
    const int searches = server.searchRequests;
    dialogs->inputAnswers.enqueue(QString());
    map->SetMarkerAtAddress();
    EXPECT_EQ(server.searchRequests, searches);
}

// {NAME} matches the field name although the case differs. {lat} and {lng} print every stored
// digit with the comma separator that was in force at the click. The line break from the template
// is not in the filled window.
TEST(MapInfoWindow, TemplateIsFilledFromTheMarkersValuesWithoutRegardToCase) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* map = p.control<TdbMap>("frmShop", "map");
    const int i = map->AddMarker(55.7558261, 37.6173, -1, QString());
    map->markerList()[i].arrayFields = {QStringLiteral("name"), QStringLiteral("note")};
    map->markerList()[i].arrayValues = {QStringLiteral("North gate"), QVariant::fromValue(nullptr)};
    FormatSettings saved = formatSettings();
    formatSettings().DecimalSeparator = QLatin1Char(',');
    map->OnGoogleMarkerClick(i, Qt::LeftButton);
    formatSettings() = saved;
    EXPECT_TRUE(map->infoWindowOpen(i));
    EXPECT_EQ(map->infoWindowHtml(i), QStringLiteral("<b>North gate</b><br>55,7558261, 37,6173"));
    // A double click closes the info windows before the marker form opens.
    p.modalSteps.push_back([](TAForm&) {});
    map->OnGoogleMarkerDblClick(i);
    EXPECT_FALSE(map->infoWindowOpen(i));
    // A marker without values keeps the template's line breaks; {id} is its dbID.
    map->setMarkerInfoHTML(QStringLiteral("#{id}\r\n{name}"));
    const int j = map->AddMarker(1, 2, 42, QString());
    EXPECT_EQ(map->markerInfoText(j), QStringLiteral("#42\r\n{name}"));
    // Stored values are text in the window, never markup.
    map->markerList()[j].arrayFields = {QStringLiteral("name")};
    // Values are HTML-escaped: < and > become &lt; and &gt;, " becomes &quot; and & becomes &amp;.
    // Once values exist the \r\n disappears as well.
    map->markerList()[j].arrayValues = {QStringLiteral("<a href=\"file:///etc\">x</a> & y")};
    EXPECT_EQ(map->markerInfoText(j),
              QStringLiteral("#42&lt;a href=&quot;file:///etc&quot;&gt;x&lt;/a&gt; &amp; y"));
}

} // namespace

namespace {

const QByteArray kPlaceTables = R"(
[places]
-name=TEXT
_lat=REAL
_lng=REAL
_label=TEXT
_rating=INTEGER
)";

// The map here reads its position from the record's own places row, and frmLabel edits label and
// rating of that same row.
const QByteArray kPlaceForms = R"(
<frmMain Caption="Places">
  <TdbStringGrid Name="grdPlaces" dbGeneralTable="places" dbListFields="places.name"
                 dbAutoExecute="True"/>
  <TdbButton Name="btnOpen" dbActionType="adbShowRecord" dbFormName="frmPlace"
             dbResultControl="grdPlaces"/>
</frmMain>
<frmPlace Caption="Place">
  <TdbEdit Name="edName" dbTable="places" dbField="name"/>
  <TdbMap Name="map" dbTable="places" dbFieldLatitude="lat" dbFieldLongitude="lng"
          FormMarker="frmLabel"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="places"
             dbListControls="edName,map"/>
</frmPlace>
<frmLabel Caption="Label">
  <TdbEdit Name="edLabel" dbTable="places" dbField="label"/>
  <TdbEdit Name="edRating" dbTable="places" dbField="rating"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="places"
             dbListControls="edLabel,edRating"/>
</frmLabel>
)";

// A map on the record's own table: the shown marker carries the marker form's columns of the
// row, the form edits them, and the record's save writes the position and those values.
TEST(MapSingleMarker, MarkerFormValuesTravelWithTheRecordsOwnMarker) {
    ProjectHarness p(kPlaceForms, kPlaceTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO places (id, name, lat, lng, label, "
                                              "rating) VALUES (3, 'Gate', 52.5, 13.4, 'old', 2)")));
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdPlaces");
    grid->dbExecute();
    grid->setdbItemID(3);
    p.modalSteps.push_back([&](TAForm&) {
        auto* map = p.control<TdbMap>("frmPlace", "map");
        EXPECT_FALSE(map->ManyMarkers());
        ASSERT_EQ(map->markerCount(), 1);
        // The record's own marker carries dbID 0, not a row id of a separate table.
        EXPECT_EQ(map->markers()[0].dbID, 0);
        // The MarkerFields come from frmLabel's controls.
        EXPECT_EQ(map->MarkerFields, QStringList({"label", "rating"}));
        p.modalSteps.push_back([&](TAForm&) {
            auto* label = p.control<TdbEdit>("frmLabel", "edLabel");
            EXPECT_EQ(label->text(), QStringLiteral("old"));
            label->setText(QStringLiteral("new"));
            p.click("frmLabel", "btnSave");
        });
        // A double click opens frmLabel holding the row's values.
        map->OnGoogleMarkerDblClick(0);
        EXPECT_TRUE(map->markers()[0].DataChanged);
        map->OnGoogleMarkerDragEnd(0, 52.5162749, 13.3777041);
        p.click("frmPlace", "btnSave");
    });
    p.click("frmMain", "btnOpen");
    EXPECT_EQ(p.value("SELECT label FROM places WHERE id=3"), QStringLiteral("new"));
    // The rating was shown but not edited, so it keeps its stored 2.
    EXPECT_EQ(p.value("SELECT rating FROM places WHERE id=3"), QStringLiteral("2"));
    // The dragged position is stored rounded to six decimals: 52.5162749 becomes 52.516275 and
    // 13.3777041 becomes 13.377704.
    EXPECT_EQ(p.value("SELECT lat FROM places WHERE id=3"), QStringLiteral("52.516275"));
    EXPECT_EQ(p.value("SELECT lng FROM places WHERE id=3"), QStringLiteral("13.377704"));
}

} // namespace
