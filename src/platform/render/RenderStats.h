#pragma once
#include <cstdint>

namespace platform {

// What one frame cost the GPU side: budgets are checked against these.
struct RenderStats {
    int drawCalls = 0;  // the scene's and the UI's
    int64_t triangles = 0;
    int instances = 0;  // mesh instances drawn (one draw call may carry many)
    int uiDrawCalls = 0;
    int64_t frame = 0;  // frames rendered so far

    // The worst frames so far, and which they were (frame numbers as above): a budget holds at every frame.
    int64_t peakTriangles = 0, peakTrianglesFrame = -1;
    int peakSceneDrawCalls = 0, peakUiDrawCalls = 0, peakDrawCalls = 0;
    int64_t peakSceneDrawCallsFrame = -1, peakUiDrawCallsFrame = -1, peakDrawCallsFrame = -1;

    int sceneDrawCalls() const { return drawCalls - uiDrawCalls; }

    void ResetCounts() {
        drawCalls = 0;
        triangles = 0;
        instances = 0;
        uiDrawCalls = 0;
    }
    // Takes this frame's counts into the peaks.
    void NotePeaks() {
        if (triangles > peakTriangles) {
            peakTriangles = triangles;
            peakTrianglesFrame = frame;
        }
        if (sceneDrawCalls() > peakSceneDrawCalls) {
            peakSceneDrawCalls = sceneDrawCalls();
            peakSceneDrawCallsFrame = frame;
        }
        if (uiDrawCalls > peakUiDrawCalls) {
            peakUiDrawCalls = uiDrawCalls;
            peakUiDrawCallsFrame = frame;
        }
        if (drawCalls > peakDrawCalls) {
            peakDrawCalls = drawCalls;
            peakDrawCallsFrame = frame;
        }
    }
};

}  // namespace platform
