// Texts made fit for addresses and form bodies.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv::net {

// The system's single-byte code page for the language `languageCode` (ISO 639, as in
// FormatSettings::LanguageName), by the Windows ANSI code page of that language:
// windows-1250 (Central European: pl cs sk hu sl hr ro sq bs), windows-1251 (Cyrillic: ru uk
// be bg mk sr kk ky tt mn), windows-1253 (el), windows-1254 (tr az), windows-1255 (he),
// windows-1256 (ar fa ur), windows-1257 (et lv lt), windows-1258 (vi), windows-874 (th), and
// windows-1252 for every other language or none.
QByteArray singleByteCodePage(const QString& languageCode);

// `text` in `codePage`; characters the code page cannot hold become '?'.
QByteArray toCodePage(const QString& text, const QByteArray& codePage);

// The address encoding of `text` in `codePage`, byte by byte up to the first zero byte:
// letters, digits and ! $ ' ( ) * - . @ _ stay, a space becomes '+', every other byte "%XX"
// (upper-case hexadecimal).
QString httpEncode(const QString& text, const QByteArray& codePage);

// One name or value of an HTML form (application/x-www-form-urlencoded) in UTF-8: letters,
// digits and * - . _ stay, a space becomes '+', every other byte "%XX".
QByteArray formEncode(const QString& text);

// The body of a form from "name=value" lines: each name and value encoded (a line without
// '=' encoded whole, empty lines left out), joined by '&'.
QByteArray formBody(const QStringList& lines);

} // namespace orv::net
