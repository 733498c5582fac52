#pragma once
#include <cstdint>

namespace platform::phys {

// A trigger contact that began or ended in a physics step (internal). Side A is the earlier registered collider.
struct ContactEvent {
    bool enter = true;
    int slotA = -1, slotB = -1;
    uint64_t regA = 0, regB = 0;
    uint64_t orderA = 0, orderB = 0;
};

}  // namespace platform::phys
