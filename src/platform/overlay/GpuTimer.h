#pragma once
#include <array>
#include <cstdint>

namespace platform {

// GPU time of whole frames from GL timestamp queries, read a few frames late so that reading never waits for the
// GPU. Needs the window's GL context current.
class GpuTimer {
public:
    GpuTimer();
    ~GpuTimer();
    GpuTimer(const GpuTimer&) = delete;
    GpuTimer& operator=(const GpuTimer&) = delete;

    void FrameBegin();
    void FrameEnd();
    // Milliseconds of the latest frame whose queries are done; negative while none is (or the driver has none).
    float latestMs() const { return latestMs_; }

private:
    static constexpr int kFrames = 4;
    std::array<uint32_t, kFrames * 2> queries_{};
    std::array<bool, kFrames> pending_{};
    int frame_ = 0;
    bool supported_ = false;
    float latestMs_ = -1;
};

}  // namespace platform
