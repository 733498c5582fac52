#pragma once
// A bounding-volume tree over boxes that stay put (renderers that have not moved for a while), so that a frame's
// view test visits the boxes near the view instead of every one. Built whole from a list; what moves afterwards is
// left out by its owner until the next build.
#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"

namespace platform {

class Frustum;

class CullTree {
public:
    struct Item {
        Bounds bounds;
        uint32_t id = 0;
    };

    void Build(std::vector<Item> items);
    void Clear();
    size_t size() const { return items_.size(); }

    // Calls `inView(id)` for every item whose box the frustum passes, exactly as testing each box would: a node is
    // skipped or taken whole only when it lies outside a plane, or inside all of them, by a clear margin.
    template <class F>
    void Query(const Frustum& frustum, F&& inView) const;

private:
    struct Node {
        Vec3 centre{0}, extent{0};
        uint32_t first = 0, count = 0;  // the items under it
        uint32_t right = 0;             // an inner node's second child (its first sits right after it); 0: a leaf
    };
    uint32_t Split(uint32_t first, uint32_t count);

    std::vector<Node> nodes_;
    std::vector<Item> items_;
    mutable std::vector<uint32_t> stack_;
};

}  // namespace platform

#include "platform/render/Frustum.h"

namespace platform {

template <class F>
void CullTree::Query(const Frustum& frustum, F&& inView) const {
    if (nodes_.empty()) return;
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
        const uint32_t at = stack_.back();
        stack_.pop_back();
        const Node& n = nodes_[at];
        const Frustum::Side side = frustum.Classify(n.centre, n.extent);
        if (side == Frustum::Side::Outside) continue;
        if (side == Frustum::Side::Inside) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i) inView(items_[i].id);
            continue;
        }
        if (n.right == 0) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i)
                if (frustum.Sees(items_[i].bounds)) inView(items_[i].id);
            continue;
        }
        stack_.push_back(n.right);
        stack_.push_back(at + 1);
    }
}

}  // namespace platform
