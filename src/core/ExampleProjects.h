// The example projects that come with the runtime, for the start window.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The example project folders next to the executable, sorted by name: those installed in
// <prefix>/share/orvanta/examples (the executable in <prefix>/bin), else those of a source
// tree whose build folder holds the executable. Only folders holding forms.xml count.
QStringList installedExampleFolders(const QString& executableFolder);

// A folder the user may run `example` from. An installed example (in share/orvanta/examples)
// or one that cannot be written is copied once into <XDG data home>/Orvanta/examples/<name>/
// (its database and settings are the user's own from then on; an existing copy is reused,
// never overwritten); a writable one elsewhere (a source tree) is used as it is.
// Empty, with `error` set, when the copy cannot be made.
QString writableExampleFolder(const QString& example, QString* error);

} // namespace orv
