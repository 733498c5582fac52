#pragma once
#include <array>
#include <cstddef>

namespace platform {

// The last few seconds of frame times for the overlay's plot: CPU milliseconds of every frame and, where the GPU
// was measured, its milliseconds (negative: not measured). A fixed ring: recording allocates nothing.
class FrameTimes {
public:
    static constexpr size_t kCapacity = 300;  // five seconds at 60 frames per second

    void Push(float cpuMs, float gpuMs);
    size_t size() const { return size_; }
    // Oldest first: i = 0 is the oldest frame kept, size() - 1 the newest.
    float cpu(size_t i) const { return cpu_[Slot(i)]; }
    float gpu(size_t i) const { return gpu_[Slot(i)]; }
    float MaxCpu() const;
    float AverageCpu() const;
    // Of the frames with a GPU time; negative when none has one.
    float AverageGpu() const;

private:
    size_t Slot(size_t i) const { return (next_ + kCapacity - size_ + i) % kCapacity; }

    std::array<float, kCapacity> cpu_{};
    std::array<float, kCapacity> gpu_{};
    size_t next_ = 0;
    size_t size_ = 0;
};

}  // namespace platform
