// What the map's script classes share: the objects behind TMarker, TLocation, TBounds, TPath
// and the rest, and the lookups from them into a live map (raising clear errors for a freed
// map or an index that no longer exists). Internal to the map registration files.
#pragma once

#include "controls/ControlLook.h"
#include "controls/TdbMap.h"
#include "controls/map/Geocoder.h"
#include "script/engine/ScriptError.h"
#include "script/engine/ScriptRegistry.h"
#include "script/engine/ValueOps.h"
#include "script/stdlib/StdHelpers.h"

#include <QPalette>
#include <QPointer>

#include <functional>
#include <memory>

namespace orv::host::mapscript {

using namespace orv::script;
using namespace orv::script::std_detail;
using orv::map::LatLng;
using orv::map::LatLngBounds;

struct MapRef {
    QPointer<TdbMap> map;
    int index = -1; // marker, polyline or polygon index; -1 for collections and options
};

// A location or bounds read and written through functions, so that one class serves a
// standalone value, the map's current location, a polygon's centre and a bounds' corners.
struct LocationObj {
    std::function<LatLng()> get;
    std::function<void(const LatLng&)> set;
};
struct BoundsObj {
    std::function<LatLngBounds()> get;
    std::function<void(const LatLngBounds&)> set;
};
struct PathRef {
    QPointer<TdbMap> map;
    bool polygon = false;
    int shape = -1;
    int point = -1; // -1: the whole path
};
struct LabelObj {
    map::MapLabel label;
};
struct AddressObj {
    map::GeocodeResult address;
};
struct GeocodingObj {
    QString address;
    double latitude = 0, longitude = 0;
    map::GeocodeResult result;
    QString serviceUrl;
};

[[noreturn]] inline void gone(const QString& what) {
    raiseError(QStringLiteral("EListError"), QStringLiteral("The %1 does not exist").arg(what));
}

inline TdbMap* mapOf(const MapRef& r) {
    if (!r.map)
        raiseError(QStringLiteral("EAccessViolation"), QStringLiteral("The map has been freed"));
    return r.map;
}

inline map::MapMarker& markerOf(const MapRef& r) {
    TdbMap* m = mapOf(r);
    if (r.index < 0 || r.index >= m->markerCount())
        gone(QStringLiteral("marker %1").arg(r.index));
    return m->markerList()[r.index];
}

inline map::MapPolyline& polylineOf(const MapRef& r) {
    TdbMap* m = mapOf(r);
    if (r.index < 0 || r.index >= m->polylines().size())
        gone(QStringLiteral("polyline %1").arg(r.index));
    return m->polylines()[r.index];
}

inline map::MapPolygon& polygonOf(const MapRef& r) {
    TdbMap* m = mapOf(r);
    if (r.index < 0 || r.index >= m->polygons().size())
        gone(QStringLiteral("polygon %1").arg(r.index));
    return m->polygons()[r.index];
}

inline QList<LatLng>& pathOf(const PathRef& p) {
    MapRef r{p.map, p.shape};
    return p.polygon ? polygonOf(r).path : polylineOf(r).path;
}

inline LatLng& pathPointOf(const PathRef& p) {
    QList<LatLng>& path = pathOf(p);
    if (p.point < 0 || p.point >= path.size())
        gone(QStringLiteral("path point %1").arg(p.point));
    return path[p.point];
}

template <class T> inline T& self(const NativeCall& c) {
    return *c.instance<T>();
}

template <class T> inline T* objArg(const NativeCall& c, int i, const char* cls) {
    ObjBox* box = toObject(c.arg(i));
    if (!box || !box->instance())
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("The %1 argument is nil").arg(QLatin1String(cls)));
    return static_cast<T*>(box->instance());
}

inline QColor colorArg(const Value& v) {
    return vclColor(int(toInt(v)), QPalette());
}

inline int vclColorOf(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

inline const ScriptClass* clsOf(const ScriptRegistry* reg, const char* name) {
    return reg->findClass(QString::fromLatin1(name));
}

inline Value wrapRef(const ScriptRegistry* reg, const char* name, QPointer<TdbMap> map, int index) {
    return clsOf(reg, name)->wrapOwned(new MapRef{std::move(map), index});
}

inline Value locationValue(const ScriptRegistry* reg, std::function<LatLng()> get,
                           std::function<void(const LatLng&)> set) {
    return clsOf(reg, "TLocation")->wrapOwned(new LocationObj{std::move(get), std::move(set)});
}

inline Value boundsValue(const ScriptRegistry* reg, std::function<LatLngBounds()> get,
                         std::function<void(const LatLngBounds&)> set) {
    return clsOf(reg, "TBounds")->wrapOwned(new BoundsObj{std::move(get), std::move(set)});
}

inline Value standaloneBounds(const ScriptRegistry* reg, const LatLngBounds& b) {
    auto data = std::make_shared<LatLngBounds>(b);
    return boundsValue(
        reg, [data] { return *data; }, [data](const LatLngBounds& v) { *data = v; });
}

// TdbMap's own members (after the classes above exist).
void registerMapMembers(ScriptClass& map, const ScriptRegistry* reg);

} // namespace orv::host::mapscript
