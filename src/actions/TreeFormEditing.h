// The tree's form path: adding and editing tree nodes through the project form named by the
// tree's Form, and the dictionary refresh after a tree changed its table. Installed into the
// tree's hooks (controls/tree/TreeHooks.h) when the record actions are first used.
#pragma once

namespace orv {

void installTreeHooks();

} // namespace orv
