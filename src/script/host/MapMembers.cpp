// TdbMap's members for scripts: what the map can do on this system (see the README's map
// section for what each one does on Linux).
#include "script/host/MapScriptParts.h"

#include "controls/map/MapFiles.h"
#include "core/Dialogs.h"
#include "script/host/GfxObjects.h"
#include "script/host/QObjectBinding.h"
#include "script/host/ScriptGraphic.h"

#include <QFile>
#include <QImageReader>

namespace orv::host::mapscript {

namespace {

// Every member below gets its map through this; on any other object it raises EInvalidCast.
TdbMap* mapSelf(const NativeCall& c) {
    auto* m = QObjectBinding::selfAs<TdbMap>(c);
    if (!m)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("The object is not a map"));
    return m;
}

// Reads the whole file; a file that cannot be opened raises EFOpenError carrying Qt's reason.
QByteArray readFile(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        raiseError(QStringLiteral("EFOpenError"),
                   QStringLiteral("Cannot open file \"%1\": %2").arg(name, f.errorString()));
    return f.readAll();
}

// Registers the members that move the view or convert positions; some of them only tell the user
// what this map cannot do.
void addPosition(ScriptClass& m) {
    // MapPanTo, MapPanBy, XYToLonLat and LonLatToXY always return True.
    m.method(QStringLiteral("function MapPanTo(Latitude, Longitude: Double): Boolean"),
             [](NativeCall& c) {
                 mapSelf(c)->panTo({toFloat(c.arg(0)), toFloat(c.arg(1))});
                 return boolean(true);
             });
    m.method(QStringLiteral("function MapPanBy(X, Y: Integer): Boolean"), [](NativeCall& c) {
        mapSelf(c)->panBy(int(toInt(c.arg(0))), int(toInt(c.arg(1))));
        return boolean(true);
    });
    m.method(QStringLiteral("function MapZoomTo(Bounds: TBounds): Boolean"), [](NativeCall& c) {
        const LatLngBounds b = objArg<BoundsObj>(c, 0, "Bounds")->get();
        // Bounds without the valid flag give False and leave the map where it is.
        if (!b.valid)
            return boolean(false);
        mapSelf(c)->zoomToBounds(b);
        return boolean(true);
    });
    m.method(QStringLiteral("function XYToLonLat(X, Y: Integer; var Lon, Lat: Double): Boolean"),
             [](NativeCall& c) {
                 const LatLng p = mapSelf(c)->latLngAt(QPointF(toInt(c.arg(0)), toInt(c.arg(1))));
                 // Lon and Lat are var parameters: arguments 2 and 3 receive the longitude and
                 // latitude of the pixel.
                 c.arg(2) = flt(p.lng);
                 c.arg(3) = flt(p.lat);
                 return boolean(true);
             });
    m.method(QStringLiteral("function LonLatToXY(Lon, Lat: Double; var X, Y: Integer): Boolean"),
             [](NativeCall& c) {
                 // The script passes Lon before Lat, while LatLng takes latitude first, so the
                 // arguments are swapped: LonLatToXY(16.37, 48.21, X, Y) looks up the point
                 // (48.21, 16.37).
                 const QPointF pt = mapSelf(c)->pointOf({toFloat(c.arg(1)), toFloat(c.arg(0))});
                 // The pixel position is rounded to the nearest integer for the var parameters.
                 c.arg(2) = num(qRound(pt.x()));
                 c.arg(3) = num(qRound(pt.y()));
                 return boolean(true);
             });
    m.method(QStringLiteral("function Distance(la1, lo1, la2, lo2: double): Double"),
             [](NativeCall& c) {
                 // The four coordinates go to map::Distance in the script's order: la1, lo1, la2,
                 // lo2.
                 return flt(map::Distance(toFloat(c.arg(0)), toFloat(c.arg(1)), toFloat(c.arg(2)),
                                          toFloat(c.arg(3))));
             });
    m.method(QStringLiteral("procedure SwitchToStreetView"), [](NativeCall& c) {
        // Street view is reported to the user in a message box over the map's window; nothing else
        // changes.
        showMessage(QStringLiteral("Street view is not available on this map."), QString(),
                    MsgIcon::Information, MbOk, mapSelf(c)->window());
        return Value();
    });
    m.method(QStringLiteral("procedure SwitchToMap"), [](NativeCall& c) {
        mapSelf(c)->update(); // the map is the only view there is
        return Value();
    });
    m.method(QStringLiteral("function GetCurrentLocation: Boolean"), [](NativeCall& c) {
        // No positioning source is built in; say so instead of pretending.
        showMessage(QStringLiteral("The current location is not available: this system has no "
                                   "positioning source for the map."),
                    QString(), MsgIcon::Warning, MbOk, mapSelf(c)->window());
        // After the warning, the script gets False.
        return boolean(false);
    });
    m.method(QStringLiteral("procedure SetFocus"), [](NativeCall& c) {
        mapSelf(c)->setFocus();
        return Value();
    });
    m.method(QStringLiteral("function Launch: Boolean"), [](NativeCall& c) {
        mapSelf(c)->update(); // the map runs from its creation on
        return boolean(true);
    });
}

void addMarkers(ScriptClass& m, const ScriptRegistry* reg) {
    // The Id-based members pass the number to the map unchanged and return the map's own Boolean.
    m.method(QStringLiteral("function DeleteMapMarker(Id: Integer): Boolean"), [](NativeCall& c) {
        return boolean(mapSelf(c)->deleteMapMarker(int(toInt(c.arg(0)))));
    });
    m.method(QStringLiteral("function OpenMarkerInfoWindowHtml(Id: Integer; HtmlText: String): "
                            "Boolean"),
             [](NativeCall& c) {
                 return boolean(
                     mapSelf(c)->openInfoWindow(int(toInt(c.arg(0))), toString(c.arg(1))));
             });
    m.method(
        QStringLiteral("function CloseMarkerInfoWindowHtml(Id: Integer): Boolean"),
        [](NativeCall& c) { return boolean(mapSelf(c)->closeInfoWindow(int(toInt(c.arg(0))))); });
    m.method(QStringLiteral("procedure CloseAllMarkersInfoWindow"), [](NativeCall& c) {
        TdbMap* map = mapSelf(c);
        // Closes each marker's window by index, from 0 to markerCount() - 1.
        for (int i = 0; i < map->markerCount(); ++i)
            map->closeInfoWindow(i);
        return Value();
    });
    m.method(
        QStringLiteral("function AddGeoImage(FileName: string; Title: string = ''; Width: "
                       "integer = -1; Height: integer = -1; ZoomWidth: integer = -1; "
                       "ZoomHeight: integer = -1): TMarker"),
        [reg](NativeCall& c) {
            TdbMap* map = mapSelf(c);
            const QString file = toString(c.arg(0));
            // The file is read by Qt's image reader, so any format its plugins know is accepted.
            QImageReader reader(file);
            QImage img = reader.read();
            // An unreadable or non-image file raises EInvalidGraphic with the reader's reason.
            if (img.isNull())
                raiseError(
                    QStringLiteral("EInvalidGraphic"),
                    QStringLiteral("\"%1\" is not a picture: %2").arg(file, reader.errorString()));
            const int w = int(toInt(c.arg(2))), h = int(toInt(c.arg(3)));
            // Width and Height take effect only when both are positive, and then the aspect ratio
            // is not kept: a 400x300 picture with Width 100 and Height 100 becomes 100x100.
            if (w > 0 && h > 0)
                img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The picture stands at the map's centre until the script moves it.
            const int i =
                map->AddMarker(map->centre().lat, map->centre().lng, -1, toString(c.arg(1)));
            // The picture replaces the new marker's icon in the map's marker list, then
            // markersChanged tells the map.
            map->markerList()[i].icon = img;
            map->markersChanged();
            return wrapRef(reg, "TMarker", map, i);
        });
    // Markers, MapOptions, Polylines and Polygons hand out views of the whole map with index -1,
    // not of one item.
    m.property(QStringLiteral("Markers"), QStringLiteral("TMarkers"),
               [reg](NativeCall& c) { return wrapRef(reg, "TMarkers", mapSelf(c), -1); });
    m.property(QStringLiteral("MapOptions"), QStringLiteral("TMapOptions"),
               [reg](NativeCall& c) { return wrapRef(reg, "TMapOptions", mapSelf(c), -1); });
    m.property(
        QStringLiteral("CurrentLocation"), QStringLiteral("TLocation"),
        [reg](NativeCall& c) {
            // A guarded pointer: once the map is destroyed, the TLocation returned reads a default
            // LatLng and ignores writes.
            QPointer<TdbMap> map = mapSelf(c);
            return locationValue(
                reg, [map] { return map ? map->centre() : LatLng{}; },
                [map](const LatLng& p) {
                    if (map)
                        map->panTo(p);
                });
        },
        [](NativeCall& c) {
            // Assigning a TLocation pans the map to its point.
            mapSelf(c)->panTo(objArg<LocationObj>(c, 0, "CurrentLocation")->get());
            return Value();
        });
    m.method(QStringLiteral("function ScreenShot(ImgType: TImgType): TGraphic"),
             [reg](NativeCall& c) {
                 auto g = std::make_shared<ScriptGraphic>(ScriptGraphic::Kind::Raster);
                 // The picture is the map widget as drawn now, wrapped as a raster TBitmap.
                 g->setImage(mapSelf(c)->grab().toImage());
                 return wrapGfx(clsOf(reg, "TBitmap"), g, true);
             });
}

// Shapes: a script fills an item of Polylines / Polygons and hands its TPolyline or
// TMapPolygon here; the map draws every item of its lists, so these repaint.
void addShapes(ScriptClass& m) {
    // The loop registers the same five members for polylines (polygon false) and for polygons
    // (polygon true), with names built from what and type.
    for (bool polygon : {false, true}) {
        const QString type = polygon ? QStringLiteral("Polygon: TMapPolygon")
                                     : QStringLiteral("Polyline: TPolyline");
        const QString what = polygon ? QStringLiteral("Polygon") : QStringLiteral("Polyline");
        // CreateMap, UpdateMap and GetModifiedMap share this check. The shape must be a view of
        // this map at an index that still exists; then the map is told its overlays changed, and
        // True is returned.
        auto check = [polygon](NativeCall& c) {
            const MapRef& r = *objArg<MapRef>(c, 0, polygon ? "Polygon" : "Polyline");
            // A shape from another TdbMap raises an error instead of being drawn here.
            if (mapOf(r) != mapSelf(c))
                raiseError(QStringLiteral("The shape belongs to another map"));
            // Looks the shape up by index, so a deleted one raises before the map is told
            // anything.
            polygon ? (void)polygonOf(r) : (void)polylineOf(r);
            mapSelf(c)->overlaysChanged();
            return boolean(true);
        };
        m.method(QStringLiteral("function CreateMap%1(%2): Boolean").arg(what, type), check);
        m.method(QStringLiteral("function UpdateMap%1(%2): Boolean").arg(what, type), check);
        // Shapes are not edited on the map, so what the script set is what the map has.
        m.method(QStringLiteral("function GetModifiedMap%1(%2):Boolean").arg(what, type), check);
        m.method(QStringLiteral("function DeleteMap%1(Id: Integer): Boolean").arg(what),
                 [polygon](NativeCall& c) {
                     TdbMap* map = mapSelf(c);
                     const int i = int(toInt(c.arg(0)));
                     const int n = int(polygon ? map->polygons().size() : map->polylines().size());
                     // Unlike Delete on TPolylines and TPolygons, an index out of range gives
                     // False rather than an error.
                     if (i < 0 || i >= n)
                         return boolean(false);
                     polygon ? map->polygons().removeAt(i) : map->polylines().removeAt(i);
                     map->overlaysChanged();
                     return boolean(true);
                 });
        m.method(QStringLiteral("function Clear%1s: Boolean").arg(what), [polygon](NativeCall& c) {
            TdbMap* map = mapSelf(c);
            polygon ? map->polygons().clear() : map->polylines().clear();
            map->overlaysChanged();
            return boolean(true);
        });
    }
}

// Loads routes and points of interest from files into the map's lists, and saves markers back to a
// file.
void addFiles(ScriptClass& m) {
    m.method(QStringLiteral("function LoadGPSRoute(Filename: string; AColor: TColor = $0000FF; "
                            "AWidth: integer = 2; ZoomToRoute: boolean = false): string"),
             [](NativeCall& c) {
                 const QString file = toString(c.arg(0));
                 // readFile raises an error when the file cannot be opened, before any parsing.
                 const map::GpxRoute route = map::parseGpx(readFile(file));
                 // A GPX parse error raises EParserError prefixed with the file name, and nothing
                 // is added to the map.
                 if (!route.error.isEmpty())
                     raiseError(QStringLiteral("EParserError"),
                                QStringLiteral("%1: %2").arg(file, route.error));
                 TdbMap* map = mapSelf(c);
                 map::MapPolyline line;
                 line.path = route.path;
                 line.color = colorArg(c.arg(1));
                 // Widths below 1 become 1: AWidth 0 draws with width 1.
                 line.width = std::max(1, int(toInt(c.arg(2))));
                 line.hint = route.name;
                 // The route becomes the last polyline, with the route's name as its hint; the
                 // name is also what the method returns.
                 map->polylines().append(line);
                 if (toBool(c.arg(3))) {
                     // ZoomToRoute fits the map to the bounds of the route's points.
                     LatLngBounds b;
                     for (const LatLng& p : route.path)
                         b.extend(p);
                     map->zoomToBounds(b);
                 }
                 map->overlaysChanged();
                 return str(route.name);
             });
    // Defaults are literals here: icDefault (1) and clRed ($0000FF).
    m.method(QStringLiteral("procedure LoadMarkersFromPoi(PoiFile: string; MarkerColor: "
                            "TMarkerIconColor = 1)"),
             [](NativeCall& c) {
                 const QString file = toString(c.arg(0));
                 // The POI file is read as UTF-8.
                 const map::PoiFile poi = map::parsePoi(QString::fromUtf8(readFile(file)));
                 if (!poi.error.isEmpty())
                     raiseError(QStringLiteral("EParserError"),
                                QStringLiteral("%1: %2").arg(file, poi.error));
                 TdbMap* map = mapSelf(c);
                 // Colours outside 0..4 are clamped, as for TMarker.IconColor.
                 const auto colour =
                     map::MarkerIconColor(std::clamp<int>(int(toInt(c.arg(1))), 0, 4));
                 for (const map::PoiPoint& p : poi.points) {
                     const int i = map->AddMarker(p.position.lat, p.position.lng, -1, p.name);
                     map->markerList()[i].iconColor = colour;
                 }
                 // All markers are added first, and the map is told once afterwards.
                 map->markersChanged();
                 return Value();
             });
    m.method(QStringLiteral("procedure SaveMarkersToPoi(PoiFile: string)"), [](NativeCall& c) {
        const QString file = toString(c.arg(0));
        QList<map::PoiPoint> points;
        // Only visible markers are saved, each as its position and title.
        for (const map::MapMarker& mk : mapSelf(c)->markers())
            if (mk.visible)
                points.append({{mk.latitude, mk.longitude}, mk.title});
        QFile f(file);
        // Failing to open the file, or a failed write, raises EFCreateError; an existing file is
        // truncated first.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(map::writePoi(points).toUtf8()) < 0)
            raiseError(QStringLiteral("EFCreateError"),
                       QStringLiteral("Cannot write file \"%1\": %2").arg(file, f.errorString()));
        return Value();
    });
}

} // namespace

void registerMapMembers(ScriptClass& m, const ScriptRegistry* reg) {
    addPosition(m);
    addMarkers(m, reg);
    addShapes(m);
    addFiles(m);
    m.property(QStringLiteral("Polylines"), QStringLiteral("TPolylines"),
               [reg](NativeCall& c) { return wrapRef(reg, "TPolylines", mapSelf(c), -1); });
    m.property(QStringLiteral("Polygons"), QStringLiteral("TPolygons"),
               [reg](NativeCall& c) { return wrapRef(reg, "TPolygons", mapSelf(c), -1); });
}

} // namespace orv::host::mapscript
