/*
 * Reads and writes the map's two file formats: GPX, through a streaming XML reader, and
 * comma-separated POI lines. Both readers validate every coordinate against the latitude range ±90
 * and the longitude range ±180. Both stop at the first bad entry and give a "line N:" error in the
 * result. `writePoi` writes the layout that `parsePoi` reads back, quoting each name and doubling
 * any quotes inside it.
 */
#include "controls/map/MapFiles.h"

#include <QLocale>
#include <QXmlStreamReader>

namespace orv::map {

namespace {

std::optional<LatLng> pointOf(const QXmlStreamAttributes& a) {
    bool okLat = false, okLon = false;
    // The C locale makes "." the decimal separator whatever the user's locale is.
    const double lat = QLocale::c().toDouble(a.value(QLatin1String("lat")).toString(), &okLat);
    const double lon = QLocale::c().toDouble(a.value(QLatin1String("lon")).toString(), &okLon);
    if (!okLat || !okLon || lat < -90 || lat > 90 || lon < -180 || lon > 180)
        return std::nullopt;
    return LatLng{lat, lon};
}

// Splits a POI line at commas outside quotes; quotes are removed, doubled quotes kept as one.
QStringList poiFields(const QString& line) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (ch == QLatin1Char('"')) {
            // Inside quotes, `""` stands for one literal quote. For example, `"A ""b"", c"` yields
            // the field `A "b", c`.
            if (quoted && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cur += ch;
                ++i;
            } else {
                // Any other quote only opens or closes quoting and is not kept in the field.
                quoted = !quoted;
            }
        } else if (ch == QLatin1Char(',') && !quoted) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last field has no trailing comma, so it is added after the loop. An empty line still
    // yields one empty field.
    out << cur.trimmed();
    return out;
}

} // namespace

GpxRoute parseGpx(const QByteArray& xml) {
    GpxRoute r;
    QList<LatLng> track, route, waypoints;
    QXmlStreamReader x(xml);
    // `container` limits name capture to names inside a track or route, so a waypoint's or the
    // file metadata's `<name>` outside them is not taken.
    QString container; // trk, rte or wpt while inside one
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("trk") || n == QLatin1String("rte"))
                container = n.toString();
            else if (n == QLatin1String("name") && !container.isEmpty() && r.name.isEmpty())
                r.name = x.readElementText().trimmed();
            else if (n == QLatin1String("trkpt") || n == QLatin1String("rtept") ||
                     n == QLatin1String("wpt")) {
                const auto p = pointOf(x.attributes());
                if (!p) {
                    r.error = QStringLiteral("line %1: a %2 without a valid lat and lon")
                                  .arg(x.lineNumber())
                                  .arg(n.toString());
                    // One bad point makes the whole file fail, and the error carries the line of
                    // that point.
                    return r;
                }
                (n == QLatin1String("trkpt")   ? track
                 : n == QLatin1String("rtept") ? route
                                               : waypoints)
                    .append(*p);
            }
        } else if (x.isEndElement() &&
                   (x.name() == QLatin1String("trk") || x.name() == QLatin1String("rte"))) {
            container.clear();
        }
    }
    if (x.hasError()) {
        r.error = QStringLiteral("line %1: %2").arg(x.lineNumber()).arg(x.errorString());
        return r;
    }
    // Track points win over route points, and route points over waypoints. The other lists are
    // dropped, not merged.
    r.path = !track.isEmpty() ? track : !route.isEmpty() ? route : waypoints;
    if (r.path.isEmpty())
        r.error = QStringLiteral("the file holds no track, route or waypoint");
    return r;
}

PoiFile parsePoi(const QString& text) {
    PoiFile f;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes a `\r` left by CRLF line endings.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = poiFields(line);
        bool okLon = false, okLat = false;
        // The field order is longitude first, then latitude.
        const double lon = QLocale::c().toDouble(fields.value(0), &okLon);
        const double lat = QLocale::c().toDouble(fields.value(1), &okLat);
        if (!okLon || !okLat || lat < -90 || lat > 90 || lon < -180 || lon > 180) {
            // `i + 1` counts every physical line, comments and blank lines included, so the number
            // matches the line in the file.
            f.error = QStringLiteral("line %1: expected longitude,latitude,\"name\"").arg(i + 1);
            return f;
        }
        // A missing third field gives an empty name.
        f.points.append({{lat, lon}, fields.value(2)});
    }
    return f;
}

QString writePoi(const QList<PoiPoint>& points) {
    QString out;
    for (const PoiPoint& p : points) {
        QString name = p.name;
        // Doubling the quotes lets `poiFields` restore the name exactly when the file is read
        // back.
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out += QString::number(p.position.lng, 'g', 15) + QLatin1Char(',') +
               QString::number(p.position.lat, 'g', 15) + QStringLiteral(",\"") + name +
               QStringLiteral("\"\n");
    }
    return out;
}

} // namespace orv::map
