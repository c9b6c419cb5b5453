// What the tree needs from the record actions, which sit in a higher layer: the dictionary
// refresh after a change and the editing of a node through a project form. The actions layer
// installs these when its record actions are first used; without them the tree reloads only
// itself after a change and has no form path (the input boxes still work).
#pragma once

#include <QString>

#include <functional>

namespace orv {

class TdbTreeView;

struct TreeHooks {
    // FillDictionaries of `table`: reloads every grid, combo box and tree showing it.
    std::function<void(const QString& table)> fillDictionaries;
    // Shows record `id` of the tree's table in the form named by the tree's Form (the form's
    // hint cleared, dbAction "ShowRecord", CalledForm the tree's form). False when there is no
    // such form.
    std::function<bool(TdbTreeView& tree, qint64 id)> editInForm;
    // Opens the tree's Form for a new record under `parentId` (-1: a top-level record) and
    // returns when it has been closed. False when there is no such form.
    std::function<bool(TdbTreeView& tree, qint64 parentId)> addInForm;
};

// The process-wide hooks.
TreeHooks& treeHooks();

} // namespace orv
