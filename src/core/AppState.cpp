/*
 * Provides the lazily created process-wide AppState and appends '/' to non-empty folders lacking
 * one.
 */
#include "core/AppState.h"

namespace orv {

AppState& appState() {
    static AppState state;
    return state;
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

} // namespace orv
