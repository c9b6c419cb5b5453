/*
 * Holds the single process-wide GridEditHooks, created on first use.
 */
#include "controls/gridedit/GridEditHooks.h"

namespace orv {

GridEditHooks& gridEditHooks() {
    static GridEditHooks hooks;
    return hooks;
}

} // namespace orv
