#pragma once
#include <cstdint>

namespace platform {

// What one frame cost the GPU side: budgets are checked against these.
struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int instances = 0;  // mesh instances drawn (one draw call may carry many)
    int uiDrawCalls = 0;
    int64_t frame = 0;  // frames rendered so far

    void ResetCounts() {
        drawCalls = 0;
        triangles = 0;
        instances = 0;
        uiDrawCalls = 0;
    }
};

}  // namespace platform
