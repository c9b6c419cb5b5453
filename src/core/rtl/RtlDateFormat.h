// Dates and times as text, with the pattern letters of Delphi (d, m, y, h, n, s, z, t, c,
// am/pm, ...) and the regional formats of a FormatSettings. Project scripts and SQL texts are
// written against these letters, so their meaning is fixed here once.
#pragma once

#include "core/FormatSettings.h"

#include <QString>

namespace orv::rtl {

// Formats `t` after `pattern`. Letters are case-insensitive:
//   c        short date, then the long time unless the time is midnight
//   d dd     day (dd zero-padded); ddd dddd short/long day name; ddddd dddddd short/long date
//   m mm     month, or minutes right after h/hh; mmm mmmm short/long month name
//   yy yyyy  two- or four-digit year;  e ee  year (no eras);  g gg  nothing (no eras)
//   h hh n nn s ss z zzz   hours, minutes, seconds, milliseconds
//   t tt     short/long time format;  am/pm a/p  (written in the pattern's case), ampm (locale)
//   /  :     fs.DateSeparator, fs.TimeSeparator;  '...' "..."  literal text
// Hours are 12-hour when an am/pm marker follows. Names come from fs.Locale. An empty pattern
// means "c". A value outside years 1..9999 (or NaN) gives an empty string.
QString FormatDateTime(const QString& pattern, double t, const FormatSettings& fs);

// fs.ShortDateFormat; fs.LongTimeFormat; short date and long time, the time left out at
// midnight.
QString DateToStr(double t, const FormatSettings& fs);
QString TimeToStr(double t, const FormatSettings& fs);
QString DateTimeToStr(double t, const FormatSettings& fs);

// Reads a date typed in the order of fs.ShortDateFormat (d/m/y, m/d/y or y/m/d) with
// fs.DateSeparator between the numbers. Two numbers mean the current year; a year of one or two
// digits is placed by fs.TwoDigitYearCenturyWindow; a first number of more than two digits is a
// year (y/m/d). Spaces around the text and the separators are allowed. False on anything else
// or on a date that does not exist; `out` is then untouched.
bool TryStrToDate(const QString& s, double& out, const FormatSettings& fs);

// Reads "h", "h:n", "h:n:s" or "h:n:s.fff" (fs.TimeSeparator; "." or fs.DecimalSeparator before
// the fraction of a second, read as a fraction: ".5" is 500 ms), with an optional AM/PM marker
// (the locale's or "AM"/"PM") before or after. False when invalid; `out` untouched.
bool TryStrToTime(const QString& s, double& out, const FormatSettings& fs);

// A date, optionally followed by a time; or a time alone.
bool TryStrToDateTime(const QString& s, double& out, const FormatSettings& fs);

} // namespace orv::rtl
