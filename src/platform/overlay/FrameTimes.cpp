/*
 * Records frame times in a ring and sums them up for display.
 */
#include "platform/overlay/FrameTimes.h"

#include <algorithm>

namespace platform {

void FrameTimes::Push(float cpuMs, float gpuMs) {
    cpu_[next_] = cpuMs;
    gpu_[next_] = gpuMs;
    // Once full, the newest frame overwrites the oldest: after slot 299 comes slot 0, while size_
    // stays at 300.
    next_ = (next_ + 1) % kCapacity;
    size_ = std::min(size_ + 1, kCapacity);
}

float FrameTimes::MaxCpu() const {
    float m = 0;
    for (size_t i = 0; i < size_; ++i) m = std::max(m, cpu(i));
    return m;
}

float FrameTimes::AverageCpu() const {
    if (size_ == 0) return 0;
    double sum = 0;
    for (size_t i = 0; i < size_; ++i) sum += cpu(i);
    return static_cast<float>(sum / static_cast<double>(size_));
}

float FrameTimes::AverageGpu() const {
    double sum = 0;
    size_t n = 0;
    // Unmeasured frames count neither in the sum nor in the divisor: 4, -1 and 6 average to 5.
    for (size_t i = 0; i < size_; ++i)
        if (gpu(i) >= 0) {
            sum += gpu(i);
            ++n;
        }
    return n ? static_cast<float>(sum / static_cast<double>(n)) : -1.0f;
}

}  // namespace platform
