/*
 * Returns one function-local TreeHooks, built on first call and shared.
 */
#include "controls/tree/TreeHooks.h"

namespace orv {

TreeHooks& treeHooks() {
    static TreeHooks hooks;
    return hooks;
}

} // namespace orv
