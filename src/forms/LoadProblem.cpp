/*
 * Formats a problem as a location-prefixed line and detects whether a list holds any error.
 */
#include "forms/LoadProblem.h"

#include <algorithm>

namespace orv {

QString LoadProblem::toString() const {
    QString place = file;
    if (line > 0) {
        place += QStringLiteral(":%1").arg(line);
        // A column is shown only together with a line, as in "forms.xml:12:5".
        if (column > 0)
            place += QStringLiteral(":%1").arg(column);
    }
    return QStringLiteral("%1: %2: %3")
        .arg(place, isError() ? QStringLiteral("error") : QStringLiteral("warning"), message);
}

bool hasErrors(const QList<LoadProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(),
                       [](const LoadProblem& p) { return p.isError(); });
}

} // namespace orv
