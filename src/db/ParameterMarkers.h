// Turning named parameter markers (":photo") into the "?" markers of the MySQL protocol.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Replaces every ":name" marker of `sql` (a colon followed by a letter or underscore, not
// preceded by a colon or a name character) by "?" and appends each name, in order of
// appearance, to `names`; a "?" already in the text appends an empty name. Markers inside
// quoted literals ('...', "..."), quoted identifiers (`...`) and comments are left alone, so
// "SELECT '10:30'" and "a::b" are not touched.
QString replaceNamedMarkers(const QString& sql, QStringList* names);

} // namespace orv
