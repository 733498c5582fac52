/*
 * Hands out increasing serials, atomically across threads, starting at 1 so 0 can mean none.
 */
#include "platform/render/RenderSerial.h"

#include <atomic>

namespace platform {

uint64_t NextRenderSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace platform
