#pragma once
#include <cstddef>
#include <vector>

namespace platform {

// Unordered set of live components with O(1) add and remove; each member keeps its own slot index.
template <class T>
class ComponentList {
public:
    void Add(T* t, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(t);
        slots_.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0 || slot >= static_cast<int>(items_.size())) return;
        size_t last = items_.size() - 1;
        items_[slot] = items_[last];
        slots_[slot] = slots_[last];
        *slots_[slot] = slot;
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }

private:
    std::vector<T*> items_;
    std::vector<int*> slots_;
};

}  // namespace platform
