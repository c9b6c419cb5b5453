// The SQL dialect differences between SQLite and MySQL that composed statements depend on:
// identifier quoting, string-literal escaping, the last inserted id, date formatting patterns
// for strftime / DATE_FORMAT, and the reading of dates stored as text.
//
// The builders are pure functions of their arguments; the overloads without an engine argument
// read appState().IsMySQL / SqlQuote and formatSettings().
#pragma once

#include "core/FormatSettings.h"

#include <QString>

namespace orv {

class Connection;

// `name` as one identifier between `quote` characters (empty: appState().SqlQuote), every
// `quote` inside the name doubled, so that no name can end the identifier early: a"b -> "a""b".
// Every identifier the runtime puts into SQL goes through here.
QString QuoteIdentifier(const QString& name, const QString& quote = {});

// `name` quoted as by QuoteIdentifier; a name with a "." is split at the first one and both
// parts quoted: a.b.c -> "a"."b.c".
QString QuoteQualifiedName(const QString& name, const QString& quote = {});

// True when `name` holds anything but letters, digits and "_", or starts with a digit: such a
// name only works quoted (and a quote or ";" in it is a likely mistake or an attack).
bool IdentifierNeedsQuoting(const QString& name);

// `text` made safe between single quotes: quotes doubled; when `backslashEscapes` (MySQL unless
// the session runs with NO_BACKSLASH_ESCAPES, see BackslashEscapes) also, in this order,
// backslashes doubled and double quotes escaped with a backslash. The caller adds the quotes.
QString SqlEscape(const QString& text, bool backslashEscapes);
// The same for the engine in use, following the MySQL session's current sql_mode.
QString SqlEscape(const QString& text);

// Whether string literals read a backslash as an escape character: on MySQL (`mySql`) unless the
// session of this run has sql_mode NO_BACKSLASH_ESCAPES; never on SQLite.
bool BackslashEscapes(bool mySql);

// Id of the row just inserted on `connection` ("SELECT last_insert_rowid()" or
// "SELECT LAST_INSERT_ID()"), -1 when no row comes back.
qint64 LastInsertId(Connection& connection);
// The same on the connection of the engine in use (databaseSession().active()).
qint64 LastInsertId();

// strftime / DATE_FORMAT pattern for a display format (Delphi letters; "/" and ":" or the
// locale's own separators stand for the separators, "ampm" for the AM/PM marker). `kind` is
// "DATE" or "TIME" and chooses the default used for formats not in the known table; empty when
// neither gives one. Separators in the result are `fs`'s date and time separators.
QString SqliteDateFormat(const QString& format, const QString& kind, const FormatSettings& fs);
QString SqliteDateFormat(const QString& format, const QString& kind);
QString MySqlDateFormat(const QString& format, const QString& kind, const FormatSettings& fs);
QString MySqlDateFormat(const QString& format, const QString& kind);

// Reads a date stored as text: "yyyy-mm-dd", optionally followed by a space and a time
// "hh:nn", "hh:nn:ss" or "hh:nn:ss.zzz". Returns days since 1899-12-30, 0 when the text does
// not read as a valid date.
double ParseStoredDateTime(const QString& text);

} // namespace orv
