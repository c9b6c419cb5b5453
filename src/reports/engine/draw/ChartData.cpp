/*
 * Reads chart options straight out of a binary Delphi form stream by searching for each property's
 * length-prefixed name, without parsing the stream's structure. It decodes only boolean values and
 * string lists, and falls back to defaults when a property or its value is not found.
 * `sortAndLimit` orders a series' points and folds everything past the first N into one point.
 */
#include "reports/engine/draw/ChartData.h"

#include <algorithm>

namespace orv::reports {

namespace {

// The value byte after property `name` in a Delphi form stream (length-prefixed name), or -1.
qsizetype valueAt(const QByteArray& s, const QByteArray& name) {
    // The key is a one-byte length followed by the name. The first match anywhere in the stream is
    // taken.
    QByteArray key;
    key.append(char(name.size()));
    key.append(name);
    const qsizetype i = s.indexOf(key);
    return i < 0 ? -1 : i + key.size();
}

// A boolean property: vaFalse 8, vaTrue 9.
bool boolProperty(const QByteArray& s, const QByteArray& name, bool fallback) {
    const qsizetype i = valueAt(s, name);
    if (i < 0 || i >= s.size())
        return fallback;
    // Any value type other than vaFalse or vaTrue yields the fallback.
    return s[i] == 9 ? true : s[i] == 8 ? false : fallback;
}

// The strings of a list property (vaList 1, then vaString 6 / vaLString 12 / vaWString 18 /
// vaUTF8String 20 items, vaNull 0 at the end), joined by line breaks.
QString stringList(const QByteArray& s, const QByteArray& name) {
    qsizetype i = valueAt(s, name);
    // The property must hold a list (vaList 1); otherwise the result is empty.
    if (i < 0 || i >= s.size() || s[i] != 1)
        return QString();
    ++i;
    QStringList out;
    while (i < s.size() && s[i] != 0) {
        const char type = s[i++];
        qsizetype n = 0;
        if (type == 6) {
            // A vaString has a one-byte length.
            n = uchar(s[i++]);
        } else if (type == 12 || type == 18 || type == 20) {
            if (i + 4 > s.size())
                break;
            // The other string kinds have a 32-bit little-endian length.
            n = qsizetype(uchar(s[i]) | uchar(s[i + 1]) << 8 | uchar(s[i + 2]) << 16 |
                          uchar(s[i + 3]) << 24);
            i += 4;
        } else {
            // An unknown item type ends the list early; the strings read so far are kept.
            break;
        }
        // A vaWString length counts UTF-16 units of two bytes each, so n = 5 reads 10 bytes.
        const qsizetype bytes = type == 18 ? n * 2 : n;
        // A truncated item ends reading without adding it.
        if (i + bytes > s.size())
            break;
        const QByteArray raw = s.mid(i, bytes);
        out << (type == 18   ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.data()), n)
                : type == 20 ? QString::fromUtf8(raw)
                             : QString::fromLatin1(raw));
        i += bytes;
    }
    return out.join(u'\n');
}

} // namespace

ChartOptions readChartOptions(const QByteArray& stream) {
    ChartOptions o;
    // The title lines come out joined by line breaks; an absent or unreadable list gives an empty
    // title.
    o.title = stringList(stream, "Title.Text.Strings");
    // The legend and 3-D view default to on when the stream lacks the property.
    o.legend = boolProperty(stream, "Legend.Visible", true);
    o.view3D = boolProperty(stream, "View3D", true);
    return o;
}

std::vector<ChartPoint> sortAndLimit(std::vector<ChartPoint> points, int sortOrder, int topN,
                                     const QString& othersCaption) {
    // Any other `sortOrder` keeps the input order. `stable_sort` keeps equal values in their
    // original order.
    if (sortOrder == 1 || sortOrder == 2)
        std::stable_sort(points.begin(), points.end(),
                         [sortOrder](const ChartPoint& a, const ChartPoint& b) {
                             return sortOrder == 1 ? a.value < b.value : a.value > b.value;
                         });
    // For example, with 5 points and `topN` 3, points 4 and 5 are summed into an "others" point.
    // With an empty caption, that sum is dropped.
    if (topN > 0 && points.size() > size_t(topN)) {
        double rest = 0;
        for (size_t i = size_t(topN); i < points.size(); ++i)
            rest += points[i].value;
        points.resize(size_t(topN));
        if (!othersCaption.isEmpty())
            points.push_back({othersCaption, rest});
    }
    return points;
}

} // namespace orv::reports
