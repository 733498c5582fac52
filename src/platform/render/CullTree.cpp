#include "platform/render/CullTree.h"

#include <algorithm>

namespace platform {

namespace {
constexpr uint32_t kLeafItems = 4;
}

void CullTree::Clear() {
    nodes_.clear();
    items_.clear();
}

void CullTree::Build(std::vector<Item> items) {
    Clear();
    items_ = std::move(items);
    // An empty box is never in view, and would not keep a node's box around what it holds.
    std::erase_if(items_, [](const Item& i) { return i.bounds.empty(); });
    if (items_.empty()) return;
    nodes_.reserve(items_.size() / 2 + 1);
    Split(0, static_cast<uint32_t>(items_.size()));
}

uint32_t CullTree::Split(uint32_t first, uint32_t count) {
    const uint32_t self = static_cast<uint32_t>(nodes_.size());
    nodes_.emplace_back();
    Bounds box, centres;
    for (uint32_t i = first; i < first + count; ++i) {
        box.Encapsulate(items_[i].bounds);
        centres.Encapsulate(items_[i].bounds.center());
    }
    {
        Node& n = nodes_[self];
        n.centre = box.center();
        n.extent = box.size() * 0.5f;
        n.first = first;
        n.count = count;
    }
    if (count <= kLeafItems) return self;
    // Halves by count along the widest spread of the centres.
    const Vec3 spread = centres.size();
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    const uint32_t half = count / 2;
    std::nth_element(items_.begin() + first, items_.begin() + first + half, items_.begin() + first + count,
                     [axis](const Item& a, const Item& b) {
                         const float ca = a.bounds.min[axis] + a.bounds.max[axis];
                         const float cb = b.bounds.min[axis] + b.bounds.max[axis];
                         return ca != cb ? ca < cb : a.id < b.id;
                     });
    Split(first, half);  // the first child sits right after its parent
    const uint32_t right = Split(first + half, count - half);
    nodes_[self].right = right;
    return self;
}

}  // namespace platform
