// The map from a script: its members (pan, zoom, positions, distance, markers, shapes, GPX
// routes, POI files, screenshots, the services it does not have) and its events routed with
// their values before the map's own handling.
#include "HostFixture.h"

#include "controls/TdbMap.h"

#include <QImage>

using namespace orv;
using namespace orv::test;

namespace {

// Adds helpers for building the map and for writing the files the scripts load.
class MapScriptTest : public HostFixture {
protected:
    // The map is a child of the form, so the fixture's form reset deletes it. Its 400x300 size is
    // what the screenshot check and the centre pixel 200,150 in the script depend on.
    TdbMap* addMap() {
        auto* m = new TdbMap(form.get());
        m->setObjectName(QStringLiteral("Map1"));
        m->setTileUrlTemplate(QString()); // no tiles in these tests
        m->resize(400, 300);
        return m;
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Scripts refer to files as '{DIR}/name'; this swaps in the temporary folder's path before the
    // script is written.
    QString withDir(const char* script) const {
        return QString::fromUtf8(script).replace(QStringLiteral("{DIR}"), dir.path());
    }
    void writeText(const QString& name, const QByteArray& text) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(MapScriptTest, MembersMoveTheMapAndManageMarkersShapesAndFiles) {
    TdbMap* map = addMap();
    writeText(QStringLiteral("route.gpx"),
              R"(<?xml version="1.0"?><gpx version="1.1"><trk><name>Walk</name><trkseg>
<trkpt lat="55.75" lon="37.61"/><trkpt lat="55.76" lon="37.62"/><trkpt lat="55.77" lon="37.64"/>
</trkseg></trk></gpx>)");
    // Each POI line is longitude, latitude, title; a quoted title may hold a comma, and a line
    // starting with ';' is a comment, so the file gives two markers.
    writeText(QStringLiteral("in.poi"),
              "37.6173,55.7558,\"Red, Square\"\n; comment\n30.33,59.93,Neva\n");
    writeScript(withDir(R"(
var Log: string;
var B: TBounds; X, Y: Integer; Lon, Lat: Double; M: TMarker; P: TPolylineItem;
    G: TPolygonItem; Pic: TGraphic;
begin
  Form1.Map1.MapPanTo(50, 10);
  Form1.Map1.LonLatToXY(10, 50, X, Y);
  Log := Log + IntToStr(X) + ',' + IntToStr(Y) + ';';
  Form1.Map1.XYToLonLat(200, 150, Lon, Lat);
  Log := Log + FloatToStr(Round(Lon)) + ',' + FloatToStr(Round(Lat)) + ';';
  Log := Log + IntToStr(Round(Form1.Map1.Distance(55.7558, 37.6173, 59.9343, 30.3351) / 1000)) + ';';
  M := Form1.Map1.Markers.Add(55.75, 37.61);
  M.Title := 'Shop';
  Log := Log + IntToStr(Form1.Map1.Markers.Count) + ':' + Form1.Map1.Markers[0].Title + ';';
  B := TBounds.Create;
  B.NorthEast.Latitude := 59.93; B.NorthEast.Longitude := 37.62;
  B.SouthWest.Latitude := 55.75; B.SouthWest.Longitude := 30.33;
  Form1.Map1.MapZoomTo(B);
  B.Free;
  Log := Log + IntToStr(Form1.Map1.MapOptions.ZoomMap) + ';';
  P := Form1.Map1.Polylines.Add;
  P.Polyline.Path.Add(1, 2);
  P.Polyline.Path.Add(3, 4);
  P.Polyline.Width := 5;
  Form1.Map1.CreateMapPolyline(P.Polyline);
  G := Form1.Map1.Polygons.Add;
  G.Polygon.PolygonType := ptCircle;
  G.Polygon.Center.Latitude := 55.75;
  G.Polygon.Radius := 500;
  Form1.Map1.CreateMapPolygon(G.Polygon);
  Log := Log + Form1.Map1.LoadGPSRoute('{DIR}/route.gpx', clBlue, 3, False) + ';';
  Log := Log + IntToStr(Form1.Map1.Polylines.Count) + ';';
  Form1.Map1.LoadMarkersFromPoi('{DIR}/in.poi', icGreen);
  Log := Log + IntToStr(Form1.Map1.Markers.Count) + ':' + Form1.Map1.Markers[1].Title + ';';
  Form1.Map1.SaveMarkersToPoi('{DIR}/out.poi');
  Pic := Form1.Map1.ScreenShot(itPng);
  Pic.SaveToFile('{DIR}/shot.png');
  if not Form1.Map1.GetCurrentLocation then Log := Log + 'nolocation;';
  Form1.Map1.SwitchToStreetView;
  Form1.Map1.ClearPolylines;
  Log := Log + IntToStr(Form1.Map1.Polylines.Count) + ';';
  Form1.Map1.FormMarkerName := 'frmPoint';
end.
)"));
    // On failure the first captured dialog text, where a script error shows up, is printed.
    ASSERT_TRUE(run()) << dialogs->records.value(0).text.toStdString();
    // Trace: panning to (50, 10) makes lon 10, lat 50 the view centre, so it maps to 200,150 and
    // back. The two points are 633 km apart, zooming to the bounds gives level 5, and the GPX
    // route adds "Walk" as a second polyline. The POI file adds two markers, the first titled
    // "Red, Square", and clearing polylines leaves 0.
    EXPECT_EQ(log().toStdString(),
              std::string("200,150;10,50;633;1:Shop;5;Walk;2;3:Red, Square;nolocation;0;"));
    EXPECT_EQ(map->FormMarker(), QStringLiteral("frmPoint"));
    ASSERT_EQ(map->markerCount(), 3);
    EXPECT_EQ(map->markers()[2].iconColor, map::MarkerIconColor::icGreen);
    // The third marker is the "Neva" line, whose second field 59.93 became its latitude, so POI
    // columns are longitude first.
    EXPECT_DOUBLE_EQ(map->markers()[2].latitude, 59.93);
    // ClearPolylines left the one circle polygon in place.
    EXPECT_EQ(map->polygons().size(), 1);
    EXPECT_EQ(map->polygons()[0].type, map::PolygonType::ptCircle);
    EXPECT_DOUBLE_EQ(map->polygons()[0].radius, 500);
    QFile out(file(QStringLiteral("out.poi")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Markers are written in order, longitude first, with every title quoted whether or not it
    // holds a comma.
    EXPECT_EQ(out.readAll(), QByteArray("37.61,55.75,\"Shop\"\n37.6173,55.7558,\"Red, Square\"\n"
                                        "30.33,59.93,\"Neva\"\n"));
    EXPECT_EQ(QImage(file(QStringLiteral("shot.png"))).size(), QSize(400, 300));
    QStringList texts;
    for (const auto& r : dialogs->records)
        texts << r.text;
    // Missing services are reported through dialogs, which the fixture's scripted dialogs record
    // instead of showing.
    EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("Street view is not available")));
    EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("current location is not available")));
}

// A malformed GPX point must raise with the file name, the line and the reason; a missing POI file
// must raise at all.
TEST_F(MapScriptTest, BadFilesRaiseWithTheFileAndTheReason) {
    addMap();
    writeText(QStringLiteral("bad.gpx"), "<gpx><trk><trkpt lat=\"x\" lon=\"1\"/></trk></gpx>");
    writeScript(withDir(R"(
var Log: string;
begin
  try
    Form1.Map1.LoadGPSRoute('{DIR}/bad.gpx');
  except
    Log := Log + ExceptionMessage + ';';
  end;
  try
    Form1.Map1.LoadMarkersFromPoi('{DIR}/missing.poi');
  except
    Log := Log + 'missing;';
  end;
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_TRUE(log().contains(QStringLiteral("bad.gpx: line 1: a trkpt without a valid lat")))
        << log().toStdString();
    EXPECT_TRUE(log().endsWith(QStringLiteral("missing;")));
}

// Handlers are wired by procedure name before the run; each emitted signal then calls the script
// procedure with the event's values before the map does its own work.
TEST_F(MapScriptTest, EventsReachTheScriptWithTheirValuesBeforeTheMapsOwnWork) {
    TdbMap* map = addMap();
    map->setdbOnMarkerClick(QStringLiteral("MarkerClick"));
    map->setdbOnMapZoomChange(QStringLiteral("ZoomChange"));
    map->setdbOnMarkerDragEnd(QStringLiteral("DragEnd"));
    map->setdbOnMapClick(QStringLiteral("MapClick"));
    map->setdbOnPolylineClick(QStringLiteral("LineClick"));
    writeScript(withDir(R"(
var Log: string;
procedure MarkerClick(Sender: TObject; MarkerTitle: string; IdMarker: Integer;
  Latitude, Longitude: Double; Left, Right, Middle: Boolean);
begin
  Log := Log + 'click:' + MarkerTitle + ':' + IntToStr(IdMarker) + ':' + FloatToStr(Latitude) +
    ':' + BoolToStr(Left) + BoolToStr(Right) + ';';
  TdbMap(Sender).MarkerInfoHTML := 'set by script';
end;
procedure ZoomChange(Sender: TObject; Zoom: Integer);
begin Log := Log + 'zoom:' + IntToStr(Zoom) + ';'; end;
procedure DragEnd(Sender: TObject; MarkerTitle: string; IdMarker: Integer; Latitude, Longitude: Double);
begin Log := Log + 'drag:' + FloatToStr(Latitude) + ';'; end;
procedure MapClick(Sender: TObject; Latitude, Longitude: Double; X, Y: Integer; Left, Right, Middle: Boolean);
begin Log := Log + 'map:' + IntToStr(X) + ',' + IntToStr(Y) + ':' + BoolToStr(Right) + ';'; end;
procedure LineClick(Sender: TObject; IdPolyline: Integer; Left, Right, Middle: Boolean);
begin Log := Log + 'line:' + IntToStr(IdPolyline) + ';'; end;
begin end.
)"));
    ASSERT_TRUE(run());
    // Marker "A" at latitude 1.5, longitude 2 gets index 0, which the click and drag signals use.
    map->AddMarker(1.5, 2, -1, QStringLiteral("A"));
    emit map->markerClicked(0, Qt::LeftButton);
    // The script set the template first, so the map's own work opened the info window.
    EXPECT_TRUE(map->infoWindowOpen(0));
    map->setZoomMap(7);
    emit map->markerDragEnded(0, 3.25, 4);
    // The log's drag:1.5 is the latitude from AddMarker, not the 3.25 in the signal: the handler
    // ran before the map stored the dragged position.
    EXPECT_TRUE(map->markers()[0].PosChanged);
    emit map->mapClicked(1, 2, 10, 20, Qt::RightButton);
    emit map->polylineClicked(0, Qt::LeftButton);
    // In the log true shows as -1 and false as 0: "-10" is Left without Right for the marker
    // click, and ":-1" is the right button of the map click.
    EXPECT_EQ(log().toStdString(),
              std::string("click:A:0:1.5:-10;zoom:7;drag:1.5;map:10,20:-1;line:0;"));
}

} // namespace
