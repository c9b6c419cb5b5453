// What in-grid editing needs from layers above the controls: the dictionary refresh after a
// grid wrote to its table, and the main form's balloon. The actions layer installs
// fillDictionaries (installGridEditHooks); without it only the grid itself is refreshed. Without
// a balloon hook the balloon is a tool tip at the point asked for, as the main form shows it.
#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace orv {

struct GridEditHooks {
    // FillDictionaries of `table`: re-queries every grid, combo box and tree showing it.
    std::function<void(const QString& table)> fillDictionaries;
    // Shows `text` in a balloon at `globalPos`, pointing into `control`.
    std::function<void(QWidget* control, const QString& text, QPoint globalPos)> showBalloonHint;
};

// The process-wide hooks.
GridEditHooks& gridEditHooks();

} // namespace orv
