// A part of a grid handed to a script (a cell, a row, a column, the column list, a footer):
// the grid it belongs to plus a position. The script owns the small object; the grid may be
// freed before it, which a use then reports instead of touching freed memory.
#pragma once

#include "script/engine/ScriptError.h"

#include <QAbstractItemView>
#include <QPointer>

namespace orv::host {

struct GridPart {
    QPointer<QAbstractItemView> view;
    int col = -1;
    int row = -1;
    QAbstractItemView* live() const {
        if (!view)
            script::raiseError(QStringLiteral("EAccessViolation"),
                               QStringLiteral("Access violation: the grid has been freed"));
        return view.data();
    }
};

} // namespace orv::host
