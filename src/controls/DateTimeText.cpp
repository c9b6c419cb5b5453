/*
 * Converts between stored date-time text, TDateTime day counts and QDateTime through the runtime
 * date helpers. Parsing builds a fixed FormatSettings on each call, and the QDateTime side uses
 * UTC so wall-clock readings are not shifted.
 */
#include "controls/DateTimeText.h"

#include "core/FormatSettings.h"
#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlDateTime.h"

namespace orv {

std::optional<double> parseDbDateTime(const QString& text) {
    // Fixed formats: the regional settings never decide how a stored date reads.
    FormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u':';
    fs.DecimalSeparator = u'.';
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss.zzz");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    const QString trimmed = text.trimmed();
    // A time alone is no stored date-time.
    if (trimmed.size() < 8 || trimmed.indexOf(u'-') < 0)
        return std::nullopt;
    double out = 0;
    if (!rtl::TryStrToDateTime(trimmed, out, fs))
        return std::nullopt;
    return out;
}

QDateTime wallClockDateTime(double days) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    rtl::DecodeDateTime(days, y, m, d, h, n, s, ms);
    // A year of 0 from DecodeDateTime is taken as out of range and gives the invalid QDateTime.
    if (y == 0)
        return {};
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC);
}

double wallClockDays(const QDateTime& dt) {
    return rtl::FromQDateTime(dt);
}

} // namespace orv
