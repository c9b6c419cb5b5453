/*
 * Formats and reads Delphi-style date-time values held as doubles. FormatDateTime decodes the
 * value once into Parts, then appendFormatted walks the pattern token by token, recursing into the
 * FormatSettings' own formats for c, t, ddddd and dddddd. Reading is a small hand-written scanner:
 * scanDate and scanTime advance one shared position over blanks, numbers and separators. Each
 * TryStrTo* wrapper accepts a string only when every character is consumed.
 */
#include "core/rtl/RtlDateFormat.h"

#include "core/rtl/RtlDateTime.h"

#include <QDate>

namespace orv::rtl {

namespace {

// The parts of one value that patterns refer to.
struct Parts {
    // n holds minutes, matching the pattern letter n; ms holds milliseconds.
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    int dayOfWeek = 0; // 1 = Sunday
};

// Zero-pads to at least `width` and never cuts: padded(7, 2) is "07", padded(2024, 2) stays
// "2024".
QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

// Qt numbers the days of the week from Monday.
int qtDay(int dayOfWeek) {
    // Sunday 1 becomes Qt's 7, Monday 2 becomes 1.
    return dayOfWeek == 1 ? 7 : dayOfWeek - 1;
}

// mid clips at the end of the text, so a marker cut short there simply fails to match.
bool startsWithNoCase(const QString& text, qsizetype at, QLatin1StringView what) {
    return QStringView(text).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// True when an am/pm marker follows position `from` before the next hour letter, so the hour
// just read is shown on the 12-hour clock.
bool twelveHourClock(const QString& pattern, qsizetype from) {
    // Quoted text is skipped, so an am/pm or h inside quotes does not count.
    QChar quote;
    for (qsizetype i = from; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'a' || c == u'A') {
            return startsWithNoCase(pattern, i, QLatin1StringView("am/pm")) ||
                   startsWithNoCase(pattern, i, QLatin1StringView("a/p")) ||
                   startsWithNoCase(pattern, i, QLatin1StringView("ampm"));
        } else if (c == u'h' || c == u'H') {
            // A later hour letter claims any marker after it. In "hh:nn hh am/pm" the first hh
            // stays on the 24-hour clock.
            return false;
        }
    }
    return false;
}

// Appends `pattern` applied to `p` to `out`. `depth` stops formats that name each other
// (a short date format containing "c") from recursing without end.
void appendFormatted(QString& out, const QString& pattern, const Parts& p, const FormatSettings& fs,
                     int depth) {
    // Named formats may nest two levels below the pattern; a third level appends nothing.
    if (depth > 2)
        return;
    const QLocale& loc = fs.Locale;
    // Only letters update lastToken, so in "h:mm" the colon between them still lets m read
    // minutes, while "mm" alone is the month.
    char16_t lastToken = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        // Quoted text is copied verbatim; an unterminated quote copies the rest of the pattern.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += QStringView(pattern).mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        // Non-ASCII characters get token 0 and fall through to the default case, copied as they
        // are.
        char16_t token = c.unicode() < 128 ? QChar::toUpper(c.unicode()) : 0;
        if (token >= u'A' && token <= u'Z') {
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        qsizetype count = 1;
        // The run counts only the identical character, so "Mm" is two single-letter runs, not one
        // "mm".
        while (i + count < pattern.size() && pattern[i + count] == c)
            ++count;
        switch (token) {
        case u'Y':
            // For 2024, "y" or "yy" gives "24", and three or more letters give "2024".
            out += count <= 2 ? padded(p.y % 100, 2) : padded(p.y, 4);
            break;
        case u'M':
            out += count == 1   ? QString::number(p.m)
                   : count == 2 ? padded(p.m, 2)
                   : count == 3 ? loc.monthName(p.m, QLocale::ShortFormat)
                                : loc.monthName(p.m, QLocale::LongFormat);
            break;
        case u'D':
            if (count <= 2)
                out += count == 1 ? QString::number(p.d) : padded(p.d, 2);
            else if (count == 3)
                out += loc.dayName(qtDay(p.dayOfWeek), QLocale::ShortFormat);
            else if (count == 4)
                out += loc.dayName(qtDay(p.dayOfWeek), QLocale::LongFormat);
            else
                appendFormatted(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs,
                                depth + 1);
            break;
        case u'H': {
            int hour = p.h;
            // Looks past the whole run for a marker. On the 12-hour clock 0 shows as 12, 13 as 1,
            // and 12 stays 12.
            if (twelveHourClock(pattern, i + count))
                hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
            out += count == 1 ? QString::number(hour) : padded(hour, 2);
            break;
        }
        case u'N':
            out += count == 1 ? QString::number(p.n) : padded(p.n, 2);
            break;
        case u'S':
            out += count == 1 ? QString::number(p.s) : padded(p.s, 2);
            break;
        case u'Z':
            // The run length is the padding width, capped at 3: "z" is unpadded, "zz" pads to two
            // digits.
            out += padded(p.ms, int(qMin<qsizetype>(count, 3)));
            break;
        case u'T':
            // "t" inserts the short time format; two or more t's insert the long one.
            appendFormatted(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs,
                            depth + 1);
            break;
        case u'C':
            appendFormatted(out, fs.ShortDateFormat, p, fs, depth + 1);
            // Only hours, minutes and seconds are checked, so 00:00:00.500 shows the date alone.
            if (p.h != 0 || p.n != 0 || p.s != 0) {
                out += u' ';
                appendFormatted(out, fs.LongTimeFormat, p, fs, depth + 1);
            }
            break;
        case u'E':
            out += QString::number(p.y);
            break;
        case u'G':
            break; // eras: none in the Gregorian calendars we show
        case u'A':
            // Markers are read by their spelling, not by run length; an a that starts no marker is
            // copied as one character.
            count = 1;
            if (startsWithNoCase(pattern, i, QLatin1StringView("am/pm"))) {
                // Copies the marker's own letters from the pattern, keeping their case: "AM/PM" at
                // 15:00 gives "PM", "am/pm" gives "pm".
                out += pattern.mid(p.h >= 12 ? i + 3 : i, 2);
                count = 5;
            } else if (startsWithNoCase(pattern, i, QLatin1StringView("a/p"))) {
                out += pattern[p.h >= 12 ? i + 2 : i];
                count = 3;
            } else if (startsWithNoCase(pattern, i, QLatin1StringView("ampm"))) {
                // "ampm" uses the locale's texts rather than letters from the pattern.
                out += p.h >= 12 ? loc.pmText() : loc.amText();
                count = 4;
            } else {
                out += c;
            }
            break;
        default:
            // Each character is one step, so "//" yields two date separators.
            count = 1;
            if (c == u'/')
                out += fs.DateSeparator;
            else if (c == u':')
                out += fs.TimeSeparator;
            else
                out += c;
        }
        i += count;
    }
}

// ---- reading ---------------------------------------------------------------------------

enum class DateOrder { MDY, DMY, YMD };

// The first D, M or Y letter of the short date format decides: "dd.mm.yyyy" is DMY, "yyyy-mm-dd"
// is YMD; a format with none of them reads as MDY.
DateOrder dateOrder(const QString& shortDateFormat) {
    for (const QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case u'D':
            return DateOrder::DMY;
        case u'M':
            return DateOrder::MDY;
        case u'Y':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

// Only spaces are blanks; a tab stops the skip.
void skipBlanks(const QString& s, qsizetype& pos) {
    while (pos < s.size() && s[pos] == u' ')
        ++pos;
}

// Reads up to nine ASCII digits after optional blanks; `length` is how many there were.
bool scanNumber(const QString& s, qsizetype& pos, int& value, int& length) {
    skipBlanks(s, pos);
    value = 0;
    length = 0;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
        // Nine digits stay below 999,999,999, inside int; a tenth digit fails the scan instead of
        // overflowing.
        if (length == 9)
            return false;
        value = value * 10 + (s[pos].unicode() - u'0');
        ++length;
        ++pos;
    }
    return length > 0;
}

bool scanChar(const QString& s, qsizetype& pos, QChar c) {
    skipBlanks(s, pos);
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Case is ignored. An empty text never matches, so an empty locale marker cannot match at every
// position.
bool scanText(const QString& s, qsizetype& pos, const QString& text) {
    skipBlanks(s, pos);
    if (text.isEmpty() || QStringView(s).mid(pos, text.size()).compare(text, Qt::CaseInsensitive))
        return false;
    pos += text.size();
    return true;
}

bool scanDate(const QString& s, qsizetype& pos, double& out, const FormatSettings& fs) {
    // n3 and l3 are preset because a two-number date never scans them.
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!scanNumber(s, pos, n1, l1) || !scanChar(s, pos, fs.DateSeparator) ||
        !scanNumber(s, pos, n2, l2))
        return false;
    const qsizetype afterTwo = pos;
    const bool three = scanChar(s, pos, fs.DateSeparator);
    if (three && !scanNumber(s, pos, n3, l3))
        return false;
    // scanChar skips blanks even when it fails, and resetting pos undoes that.
    if (!three)
        pos = afterTwo;
    const int currentYear = QDate::currentDate().year();
    DateOrder order = dateOrder(fs.ShortDateFormat);
    // A two-number date takes the current year.
    int y = currentYear, m, d, yearLength = 4;
    // A first number of three or more digits makes the date year-first whatever the format says:
    // "2024/03/05" reads as YMD even under a DMY format.
    if (three && l1 > 2)
        order = DateOrder::YMD;
    if (!three) {
        m = order == DateOrder::DMY ? n2 : n1;
        d = order == DateOrder::DMY ? n1 : n2;
    } else if (order == DateOrder::MDY) {
        m = n1, d = n2, y = n3, yearLength = l3;
    } else if (order == DateOrder::DMY) {
        d = n1, m = n2, y = n3, yearLength = l3;
    } else {
        y = n1, m = n2, d = n3, yearLength = l1;
    }
    // The year is judged by how many digits were written, so "05" is expanded against the current
    // year and the settings' window, while "0005" is kept as is.
    if (yearLength <= 2)
        y = ExpandTwoDigitYear(y, currentYear, fs.TwoDigitYearCenturyWindow);
    skipBlanks(s, pos);
    // Range checks of month and day are left to TryEncodeDate.
    return TryEncodeDate(y, m, d, out);
}

bool scanTime(const QString& s, qsizetype& pos, double& out, const FormatSettings& fs) {
    // The marker may come before or after the time. Both the locale's texts and the English AM/PM
    // are accepted, with case ignored.
    const auto scanMarker = [&](int& baseHour) {
        if (scanText(s, pos, fs.Locale.amText()) || scanText(s, pos, QStringLiteral("AM")))
            baseHour = 0;
        else if (scanText(s, pos, fs.Locale.pmText()) || scanText(s, pos, QStringLiteral("PM")))
            baseHour = 12;
    };
    int baseHour = -1;
    scanMarker(baseHour);
    int h, n = 0, sec = 0, ms = 0, length;
    if (!scanNumber(s, pos, h, length))
        return false;
    if (scanChar(s, pos, fs.TimeSeparator)) {
        if (!scanNumber(s, pos, n, length))
            return false;
        if (scanChar(s, pos, fs.TimeSeparator)) {
            if (!scanNumber(s, pos, sec, length))
                return false;
            if (scanChar(s, pos, u'.') || scanChar(s, pos, fs.DecimalSeparator)) {
                int fraction;
                // A blank after the point is refused here because scanNumber would otherwise skip
                // it: "12:00:00. 5" fails.
                if (pos < s.size() && s[pos] == u' ')
                    return false;
                if (!scanNumber(s, pos, fraction, length))
                    return false;
                // Digits after the point are a fraction of a second: ".5" is 500 ms.
                for (; length > 3; --length)
                    fraction /= 10;
                for (; length < 3; ++length)
                    fraction *= 10;
                ms = fraction;
            }
        }
    }
    if (baseHour < 0)
        scanMarker(baseHour);
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, and 3 PM
        // becomes 3 % 12 + 12 = 15.
        if (h == 0 || h > 12)
            return false;
        h = h % 12 + baseHour;
    }
    skipBlanks(s, pos);
    return TryEncodeTime(h, n, sec, ms, out);
}

Parts partsOf(double t) {
    Parts p;
    DecodeDateTime(t, p.y, p.m, p.d, p.h, p.n, p.s, p.ms);
    p.dayOfWeek = DayOfWeek(t);
    return p;
}

} // namespace

QString FormatDateTime(const QString& pattern, double t, const FormatSettings& fs) {
    const Parts p = partsOf(t);
    // When decoding gives year 0, nothing is formatted and the result is empty.
    if (p.y == 0)
        return {};
    QString out;
    // An empty pattern behaves as "c": short date, plus the long time when the time is not
    // midnight.
    appendFormatted(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, p, fs, 0);
    return out;
}

QString DateToStr(double t, const FormatSettings& fs) {
    return FormatDateTime(fs.ShortDateFormat, t, fs);
}

QString TimeToStr(double t, const FormatSettings& fs) {
    return FormatDateTime(fs.LongTimeFormat, t, fs);
}

QString DateTimeToStr(double t, const FormatSettings& fs) {
    return FormatDateTime(QStringLiteral("c"), t, fs);
}

bool TryStrToDate(const QString& s, double& out, const FormatSettings& fs) {
    qsizetype pos = 0;
    double value = 0;
    // Trailing characters fail the whole parse, and `out` is left untouched on any failure.
    if (!scanDate(s, pos, value, fs) || pos != s.size())
        return false;
    out = value;
    return true;
}

bool TryStrToTime(const QString& s, double& out, const FormatSettings& fs) {
    qsizetype pos = 0;
    double value = 0;
    if (!scanTime(s, pos, value, fs) || pos != s.size())
        return false;
    out = value;
    return true;
}

bool TryStrToDateTime(const QString& s, double& out, const FormatSettings& fs) {
    qsizetype pos = 0;
    double date = 0;
    double time = 0;
    // A date may stand alone or be followed by a time. If neither form consumes the whole string,
    // the string is read again as a time alone, as in "14:30".
    if (scanDate(s, pos, date, fs) &&
        (pos == s.size() || (scanTime(s, pos, time, fs) && pos == s.size()))) {
        out = ComposeDateTime(date, time);
        return true;
    }
    return TryStrToTime(s, out, fs);
}

} // namespace orv::rtl
