#include "controls/grid/TreeIndex.h"

#include <QHash>

#include <algorithm>

namespace orv {

// Pass numbers follow the placement rule of the header: roots are placed in pass 1; a child of
// a node placed in pass p >= 2 earlier in result order is placed in pass p as well, any other
// child in pass p + 1. Siblings are ordered by (pass, result row).
TreeIndex TreeIndex::build(const std::vector<qint64>& ids, const std::vector<qint64>& parentIds) {
    Q_ASSERT(ids.size() == parentIds.size());
    const int n = int(ids.size());
    TreeIndex t;
    t.parent_.assign(size_t(n), -1);
    t.depth_.assign(size_t(n), -1);
    t.children_.resize(size_t(n));

    // Candidate children per parent id, in result order; the first row of each id.
    QHash<qint64, int> firstRowOfId;
    QHash<qint64, std::vector<int>> waiting;
    firstRowOfId.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (!firstRowOfId.contains(ids[size_t(r)]))
            firstRowOfId.insert(ids[size_t(r)], r);
        if (parentIds[size_t(r)] != kNoParent)
            waiting[parentIds[size_t(r)]].push_back(r);
    }

    std::vector<int> pass(size_t(n), 0);
    std::vector<int> queue;
    for (int r = 0; r < n; ++r)
        if (parentIds[size_t(r)] == kNoParent) {
            pass[size_t(r)] = 1;
            t.depth_[size_t(r)] = 0;
            t.roots_.push_back(r);
            queue.push_back(r);
        }
    // Breadth-first from the roots: only the first row of an id adopts children.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int p = queue[head];
        if (firstRowOfId.value(ids[size_t(p)]) != p)
            continue;
        const auto it = waiting.find(ids[size_t(p)]);
        if (it == waiting.end())
            continue;
        std::vector<int>& kids = t.children_[size_t(p)];
        for (int c : *it) {
            if (t.depth_[size_t(c)] >= 0)
                continue; // already placed (a record that is its own ancestor stays out)
            const int pp = pass[size_t(p)];
            pass[size_t(c)] = (pp >= 2 && p < c) ? pp : pp + 1;
            t.parent_[size_t(c)] = p;
            t.depth_[size_t(c)] = t.depth_[size_t(p)] + 1;
            kids.push_back(c);
            queue.push_back(c);
        }
        waiting.erase(it);
        std::stable_sort(kids.begin(), kids.end(), [&](int a, int b) {
            return pass[size_t(a)] != pass[size_t(b)] ? pass[size_t(a)] < pass[size_t(b)] : a < b;
        });
    }

    // Preorder without recursion, so a deep chain cannot overflow the stack.
    std::vector<int> stack(t.roots_.rbegin(), t.roots_.rend());
    t.preorder_.reserve(queue.size());
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        t.preorder_.push_back(r);
        const std::vector<int>& kids = t.children_[size_t(r)];
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return t;
}

std::vector<int> TreeIndex::ancestors(int row) const {
    std::vector<int> out;
    for (int p = parent_[size_t(row)]; p >= 0; p = parent_[size_t(p)])
        out.push_back(p);
    return out;
}

} // namespace orv
