#pragma once
#include <utility>

#include "platform/core/World.h"

namespace platform {

// A process-wide value (a static of a game class) that belongs to the world that set it last: when that world
// ends, the value goes back to its initial one, so the next world (the next test, the next run in the process)
// starts clean. Reads need no world.
template <class T>
class WorldStatic {
public:
    WorldStatic(T initial = T{}) : initial_(initial), value_(std::move(initial)) {}
    WorldStatic(const WorldStatic&) = delete;
    WorldStatic& operator=(const WorldStatic&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }

    // Sets the value until `world` ends (or another world sets it).
    void Set(World& world, T value) {
        value_ = std::move(value);
        if (owner_ == &world) return;
        owner_ = &world;
        world.AtEnd(this, [this, w = &world] {
            if (owner_ != w) return;
            value_ = initial_;
            owner_ = nullptr;
        });
    }

private:
    T initial_;
    T value_;
    const World* owner_ = nullptr;
};

}  // namespace platform
