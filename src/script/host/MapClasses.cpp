// The map's members and classes for scripts: TdbMap's methods (pan, zoom, markers, info
// windows, shapes, routes and POI files, screenshots, positions and distances), and the
// classes they hand out (TMarkers, TMarker, TPolylines, TPolylineItem, TPolyline, TPolygons,
// TPolygonItem, TMapPolygon, TPath, TPathItem, TLocation, TBounds, TMapOptions, TMapLabel,
// TWebGMapsAddress, TWebGMapsGeocoding, TWebGMapsReverseGeocoding).
//
// Collection items are views: a marker, shape or path point is addressed by its index in the
// map's lists at the time of each access, so a script object never outlives what it shows
// (an index that no longer exists raises a clear error).
#include "script/host/HostClasses.h"

#include "controls/map/MapServices.h"
#include "script/host/MapScriptParts.h"

namespace orv::host {

using namespace orv::script;
using namespace orv::host::mapscript;

namespace {

// Registration in steps; the lambdas keep only the registry (which outlives them).
class MapRegistrar {
public:
    // Keeps the binding for adding classes, and a const pointer to its registry that the member
    // lambdas capture by value for later class lookups.
    explicit MapRegistrar(QObjectBinding& b) : b_(b), reg(&b.registry()) {}
    void run();

private:
    void values();
    void markers();
    void shapes();
    void geocoding();
    // Registers a class under a Latin-1 name with the named parent, and returns it so the caller
    // can attach members.
    ScriptClass& add(const char* name, const char* parent) {
        return b_.registry().addClass(QString::fromLatin1(name), QString::fromLatin1(parent));
    }

    QObjectBinding& b_;
    // The same registry as b_.registry(), taken once at construction; lambdas copy this pointer,
    // never the registrar, so they stay usable after the temporary registrar in registerMapClasses
    // is gone.
    const ScriptRegistry* reg;
};

// Registers a read-write Double property reaching a member through `ref`.
template <class Obj, class Get> void doubleProp(ScriptClass& k, const char* name, Get ref) {
    // Both accessors call ref on the object resolved for the current call, so one lambda returning
    // double& serves both reading and writing; for MapRef-based items the lookup (markerOf,
    // polygonOf ...) is redone at every access.
    k.property(
        QString::fromLatin1(name), QStringLiteral("Double"),
        [ref](NativeCall& c) { return flt(ref(self<Obj>(c))); },
        [ref](NativeCall& c) {
            // Writes straight into the storage that ref points at; no change notification is sent
            // from here.
            ref(self<Obj>(c)) = toFloat(newValue(c));
            return Value();
        });
}

} // namespace

// Registers the classes that carry values rather than entries of the map's lists: locations,
// bounds, labels and map options.
void MapRegistrar::values() {
    ScriptClass& loc = add("TLocation", "TPersistent");
    loc.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        // A standalone TLocation keeps its point in a shared LatLng that both accessors capture,
        // so a set and a later get see the same value; other TLocations, such as a bounds corner
        // or a polygon centre, reuse LocationObj with a get and set that reach into something
        // else.
        auto data = std::make_shared<LatLng>();
        return c.cls->wrapOwned(
            new LocationObj{[data] { return *data; }, [data](const LatLng& v) { *data = v; }});
    });
    // One body registers both Latitude (lat true) and Longitude (lat false); the flag picks the
    // coordinate.
    for (bool lat : {true, false})
        loc.property(
            lat ? QStringLiteral("Latitude") : QStringLiteral("Longitude"),
            QStringLiteral("Double"),
            [lat](NativeCall& c) {
                const LatLng p = self<LocationObj>(c).get();
                return flt(lat ? p.lat : p.lng);
            },
            [lat](NativeCall& c) {
                // LocationObj offers only a whole-point get and set, so one coordinate is written
                // by read-modify-write: setting Latitude to 48.2 on (10, 20) calls set with (48.2,
                // 20).
                LocationObj& o = self<LocationObj>(c);
                LatLng p = o.get();
                (lat ? p.lat : p.lng) = toFloat(newValue(c));
                o.set(p);
                return Value();
            });

    ScriptClass& bounds = add("TBounds", "TPersistent");
    // Starts from a default-constructed LatLngBounds; assigning either corner below sets its valid
    // flag.
    bounds.constructor(QStringLiteral("constructor Create"),
                       [reg = reg](NativeCall&) { return standaloneBounds(reg, {}); });
    bounds.method(QStringLiteral("procedure Free"), [](NativeCall& c) {
        c.self->destroy();
        return Value();
    });
    for (bool ne : {true, false})
        bounds.property(ne ? QStringLiteral("NorthEast") : QStringLiteral("SouthWest"),
                        QStringLiteral("TLocation"), [reg = reg, ne](NativeCall& c) {
                            // o is copied into both lambdas, so the TLocation returned goes
                            // through this bounds object's get and set on every later access.
                            BoundsObj o = self<BoundsObj>(c);
                            return locationValue(
                                reg,
                                [o, ne] {
                                    const LatLngBounds b = o.get();
                                    // NorthEast pairs north with east, and SouthWest pairs south
                                    // with west.
                                    return ne ? LatLng{b.north, b.east} : LatLng{b.south, b.west};
                                },
                                [o, ne](const LatLng& p) {
                                    // Replaces one corner and marks the bounds valid. For example,
                                    // Bounds.NorthEast.Latitude := 50 reads (north, east), changes
                                    // the latitude and arrives here with (50, east), so only north
                                    // changes.
                                    LatLngBounds b = o.get();
                                    (ne ? b.north : b.south) = p.lat;
                                    (ne ? b.east : b.west) = p.lng;
                                    b.valid = true;
                                    o.set(b);
                                });
                        });

    ScriptClass& label = add("TMapLabel", "TPersistent");
    label.constructor(QStringLiteral("constructor Create"),
                      [](NativeCall& c) { return c.cls->wrapOwned(new LabelObj); });
    // OffsetLeft and OffsetTop share one body; the script's integer is narrowed to int.
    for (bool left : {true, false})
        label.property(
            left ? QStringLiteral("OffsetLeft") : QStringLiteral("OffsetTop"),
            QStringLiteral("Integer"),
            [left](NativeCall& c) {
                const map::MapLabel& l = self<LabelObj>(c).label;
                return num(left ? l.offsetLeft : l.offsetTop);
            },
            [left](NativeCall& c) {
                map::MapLabel& l = self<LabelObj>(c).label;
                (left ? l.offsetLeft : l.offsetTop) = int(toInt(newValue(c)));
                return Value();
            });
    label.property(
        QStringLiteral("Text"), QStringLiteral("String"),
        [](NativeCall& c) { return str(self<LabelObj>(c).label.text); },
        [](NativeCall& c) {
            self<LabelObj>(c).label.text = toString(newValue(c));
            return Value();
        });
    doubleProp<LabelObj>(label, "Latitude",
                         [](LabelObj& o) -> double& { return o.label.position.lat; });
    doubleProp<LabelObj>(label, "Longitude",
                         [](LabelObj& o) -> double& { return o.label.position.lng; });

    // TMapOptions objects are MapRef views on a map (index -1, from MapOptions). Each option reads
    // and writes the map's Qt property of the same name, so the values live on the map, not in the
    // script object.
    ScriptClass& options = add("TMapOptions", "TPersistent");
    // Captures options by reference, which is valid only while values() runs; it is called
    // straight away below.
    auto optInt = [&options](const char* name, const char* prop) {
        // A Qt property the map lacks reads as an invalid QVariant, which converts to 0 here.
        options.property(
            QString::fromLatin1(name), QStringLiteral("Integer"),
            [prop](NativeCall& c) { return num(mapOf(self<MapRef>(c))->property(prop).toInt()); },
            [prop](NativeCall& c) {
                mapOf(self<MapRef>(c))->setProperty(prop, int(toInt(newValue(c))));
                return Value();
            });
    };
    optInt("ZoomMap", "ZoomMap");
    // Boolean options use the same name-based property access; the script name and the Qt property
    // name are the same string.
    for (const char* prop : {"DisableDoubleClickZoom", "Draggable", "ScrollWheel", "EnableKeyboard",
                             "DisablePOI", "ShowTraffic", "ShowBicycling"})
        options.property(
            QString::fromLatin1(prop), QStringLiteral("Boolean"),
            [prop](NativeCall& c) {
                return boolean(mapOf(self<MapRef>(c))->property(prop).toBool());
            },
            [prop](NativeCall& c) {
                mapOf(self<MapRef>(c))->setProperty(prop, toBool(newValue(c)));
                return Value();
            });
    for (const char* prop : {"DefaultLatitude", "DefaultLongitude"})
        options.property(
            QString::fromLatin1(prop), QStringLiteral("Double"),
            [prop](NativeCall& c) {
                return flt(mapOf(self<MapRef>(c))->property(prop).toDouble());
            },
            [prop](NativeCall& c) {
                mapOf(self<MapRef>(c))->setProperty(prop, toFloat(newValue(c)));
                return Value();
            });
}

void MapRegistrar::markers() {
    // A TMarker is a MapRef (a map and a marker index); every accessor finds the marker again
    // through markerOf, so it shows whatever marker stands at that index at the time.
    ScriptClass& marker = add("TMarker", "TCollectionItem");
    doubleProp<MapRef>(marker, "Latitude",
                       [](MapRef& r) -> double& { return markerOf(r).latitude; });
    doubleProp<MapRef>(marker, "Longitude",
                       [](MapRef& r) -> double& { return markerOf(r).longitude; });
    // Registers a String property on a QString member of MapMarker; the setter then calls
    // markersChanged to tell the map.
    auto text = [&marker](const char* name, QString map::MapMarker::*field) {
        marker.property(
            QString::fromLatin1(name), QStringLiteral("String"),
            [field](NativeCall& c) { return str(markerOf(self<MapRef>(c)).*field); },
            [field](NativeCall& c) {
                markerOf(self<MapRef>(c)).*field = toString(newValue(c));
                mapOf(self<MapRef>(c))->markersChanged();
                return Value();
            });
    };
    text("Title", &map::MapMarker::title);
    text("Data", &map::MapMarker::data);
    // The same pattern for the Boolean members of MapMarker.
    auto flag = [&marker](const char* name, bool map::MapMarker::*field) {
        marker.property(
            QString::fromLatin1(name), QStringLiteral("Boolean"),
            [field](NativeCall& c) { return boolean(markerOf(self<MapRef>(c)).*field); },
            [field](NativeCall& c) {
                markerOf(self<MapRef>(c)).*field = toBool(newValue(c));
                mapOf(self<MapRef>(c))->markersChanged();
                return Value();
            });
    };
    flag("Draggable", &map::MapMarker::draggable);
    flag("Visible", &map::MapMarker::visible);
    flag("Clickable", &map::MapMarker::clickable);
    marker.property(
        QStringLiteral("IconColor"), QStringLiteral("TMarkerIconColor"),
        [](NativeCall& c) { return num(int(markerOf(self<MapRef>(c)).iconColor)); },
        [](NativeCall& c) {
            // Values outside 0..4 are clamped, so 7 gives 4 and -1 gives 0.
            markerOf(self<MapRef>(c)).iconColor =
                map::MarkerIconColor(std::clamp<int>(int(toInt(newValue(c))), 0, 4));
            mapOf(self<MapRef>(c))->markersChanged();
            return Value();
        });
    marker.property(QStringLiteral("Index"), QStringLiteral("Integer"), [](NativeCall& c) {
        // The lookup's result is dropped; the lookup is made so that a marker index that no longer
        // exists fails as any other access would, instead of reporting the stale number.
        markerOf(self<MapRef>(c));
        return num(self<MapRef>(c).index);
    });

    // TMarkers is a MapRef with index -1 (see Markers on the map); its members act on the map's
    // whole marker list.
    ScriptClass& list = add("TMarkers", "TCollection");
    list.method(QStringLiteral("function Add(Latitude, Longitude: Double): TMarker"),
                [reg = reg](NativeCall& c) {
                    TdbMap* m = mapOf(self<MapRef>(c));
                    // The index AddMarker returns for the new marker becomes the TMarker view's
                    // index.
                    const int i = m->AddMarker(toFloat(c.arg(0)), toFloat(c.arg(1)), -1, {});
                    return wrapRef(reg, "TMarker", m, i);
                });
    list.method(QStringLiteral("function Bounds: TBounds"), [reg = reg](NativeCall& c) {
        // Built from markersBounds() at the time of the call.
        return standaloneBounds(reg, mapOf(self<MapRef>(c))->markersBounds());
    });
    list.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        mapOf(self<MapRef>(c))->clearMarkers();
        return Value();
    });
    list.method(QStringLiteral("procedure Delete(Index: Integer)"), [](NativeCall& c) {
        // A false return from deleteMapMarker becomes a script error naming the marker number.
        if (!mapOf(self<MapRef>(c))->deleteMapMarker(int(toInt(c.arg(0)))))
            gone(QStringLiteral("marker %1").arg(toInt(c.arg(0))));
        return Value();
    });
    list.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                  [](NativeCall& c) { return num(mapOf(self<MapRef>(c))->markerCount()); });
    list.indexedProperty(
        QStringLiteral("Items"), QStringLiteral("Index: Integer"), QStringLiteral("TMarker"),
        [reg = reg](NativeCall& c) {
            TdbMap* m = mapOf(self<MapRef>(c));
            const int i = int(toInt(c.arg(0)));
            // Valid indices are 0..Count-1: with three markers, Items[3] raises.
            if (i < 0 || i >= m->markerCount())
                gone(QStringLiteral("marker %1").arg(i));
            return wrapRef(reg, "TMarker", m, i);
        },
        {}, true);
}

void MapRegistrar::shapes() {
    // A TPathItem is a PathRef holding the map, whether the shape is a polygon, the shape's index
    // and the point's index in its path; the point is found again on each access.
    ScriptClass& pathItem = add("TPathItem", "TCollectionItem");
    doubleProp<PathRef>(pathItem, "Latitude",
                        [](PathRef& p) -> double& { return pathPointOf(p).lat; });
    doubleProp<PathRef>(pathItem, "Longitude",
                        [](PathRef& p) -> double& { return pathPointOf(p).lng; });
    pathItem.property(QStringLiteral("Index"), QStringLiteral("Integer"),
                      [](NativeCall& c) { return num(self<PathRef>(c).point); });

    // A TPath is a PathRef whose point field its own members do not read; Add and Clear change the
    // shape's path directly, and Count reads its size.
    ScriptClass& path = add("TPath", "TOwnedCollection");
    path.method(QStringLiteral("function Add(Latitude, Longitude: Double): TPathItem"),
                [reg = reg](NativeCall& c) {
                    PathRef p = self<PathRef>(c);
                    // points refers into the shape's path. The new point goes last, so on a path
                    // of three points the new item gets index 3.
                    QList<LatLng>& points = pathOf(p);
                    points.append({toFloat(c.arg(0)), toFloat(c.arg(1))});
                    p.point = int(points.size()) - 1;
                    // The item gets its own copy of the PathRef, and the TPath's point field is
                    // left as it was.
                    return clsOf(reg, "TPathItem")->wrapOwned(new PathRef(p));
                });
    path.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        pathOf(self<PathRef>(c)).clear();
        return Value();
    });
    path.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                  [](NativeCall& c) { return num(pathOf(self<PathRef>(c)).size()); });
    path.indexedProperty(
        QStringLiteral("Items"), QStringLiteral("Index: Integer"), QStringLiteral("TPathItem"),
        [reg = reg](NativeCall& c) {
            PathRef p = self<PathRef>(c);
            p.point = int(toInt(c.arg(0)));
            // Checks the point index now, before an item view is handed out; the result itself is
            // not needed.
            pathPointOf(p);
            return clsOf(reg, "TPathItem")->wrapOwned(new PathRef(p));
        },
        {}, true);

    // Polylines.
    ScriptClass& line = add("TPolyline", "TPersistent");
    line.property(QStringLiteral("Path"), QStringLiteral("TPath"), [reg = reg](NativeCall& c) {
        const MapRef& r = self<MapRef>(c);
        // The polyline is checked first, so a stale TPolyline fails here rather than yielding a
        // TPath over nothing.
        polylineOf(r);
        // The point is -1 here; TPath's own members use only the shape, and Add and Items set the
        // point on the copies they return.
        return clsOf(reg, "TPath")->wrapOwned(new PathRef{r.map, false, r.index, -1});
    });
    line.property(
        QStringLiteral("Color"), QStringLiteral("TColor"),
        [](NativeCall& c) { return num(vclColorOf(polylineOf(self<MapRef>(c)).color)); },
        [](NativeCall& c) {
            // Colours cross as TColor numbers: vclColorOf converts on reading and colorArg on
            // writing.
            polylineOf(self<MapRef>(c)).color = colorArg(newValue(c));
            return Value();
        });
    line.property(
        QStringLiteral("Width"), QStringLiteral("Integer"),
        [](NativeCall& c) { return num(polylineOf(self<MapRef>(c)).width); },
        [](NativeCall& c) {
            polylineOf(self<MapRef>(c)).width = int(toInt(newValue(c)));
            return Value();
        });
    // Opacity is stored as a fraction and shown as a percentage: a stored 0.5 reads as 50, and
    // writing 75 stores 0.75.
    line.property(
        QStringLiteral("Opacity"), QStringLiteral("Integer"),
        [](NativeCall& c) { return num(qRound(polylineOf(self<MapRef>(c)).opacity * 100)); },
        [](NativeCall& c) {
            polylineOf(self<MapRef>(c)).opacity = toInt(newValue(c)) / 100.0;
            return Value();
        });
    // Each pair binds a script name to a bool member of MapPolyline; one registration body serves
    // all four.
    for (auto [name, field] : {std::pair{"Visible", &map::MapPolyline::visible},
                               std::pair{"Clickable", &map::MapPolyline::clickable},
                               std::pair{"Editable", &map::MapPolyline::editable},
                               std::pair{"Geodesic", &map::MapPolyline::geodesic}})
        line.property(
            QString::fromLatin1(name), QStringLiteral("Boolean"),
            [field](NativeCall& c) { return boolean(polylineOf(self<MapRef>(c)).*field); },
            [field](NativeCall& c) {
                polylineOf(self<MapRef>(c)).*field = toBool(newValue(c));
                return Value();
            });
    line.property(
        QStringLiteral("Hint"), QStringLiteral("String"),
        [](NativeCall& c) { return str(polylineOf(self<MapRef>(c)).hint); },
        [](NativeCall& c) {
            polylineOf(self<MapRef>(c)).hint = toString(newValue(c));
            return Value();
        });

    ScriptClass& lineItem = add("TPolylineItem", "TCollectionItem");
    // Hands out a TPolyline for the same map and index, after checking that the polyline still
    // exists.
    lineItem.property(QStringLiteral("Polyline"), QStringLiteral("TPolyline"),
                      [reg = reg](NativeCall& c) {
                          const MapRef& r = self<MapRef>(c);
                          polylineOf(r);
                          return wrapRef(reg, "TPolyline", r.map, r.index);
                      });
    lineItem.property(QStringLiteral("Index"), QStringLiteral("Integer"),
                      [](NativeCall& c) { return num(self<MapRef>(c).index); });

    // Polygons (paths, circles, rectangles).
    ScriptClass& poly = add("TMapPolygon", "TPersistent");
    poly.property(QStringLiteral("Path"), QStringLiteral("TPath"), [reg = reg](NativeCall& c) {
        const MapRef& r = self<MapRef>(c);
        polygonOf(r);
        return clsOf(reg, "TPath")->wrapOwned(new PathRef{r.map, true, r.index, -1});
    });
    // Values outside 0..2 are clamped: 5 becomes 2.
    poly.property(
        QStringLiteral("PolygonType"), QStringLiteral("TPolygonType"),
        [](NativeCall& c) { return num(int(polygonOf(self<MapRef>(c)).type)); },
        [](NativeCall& c) {
            polygonOf(self<MapRef>(c)).type =
                map::PolygonType(std::clamp<int>(int(toInt(newValue(c))), 0, 2));
            return Value();
        });
    poly.property(QStringLiteral("Center"), QStringLiteral("TLocation"),
                  [reg = reg](NativeCall& c) {
                      // A copy, not a reference, because the returned location's lambdas keep it.
                      // Each of their calls runs polygonOf again, so the TLocation follows
                      // whatever polygon is at that index.
                      const MapRef r = self<MapRef>(c);
                      polygonOf(r);
                      return locationValue(
                          reg, [r] { return polygonOf(r).centre; },
                          [r](const LatLng& p) { polygonOf(r).centre = p; });
                  });
    // Works like Center, over the polygon's bounds field.
    poly.property(QStringLiteral("Bounds"), QStringLiteral("TBounds"), [reg = reg](NativeCall& c) {
        const MapRef r = self<MapRef>(c);
        polygonOf(r);
        return boundsValue(
            reg, [r] { return polygonOf(r).bounds; },
            [r](const LatLngBounds& b) { polygonOf(r).bounds = b; });
    });
    doubleProp<MapRef>(poly, "Radius", [](MapRef& r) -> double& { return polygonOf(r).radius; });
    for (auto [name, field] : {std::pair{"BackgroundColor", &map::MapPolygon::fillColor},
                               std::pair{"BorderColor", &map::MapPolygon::borderColor}})
        poly.property(
            QString::fromLatin1(name), QStringLiteral("TColor"),
            [field](NativeCall& c) { return num(vclColorOf(polygonOf(self<MapRef>(c)).*field)); },
            [field](NativeCall& c) {
                polygonOf(self<MapRef>(c)).*field = colorArg(newValue(c));
                return Value();
            });
    // The opacities use the same percentage scale as the polyline's Opacity.
    for (auto [name, field] : {std::pair{"BackgroundOpacity", &map::MapPolygon::fillOpacity},
                               std::pair{"BorderOpacity", &map::MapPolygon::borderOpacity}})
        poly.property(
            QString::fromLatin1(name), QStringLiteral("Integer"),
            [field](NativeCall& c) { return num(qRound(polygonOf(self<MapRef>(c)).*field * 100)); },
            [field](NativeCall& c) {
                polygonOf(self<MapRef>(c)).*field = toInt(newValue(c)) / 100.0;
                return Value();
            });
    poly.property(
        QStringLiteral("BorderWidth"), QStringLiteral("Integer"),
        [](NativeCall& c) { return num(polygonOf(self<MapRef>(c)).borderWidth); },
        [](NativeCall& c) {
            polygonOf(self<MapRef>(c)).borderWidth = int(toInt(newValue(c)));
            return Value();
        });
    for (auto [name, field] : {std::pair{"Visible", &map::MapPolygon::visible},
                               std::pair{"Clickable", &map::MapPolygon::clickable},
                               std::pair{"Editable", &map::MapPolygon::editable}})
        poly.property(
            QString::fromLatin1(name), QStringLiteral("Boolean"),
            [field](NativeCall& c) { return boolean(polygonOf(self<MapRef>(c)).*field); },
            [field](NativeCall& c) {
                polygonOf(self<MapRef>(c)).*field = toBool(newValue(c));
                return Value();
            });

    ScriptClass& polyItem = add("TPolygonItem", "TCollectionItem");
    // Hands out a TMapPolygon on the same map and index once the polygon is found.
    polyItem.property(QStringLiteral("Polygon"), QStringLiteral("TMapPolygon"),
                      [reg = reg](NativeCall& c) {
                          const MapRef& r = self<MapRef>(c);
                          polygonOf(r);
                          return wrapRef(reg, "TMapPolygon", r.map, r.index);
                      });
    // Reading Index gives the view's number; writing it reorders the map's polygon list.
    polyItem.property(
        QStringLiteral("Index"), QStringLiteral("Integer"),
        [](NativeCall& c) { return num(self<MapRef>(c).index); },
        [](NativeCall& c) {
            // Moves the polygon to another place in the list (its drawing order).
            MapRef& r = self<MapRef>(c);
            QList<map::MapPolygon>& list = mapOf(r)->polygons();
            // The index is checked before the clamp and the move, so a polygon that has gone fails
            // here rather than being moved.
            polygonOf(r);
            // The target is clamped to the list: with four polygons, setting Index to 9 moves this
            // one to 3.
            const int to = std::clamp<int>(int(toInt(newValue(c))), 0, int(list.size()) - 1);
            list.move(r.index, to);
            // This item now addresses the polygon at its new place. Other items keep their old
            // indices, so they see whichever polygon moved into those places.
            r.index = to;
            mapOf(r)->overlaysChanged();
            return Value();
        });

    // The two collections.
    for (bool polygons : {false, true}) {
        // One body builds both TPolylines and TPolygons; the flag picks the list, and count gives
        // its current size.
        ScriptClass& k = add(polygons ? "TPolygons" : "TPolylines", "TCollectionItem");
        const char* item = polygons ? "TPolygonItem" : "TPolylineItem";
        auto count = [polygons](TdbMap* m) {
            return int(polygons ? m->polygons().size() : m->polylines().size());
        };
        k.method(QStringLiteral("function Add: %1").arg(QLatin1String(item)),
                 [reg = reg, polygons, item, count](NativeCall& c) {
                     TdbMap* m = mapOf(self<MapRef>(c));
                     if (polygons)
                         m->polygons().append(map::MapPolygon{});
                     else
                         m->polylines().append(map::MapPolyline{});
                     // The new default shape is the last entry, so its index is count - 1.
                     return wrapRef(reg, item, m, count(m) - 1);
                 });
        k.method(QStringLiteral("function Bounds: TBounds"), [reg = reg, polygons](NativeCall& c) {
            TdbMap* m = mapOf(self<MapRef>(c));
            // Extended by every point of every shape in the chosen list; with no shapes or no
            // points, the default LatLngBounds is returned unchanged.
            LatLngBounds b;
            if (polygons)
                for (const map::MapPolygon& g : m->polygons())
                    for (const LatLng& p : g.path)
                        b.extend(p);
            else
                for (const map::MapPolyline& l : m->polylines())
                    for (const LatLng& p : l.path)
                        b.extend(p);
            return standaloneBounds(reg, b);
        });
        k.method(QStringLiteral("procedure Delete(Index: Integer)"),
                 [polygons, count](NativeCall& c) {
                     TdbMap* m = mapOf(self<MapRef>(c));
                     const int i = int(toInt(c.arg(0)));
                     if (i < 0 || i >= count(m))
                         gone(QStringLiteral("item %1").arg(i));
                     // removeAt shifts later shapes down one place, so items that addressed them
                     // now see the next shape.
                     polygons ? m->polygons().removeAt(i) : m->polylines().removeAt(i);
                     m->overlaysChanged();
                     return Value();
                 });
        k.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                   [count](NativeCall& c) { return num(count(mapOf(self<MapRef>(c)))); });
        k.indexedProperty(
            QStringLiteral("Items"), QStringLiteral("Index: Integer"), QString::fromLatin1(item),
            [reg = reg, item, count](NativeCall& c) {
                TdbMap* m = mapOf(self<MapRef>(c));
                const int i = int(toInt(c.arg(0)));
                if (i < 0 || i >= count(m))
                    gone(QStringLiteral("item %1").arg(i));
                return wrapRef(reg, item, m, i);
            },
            {}, true);
    }
}

// Registers the address holder and the two geocoder classes, whose objects keep their own input
// and result.
void MapRegistrar::geocoding() {
    // TWebGMapsAddress is read-only: each property reads one field of the AddressObj's
    // GeocodeResult.
    ScriptClass& address = add("TWebGMapsAddress", "TPersistent");
    auto part = [&address](const char* name, QString map::GeocodeResult::*field) {
        address.property(
            QString::fromLatin1(name), QStringLiteral("String"),
            [field](NativeCall& c) { return str(self<AddressObj>(c).address.*field); });
    };
    part("Street", &map::GeocodeResult::street);
    part("StreetNumber", &map::GeocodeResult::houseNumber);
    part("PostalCode", &map::GeocodeResult::postalCode);
    part("City", &map::GeocodeResult::city);
    part("Region", &map::GeocodeResult::region);
    part("Country", &map::GeocodeResult::country);
    part("CountryCode", &map::GeocodeResult::countryCode);
    part("FormattedAddress", &map::GeocodeResult::displayName);

    // The common parent of both geocoder classes; it gets no members of its own here.
    add("TWebGMapsGeocodingService", "TComponent");
    // One body registers the forward geocoder (reverse false) and the reverse geocoder (reverse
    // true); only the launch method's name and call differ.
    for (bool reverse : {false, true}) {
        ScriptClass& k = add(reverse ? "TWebGMapsReverseGeocoding" : "TWebGMapsGeocoding",
                             "TWebGMapsGeocodingService");
        k.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"), [](NativeCall& c) {
            auto* g = new GeocodingObj;
            // The owner map's service when there is one, else the configured one.
            if (auto* m = qobject_cast<TdbMap*>(QObjectBinding::unwrap(c.arg(0))))
                g->serviceUrl = m->geocoderUrl();
            else
                g->serviceUrl = map::mapServiceConfig().geocoderUrl;
            return c.cls->wrapOwned(g);
        });
        k.method(QStringLiteral("procedure Free"), [](NativeCall& c) {
            c.self->destroy();
            return Value();
        });
        // TGeocodingResult: erOk (0), erZeroResults (1), ... erOtherProblem (5).
        k.method(reverse ? QStringLiteral("function LaunchReverseGeocoding: TGeocodingResult")
                         : QStringLiteral("function LaunchGeocoding: TGeocodingResult"),
                 [reverse](NativeCall& c) {
                     GeocodingObj& g = self<GeocodingObj>(c);
                     // Forward geocoding sends Address; reverse geocoding sends Latitude and
                     // Longitude.
                     const map::GeocodeOutcome out =
                         reverse ? map::reverseGeocode(g.serviceUrl, {g.latitude, g.longitude})
                                 : map::geocodeAddress(g.serviceUrl, g.address);
                     // A failure leaves result untouched, so the Result properties keep the
                     // previous outcome. An error text starting with "No " maps to 1
                     // (erZeroResults), and any other error to 5.
                     if (!out.result)
                         return num(out.error.startsWith(QLatin1String("No ")) ? 1 : 5);
                     g.result = *out.result;
                     // Only forward geocoding copies the found position into Latitude and
                     // Longitude; reverse geocoding keeps the coordinates it was given.
                     if (!reverse) {
                         g.latitude = g.result.position.lat;
                         g.longitude = g.result.position.lng;
                     }
                     return num(0);
                 });
        k.property(
            QStringLiteral("Address"), QStringLiteral("String"),
            [](NativeCall& c) { return str(self<GeocodingObj>(c).address); },
            [](NativeCall& c) {
                self<GeocodingObj>(c).address = toString(newValue(c));
                return Value();
            });
        k.property(
            QStringLiteral("ServiceUrl"), QStringLiteral("String"),
            [](NativeCall& c) { return str(self<GeocodingObj>(c).serviceUrl); },
            [](NativeCall& c) {
                self<GeocodingObj>(c).serviceUrl = toString(newValue(c));
                return Value();
            });
        doubleProp<GeocodingObj>(k, "Latitude",
                                 [](GeocodingObj& g) -> double& { return g.latitude; });
        doubleProp<GeocodingObj>(k, "Longitude",
                                 [](GeocodingObj& g) -> double& { return g.longitude; });
        // ResultLatitude and ResultLongitude read and write the stored result's position.
        doubleProp<GeocodingObj>(k, "ResultLatitude",
                                 [](GeocodingObj& g) -> double& { return g.result.position.lat; });
        doubleProp<GeocodingObj>(k, "ResultLongitude",
                                 [](GeocodingObj& g) -> double& { return g.result.position.lng; });
        k.property(QStringLiteral("ResultString"), QStringLiteral("String"),
                   [](NativeCall& c) { return str(self<GeocodingObj>(c).result.displayName); });
        k.property(QStringLiteral("ResultAddress"), QStringLiteral("TWebGMapsAddress"),
                   [reg = reg](NativeCall& c) {
                       // Each read wraps a new AddressObj built from the current result.
                       return clsOf(reg, "TWebGMapsAddress")
                           ->wrapOwned(new AddressObj{self<GeocodingObj>(c).result});
                   });
    }
}

// Parents are added before their children wherever both are added here (TWebGMapsGeocodingService
// before the geocoders, TWebGMaps before TdbMap); the map's own members come last.
void MapRegistrar::run() {
    values();
    markers();
    shapes();
    geocoding();
    add("TWebGMaps", "TWinControl");
    ScriptClass& map = add("TdbMap", "TWebGMaps");
    // Maps the Qt class name orv::TdbMap to the script class TdbMap in the binding.
    b_.mapClass(QStringLiteral("orv::TdbMap"), QStringLiteral("TdbMap"));
    // Exposes the properties of TdbMap's Qt meta-object to scripts, in addition to the members
    // registered next.
    addMetaProperties(map, TdbMap::staticMetaObject, b_);
    registerMapMembers(map, reg);
}

void registerMapClasses(QObjectBinding& b) {
    // The registrar lives only for this call.
    MapRegistrar(b).run();
}

} // namespace orv::host
