// String helpers with Delphi's semantics, which project scripts rely on.
#pragma once

#include <QChar>
#include <QString>

namespace orv::rtl {

// `s` with `from` replaced by `to`: the first occurrence only, or every one when `all`
// (scanning left to right, replacements never rescanned). `ignoreCase` compares letters of any
// script without regard to case. An empty `from` leaves `s` unchanged.
QString StringReplace(const QString& s, const QString& from, const QString& to, bool all,
                      bool ignoreCase);

// Ordinal comparison with only 'a'..'z' folded to upper case: negative, 0 or positive (the
// difference of the first differing characters, else of the lengths).
int CompareText(const QString& a, const QString& b);

// Ordinal, case-sensitive comparison, sign as CompareText.
int CompareStr(const QString& a, const QString& b);

// CompareText(a, b) == 0.
bool SameText(const QString& a, const QString& b);

// `s` between single quotes, inner single quotes doubled: O'Hara -> 'O''Hara'.
QString QuotedStr(const QString& s);

// `s` between `quote` characters, inner `quote` characters doubled.
QString AnsiQuotedStr(const QString& s, QChar quote);

// `s` without leading and/or trailing characters up to and including the space (controls too).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

} // namespace orv::rtl
